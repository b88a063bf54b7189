// Messages that quote what they were given keep the quotes short: an error never echoes a
// long value (a 50 MB string, a huge path or argument) back to a log, a reply or a window.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The most bytes of a value a message quotes, and of a whole message that quotes values.
inline constexpr std::size_t kQuoteBytes = 64;
inline constexpr std::size_t kMaxMessageBytes = 4096;

// At most `limit` bytes of the text (cut at a character boundary), with "…" when cut.
std::string short_prefix(std::string_view text, std::size_t limit = kQuoteBytes);
// The character as a message or a window shows it: a control or an invisible format character
// (bidirectional embeddings, overrides and isolates, zero-width characters, the byte-order
// mark) as \u{hex}, which cannot reorder or hide what follows it; any other as itself.
void append_shown(std::string& out, char32_t c);
// The text so shown, bytes that are not UTF-8 as U+FFFD: for names taken from files and
// folders, which may hold anything.
std::string shown_text(std::string_view text);
// The text with every `quoted` part cut to its short prefix, and the whole cut to
// kMaxMessageBytes.
std::string short_quotes(std::string_view text);

}  // namespace base
