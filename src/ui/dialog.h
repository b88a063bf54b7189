// The open modal dialog of the interface: at most one at a time, owned by the `App`. So far
// the Save Changes prompt, the password prompt, Find and Replace, Go To, Bookmark, Insert Table
// and Insert Hyperlink; the other kinds are not built yet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"

namespace ui {

class App;

// A command held back until the user has answered the Save Changes prompt.
struct PendingCommand {
  std::string id;
  base::Json params;
  std::uint64_t generation = 0;  // the document generation when the prompt opened
};

struct SaveChangesDialog {
  std::string document_name;
  PendingCommand pending;
};

// The password boxes' texts are wiped when the dialog is dropped.
struct PasswordDialog {
  std::string file_name;
  std::string password;
  std::string message;
  base::Json open_params;  // the "file.open" parameters to run again with the password

  PasswordDialog(std::string file, std::string typed, std::string shown, base::Json params);
  PasswordDialog(PasswordDialog&&) noexcept = default;
  PasswordDialog& operator=(PasswordDialog&&) noexcept = default;
  PasswordDialog(const PasswordDialog&) = delete;
  PasswordDialog& operator=(const PasswordDialog&) = delete;
  ~PasswordDialog();
};

struct EncryptPasswordDialog {
  std::string password;
  std::string confirm;
  std::string message;

  EncryptPasswordDialog() = default;
  EncryptPasswordDialog(EncryptPasswordDialog&&) noexcept = default;
  EncryptPasswordDialog& operator=(EncryptPasswordDialog&&) noexcept = default;
  EncryptPasswordDialog(const EncryptPasswordDialog&) = delete;
  EncryptPasswordDialog& operator=(const EncryptPasswordDialog&) = delete;
  ~EncryptPasswordDialog();
};

// Overwrites a secret's bytes before emptying it.
void wipe(std::string& secret);

// Find, or Find and Replace in replace mode.
struct FindDialog {
  std::string query;
  std::string replace;
  bool match_case = false;
  bool whole_word = false;
  bool regex = false;
  bool replace_mode = false;
  std::string message;  // the status line; empty shows none
};

struct GotoDialog {
  std::string page;  // as typed
};

struct InsertTableDialog {
  std::uint32_t rows = 2;
  std::uint32_t cols = 5;
};

struct LinkDialog {
  std::string url = "https://";
  std::string text;
};

struct BookmarkDialog {
  std::string name;
};

struct Dialog {
  std::variant<SaveChangesDialog, PasswordDialog, EncryptPasswordDialog, FindDialog, GotoDialog,
               InsertTableDialog, LinkDialog, BookmarkDialog>
      kind;

  // The initial state of the dialog called `name`, filled from the App's document; none for a
  // name no dialog answers to.
  static std::optional<Dialog> open(std::string_view name, const App& app);

  // The word "ui.dialog" answers: the kind's tag, "replace" for Find in replace mode.
  std::string_view name() const;
  // The window title, English source text.
  std::string_view title() const;
  // The dialog's form for the control channel: {"dialog": kind, ...its fields}, members sorted
  // by key; the password itself and held-back parameters are never part of it.
  base::Json to_json() const;
};

namespace dialogs {

// The page number typed into Go To: white space trimmed at both ends, one leading "+"
// allowed, then decimal digits only, within 64 bits; none otherwise.
std::optional<std::uint64_t> parse_page_number(std::string_view text);

// The parameters each dialog's confirmation sends; none when nothing is to be run.
std::optional<base::Json> goto_params(const GotoDialog& dialog);            // "edit.goto"
base::Json insert_table_params(const InsertTableDialog& dialog);           // "insert.table"
base::Json link_params(const LinkDialog& dialog);                          // "insert.link"
base::Json bookmark_params(const BookmarkDialog& dialog);                  // "insert.bookmark"
// The search parameters all of Find and Replace's buttons send.
base::Json search_params(const FindDialog& dialog);

// Holds a typed table size to the range the Insert Table fields allow.
InsertTableDialog clamp_table_size(InsertTableDialog dialog);

}  // namespace dialogs

}  // namespace ui
