/*
 * Pins the keyed proofs that the two ends of a control connection exchange, first against fixed
 * digests and then by changing one input at a time. The same proof is then wrapped in a JSON
 * reply, from which the server's nonce may be taken only if the proof in it matches. Both sides
 * must derive identical connection ends from their own sockets, since the ends are part of what is
 * hashed. That is checked over real loopback connections for IPv4 and IPv6.
 */
#include "base/control_proof.h"
#include "base/json_text.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using base::ConnectionEnds;
using base::Json;
using base::ProofRole;

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The proofs as a client in another language computes them from the documented transcript
// (here Python's hmac module): HMAC-SHA-256 keyed with the key's text over the label, the role,
// both nonces and both ends, one a line.
TEST(ControlProof, MatchesTheDocumentedTranscript) {
  const ConnectionEnds ends{"127.0.0.1:40001", "127.0.0.1:7981"};
  // The nonces are 64 characters and differ from each other, so swapping them in the transcript
  // would change the digests below.
  const std::string client_nonce(64, 'a');
  const std::string server_nonce(64, 'b');
  EXPECT_EQ(base::control_proof(kKey, ProofRole::Server, {client_nonce, server_nonce, ends}),
            "2774c0c49483324f3c5f92f7bcd8b588ffc1ec1d23672421a3b86b79324d365f");
  EXPECT_EQ(base::control_proof(kKey, ProofRole::Client, {client_nonce, server_nonce, ends}),
            "32deef607c1694749794ed32908a27c3e95f3b8a37e04220f67ac875e6840711");
}

// Every part of the exchange is bound: a proof made with any one of them changed does not
// match, so neither a relay (other ends) nor a replay (other nonces) nor a reflection (the
// other role) passes.
TEST(ControlProof, EachPartOfTheExchangeCounts) {
  const ConnectionEnds ends{"[::1]:40001", "[::1]:7981"};
  const std::string nc(64, 'a');
  const std::string ns(64, 'b');
  // This proof is made once and then checked against inputs that differ from these in one place
  // each. The first check below must pass, or the refusals after it would prove nothing.
  const std::string proof = base::control_proof(kKey, ProofRole::Server, {nc, ns, ends});
  EXPECT_TRUE(base::proof_matches(proof, kKey, ProofRole::Server, {nc, ns, ends}));
  const ConnectionEnds relayed_client{"127.0.0.1:40001", "[::1]:7981"};
  const ConnectionEnds relayed_server{"[::1]:40001", "127.0.0.1:7981"};
  const std::string other(64, 'c');
  EXPECT_FALSE(base::proof_matches(proof, kKey, ProofRole::Client, {nc, ns, ends})) << "the role";
  EXPECT_FALSE(base::proof_matches(proof, kKey, ProofRole::Server, {other, ns, ends})) << "the client's nonce";
  EXPECT_FALSE(base::proof_matches(proof, kKey, ProofRole::Server, {nc, other, ends})) << "the server's nonce";
  EXPECT_FALSE(base::proof_matches(proof, kKey, ProofRole::Server, {nc, ns, relayed_client})) << "the client's end";
  EXPECT_FALSE(base::proof_matches(proof, kKey, ProofRole::Server, {nc, ns, relayed_server})) << "the server's end";
  EXPECT_FALSE(base::proof_matches(proof, std::string(64, '0'), ProofRole::Server, {nc, ns, ends})) << "the key";
  // A proof with its first character missing must fail as a whole, not be compared over the
  // characters it has.
  EXPECT_FALSE(base::proof_matches(proof.substr(1), kKey, ProofRole::Server, {nc, ns, ends})) << "a shorter proof";
  EXPECT_FALSE(base::proof_matches("", kKey, ProofRole::Server, {nc, ns, ends}));
}

// A connection over a loopback address as each side sees it: the same two ends.
TEST(ControlProof, BothSidesSeeTheSameEnds) {
  for (const int family : {AF_INET, AF_INET6}) {
    const int listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Large enough for either family's address. It is zeroed, so the port stays 0 and bind picks a
    // free one.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
      auto& a = reinterpret_cast<sockaddr_in6&>(address);
      a.sin6_family = AF_INET6;
      a.sin6_addr = in6addr_loopback;
      length = sizeof a;
    } else {
      auto& a = reinterpret_cast<sockaddr_in&>(address);
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof a;
    }
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // Reads back the port that bind chose, which the client needs for connecting. The call takes
    // the buffer size in length and stores the address size there.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int client = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The connection completes in the listener's backlog, so one thread can connect first and
    // accept afterwards.
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), length), 0);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    // The flag says whether the descriptor is the server's side. What is local to one socket is
    // the peer of the other, so without it the two results would have client and server swapped.
    const std::optional<ConnectionEnds> seen_by_client = base::connection_ends(client, false);
    const std::optional<ConnectionEnds> seen_by_server = base::connection_ends(accepted, true);
    ASSERT_TRUE(seen_by_client && seen_by_server);
    EXPECT_EQ(*seen_by_client, *seen_by_server);
    const std::string server_address = family == AF_INET6 ? "[::1]:" : "127.0.0.1:";
    EXPECT_TRUE(seen_by_client->server.starts_with(server_address)) << seen_by_client->server;
    EXPECT_TRUE(seen_by_client->client.starts_with(server_address)) << seen_by_client->client;
    // Both ends share the loopback address, so only the ports tell them apart. Equal texts would
    // mean that one end had been reported twice.
    EXPECT_NE(seen_by_client->client, seen_by_client->server);
    for (const int fd : {accepted, client, listener}) ::close(fd);
  }
  // A descriptor that is not open gives an empty result.
  EXPECT_FALSE(base::connection_ends(-1, false));
}

TEST(ControlProof, ServerAnswerToAChallenge) {
  const ConnectionEnds ends{"127.0.0.1:40001", "127.0.0.1:7981"};
  const std::string nc(64, 'a');
  const std::string ns(64, 'b');
  const std::string proof = base::control_proof(kKey, ProofRole::Server, {nc, ns, ends});
  const Json good{{"ok", true}, {"result", Json{{"nonce", ns}, {"proof", proof}}}};
  EXPECT_EQ(base::proven_server_nonce(good, kKey, nc, ends), ns);
  // Each reply departs from the good one in a single way: not ok, no nonce, a nonce of one
  // character, a proof that is a number, a nonce the proof was not made for, a result that is not
  // an object, and a reply wrapped in an array. The wrong types must give an empty result too, not
  // an exception.
  const Json refused[] = {
      Json{{"ok", false}, {"result", Json{{"nonce", ns}, {"proof", proof}}}},
      Json{{"ok", true}, {"result", Json{{"proof", proof}}}},
      Json{{"ok", true}, {"result", Json{{"nonce", "b"}, {"proof", proof}}}},
      Json{{"ok", true}, {"result", Json{{"nonce", ns}, {"proof", 5}}}},
      Json{{"ok", true}, {"result", Json{{"nonce", std::string(64, 'c')}, {"proof", proof}}}},
      Json{{"ok", true}, {"result", proof}},
      Json::array({good}),
  };
  for (const Json& reply : refused) EXPECT_FALSE(base::proven_server_nonce(reply, kKey, nc, ends)) << base::to_compact(reply);
  // The client's nonce is not in the reply but comes from the caller, so an answer to one
  // challenge does not pass for another.
  EXPECT_FALSE(base::proven_server_nonce(good, kKey, std::string(64, 'c'), ends));
}

}  // namespace
