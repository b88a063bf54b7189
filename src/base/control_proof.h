// How the two sides of a control connection prove to each other that they know the control
// key without either sending it. The client sends a fresh nonce ("auth.challenge"); the server
// answers with a fresh nonce of its own and its proof; the client checks that proof and only
// then sends its own ("auth.proof"), which authorizes the connection. Each proof is
// HMAC-SHA-256, keyed with the key's text, over a transcript of the exchange: a fixed label,
// the proving side's role, both nonces and the connection's two ends (address and port of the
// client and of the server) as the proving side sees them. A relay between the two sees other
// ends than either side does, so a proof it passes on does not match, and it learns neither
// the key nor anything it could use on another connection. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/json.h"

namespace base {

// The request methods of the exchange, and their parameter and answer members.
inline constexpr std::string_view kChallengeMethod = "auth.challenge";
inline constexpr std::string_view kProofMethod = "auth.proof";
inline constexpr std::string_view kNonceMember = "nonce";
inline constexpr std::string_view kProofMember = "proof";

// A nonce holds 32 to 128 hexadecimal digits; both sides send 64.
inline constexpr std::size_t kNonceDigits = 64;
bool is_nonce(std::string_view nonce);

// `bytes` bytes of the system's random generator as lower-case hexadecimal digits, two a byte.
Result<std::string> random_hex(std::size_t bytes = kNonceDigits / 2);

// A connection's two ends as one side sees them, each "a.b.c.d:port" or "[v6]:port" (an
// IPv4 address mapped into IPv6 is written as the IPv4 address).
struct ConnectionEnds {
  std::string client;
  std::string server;
  friend bool operator==(const ConnectionEnds&, const ConnectionEnds&) = default;
};

// The ends of a connected TCP socket: on the server's side (`accepted`) the peer is the
// client; on the client's side the socket's own address is. None when either cannot be read.
std::optional<ConnectionEnds> connection_ends(int socket, bool accepted);

enum class ProofRole : std::uint8_t { Server, Client };

// What both proofs cover besides the role.
struct ProofExchange {
  std::string_view client_nonce;
  std::string_view server_nonce;
  const ConnectionEnds& ends;
};

// The role's proof of the exchange under `key`, as 64 lower-case hexadecimal digits.
std::string control_proof(std::string_view key, ProofRole role, const ProofExchange& exchange);

// Whether `proof` is the role's proof of the exchange under `key`, compared in constant time.
bool proof_matches(std::string_view proof, std::string_view key, ProofRole role, const ProofExchange& exchange);

// The server's nonce from its answer to the challenge with `client_nonce`,
// {"ok": true, "result": {"nonce": …, "proof": …}}, when the answer holds the server's proof
// of that exchange under `key` for the connection's ends as the client sees them; none
// otherwise.
std::optional<std::string> proven_server_nonce(const Json& reply, std::string_view key, std::string_view client_nonce,
                                               const ConnectionEnds& ends);

}  // namespace base
