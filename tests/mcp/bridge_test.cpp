#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "base/control_proof.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "mcp/bridge.h"
#include "mcp/control_relay.h"
#include "mcp/control_stand_in.h"

namespace {

using base::Json;
using control_test::Answer;
using control_test::StandInServer;
using mcp::backend::BridgeBackend;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

BridgeBackend::Options fixed_key(std::string key) {
  BridgeBackend::Options o;
  // Gives the same key whatever the address, so these tests depend neither on the environment nor
  // on key files. The key is captured by value because the options outlive this function.
  o.key_source = [key](std::string_view) -> base::Result<std::string> { return key; };
  o.receive_timeout = std::chrono::seconds(60);  // generous: only a busy machine comes near it
  return o;
}

// Success is marked with "<ok> " and the compact reply, a failure gives its bare text, so one
// comparison checks both the kind of outcome and its contents. Without parameters an empty object
// is sent, not null.
std::string error_of(BridgeBackend& b, std::string_view method, Json params = Json::object()) {
  base::Result<Json> r = b.call(method, std::move(params));
  return r ? "<ok> " + base::to_compact(*r) : r.error().text;
}

// Whether each request the server got came on a connection that had proved the key; none of
// them may carry the key itself.
std::vector<bool> authorized_requests(StandInServer& server) {
  std::vector<bool> authorized;
  for (const control_test::Received& r : server.received()) {
    // A failed check here does not end the helper, so the remaining requests are still looked at
    // and the caller gets the full list.
    EXPECT_FALSE(r.message.contains("key")) << base::to_compact(r.message);
    authorized.push_back(r.authorized);
  }
  return authorized;
}

// A folder for one test's key files, removed with all it holds when the test ends, also when an
// ASSERT leaves the test early. Writing to a name again replaces the old text, which the tests use
// to change a key while a bridge is open.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/bridge-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

TEST(BridgeLoopback, AddressRules) {
  const std::pair<std::string_view, bool> cases[] = {
      {"127.0.0.1:7981", true},        {"127.9.8.7:1", true},           {"[::1]:7981", true},
      {"::1", true},                   {"127.0.0.1", true},             {"localhost:7981", true},
      {"LocalHost:7981", true},        {"localhost", true},             {"[::ffff:127.0.0.1]:80", true},
      {"[::ffff:192.168.1.5]:80", false}, {"192.168.1.5:7981", false},  {"10.0.0.1", false},
      {"desk.test:7981", false},       {"localhost.example:1", false},  {"127.0.0.1:99999", true},
      {"[::2]:1", false},              {"", false},
  };
  for (const auto& [address, loopback] : cases) EXPECT_EQ(mcp::backend::is_loopback(address), loopback) << address;
}

TEST(BridgeControlKey, EnvironmentThenKeyFileOfThePort) {
  TempFolder folder;
  // A path where nothing exists stands for running outside a sandbox, so the key file is named
  // after the port even if the tests themselves run inside one.
  const std::filesystem::path no_sandbox = folder.path / "no-such-info";
  folder.write("control-key.local-7981", "  filekey\n");
  // The key file exists already, so this shows that the environment comes first. Spaces and tabs
  // around either source are dropped.
  EXPECT_EQ(*mcp::backend::control_key_from("127.0.0.1:7981", " envkey\t", folder.path, no_sandbox), "envkey");
  // Blank counts as unset: the key file of the port is read.
  EXPECT_EQ(*mcp::backend::control_key_from("127.0.0.1:7981", "   ", folder.path, no_sandbox), "filekey");
  // The null pointer stands for a variable that is not set. The port is read as a number before it
  // goes into the file name, so "+7981" leads to the same file as "7981".
  EXPECT_EQ(*mcp::backend::control_key_from("localhost:+7981", nullptr, folder.path, no_sandbox), "filekey");

  const std::string missing = (folder.path / "control-key.local-7982").string();
  EXPECT_EQ(mcp::backend::control_key_from("127.0.0.1:7982", nullptr, folder.path, no_sandbox).error().text,
            "no control key: set SCRIVANO_CONTROL_KEY, or start halcyon-write with --control 7982 (it writes " + missing + ")");
  // A key file holding nothing but blanks is as good as none; an empty key is not handed out.
  folder.write("control-key.local-7983", " \n");
  EXPECT_FALSE(mcp::backend::control_key_from("127.0.0.1:7983", nullptr, folder.path, no_sandbox));

  const std::string no_folder =
      "no control key: set SCRIVANO_CONTROL_KEY (no settings folder or port to find the key file)";
  // Three ways to end up without a file name give the same message: no settings folder, an address
  // without a port, and a port that is not a number.
  EXPECT_EQ(mcp::backend::control_key_from("127.0.0.1:7981", nullptr, std::nullopt, no_sandbox).error().text, no_folder);
  EXPECT_EQ(mcp::backend::control_key_from("127.0.0.1", nullptr, folder.path, no_sandbox).error().text, no_folder);
  EXPECT_EQ(mcp::backend::control_key_from("127.0.0.1:x", nullptr, folder.path, no_sandbox).error().text, no_folder);

  // Inside a sandbox the file is named after the instance, whatever the port.
  folder.write("flatpak-info", "[Instance]\ninstance-id=2741\n");
  folder.write("control-key.2741", "sandboxkey");
  // The folder still holds the key file of port 7981 with another text, so the answer shows that
  // the instance's file is the one chosen.
  EXPECT_EQ(*mcp::backend::control_key_from("127.0.0.1:7981", nullptr, folder.path, folder.path / "flatpak-info"),
            "sandboxkey");
}

TEST(BridgeControlKey, DefaultSourceReadsTheSettingsFolder) {
  TempFolder config;
  const std::filesystem::path folder = config.path / "Halcyon Dovud";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "control-key.local-7990") << "fromfile\n";
  ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  ::unsetenv("SCRIVANO_CONTROL_KEY");
  // The variable was cleared just above, so a key set in the shell that runs the tests cannot
  // stand in for the file's.
  EXPECT_EQ(*mcp::backend::control_key("127.0.0.1:7990"), "fromfile");
  ::setenv("SCRIVANO_CONTROL_KEY", "fromenv", 1);
  // The file is still there, and the second call sees the new variable at once: the key is looked
  // up afresh and not remembered from the first call.
  EXPECT_EQ(*mcp::backend::control_key("127.0.0.1:7990"), "fromenv");
  ::unsetenv("SCRIVANO_CONTROL_KEY");
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Bridge, LoopbackAddressesProveTheKeyWithoutSendingIt) {
  for (const int family : {AF_INET, AF_INET6}) {
    StandInServer server(kKey, family);
    ASSERT_TRUE(server.listening());
    // The IPv4 round goes by the name "localhost" and the IPv6 round by a bracketed literal, so
    // both ways of writing a loopback address are tried.
    const std::string address =
        (family == AF_INET6 ? "[::1]:" : "localhost:") + std::to_string(server.port());
    auto bridge = mcp::backend::open(address, fixed_key(kKey));
    ASSERT_TRUE(bridge) << bridge.error().text;
    EXPECT_TRUE((*bridge)->key_allowed());
    EXPECT_TRUE((*bridge)->is_desktop());
    EXPECT_EQ((*bridge)->describe(), "connected to halcyon-write at " + address);
    EXPECT_EQ(error_of(**bridge, "engine.execute", Json{{"command", "format.bold"}}),
              R"(<ok> {"method":"engine.execute","params":{"command":"format.bold"}})");
    EXPECT_EQ(error_of(**bridge, "ui.inspect", nullptr), R"(<ok> {"method":"ui.inspect","params":null})");
    const std::vector<control_test::Received> got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(base::to_compact(got[0].message), R"({"id":1,"method":"engine.execute","params":{"command":"format.bold"}})");
    // Ids count up from 1 over the calls of one bridge.
    EXPECT_EQ(got[1].message["id"], 2u);
    EXPECT_EQ(authorized_requests(server), (std::vector<bool>{true, true}));
    // The second call uses the connection of the first, so the proof is made once and not once per
    // request.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(server.proofs(), 1) << "one proof each way for the connection, before the first request";
    EXPECT_EQ(server.client_proofs(), 1);
  }
}

