#include "ui/dialog.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <openssl/crypto.h>

#include "ui/app.h"

namespace ui {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// The selection's plain text without its single final line break.
std::string selected_fragment(const engine::session::Session& session) {
  std::string text = session.selected_text();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

void wipe(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

PasswordDialog::PasswordDialog(std::string file, std::string typed, std::string shown, base::Json params)
    : file_name(std::move(file)), password(std::move(typed)), message(std::move(shown)), open_params(std::move(params)) {}

PasswordDialog::~PasswordDialog() { wipe(password); }

EncryptPasswordDialog::~EncryptPasswordDialog() {
  wipe(password);
  wipe(confirm);
}

std::optional<Dialog> Dialog::open(std::string_view name, const App& app) {
  const engine::session::Session& session = app.session;
  if (name == "find" || name == "replace") {
    FindDialog find;
    find.query = session.selection.is_collapsed() ? session.find.find_text : selected_fragment(session);
    find.replace = session.find.replace_text;
    find.match_case = session.find.match_case;
    find.whole_word = session.find.whole_word;
    find.regex = session.find.use_regex;
    find.replace_mode = name == "replace";
    return Dialog{std::move(find)};
  }
  if (name == "encryptPassword") return Dialog{EncryptPasswordDialog{}};
  if (name == "goto") return Dialog{GotoDialog{}};
  if (name == "bookmark") return Dialog{BookmarkDialog{}};
  if (name == "insertTable") return Dialog{InsertTableDialog{}};
  if (name == "link") return Dialog{LinkDialog{"https://", selected_fragment(session)}};
  return std::nullopt;
}

std::string_view Dialog::name() const {
  return std::visit(Overloaded{
                        [](const SaveChangesDialog&) { return std::string_view("saveChanges"); },
                        [](const PasswordDialog&) { return std::string_view("password"); },
                        [](const EncryptPasswordDialog&) { return std::string_view("encryptPassword"); },
                        [](const FindDialog& d) { return std::string_view(d.replace_mode ? "replace" : "find"); },
                        [](const GotoDialog&) { return std::string_view("goto"); },
                        [](const InsertTableDialog&) { return std::string_view("insertTable"); },
                        [](const LinkDialog&) { return std::string_view("link"); },
                        [](const BookmarkDialog&) { return std::string_view("bookmark"); },
                    },
                    kind);
}

std::string_view Dialog::title() const {
  return std::visit(Overloaded{
                        // The shell's product name.
                        [](const SaveChangesDialog&) { return std::string_view("Halcyon Dovud"); },
                        [](const PasswordDialog&) { return std::string_view("Password"); },
                        [](const EncryptPasswordDialog&) { return std::string_view("Encrypt with Password"); },
                        [](const FindDialog& d) {
                          return std::string_view(d.replace_mode ? "Find and Replace" : "Find");
                        },
                        [](const GotoDialog&) { return std::string_view("Go To"); },
                        [](const InsertTableDialog&) { return std::string_view("Insert Table"); },
                        [](const LinkDialog&) { return std::string_view("Insert Hyperlink"); },
                        [](const BookmarkDialog&) { return std::string_view("Bookmark"); },
                    },
                    kind);
}

base::Json Dialog::to_json() const {
  using base::Json;
  return std::visit(
      Overloaded{
          [](const SaveChangesDialog& d) { return Json{{"dialog", "saveChanges"}, {"name", d.document_name}}; },
          [](const PasswordDialog& d) {
            return Json{{"dialog", "password"}, {"name", d.file_name}, {"message", d.message}};
          },
          [](const EncryptPasswordDialog& d) { return Json{{"dialog", "encryptPassword"}, {"message", d.message}}; },
          [](const FindDialog& d) {
            return Json{{"dialog", "find"},          {"query", d.query},       {"replace", d.replace},
                        {"match_case", d.match_case}, {"whole_word", d.whole_word}, {"regex", d.regex},
                        {"replace_mode", d.replace_mode}, {"message", d.message}};
          },
          [](const GotoDialog& d) { return Json{{"dialog", "goto"}, {"page", d.page}}; },
          [](const InsertTableDialog& d) {
            return Json{{"dialog", "insertTable"}, {"rows", base::json_u64(d.rows)}, {"cols", base::json_u64(d.cols)}};
          },
          [](const LinkDialog& d) { return Json{{"dialog", "link"}, {"url", d.url}, {"text", d.text}}; },
          [](const BookmarkDialog& d) { return Json{{"dialog", "bookmark"}, {"name", d.name}}; },
      },
      kind);
}

namespace dialogs {

std::optional<std::uint64_t> parse_page_number(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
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
