// The control server in this process with short time limits: a stand-in interface thread
// answers the queued requests, and a small client talks to it over the loopback address.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "base/control_proof.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "base/log_target.h"
#include "base/settings_folder.h"
#include "base/spdlog.h"
#include "control_client.h"
#include "mcp/control_relay.h"
#include "control_server.h"

namespace {

namespace fs = std::filesystem;
namespace cs = halcyon_write::control_server;
using control_test::Client;
using base::Json;
using namespace std::chrono_literals;

// Short enough to wait out in a test, long enough that a busy machine answers well within them.
cs::Limits short_limits() {
  cs::Limits limits;
  limits.before_authorization = 3s;
  limits.reply_wait = 3s;
  limits.discard_wait = 300ms;
  return limits;
}

// The server and a stand-in interface thread: "slow" requests are held unanswered, every
// other one is answered with {"method", "params"}.
class ControlServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("halcyon_control_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    folder_ = root_ / "config" / "Halcyon Dovud";
  }
  void TearDown() override {
    stop_ = true;
    if (interface_.joinable()) interface_.join();
    fs::remove_all(root_);
  }

  void start(bool with_folder = true, cs::Limits limits = short_limits()) {
    base::Result<cs::ControlServer> server =
        cs::start(0, with_folder ? std::optional<fs::path>(folder_) : std::nullopt, nullptr, limits);
    ASSERT_TRUE(server) << server.error().text;
    port_ = server->port;
    key_path_ = server->key_path;
    if (key_path_) {
      std::ifstream in(*key_path_, std::ios::binary);
      key_ = {std::istreambuf_iterator<char>(in), {}};
    }
    interface_ = std::thread([this, requests = std::move(server->requests)]() mutable {
      std::vector<ui::control::ReplySender> held;
      while (!stop_) {
        while (std::optional<ui::control::ControlRequest> r = requests.try_receive()) {
          if (r->method == "slow") {
            held.push_back(r->reply);
          } else {
            (void)r->reply.send(Json{{"ok", true}, {"result", Json{{"method", r->method}, {"params", r->params}}}});
          }
        }
        std::this_thread::sleep_for(2ms);
      }
    });
  }

  Json request(std::string_view method, Json id = 1) const {
    return Json{{"id", std::move(id)}, {"key", key_}, {"method", std::string(method)}};
  }

  fs::path root_;
  fs::path folder_;
  std::uint16_t port_ = 0;
  std::optional<fs::path> key_path_;
  std::string key_;
  std::atomic<bool> stop_{false};
  std::thread interface_;
};