TEST(Bridge, NonLoopbackNameNeverGetsTheKey) {
  StandInServer server(kKey);
  ASSERT_TRUE(server.listening());
  // A name that resolves to the loopback address but is not "localhost".
  BridgeBackend::Options o = fixed_key(kKey);
  const std::uint16_t port = server.port();
  o.resolver = [port](std::string_view) -> base::Result<std::vector<mcp::backend::SocketAddress>> {
    return mcp::backend::resolve("127.0.0.1:" + std::to_string(port));
  };
  const std::string address = "desk.test:" + std::to_string(port);
  // There is room for four messages although one is expected, so a second warning would be seen
  // and not push out the first.
  const auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
  base::target_logger("scrivano_mcp::backend")->sinks().push_back(log);
  auto bridge = mcp::backend::open(address, o);
  // Takes out the sink added before the call; it was added last, so it is the last one in the
  // list.
  base::target_logger("scrivano_mcp::backend")->sinks().pop_back();
  ASSERT_TRUE(bridge);
  EXPECT_FALSE((*bridge)->key_allowed());
  // Opening warns once with the loopback message.
  ASSERT_EQ(log->last_raw().size(), 1u);
  EXPECT_EQ(log->last_raw()[0].level, spdlog::level::warn);
  EXPECT_EQ(std::string_view(log->last_raw()[0].payload.data(), log->last_raw()[0].payload.size()),
            mcp::backend::loopback_message(address));
  const std::string refused = "unauthorized: " + address +
                              " is not a loopback address, so the control key is not sent (it only goes to "
                              "127.0.0.0/8, ::1 and localhost) and halcyon-write refuses requests; run the "
                              "bridge where halcyon-write runs and reach it through 127.0.0.1 (no tunnel or relay "
                              "can carry the proof of the key)";
  EXPECT_EQ(error_of(**bridge, "ui.inspect"), refused);
  EXPECT_FALSE((*bridge)->connected());
  EXPECT_EQ(error_of(**bridge, "ui.inspect"), refused);
  // The requests do arrive, on connections without a proof, and the refusal comes back with the
  // advice on loopback.
  EXPECT_EQ(authorized_requests(server), (std::vector<bool>{false, false}));
  EXPECT_EQ(server.client_proofs(), 0) << "no proof of the key goes to a name that is not loopback";
  // Each refused call is sent once and closes the connection; the next one opens a new one.
  EXPECT_EQ(server.connections(), 2);
}

