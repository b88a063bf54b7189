// The store of the user's own templates ("My Templates"): copies of .dotx packages in the
// "Templates" folder of the settings folder, with the cached listing, import, rename and
// removal, the previews of the gallery cards and the "ui.templates." commands. The picked
// source file is never touched: an import copies its bytes and removal deletes only the copy.
// One `TemplateGallery` lives in the `App`; interface thread only, file operations block the
// frame that runs them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session_services.h"
#include "ui/toolkit/toolkit.h"
#include "ui/shell/command_rows.h"

namespace ui {
class App;
}
namespace ui::backstage {
struct Flow;
}

namespace ui::template_gallery {

// One stored template: its file name in the store (letter case as found) and the file name
// without its last extension, the display name.
struct TemplateEntry {
  std::string id;
  std::string name;
  friend bool operator==(const TemplateEntry&, const TemplateEntry&) = default;
};

// The listing: not scanned, the entries in display order, or the scan's error text.
struct NotScanned {};
using TemplateListing = std::variant<NotScanned, std::vector<TemplateEntry>, std::string>;

// A card preview: the pixels per point it was made at and its texture or error text.
struct PreviewEntry {
  float scale = 0;
  std::variant<toolkit::TextureHandle, std::string> outcome;
};

struct TemplateGallery {
  std::optional<std::filesystem::path> folder;  // none: no settings folder
  TemplateListing listing;
  std::optional<std::string> status;  // the last import, rename or removal's outcome
  std::map<std::string, PreviewEntry, std::less<>> previews;
};
using TemplateStore = TemplateGallery;

// At most this many templates are listed or imported.
inline constexpr std::size_t kMaxTemplates = 100;
// A scan examines at most this many folder entries.
inline constexpr std::size_t kMaxFolderEntries = 512;
// An import copies at most 64 MiB.
inline constexpr std::uint64_t kMaxTemplateBytes = 64ULL * 1024 * 1024;

// 1 to 120 bytes, at most 80 characters, no surrounding white space, no final dot, no control
// character, none of < > : " / \ | ? *, and no reserved device name before the first dot.
bool valid_template_name(std::string_view name);

// The store folder, or "My Templates: persistent storage is unavailable on this host".
base::Result<std::filesystem::path> store_folder(const TemplateGallery& gallery);

// A fresh listing of the folder sorted by lower-cased name; a missing folder lists nothing.
base::Result<std::vector<TemplateEntry>> scan_templates(const TemplateGallery& gallery);

// The cached listing, scanned on first use after start-up or an invalidation.
base::Result<std::vector<TemplateEntry>> templates(TemplateGallery& gallery);

// Forgets the listing and the previews.
void invalidate(TemplateGallery& gallery);

// The stored file of a template id ("Name.dotx"): "invalid template ID" for a bad id, the
// system's error text when it cannot be examined, "template must be a regular file" for a
// folder or a link. Every error starts "My Templates: ".
base::Result<std::filesystem::path> stored_template_path(const TemplateGallery& gallery, std::string_view id);

// Copies a .dotx package into the store under a free name; the new id.
// The package is checked by opening it in a scratch session made with `services`.
base::Result<std::string> import_template(TemplateGallery& gallery, const engine::session::Services& services,
                                          const std::filesystem::path& source);

// Gives a stored template a new name without ever overwriting another; the id after it.
base::Result<std::string> rename_template(TemplateGallery& gallery, std::string_view id, std::string_view new_name);

// Deletes the stored copy.
base::Status remove_template(TemplateGallery& gallery, std::string_view id);

// The entries whose lower-cased name holds the trimmed, lower-cased search text, in order.
std::vector<TemplateEntry> filter_templates(std::span<const TemplateEntry> entries, std::string_view search);

// Runs "file.newFromTemplate" with a resolved stored path through the app.
base::Result<base::Json> use_template(App& app, const std::filesystem::path& path);

// The "My Templates" heading, its Add Template and Refresh buttons and the status line; nothing
// without a store folder.
void draw_my_templates(App& app, backstage::Flow& flow);
// The stored templates whose names hold the search text, as cards in the gallery's rows.
void draw_user_templates(App& app, backstage::Flow& flow, std::string_view search);
// One stored template's card at `at`, `width` wide: preview, name, "Use Template" and the
// "Rename / Remove…" menu. Returns its height.
float user_template_card(App& app, toolkit::Context& ctx, toolkit::Point at, float width, const TemplateEntry& entry);
// The body of a card's "Rename / Remove…" menu; returns its size.
toolkit::Point card_menu(toolkit::Context& ctx, App& app, toolkit::Point origin, const TemplateEntry& entry,
                         std::uint64_t menu_id);

// The pixel size of a card preview: 150 points wide at `pixels_per_point`, the page's
// proportions, each side 1 to 16,000 pixels; and the scale factor used.
struct PreviewSize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  double scale = 1;
};
PreviewSize preview_size(float page_width, float page_height, float pixels_per_point);

// The straight-alpha RGBA image of a stored template's first page at `pixels_per_point`, or
// the error text for the card.
base::Result<toolkit::Image> preview_image(const TemplateGallery& gallery, const engine::session::Services& services,
                                           std::string_view id, float pixels_per_point);

// A card's preview texture or error text, cached per id and pixels per point, failures too.
std::variant<toolkit::TextureHandle, std::string> render_preview(TemplateGallery& gallery,
                                                                 const engine::session::Services& services,
                                                                 toolkit::Context& ctx, std::string_view id);

// The gallery's commands: their handlers, and the row of "ui.templates.use" on the interface's
// road, where the stored template opens through "file.newFromTemplate", which asks about
// unsaved changes first.
std::vector<CommandRow> command_rows();

}  // namespace ui::template_gallery