TEST_F(ControlServerTest, KeyFileIsPrivateAndHoldsTheKey) {
  start();
  ASSERT_TRUE(key_path_);
  EXPECT_EQ(key_path_->filename(), "control-key.local-" + std::to_string(port_));
  EXPECT_EQ(key_path_->parent_path(), folder_);
  ASSERT_EQ(key_.size(), 64u);
  for (const char c : key_) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << key_;
  struct stat file{};
  ASSERT_EQ(::stat(key_path_->c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  for (const fs::path& made : {folder_, folder_.parent_path()}) {
    struct stat folder{};
    ASSERT_EQ(::stat(made.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << made;
  }
  EXPECT_NE(cs::make_key().value(), cs::make_key().value());
}

TEST_F(ControlServerTest, OldKeyFileOrLinkIsReplacedNotFollowed) {
  fs::create_directories(root_);
  const fs::path victim = root_ / "victim";
  std::ofstream(victim) << "keep";
  const fs::path path = root_ / "control-key.local-1";
  fs::create_symlink(victim, path);
  ASSERT_TRUE(cs::write_key_file(path, std::string(64, 'a')));
  EXPECT_FALSE(fs::is_symlink(path));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(ControlServerTest, AuthorizationByKeyAndByAuth) {
  start();
  {
    Client c(port_);
    EXPECT_EQ(c.call(request("doc.x")), R"({"id":1,"ok":true,"result":{"method":"doc.x","params":{}}})");
    // The key of a request that is not "auth" is not remembered.
    EXPECT_EQ(c.call(Json{{"id", 2}, {"method", "doc.x"}}), R"({"error":"unauthorized","id":2,"ok":false})");
    EXPECT_EQ(c.line(), "<closed>");
  }
  for (const Json& auth : {Json{{"id", 1}, {"method", "auth"}, {"params", Json{{"key", key_}}}},
                           Json{{"id", 1}, {"method", "auth"}, {"key", key_}}}) {
    Client c(port_);
    EXPECT_EQ(c.call(auth), R"({"id":1,"ok":true,"result":{}})");
    EXPECT_EQ(c.call(Json{{"id", 2}, {"method", "doc.y"}, {"params", Json{{"a", 1}}}}),
              R"({"id":2,"ok":true,"result":{"method":"doc.y","params":{"a":1}}})");
    // A wrong key is refused even after an accepted "auth".
    EXPECT_EQ(c.call(Json{{"id", 3}, {"method", "doc.y"}, {"key", "nope"}}), R"({"error":"unauthorized","id":3,"ok":false})");
    EXPECT_EQ(c.line(), "<closed>");
  }
  std::string one_off = key_;
  one_off[17] = one_off[17] == 'a' ? 'b' : 'a';
  for (const Json& key : {Json(one_off), Json(""), Json(5), Json(nullptr)}) {
    Client c(port_);
    EXPECT_EQ(c.call(Json{{"id", 1}, {"key", key}, {"method", "doc.x"}}), R"({"error":"unauthorized","id":1,"ok":false})")
        << base::to_compact(key);
    EXPECT_EQ(c.line(), "<closed>");
  }
}

TEST_F(ControlServerTest, ReplyShapes) {
  start();
  struct Case {
    std::string line;
    std::string reply;
    bool closes;
  };
  const std::string key = key_;
  const std::vector<Case> cases = {
      {R"({"id":7,"method":"m","key":")" + key + "\"}", R"({"id":7,"ok":true,"result":{"method":"m","params":{}}})", false},
      {R"({"id":"seven","method":"m","key":")" + key + "\"}", R"({"id":"seven","ok":true,"result":{"method":"m","params":{}}})",
       false},
      {R"({"id":{"n":[1,2]},"method":"m","key":")" + key + "\"}",
       R"({"id":{"n":[1,2]},"ok":true,"result":{"method":"m","params":{}}})", false},
      {R"({"method":"m","key":")" + key + "\"}\r", R"({"id":null,"ok":true,"result":{"method":"m","params":{}}})", false},
      {R"({"id":1,"method":5,"params":[1],"key":")" + key + "\"}", R"({"id":1,"ok":true,"result":{"method":"","params":[1]}})",
       false},
      {"[1,2]", R"({"error":"unauthorized","id":null,"ok":false})", true},
      {"{}", R"({"error":"unauthorized","id":null,"ok":false})", true},
      {"\xff{\"id\":1}", R"({"error":"not UTF-8","ok":false})", true},
      {R"({"id":1,"method":)", R"({"error":"bad JSON: EOF while parsing a value at line 1 column 17; closing the connection","ok":false})",
       true},
  };
  for (const Case& c : cases) {
    Client client(port_);
    client.send("   \n\t\n");  // blank lines get no reply
    client.send(c.line + "\n");
    EXPECT_EQ(client.line(), c.reply) << c.line;
    if (c.closes) {
      EXPECT_EQ(client.line(), "<closed>") << c.line;
    } else {
      EXPECT_EQ(client.call(request("again")), R"({"id":1,"ok":true,"result":{"method":"again","params":{}}})");
    }
  }
}

TEST_F(ControlServerTest, LongestLine) {
  start();
  const std::string request_text = base::to_compact(request("big"));
  const std::size_t limit = 1'048'576;
  {
    Client c(port_);
    c.send(request_text + std::string(limit - request_text.size() - 1, ' ') + "\n");
    EXPECT_EQ(c.line(), R"({"id":1,"ok":true,"result":{"method":"big","params":{}}})");
  }
  {
    Client c(port_);
    c.send(request_text + std::string(limit - request_text.size(), ' ') + "\n");
    EXPECT_EQ(c.line(), R"({"error":"line too long","ok":false})");
    EXPECT_EQ(c.line(), "<closed>");
  }
}