TEST(Bridge, RestartedAppWithANewKeyOnTheSamePort) {
  TempFolder folder;
  // Held by pointer so that the server can be ended in the middle of the test and another started
  // on its port.
  auto server = std::make_unique<StandInServer>("oldkey");
  ASSERT_TRUE(server->listening());
  const std::uint16_t port = server->port();
  folder.write("control-key.local-" + std::to_string(port), "oldkey\n");
  BridgeBackend::Options o;
  const std::filesystem::path key_folder = folder.path;
  // Reads the file whenever the bridge asks for the key, so a key written later is found without
  // opening the bridge again. The environment is left out, as it would win over the file.
  o.key_source = [key_folder](std::string_view address) {
    return mcp::backend::control_key_from(address, nullptr, key_folder, key_folder / "no-sandbox");
  };
  const std::string address = "127.0.0.1:" + std::to_string(port);
  auto bridge = mcp::backend::open(address, o);
  ASSERT_TRUE(bridge);
  EXPECT_TRUE(error_of(**bridge, "first").starts_with("<ok>"));

  // The old server has to be gone before the next one starts, since both use the same port.
  server.reset();
  server = std::make_unique<StandInServer>("newkey", AF_INET, port);
  ASSERT_TRUE(server->listening());
  folder.write("control-key.local-" + std::to_string(port), "newkey\n");
  // The old connection fails, the call connects again, reads the new key and succeeds.
  EXPECT_EQ(error_of(**bridge, "second"), R"(<ok> {"method":"second","params":{}})");
  const std::vector<control_test::Received> got = server->received();
  ASSERT_EQ(got.size(), 1u);
  // The numbering goes on over the new connection. This server started without a record, so the
  // one request it lists is the second call, sent to it once.
  EXPECT_EQ(got[0].message["id"], 2u);
  EXPECT_EQ(authorized_requests(*server), (std::vector<bool>{true}));
}

