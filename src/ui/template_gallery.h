// The store of the user's own templates: copies of .dotx packages in the "Templates" folder
// of the settings folder. Here: the name and id rules and the resolving of an id to its file.
// Interface thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/failure.h"

namespace ui::template_gallery {

struct TemplateStore {
  std::optional<std::filesystem::path> folder;  // none: no settings folder
};

// 1 to 120 bytes, at most 80 characters, no surrounding white space, no final dot, no control
// character, none of < > : " / \ | ? *, and no reserved device name before the first dot.
bool valid_template_name(std::string_view name);

// The store folder, or "persistent storage is unavailable on this host".
base::Result<std::filesystem::path> store_folder(const TemplateStore& store);

// The stored file of a template id ("Name.dotx"): "invalid template ID" for a bad id, the
// system's error text when it cannot be examined, "template must be a regular file" for a
// folder or a link.
base::Result<std::filesystem::path> stored_template_path(const TemplateStore& store, std::string_view id);

}  // namespace ui::template_gallery