TEST_F(ControlServerTest, DeadlineBeforeAuthorizationOnly) {
  start();
  Client idle(port_);
  Client silent(port_);
  EXPECT_EQ(idle.call(request("first")), R"({"id":1,"ok":true,"result":{"method":"first","params":{}}})");
  // Without a deadline the silent connection would stay open for good. The system hands it
  // over after the one that sent its key (it sent nothing), so when it is closed the authorized
  // one is past its own deadline, and stays.
  EXPECT_EQ(silent.line(), "<closed>");
  EXPECT_EQ(idle.call(request("later")), R"({"id":1,"ok":true,"result":{"method":"later","params":{}}})");
}

// The two proofs over one connection: the server answers a challenge with its nonce and its
// proof for this connection's ends; the client's proof of the same exchange authorizes the
// connection without the key ever being sent. The answer and the reply to the client's proof.
struct Proved {
  std::string challenge_reply;
  std::string proof_reply;
};
Proved prove_key(Client& c, std::string_view key, const std::string& nonce = std::string(64, 'c'),
                 const std::optional<base::ConnectionEnds>& claimed = std::nullopt) {
  Proved out;
  out.challenge_reply = c.call(Json{{"id", "c"}, {"method", "auth.challenge"}, {"params", Json{{"nonce", nonce}}}});
  const base::Result<Json> reply = base::parse_json(out.challenge_reply);
  const std::optional<base::ConnectionEnds> ends = claimed ? claimed : c.ends();
  if (!reply || !ends || !reply->is_object() || !(*reply)["result"].is_object()) return out;
  const std::string server_nonce = (*reply)["result"].value("nonce", "");
  const std::string proof = base::control_proof(key, base::ProofRole::Client, {nonce, server_nonce, *ends});
  out.proof_reply = c.call(Json{{"id", "p"}, {"method", "auth.proof"}, {"params", Json{{"proof", proof}}}});
  return out;
}

TEST_F(ControlServerTest, ProofsEachWayAuthorizeWithoutTheKey) {
  start();
  const std::string nonce(64, 'c');
  for (const char* host : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(host);
    Client c(port_, host);
    ASSERT_TRUE(c.connected());
    const Proved proved = prove_key(c, key_, nonce);
    const Json reply = *base::parse_json(proved.challenge_reply);
    EXPECT_EQ(reply["id"], "c");
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(base::proven_server_nonce(reply, key_, nonce, *c.ends()), reply["result"]["nonce"].get<std::string>());
    EXPECT_EQ(proved.proof_reply, R"({"id":"p","ok":true,"result":{}})");
    // Requests without the key on the proven connection; a wrong key given is still refused.
    EXPECT_EQ(c.call(Json{{"id", 2}, {"method", "after"}}), R"({"id":2,"ok":true,"result":{"method":"after","params":{}}})");
    EXPECT_EQ(c.call(Json{{"id", 3}, {"method", "after"}, {"key", "nope"}}), R"({"error":"unauthorized","id":3,"ok":false})");
    EXPECT_EQ(c.line(), "<closed>");
  }
  // Fresh nonces from the server on every connection.
  Client one(port_);
  Client two(port_);
  EXPECT_NE(base::parse_json(prove_key(one, key_).challenge_reply)->at("result").at("nonce"),
            base::parse_json(prove_key(two, key_).challenge_reply)->at("result").at("nonce"));
  // The key itself still authorizes, on ::1 too.
  Client keyed(port_, "::1");
  EXPECT_EQ(keyed.call(request("keyed")), R"({"id":1,"ok":true,"result":{"method":"keyed","params":{}}})");
}