TEST(Bridge, RefusedKeyIsReadAgainOnceThenReported) {
  TempFolder folder;
  StandInServer server("newkey");
  const std::uint16_t port = server.port();
  const std::string key_file = "control-key.local-" + std::to_string(port);
  folder.write(key_file, "stale");
  BridgeBackend::Options o;
  const std::filesystem::path key_folder = folder.path;
  // Counts how often the bridge asks for the key; the second read is the moment at which the file
  // changes.
  int reads = 0;
  o.key_source = [&, key_folder](std::string_view address) {
    ++reads;
    // The app rewrites its key file between the two reads.
    if (reads == 2) folder.write(key_file, "newkey");
    return mcp::backend::control_key_from(address, nullptr, key_folder, key_folder / "no-sandbox");
  };
  const std::string address = "127.0.0.1:" + std::to_string(port);
  auto bridge = mcp::backend::open(address, o);
  ASSERT_TRUE(bridge);
  // The proof does not match the stale key: the key file is read again, and the new key
  // proves the connection.
  EXPECT_EQ(error_of(**bridge, "m"), R"(<ok> {"method":"m","params":{}})");
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(authorized_requests(server), (std::vector<bool>{true}));
  // The attempt with the stale key sent no request, so the first one to arrive still has id 1.
  EXPECT_EQ(server.received()[0].message["id"], 1u);

  // A key the app refuses although it proved it is read again once, then reported.
  reads = 10;
  // The handler answers the request, not the challenge: the connection is proved as before and the
  // refusal comes afterwards.
  server.set_handler([](const Json&) { return Answer::reply({{"ok", false}, {"error", "unauthorized"}}); });
  BridgeBackend fresh(address, o);
  EXPECT_EQ(error_of(fresh, "m"), "unauthorized: halcyon-write at " + address +
                                      " refused the control key (from SCRIVANO_CONTROL_KEY or its key file)");
  EXPECT_FALSE(fresh.connected());
  // Two reads, from 10 to 12: one for the first attempt and one after the refusal. Starting at 10
  // keeps the counter away from 2, so the key file is not rewritten in this half.
  EXPECT_EQ(reads, 12);
}

