/*
 * Handles the password texts of the dialogs and turns dialog fields into command parameters. The
 * parameter builders only read the dialog and return JSON; running the command is left to the
 * caller. Typed values are checked or clamped on the way, so a bad page number yields no
 * parameters and a table size is brought into range.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <openssl/crypto.h>

#include "base/ascii.h"
#include "ui/app.h"

namespace ui {

void wipe(std::string& secret) {
  // OPENSSL_cleanse is used because a compiler may drop an ordinary memset on a buffer that is
  // about to be cleared.
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

PasswordDialog::PasswordDialog(std::string file, std::string typed, std::string shown, base::Json params)
    : file_name(std::move(file)), password(std::move(typed)), message(std::move(shown)), open_params(std::move(params)) {
  // Room enough that typing never moves the secret to a new buffer and leaves the old one.
  password.reserve(kSecretCapacity);
}

EncryptPasswordDialog::EncryptPasswordDialog() {
  password.reserve(kSecretCapacity);
  confirm.reserve(kSecretCapacity);
}

PasswordDialog::~PasswordDialog() { wipe(password); }

EncryptPasswordDialog::~EncryptPasswordDialog() {
  wipe(password);
  wipe(confirm);
}

namespace dialogs {

std::string_view trimmed(std::string_view text) { return base::trim_ascii_space(text); }

std::optional<std::uint64_t> parse_page_number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  // std::from_chars accepts no leading plus, so it is removed first. A lone "+" leaves nothing and
  // is refused by the next test, as is "+-3".
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;  // beyond 64 bits
  return value;
}

std::optional<base::Json> goto_params(const GotoDialog& dialog) {
  const std::optional<std::uint64_t> page = parse_page_number(dialog.page);
  if (!page) return std::nullopt;
  return base::Json{{"page", base::json_u64(*page)}};
}

InsertTableDialog clamp_table_size(InsertTableDialog dialog) {
  dialog.cols = std::clamp<std::uint32_t>(dialog.cols, 1, 63);
  dialog.rows = std::clamp<std::uint32_t>(dialog.rows, 1, 1000);
  return dialog;
}

base::Json insert_table_params(const InsertTableDialog& dialog) {
  // Clamps again, so the command gets a size in range whatever the dialog holds: 0 rows and 100
  // columns are sent as 1 and 63.
  const InsertTableDialog held = clamp_table_size(dialog);
  return base::Json{{"rows", base::json_u64(held.rows)}, {"cols", base::json_u64(held.cols)}};
}

base::Json link_params(const LinkDialog& dialog) { return base::Json{{"url", dialog.url}, {"text", dialog.text}}; }

base::Json bookmark_params(const BookmarkDialog& dialog) { return base::Json{{"name", dialog.name}}; }

base::Json search_params(const FindDialog& dialog) {
  return base::Json{{"text", dialog.query},
                    {"with", dialog.replace},
                    {"matchCase", dialog.match_case},
                    {"wholeWord", dialog.whole_word},
                    {"regex", dialog.regex}};
}

}  // namespace dialogs

}  // namespace ui