TEST_F(ControlServerTest, WrongOrMissingProofsAreRefused) {
  start();
  const std::string nonce(64, 'c');
  {
    // A challenge authorizes nothing.
    Client c(port_);
    (void)c.call(Json{{"method", "auth.challenge"}, {"params", Json{{"nonce", nonce}}}});
    EXPECT_EQ(c.call(Json{{"id", 2}, {"method", "doc.x"}}), R"({"error":"unauthorized","id":2,"ok":false})");
    EXPECT_EQ(c.line(), "<closed>");
  }
  // The client's proof under another key, or for ends other than the connection's.
  struct Case {
    const char* what;
    std::string key;
    base::ConnectionEnds (*ends)(const base::ConnectionEnds& real, std::uint16_t port);
  };
  const Case cases[] = {
      {"another key", std::string(64, '0'), [](const base::ConnectionEnds& real, std::uint16_t) { return real; }},
      {"another client end", key_,
       [](const base::ConnectionEnds& real, std::uint16_t) { return base::ConnectionEnds{"127.0.0.1:1", real.server}; }},
      {"the server's end as a relay on ::1 would see it", key_,
       [](const base::ConnectionEnds& real, std::uint16_t port) {
         return base::ConnectionEnds{real.client, "[::1]:" + std::to_string(port)};
       }},
  };
  for (const Case& k : cases) {
    Client c(port_);
    EXPECT_EQ(prove_key(c, k.key, nonce, k.ends(*c.ends(), port_)).proof_reply,
              R"({"error":"unauthorized","id":"p","ok":false})")
        << k.what;
    EXPECT_EQ(c.line(), "<closed>") << k.what;
  }
  for (const Json& params : {Json{{"proof", std::string(64, '0')}}, Json{{"proof", 5}}, Json::object()}) {
    // No proof before a challenge, and none that is not the proof.
    Client c(port_);
    EXPECT_EQ(c.call(Json{{"method", "auth.proof"}, {"params", params}}), R"({"error":"unauthorized","id":null,"ok":false})");
    EXPECT_EQ(c.line(), "<closed>");
  }
  {
    // A proof seen on one connection is of no use on another: its nonces differ.
    Client first(port_);
    const std::string server_nonce =
        base::parse_json(first.call(Json{{"method", "auth.challenge"}, {"params", Json{{"nonce", nonce}}}}))
            ->at("result").value("nonce", "");
    const std::string proof = base::control_proof(key_, base::ProofRole::Client, {nonce, server_nonce, *first.ends()});
    Client second(port_);
    (void)second.call(Json{{"method", "auth.challenge"}, {"params", Json{{"nonce", nonce}}}});
    EXPECT_EQ(second.call(Json{{"method", "auth.proof"}, {"params", Json{{"proof", proof}}}}),
              R"({"error":"unauthorized","id":null,"ok":false})");
  }
  const std::string refused =
      R"({"error":"challenge refused: one per connection, with a `nonce` of 32 to 128 hexadecimal digits","id":null,"ok":false})";
  for (const Json& params : {Json{{"nonce", "short"}}, Json{{"nonce", std::string(64, 'x')}}, Json{{"nonce", 5}},
                             Json::object(), Json(nullptr)}) {
    Client c(port_);
    EXPECT_EQ(c.call(Json{{"method", "auth.challenge"}, {"params", params}}), refused) << base::to_compact(params);
    EXPECT_EQ(c.line(), "<closed>");
  }
  Client twice(port_);
  (void)twice.call(Json{{"method", "auth.challenge"}, {"params", Json{{"nonce", nonce}}}});
  EXPECT_EQ(twice.call(Json{{"method", "auth.challenge"}, {"params", Json{{"nonce", nonce}}}}), refused);
}

// A relay on an address the server does not hold passes the server's proof on, but it names
// the ends the server sees, which are not the client's: the client sends nothing more, and a
// proof the client makes for its own ends does not pass the server either.
TEST_F(ControlServerTest, ARelaysConnectionCannotBeProven) {
  start();
  control_test::Relay relay("127.0.0.2", port_, port_);
  ASSERT_TRUE(relay.listening());
  Client c(relay.port(), "127.0.0.2");
  ASSERT_TRUE(c.connected());
  const std::string nonce(64, 'e');
  const Proved proved = prove_key(c, key_, nonce);
  const base::Result<Json> reply = base::parse_json(proved.challenge_reply);
  ASSERT_TRUE(reply) << proved.challenge_reply;
  EXPECT_EQ((*reply)["ok"], true) << proved.challenge_reply;
  EXPECT_FALSE(base::proven_server_nonce(*reply, key_, nonce, *c.ends()));
  EXPECT_EQ(proved.proof_reply, R"({"error":"unauthorized","id":"p","ok":false})");
  EXPECT_EQ(c.line(), "<closed>");
  for (const std::string& line : relay.to_program()) EXPECT_EQ(line.find(key_), std::string::npos) << line;
}