// A program that holds the port and cannot prove the key (one that took the port first, with
// the key file of a killed run left behind) gets neither the key nor any request: only the
// challenge, on each connection, whatever it answers.
TEST(Bridge, ServerThatCannotProveTheKeyGetsNothing) {
  StandInServer server(kKey);
  // The challenge is no longer answered with a proof but goes to the handler, so it shows up among
  // the received messages below.
  server.set_proving(false);
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  const base::ConnectionEnds ends{"127.0.0.1:40000", "127.0.0.1:" + std::to_string(server.port())};
  const std::string nonce(64, 'd');
  // A properly formed proof, but under another key. The answer that carries it has the nonce and
  // proof fields, so it fails on the comparison and not for a missing field.
  const std::string wrong = base::control_proof("stale", base::ProofRole::Server, {std::string(64, '0'), nonce, ends});
  struct Case {
    const char* what;
    Answer answer;
  };
  const Case cases[] = {
      {"an empty result", Answer::reply({{"id", 1}, {"ok", true}, {"result", Json::object()}})},
      {"a proof under another key", Answer::reply({{"ok", true}, {"result", {{"nonce", nonce}, {"proof", wrong}}}})},
      {"a refusal", Answer::reply({{"error", "unauthorized"}, {"id", nullptr}, {"ok", false}})},
      {"not JSON", Answer::raw("HTTP/1.1 400 Bad Request")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.set_handler([&c](const Json&) { return c.answer; });
    auto bridge = mcp::backend::open(address, fixed_key(kKey));
    ASSERT_TRUE(bridge);
    // The second call shows that a failed proof does not leave a connection behind that a later
    // request could slip through on.
    for (int call = 0; call < 2; ++call) {
      const std::string error = error_of(**bridge, "document.text");
      EXPECT_TRUE(error.starts_with("halcyon-write at " + address +
                                    " did not prove that it knows the control key, so neither the key nor the request "
                                    "was sent"))
          << error;
      EXPECT_FALSE((*bridge)->connected());
    }
  }
  const std::vector<control_test::Received> got = server.received();
  // Four cases with two calls each make eight messages, so a call sends one challenge and does not
  // try again with the same key.
  ASSERT_EQ(got.size(), 2 * std::size(cases));
  for (const control_test::Received& r : got) {
    EXPECT_EQ(r.message.value("method", ""), "auth.challenge") << base::to_compact(r.message);
    EXPECT_FALSE(r.message.contains("key")) << base::to_compact(r.message);
    EXPECT_EQ(r.message["params"]["nonce"].get<std::string>().size(), 64u);
  }
  // These are the two calls of the first case. With a repeated nonce, an answer recorded earlier
  // could be played back as a proof.
  EXPECT_NE(got[0].message["params"]["nonce"], got[1].message["params"]["nonce"]) << "a fresh nonce each time";
  EXPECT_EQ(server.proofs(), 0);
}

// A relay that another local user runs on an address the desktop program does not hold (::1 or
// 127.0.0.2, at the program's port), passing every connection on to 127.0.0.1: the program's
// proof on the relayed connection names other ends than the bridge sees, so the bridge sends
// nothing after its challenge. Where the name leads to the relay first, the bridge goes on to
// the next address, the program itself; the relay sees neither the key nor any request.
TEST(Bridge, RelayInFrontGetsNeitherTheKeyNorARequest) {
  StandInServer server(kKey);
  ASSERT_TRUE(server.listening());
  const std::uint16_t port = server.port();
  // Looks at what the relay passed on towards the program: the key must not occur anywhere in a
  // line, and the line must be a challenge. An ASSERT that fails in here leaves only this lambda,
  // not the test.
  const auto only_challenges = [](control_test::Relay& relay) {
    for (const std::string& line : relay.to_program()) {
      EXPECT_EQ(line.find(kKey), std::string::npos) << line;
      const base::Result<Json> message = base::parse_json(line);
      ASSERT_TRUE(message) << line;
      EXPECT_EQ(message->value("method", ""), "auth.challenge") << line;
    }
  };
  for (const std::string host : {"::1", "127.0.0.2"}) {
    SCOPED_TRACE(host);
    // The relay listens on the program's own port number, which works because it takes another
    // address.
    control_test::Relay relay(host, port, port);
    ASSERT_TRUE(relay.listening());
    const std::string relayed = (host == "::1" ? "[::1]:" : "127.0.0.2:") + std::to_string(port);
    auto bridge = mcp::backend::open(relayed, fixed_key(kKey));
    ASSERT_TRUE(bridge);
    // By the address rule the key would be allowed here, so it is the proof, bound to the two ends
    // of the connection, that stops the exchange.
    EXPECT_TRUE((*bridge)->key_allowed());
    const std::string error = error_of(**bridge, "document.text");
    EXPECT_TRUE(error.starts_with("halcyon-write at " + relayed + " did not prove that it knows the control key"))
        << error;
    EXPECT_EQ(relay.connections(), 1);
    // One line went through, the challenge; the request itself was held back.
    EXPECT_EQ(relay.to_program().size(), 1u);
    only_challenges(relay);

    // A name that leads to the relay first, then to the program.
    BridgeBackend::Options o = fixed_key(kKey);
    o.resolver = [&](std::string_view) -> base::Result<std::vector<mcp::backend::SocketAddress>> {
      // The order matters: the relay's address comes first, so the bridge has to fail there before
      // it tries the program.
      std::vector<mcp::backend::SocketAddress> both = *mcp::backend::resolve(relayed);
      both.push_back(mcp::backend::resolve("127.0.0.1:" + std::to_string(port))->front());
      return both;
    };
    auto named = mcp::backend::open("localhost:" + std::to_string(port), o);
    ASSERT_TRUE(named);
    EXPECT_EQ(error_of(**named, "document.text"), R"(<ok> {"method":"document.text","params":{}})");
    EXPECT_EQ(error_of(**named, "document.info"), R"(<ok> {"method":"document.info","params":{}})");
    // The bridge opened above made the first connection and this one the second. Its second call
    // adds none, because it stays on the proved connection to the program.
    EXPECT_EQ(relay.connections(), 2);
    only_challenges(relay);
  }
  // Two hosts with two successful calls each make four requests. The calls that failed at the
  // relay left none here.
  EXPECT_EQ(authorized_requests(server), (std::vector<bool>{true, true, true, true}));
  for (const control_test::Received& r : server.received()) EXPECT_EQ(r.message.value("method", "").rfind("document.", 0), 0u);
}

// Nothing at ::1 while 127.0.0.1 at the same port is held: the program is not coming to ::1.
TEST(Bridge, HeldBesideTellsAPortThatWillNotAnswer) {
  StandInServer v4(kKey);
  ASSERT_TRUE(v4.listening());
  const std::string port = std::to_string(v4.port());
  const std::string v6_address = "[::1]:" + port;
  // Takes the address as the user wrote it, for the message, together with what it resolves to. A
  // text comes back only when waiting would be in vain.
  const std::optional<std::string> in_vain = mcp::backend::held_beside(v6_address, *mcp::backend::resolve(v6_address));
  ASSERT_TRUE(in_vain);
  EXPECT_EQ(*in_vain, "nothing listens at [::1]:" + port + " while 127.0.0.1:" + port +
                          " is held, and halcyon-write takes both when it starts with `--control " + port +
                          "`, so it will not listen there: connect to 127.0.0.1:" + port +
                          ", or start halcyon-write with another port");
  // An IPv4 address, or ::1 where something listens, is worth the wait or the connection.
  const std::string v4_address = "127.0.0.1:" + port;
  // The held port is the very one asked for, so there is something to connect to and nothing to
  // report.
  EXPECT_FALSE(mcp::backend::held_beside(v4_address, *mcp::backend::resolve(v4_address)));
  StandInServer v6(kKey, AF_INET6);
  ASSERT_TRUE(v6.listening());
  const std::string both = "[::1]:" + std::to_string(v6.port());
  EXPECT_FALSE(mcp::backend::held_beside(both, *mcp::backend::resolve(both)));
}

TEST(Bridge, RepliesWithoutResultOrError) {
  StandInServer server(kKey);
  // Used up in order, one per call, and matched by position with the outcomes below. A reply
  // without a result is null, and a refusal without a text becomes "unknown error", while an empty
  // text stays empty. The array is no reply object and also gives "unknown error". The id of 99
  // does not match the request, yet the result is taken.
  std::vector<Answer> answers = {Answer::reply({{"ok", true}}),
                                 Answer::reply({{"ok", false}}),
                                 Answer::reply({{"ok", false}, {"error", ""}}),
                                 Answer::reply({{"ok", false}, {"error", "no such dialog"}}),
                                 Answer::reply(Json::array({1})),
                                 Answer::reply({{"ok", true}, {"result", {1, 2}}, {"id", 99}}),
                                 Answer::raw("not json"),
                                 Answer::raw("  {\"ok\":true,\"result\":5}  ")};
  std::size_t next = 0;
  server.set_handler([&](const Json&) { return answers[next++]; });
  auto bridge = mcp::backend::open("127.0.0.1:" + std::to_string(server.port()), fixed_key(kKey));
  ASSERT_TRUE(bridge);
  // The parser's position comes from reading "not json" as the start of null: the n fits and the o
  // at column 2 does not.
  const std::vector<std::string> want = {"<ok> null",       "unknown error", "",
                                         "no such dialog",  "unknown error", "<ok> [1,2]",
                                         "bad reply from halcyon-write: expected ident at line 1 column 2", "<ok> 5"};
  for (const std::string& w : want) EXPECT_EQ(error_of(**bridge, "m"), w);
  // A reply that is not JSON keeps the connection.
  EXPECT_EQ(server.connections(), 1);
}

// A request that may have reached the desktop program is never sent again (it might be
// carried out twice): its failure says that the outcome is unknown and how to look. The next
// call goes out on a new connection.
TEST(Bridge, UnansweredRequestIsNotSentAgain) {
  StandInServer server(kKey);
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  const std::string unknown = "no answer from halcyon-write at " + address;
  const std::string look =
      "): the request may still be carried out, so look with get_text or inspect_document before sending it again";
  int seen = 0;
  server.set_handler([&](const Json& r) {
    ++seen;
    if (seen == 1) return Answer::close();                               // gone before the answer
    // This answer comes at once, so the 60 seconds in the expected message are not spent by the
    // test.
    if (seen == 3) return Answer::reply({{"ok", false}, {"error", "timeout"}});  // its interface did not answer
    return server.echo(r);
  });
  auto bridge = mcp::backend::open(address, fixed_key(kKey));
  ASSERT_TRUE(bridge);
  // The connection closed after the request had gone out, so the bridge cannot know whether it was
  // carried out and says so instead of sending it again.
  EXPECT_EQ(error_of(**bridge, "a"), unknown + " (control channel closed" + look);
  EXPECT_EQ(error_of(**bridge, "b"), R"(<ok> {"method":"b","params":{}})");
  EXPECT_EQ(error_of(**bridge, "c"), unknown + " (it did not answer within 60 seconds" + look);
  std::vector<std::pair<int, Json>> got;
  for (const control_test::Received& r : server.received()) got.emplace_back(r.connection, r.message["id"]);
  // Pairs of connection and id. Request 1 was lost with connection 1; requests 2 and 3 share
  // connection 2, as a time-out reported by the program leaves the connection open. A repeated
  // request would add a fourth pair.
  const std::vector<std::pair<int, Json>> want = {{1, 1u}, {2, 2u}, {2, 3u}};
  EXPECT_EQ(got, want);

  // Silence until the receive time-out: sent once.
  server.set_handler([](const Json&) { return Answer::silent(); });
  BridgeBackend::Options quick = fixed_key(kKey);
  // Short enough for the test to sit out the silence, unlike the generous default of fixed_key.
  quick.receive_timeout = std::chrono::milliseconds(150);
  BridgeBackend slow(address, quick);
  EXPECT_EQ(error_of(slow, "m"), unknown + " (Connection timed out" + look);
  // Three requests from the first bridge and one from this one: the silent server was asked once.
  EXPECT_EQ(server.received().size(), 4u);

  // The app ends while it holds a request: the failure says it has ended.
  StandInServer ending(kKey);
  const std::string ending_address = "127.0.0.1:" + std::to_string(ending.port());
  // Unlike a plain close, this also stops the server from accepting connections. The bridge finds
  // that out by connecting again, and can then say that the program has ended and not just that
  // the answer is missing.
  ending.set_handler([](const Json&) { return Answer::end(); });
  auto doomed = mcp::backend::open(ending_address, fixed_key(kKey));
  ASSERT_TRUE(doomed);
  EXPECT_EQ(error_of(**doomed, "m"), "halcyon-write at " + ending_address +
                                         " has ended without answering (control channel closed, and it no longer "
                                         "accepts connections: Connection refused): start it again and open the "
                                         "document to see what it holds");

  // The app is gone: nothing can have arrived, both connection attempts are refused.
  server.stop();
  // No warning about an unknown outcome this time: the connection was refused before the request
  // could be sent, so trying again does no harm.
  EXPECT_EQ(error_of(**bridge, "m"), "halcyon-write at " + address + " is not reachable: Connection refused");
  EXPECT_EQ(mcp::backend::open(address, fixed_key(kKey)).error().text, "Connection refused");
}

TEST(Bridge, ResolutionAndKeyErrors) {
  BridgeBackend::Options nothing = fixed_key(kKey);
  nothing.resolver = [](std::string_view) -> base::Result<std::vector<mcp::backend::SocketAddress>> {
    return std::vector<mcp::backend::SocketAddress>{};
  };
  // The resolver succeeded with an empty list, which opening treats as a failure of its own, since
  // there is no address to try.
  EXPECT_EQ(mcp::backend::open("desk.test:1", nothing).error().text, "cannot resolve desk.test:1");
  EXPECT_EQ(mcp::backend::open("127.0.0.1", fixed_key(kKey)).error().text, "invalid socket address");
  EXPECT_EQ(mcp::backend::open("127.0.0.1:port", fixed_key(kKey)).error().text, "invalid port value");

  // A key source failure is the answer at once: nothing is sent.
  StandInServer server(kKey);
  BridgeBackend::Options no_key;
  no_key.key_source = [](std::string_view address) {
    return mcp::backend::control_key_from(address, nullptr, std::nullopt);
  };
  auto bridge = mcp::backend::open("127.0.0.1:" + std::to_string(server.port()), no_key);
  // Opening succeeds although the key source can only fail, because the key is not needed until a
  // call is made. The failure therefore appears in the call below.
  ASSERT_TRUE(bridge);
  EXPECT_EQ(error_of(**bridge, "m"),
            "no control key: set SCRIVANO_CONTROL_KEY (no settings folder or port to find the key file)");
  EXPECT_TRUE(server.received().empty());
}

}  // namespace

