// The connector client against the stand-in connector: framing, the command message, call
// parsing, replies, and the ways a session ends.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include "base/json_parse.h"
#include "zotero/client.h"
#include "zotero/stand_in.h"

namespace {

using zotero::ClientError;
using zotero::ZoteroCall;
using zotero::ZoteroCommand;
using zotero_test::StandIn;
using zotero_test::Step;

zotero::ConnectorConfig config_for(const StandIn& stand_in) {
  zotero::ConnectorConfig config;
  config.port = stand_in.port();
  return config;
}

// The index is the command's place in a fixed list, and 255 means no match. Apart from case the
// name must match in full: a trailing space, an empty name and the shortened "refres" are all
// refused.
TEST(ZoteroCommandIndex, NamesIgnoreCaseOnly) {
  struct Case {
    std::string_view name;
    std::uint8_t index;
  };
  for (const Case& c : {Case{"addEditCitation", 0}, Case{"ADDEDITBIBLIOGRAPHY", 1}, Case{"addnote", 2},
                        Case{"REFRESH", 3}, Case{"removeCodes", 4}, Case{"setDocPrefs", 5},
                        Case{"addEditCitation ", 255}, Case{"", 255}, Case{"refres", 255}}) {
    EXPECT_EQ(zotero::command_index(c.name), c.index) << c.name;
  }
}

// Arguments may come wrapped in one array or listed directly after the method name, and both forms
// must give the same list.
TEST(ZoteroCallParsing, ArgumentFormsAndErrors) {
  struct Case {
    std::string payload;
    std::string method;
    std::string args;  // compact JSON of the argument list, or the error text
    bool ok;
  };
  // One layer is unwrapped when a single array follows the name, so ["X",[[1]]] keeps [[1]]. With
  // anything after that array, as in ["X",[1],2], nothing is unwrapped and the array is itself the
  // first argument.
  const Case cases[] = {
      {R"(["Document_getFields",[1,"Field"]])", "Document_getFields", R"([1,"Field"])", true},
      {R"(["Document_getFields",1,"Field"])", "Document_getFields", R"([1,"Field"])", true},
      {R"(["X",[[1]]])", "X", "[[1]]", true},
      {R"(["X",[1],2])", "X", "[[1],2]", true},
      {R"(["X"])", "X", "[]", true},
      {"{}", "", "a call must be a JSON array", false},
      {"[]", "", "a call must start with the method name", false},
      {"[1,2]", "", "a call must start with the method name", false},
      {"[1", "", "not JSON: EOF while parsing a list at line 1 column 2", false},
  };
  for (const Case& c : cases) {
    base::Result<ZoteroCall> call = zotero::client::read_reply(c.payload);
    // Has to stop the test on a mismatch, since the lines below read either the error or the
    // value.
    ASSERT_EQ(call.has_value(), c.ok) << c.payload;
    if (!c.ok) {
      EXPECT_EQ(call.error().text, c.args);
      continue;
    }
    EXPECT_EQ(call->method, c.method);
    // Compares parsed values, so spacing in the expected text doesn't matter.
    EXPECT_EQ(base::Json(call->args), *base::parse_json(c.args)) << c.payload;
  }
}

// Plays six frames, of which five count as calls. The frame with transaction 0 gets no reply and
// doesn't reach the handler. The payload "{}" is answered with an error without running the
// handler, so four method names are recorded.
TEST(ZoteroSession, PlaysScriptedCallsAndAnswersEachWithItsTransaction) {
  StandIn stand_in({Step::call(0, R"(["ignored"])"), Step::call(7, R"(["Echo",[1,"a"]])"),
                    Step::call(8, "{}"), Step::call(9, R"(["Fail"])"),
                    Step::call(10, R"(["document_complete"])"), Step::call(11, R"(["Document_complete"])")});
  ASSERT_TRUE(stand_in.listening());
  std::vector<std::string> methods;
  auto outcome = zotero::client::run_session(
      config_for(stand_in), ZoteroCommand::Refresh, [&](const ZoteroCall& call) -> base::Result<base::Json> {
        methods.push_back(call.method);
        // An error from the handler becomes an ERR reply and an entry in errors, and the session
        // goes on with the next call.
        if (call.method == "Fail") return base::fail("it broke");
        if (call.method == "Echo") return base::Json(call.args);
        return base::Json();
      });
  ASSERT_TRUE(outcome) << outcome.error().fmt();
  // The lower-case "document_complete" is passed on like other calls. The exact
  // "Document_complete" ends the session, after it has been answered too.
  EXPECT_TRUE(outcome->completed);
  EXPECT_EQ(outcome->calls, 5u);
  EXPECT_EQ(outcome->errors, (std::vector<std::string>{"a call must be a JSON array", "it broke"}));
  EXPECT_EQ(methods, (std::vector<std::string>{"Echo", "Fail", "document_complete", "Document_complete"}));
  ASSERT_TRUE(stand_in.wait());
  const std::string message = R"({"command":"refresh","templateVersion":1})";
  // The client speaks first: it sends the command under transaction 0, and later frames carry the
  // transaction of the call they answer.
  EXPECT_EQ(stand_in.first_frame(), zotero_test::frame_bytes(0, message));
  const auto replies = stand_in.replies();
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0].transaction, 7u);
  EXPECT_EQ(replies[0].payload, R"([1,"a"])");
  EXPECT_EQ(replies[1].transaction, 8u);
  EXPECT_EQ(replies[1].payload, "ERR:a call must be a JSON array");
  EXPECT_EQ(replies[2].payload, "ERR:it broke");
  // A handler that returns an empty value still gets a reply sent, the text "null".
  EXPECT_EQ(replies[3].payload, "null");
  EXPECT_EQ(replies[4].transaction, 11u);
}