// Another program holding ::1 at the port keeps the server from nothing but ::1: it listens on
// 127.0.0.1 and says so.
TEST_F(ControlServerTest, AnotherProgramOnTheIPv6LoopbackIsToldNotFatal) {
  const std::uint16_t port = control_test::free_port();
  control_test::Relay squatter("::1", port, port);
  ASSERT_TRUE(squatter.listening());
  const auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  base::target_logger("halcyon_write::control_server")->sinks().push_back(log);
  base::Result<cs::ControlServer> server = cs::start(port, folder_, nullptr, short_limits());
  base::target_logger("halcyon_write::control_server")->sinks().pop_back();
  ASSERT_TRUE(server) << server.error().text;
  EXPECT_EQ(server->port, port);
  bool warned = false;
  for (const std::string& line : log->last_formatted()) {
    warned = warned || line.find("could not take [::1]:" + std::to_string(port)) != std::string::npos;
  }
  EXPECT_TRUE(warned);
  std::ifstream in(*server->key_path, std::ios::binary);
  const std::string key{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(cs::proves_key(port, key, 30'000ms));
}

TEST_F(ControlServerTest, UnansweredRequestTimesOutAndTheConnectionStays) {
  start();
  Client c(port_);
  EXPECT_EQ(c.call(request("slow", 4)), R"({"error":"timeout","id":4,"ok":false})");
  EXPECT_EQ(c.call(request("quick", 5)), R"({"id":5,"ok":true,"result":{"method":"quick","params":{}}})");
}

TEST_F(ControlServerTest, WithoutSettingsFolderEveryRequestIsRefused) {
  start(false);
  EXPECT_FALSE(key_path_);
  Client c(port_);
  EXPECT_EQ(c.call(Json{{"id", 1}, {"key", std::string(64, '0')}, {"method", "m"}}),
            R"({"error":"unauthorized","id":1,"ok":false})");
}

TEST_F(ControlServerTest, GoneInterfaceClosesTheConnection) {
  base::Result<cs::ControlServer> server = cs::start(0, folder_, nullptr, short_limits());
  ASSERT_TRUE(server);
  std::ifstream in(*server->key_path, std::ios::binary);
  key_ = {std::istreambuf_iterator<char>(in), {}};
  const std::uint16_t port = server->port;
  server = base::fail("gone");  // the receiving end is gone
  Client c(port);
  c.send(base::to_compact(request("m")) + "\n");
  EXPECT_EQ(c.line(), "<closed>");
}

// A port that cannot be taken gives no server and says why. The port's key file stays when
// the program holding the port proves its key (another window of this program), and is
// removed otherwise: a stale file of a killed run, the port taken by a stranger.
TEST_F(ControlServerTest, BindFailureGivesNoServerAndRemovesAStaleKeyFile) {
  start();
  const base::Result<cs::ControlServer> second = cs::start(port_, folder_, nullptr, short_limits());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text, "cannot listen on 127.0.0.1:" + std::to_string(port_) + ": Address already in use");
  EXPECT_TRUE(fs::exists(*key_path_)) << "the live server's key file stays";
  EXPECT_TRUE(cs::proves_key(port_, key_, 30'000ms));
  EXPECT_FALSE(cs::proves_key(port_, std::string(64, '0'), 30'000ms));

  // A stranger on a port, and a key file left for that port.
  const int stranger = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(stranger, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(stranger, 4), 0);
  ASSERT_EQ(::getsockname(stranger, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::uint16_t taken = ntohs(address.sin_port);
  const fs::path stale = base::control_key_path(folder_, taken);
  ASSERT_TRUE(cs::write_key_file(stale, std::string(64, 'a')));
  std::thread answer([stranger] {
    const int c = ::accept(stranger, nullptr, nullptr);
    char buffer[4096];
    (void)::recv(c, buffer, sizeof buffer, 0);
    const std::string_view reply = "{\"id\":1,\"ok\":true,\"result\":{}}\n";
    (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(c);
  });
  const base::Result<cs::ControlServer> refused = cs::start(taken, folder_, nullptr, short_limits());
  answer.join();
  ::close(stranger);
  ASSERT_FALSE(refused);
  EXPECT_FALSE(fs::exists(stale));
}

TEST(ControlKeyCompare, EveryByteCounts) {
  EXPECT_TRUE(cs::key_matches("abcd", "abcd"));
  EXPECT_FALSE(cs::key_matches("abce", "abcd"));
  EXPECT_FALSE(cs::key_matches("bbcd", "abcd"));
  EXPECT_FALSE(cs::key_matches("abc", "abcd"));
  EXPECT_FALSE(cs::key_matches("", "abcd"));
}

// Strangers holding silent connections, and opening new ones all the time, cannot keep the
// owner out: what waiting connections sent is read before another connection is taken, and the
// system hands over only connections that sent something. No authorized connection is refused.
TEST_F(ControlServerTest, SilentStrangersNeverLockTheOwnerOut) {
  cs::Limits limits = short_limits();
  limits.before_authorization = 600s;  // longer than any wait here: no stranger leaves by its deadline
  start(true, limits);
  std::vector<std::unique_ptr<Client>> silent;
  for (int i = 0; i < 500; ++i) {
    silent.push_back(std::make_unique<Client>(port_));
    ASSERT_TRUE(silent.back()->connected()) << i;
  }

  std::atomic<bool> stop{false};
  std::atomic<int> opened{0};
  std::thread stranger([&] {
    while (!stop) {
      Client c(port_);
      ++opened;
    }
  });
  // Before each of the owner's connections the stranger opens 20 more.
  const auto more_strangers = [&] {
    const int mark = opened;
    const auto waited_from = std::chrono::steady_clock::now();
    while (opened < mark + 20 && std::chrono::steady_clock::now() - waited_from < 30s) {
      std::this_thread::sleep_for(1ms);
    }
    return opened >= mark + 20;
  };
  std::vector<std::unique_ptr<Client>> owners;
  int served = 0;
  int churned = 0;
  for (int i = 0; i < 35; ++i) {
    churned += more_strangers();
    owners.push_back(std::make_unique<Client>(port_));
    const std::string reply = owners.back()->call(request("mine", i));
    served += reply == R"({"id":)" + std::to_string(i) + R"(,"ok":true,"result":{"method":"mine","params":{}}})";
  }
  stop = true;
  stranger.join();
  EXPECT_EQ(churned, 35);
  EXPECT_EQ(served, 35) << "owner requests served while strangers opened " << opened << " connections";
  // Every owner connection stays open and usable.
  EXPECT_EQ(owners.front()->call(request("again", 99)), R"({"id":99,"ok":true,"result":{"method":"again","params":{}}})");
}

// A flood of new connections from 64 threads, each keeping its last 60 open, does not push out
// the owner's: every request whose connection gives the key on its first line is served, also
// when that line comes a moment after the connection, and so is every one that proves the key
// instead.
TEST_F(ControlServerTest, OwnerIsServedUnderAConnectionFlood) {
  cs::Limits limits = short_limits();
  limits.before_authorization = 5s;
  start(true, limits);
  std::atomic<bool> stop{false};
  std::atomic<int> opened{0};
  std::vector<std::thread> flood;
  for (int t = 0; t < 64; ++t) {
    flood.emplace_back([&] {
      std::deque<std::unique_ptr<Client>> mine;
      while (!stop) {
        mine.push_back(std::make_unique<Client>(port_));
        ++opened;
        if (mine.size() > 60) mine.pop_front();
      }
    });
  }
  const auto flood_running = [&] {
    const int mark = opened;
    const auto waited_from = std::chrono::steady_clock::now();
    while (opened < mark + 500 && std::chrono::steady_clock::now() - waited_from < 30s) {
      std::this_thread::sleep_for(1ms);
    }
    return opened >= mark + 500;
  };
  int flooding = 0;
  int served = 0;
  constexpr int kRequests = 30;
  for (int i = 0; i < kRequests; ++i) {
    flooding += flood_running();
    Client owner(port_);
    // A client on a busy machine may take a moment between connecting and its first line.
    if (i % 3 == 1) std::this_thread::sleep_for(50ms);
    Json mine = request("mine", i);
    if (i % 3 == 2) {
      const Proved proved = prove_key(owner, key_, std::string(64, static_cast<char>('a' + i % 6)));
      if (proved.proof_reply != R"({"id":"p","ok":true,"result":{}})") continue;
      mine.erase("key");
    }
    const std::string reply = owner.call(mine, 30'000ms);
    served += reply == R"({"id":)" + std::to_string(i) + R"(,"ok":true,"result":{"method":"mine","params":{}}})";
  }
  stop = true;
  for (std::thread& t : flood) t.join();
  EXPECT_EQ(flooding, kRequests);
  EXPECT_EQ(served, kRequests) << "owner requests served while 64 threads opened " << opened << " connections";
}

}  // namespace