namespace {

TEST(BridgeReplies, LinesFromTheSocket) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // One line of each kind: a short one, one with a carriage return, an empty one, one of 20000
  // characters that has to be put together from several reads if the buffer is smaller, and a last
  // one without a line end.
  const std::string sent = "a\n{\"ok\":true}\r\n\n" + std::string(20000, 'x') + "\nlast";
  // Everything is written before anyone reads, so the text has to fit into the socket's buffer; a
  // much longer one would block here for good.
  ASSERT_EQ(::write(pair[0], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ::shutdown(pair[0], SHUT_WR);
  mcp::backend::ReplyReader reader(pair[1]);
  std::vector<std::string> lines;
  for (auto line = reader.read_line(); line; line = reader.read_line()) lines.push_back(*line);
  // The carriage return stays on the line, an empty line is a line, and what stands before the end
  // of the stream counts even without a line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "{\"ok\":true}\r", "", std::string(20000, 'x'), "last"}));
  // The loop already ended on a failed read, so this is the second one past the end; the error has
  // to come back the same and not turn into an empty line.
  const auto end = reader.read_line();
  ASSERT_FALSE(end);
  // Marks the connection as gone, which sets this apart from a line that was received but cannot
  // be understood.
  EXPECT_TRUE(end.error().lost);
  EXPECT_EQ(end.error().text, "control channel closed");
  ::close(pair[0]);
  ::close(pair[1]);

  // The parser accepts blanks around the reply, including the carriage return that the reader
  // leaves on.
  EXPECT_EQ(base::to_compact(*mcp::backend::parse_reply(" {\"ok\":true}\r")), R"({"ok":true})");
  EXPECT_EQ(mcp::backend::parse_reply("").error().text, "bad reply from halcyon-write: EOF while parsing a value at line 1 column 0");
}

}  // namespace