// A close between two frames ends the session without an error: the outcome has a value, with
// completed false and the calls and errors so far. A close inside a frame is a failure, as the
// next test shows.
TEST(ZoteroSession, EndsWithoutCompletingWhenZoteroCloses) {
  // The pause leaves time for the reply to call 1 to go out before the connection closes.
  StandIn stand_in({Step::call(1, R"(["A"])"), Step::pause(100), Step::close()});
  auto outcome = zotero::client::run_session(config_for(stand_in), ZoteroCommand::AddNote,
                                             [](const ZoteroCall&) -> base::Result<base::Json> {
                                               return base::fail("no");
                                             });
  ASSERT_TRUE(outcome) << outcome.error().fmt();
  EXPECT_FALSE(outcome->completed);
  EXPECT_EQ(outcome->calls, 1u);
  EXPECT_EQ(outcome->errors, std::vector<std::string>{"no"});
}

TEST(ZoteroSession, FramingFailures) {
  using zotero_test::be32;
  struct Case {
    std::vector<Step> script;
    std::string display;
  };
  // A frame is a transaction number, a length and then that many bytes. The first length is one
  // over 32 * 1024 * 1024 and is refused from the header, with no payload sent. The second script
  // closes before the header is complete. The third announces 10 bytes, sends 4 and closes, which
  // is reported as a failed connection and not as bad data.
  const Case cases[] = {
      {{Step::raw(be32(1) + be32(33554433))},
       "unexpected data from Zotero: frame of 33554433 bytes is over the 33554432-byte limit"},
      {{Step::raw(be32(1) + "\0\0"), Step::pause(50), Step::close()},
       "unexpected data from Zotero: connection closed inside a frame header"},
      {{Step::raw(be32(1) + be32(10) + "[\"ab"), Step::pause(50), Step::close()},
       "connection to Zotero failed: failed to fill whole buffer"},
  };
  for (const Case& c : cases) {
    StandIn stand_in(c.script);
    auto outcome = zotero::client::run_session(config_for(stand_in), ZoteroCommand::Refresh,
                                               [](const ZoteroCall&) -> base::Result<base::Json> {
                                                 return base::Json();
                                               });
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().fmt(), c.display);
  }
}

TEST(ZoteroSession, SlowReplyHitsTheReadTimeOut) {
  // The pause outlasts the 150 ms read timeout set below, so the client gives up before the call
  // arrives.
  StandIn stand_in({Step::pause(600), Step::call(1, R"(["A"])")});
  zotero::ConnectorConfig config = config_for(stand_in);
  config.read_timeout = std::chrono::milliseconds(150);
  auto outcome = zotero::client::run_session(config, ZoteroCommand::Refresh,
                                             [](const ZoteroCall&) -> base::Result<base::Json> {
                                               return base::Json();
                                             });
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, ClientError::Kind::Io);
  // Checks just the fixed beginning, as the rest is the system's own wording.
  EXPECT_TRUE(outcome.error().fmt().starts_with("connection to Zotero failed: ")) << outcome.error().fmt();
}

TEST(ZoteroSession, NothingListeningFailsAtOnce) {
  std::uint16_t port = 0;
  {
    StandIn probe({});  // a free port, closed again
    port = probe.port();
  }
  zotero::ConnectorConfig config;
  config.port = port;
  auto outcome = zotero::client::run_session(config, ZoteroCommand::Refresh,
                                             [](const ZoteroCall&) -> base::Result<base::Json> {
                                               return base::Json();
                                             });
  ASSERT_FALSE(outcome);
  // A failed connect has a kind of its own, apart from Io, so a program that isn't running can be
  // told from a connection that broke.
  EXPECT_EQ(outcome.error().kind, ClientError::Kind::NotRunning);
  // The refusal itself, not the connect timeout running out ("Connection timed out").
  EXPECT_TRUE(outcome.error().fmt().starts_with(
      "Zotero isn't running (start Zotero and try again): Connection refused"))
      << outcome.error().fmt();
}

// The payload is one byte over the 32 MiB limit that also holds for incoming frames.
TEST(ZoteroFrames, OversizedReplyIsRefusedBeforeSending) {
  // A connected pair replaces the connector. Nothing reads the other end, so a write of this size
  // would fill the socket's buffer and block; the test returns because the size is checked first.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto sent = zotero::client::write_frame(pair[0], 1, std::string(33554433, 'x'));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().fmt(), "unexpected data from Zotero: reply too large");
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
