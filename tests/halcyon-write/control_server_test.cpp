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
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/json_text.h"
#include "control_client.h"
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
    std::optional<cs::ControlServer> server =
        cs::start(0, with_folder ? std::optional<fs::path>(folder_) : std::nullopt, nullptr, limits);
    ASSERT_TRUE(server);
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
  // Without a deadline the silent connection would stay open for good.
  EXPECT_EQ(silent.line(), "<closed>");
  // Its deadline came after that of the connection opened before it, which stays: it gave the key.
  EXPECT_EQ(idle.call(request("later")), R"({"id":1,"ok":true,"result":{"method":"later","params":{}}})");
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
  std::optional<cs::ControlServer> server = cs::start(0, folder_, nullptr, short_limits());
  ASSERT_TRUE(server);
  std::ifstream in(*server->key_path, std::ios::binary);
  key_ = {std::istreambuf_iterator<char>(in), {}};
  const std::uint16_t port = server->port;
  server.reset();  // the receiving end is gone
  Client c(port);
  c.send(base::to_compact(request("m")) + "\n");
  EXPECT_EQ(c.line(), "<closed>");
}

TEST_F(ControlServerTest, BindFailureGivesNoServer) {
  start();
  EXPECT_FALSE(cs::start(port_, folder_, nullptr, short_limits()));
}

TEST(ControlKeyCompare, EveryByteCounts) {
  EXPECT_TRUE(cs::key_matches("abcd", "abcd"));
  EXPECT_FALSE(cs::key_matches("abce", "abcd"));
  EXPECT_FALSE(cs::key_matches("bbcd", "abcd"));
  EXPECT_FALSE(cs::key_matches("abc", "abcd"));
  EXPECT_FALSE(cs::key_matches("", "abcd"));
}

// Strangers holding silent connections, and opening new ones all the time, cannot keep the
// owner out: the oldest waiting connection gives way to a new one, and the owner's key line is
// read before another connection is taken. No authorized connection is refused.
TEST_F(ControlServerTest, SilentStrangersNeverLockTheOwnerOut) {
  cs::Limits limits = short_limits();
  limits.before_authorization = 600s;  // longer than any wait here: only the newer ones push the silent ones out
  start(true, limits);
  std::vector<std::unique_ptr<Client>> silent;
  for (int i = 0; i < 500; ++i) {
    silent.push_back(std::make_unique<Client>(port_));
    ASSERT_TRUE(silent.back()->connected()) << i;
  }
  EXPECT_EQ(silent.front()->line(), "<closed>") << "the oldest gave way";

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

}  // namespace
