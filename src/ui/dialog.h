// The open modal dialog of the interface: at most one at a time, owned by the `App`. So far
// the Save Changes prompt and the password prompt; other dialogs are not built yet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/json.h"

namespace ui {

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

struct PasswordDialog {
  std::string file_name;
  std::string password;
  std::string message;
  base::Json open_params;  // the "file.open" parameters to run again with the password
};

struct Dialog {
  std::variant<SaveChangesDialog, PasswordDialog> kind;

  // "saveChanges" or "password".
  std::string_view name() const;
  // The dialog's form for the control channel: {"dialog": name, "name": ...} and, for the
  // password prompt, its "message"; the password itself is never part of it.
  base::Json to_json() const;
};

}  // namespace ui
