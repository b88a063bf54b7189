/*
 * Computes and checks keyed digests over a text transcript of a connection's exchange. One
 * function builds the transcript and its HMAC; the check recomputes that value and compares, and
 * the reply reader runs the check only on members whose form it has tested. The socket's two
 * addresses become text in client, server order whichever side asks, so both sides reach the same
 * transcript when they see the same ends.
 */
#include "base/control_proof.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <vector>

namespace base {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string hex(const unsigned char* bytes, std::size_t size) {
  std::string out;
  out.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0xF]);
  }
  return out;
}

// The text goes into the transcript, so both sides must spell an address identically. Families
// other than IPv4 and IPv6 give none.
std::optional<std::string> end_text(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    if (::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text) == nullptr) return std::nullopt;
    return std::string(text) + ":" + std::to_string(ntohs(v4.sin_port));
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    const std::string port = std::to_string(ntohs(v6.sin6_port));
    // An IPv6 socket that also takes IPv4 reports such a peer in mapped form, while the peer's own
    // IPv4 socket reports the plain one. Without this branch the two transcripts would differ and
    // no proof would match.
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      in_addr v4{};
      // The IPv4 address is the last 4 of the 16 bytes, already in the network order inet_ntop
      // expects.
      std::memcpy(&v4, v6.sin6_addr.s6_addr + 12, sizeof v4);
      if (::inet_ntop(AF_INET, &v4, text, sizeof text) == nullptr) return std::nullopt;
      return std::string(text) + ":" + port;
    }
    if (::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text) == nullptr) return std::nullopt;
    return "[" + std::string(text) + "]:" + port;
  }
  return std::nullopt;
}

}  // namespace

bool is_nonce(std::string_view nonce) {
  // The count need not be even, as the digits are used as text and never turned back into bytes.
  if (nonce.size() < 32 || nonce.size() > 128) return false;
  for (const char c : nonce) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

Result<std::string> random_hex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  // Any result but 1 means the buffer was not filled with random bytes, so it must not be turned
  // into a nonce.
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) return fail("no random bytes");
  return hex(random.data(), random.size());
}

std::optional<ConnectionEnds> connection_ends(int socket, bool accepted) {
  sockaddr_storage own{};
  sockaddr_storage peer{};
  socklen_t own_length = sizeof own;
  socklen_t peer_length = sizeof peer;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&own), &own_length) != 0 ||
      ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
    return std::nullopt;
  }
  std::optional<std::string> own_text = end_text(own);
  std::optional<std::string> peer_text = end_text(peer);
  if (!own_text || !peer_text) return std::nullopt;
  // Swapped for an accepted socket, whose peer is the client.
  if (accepted) return ConnectionEnds{std::move(*peer_text), std::move(*own_text)};
  return ConnectionEnds{std::move(*own_text), std::move(*peer_text)};
}

std::string control_proof(std::string_view key, ProofRole role, const ProofExchange& exchange) {
  // One field a line; none of them can hold a line feed (nonces are hexadecimal, ends are
  // addresses written here).
  std::string message = "halcyon-write control proof\n";
  // The role makes the two proofs of one exchange differ, so the server's proof sent back to it
  // does not pass as the client's.
  message.append(role == ProofRole::Server ? "server" : "client").push_back('\n');
  message.append(exchange.client_nonce).push_back('\n');
  message.append(exchange.server_nonce).push_back('\n');
  message.append(exchange.ends.client).push_back('\n');
  message.append(exchange.ends.server);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // SHA-256 sets length to 32, which gives 64 digits. A failure answers with an empty string,
  // which the comparison has to treat as no proof.
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
           message.size(), digest.data(), &length) == nullptr) {
    return {};
  }
  return hex(digest.data(), length);
}

bool proof_matches(std::string_view proof, std::string_view key, ProofRole role, const ProofExchange& exchange) {
  const std::string expected = control_proof(key, role, exchange);
  // The empty test matters: after a failed HMAC an empty proof would have the same size and
  // compare equal over zero bytes. The size test keeps CRYPTO_memcmp from reading past the shorter
  // text.
  return !expected.empty() && proof.size() == expected.size() &&
         CRYPTO_memcmp(proof.data(), expected.data(), expected.size()) == 0;
}

std::optional<std::string> proven_server_nonce(const Json& reply, std::string_view key, std::string_view client_nonce,
                                               const ConnectionEnds& ends) {
  if (!reply.is_object()) return std::nullopt;
  const auto ok = reply.find("ok");
  const auto result = reply.find("result");
  // The end tests come before each use of an iterator, since a missing member gives one that must
  // not be dereferenced.
  if (ok == reply.end() || *ok != true || result == reply.end() || !result->is_object()) return std::nullopt;
  const auto nonce = result->find(kNonceMember);
  const auto proof = result->find(kProofMember);
  if (nonce == result->end() || !nonce->is_string() || !is_nonce(nonce->get_ref<const std::string&>()) ||
      proof == result->end() || !proof->is_string()) {
    return std::nullopt;
  }
  const std::string& server_nonce = nonce->get_ref<const std::string&>();
  // The caller's own nonce goes into the transcript, so a proof made for another challenge does
  // not match. The views and the reference in the exchange stay valid because the reply and the
  // ends outlive this call.
  if (!proof_matches(proof->get_ref<const std::string&>(), key, ProofRole::Server, {client_nonce, server_nonce, ends})) {
    return std::nullopt;
  }
  return server_nonce;
}

}  // namespace base
