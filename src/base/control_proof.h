// How a control server proves that it knows the control key before a client trusts it: the
// client sends a fresh nonce ("auth.challenge"), the server answers HMAC-SHA-256 keyed with
// the key's text over a fixed label, the port it listens on and the nonce. The client checks
// the answer with the key it holds and sends the key, or any request, only to a server that
// gave it, so a program that took the port first learns neither. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace base {

// The request method of the challenge, and its parameter and answer members.
inline constexpr std::string_view kChallengeMethod = "auth.challenge";
inline constexpr std::string_view kNonceMember = "nonce";
inline constexpr std::string_view kProofMember = "proof";

// A nonce holds 32 to 128 hexadecimal digits; the bridge sends 64.
inline constexpr std::size_t kNonceDigits = 64;
bool is_nonce(std::string_view nonce);

// `bytes` bytes of the system's random generator as lower-case hexadecimal digits, two a byte.
Result<std::string> random_hex(std::size_t bytes = kNonceDigits / 2);

// The proof for the nonce, as 64 lower-case hexadecimal digits.
std::string control_proof(std::string_view key, std::uint16_t port, std::string_view nonce);

// Whether `proof` is the proof for the nonce under `key`, compared in constant time.
bool proof_matches(std::string_view proof, std::string_view key, std::uint16_t port, std::string_view nonce);

}  // namespace base
