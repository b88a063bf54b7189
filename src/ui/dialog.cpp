#include "ui/dialog.h"

namespace ui {

std::string_view Dialog::name() const {
  return std::holds_alternative<SaveChangesDialog>(kind) ? "saveChanges" : "password";
}

base::Json Dialog::to_json() const {
  if (const auto* save = std::get_if<SaveChangesDialog>(&kind)) {
    return base::Json{{"dialog", "saveChanges"}, {"name", save->document_name}};
  }
  const auto& password = std::get<PasswordDialog>(kind);
  return base::Json{{"dialog", "password"}, {"name", password.file_name}, {"message", password.message}};
}

}  // namespace ui
