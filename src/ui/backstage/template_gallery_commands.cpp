// The template gallery's commands and the card previews of the template gallery.
#include <cmath>
#include <limits>

#include "doc/document.h"
#include "engine/interface_commands.h"
#include "engine/session.h"
#include "engine/session_layout.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"
#include "render/page.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/template_gallery.h"
#include "ui/ribbon/previews.h"
#include "ui/shell/app.h"
#include "ui/shell/file_dialogs.h"

namespace ui::template_gallery {
namespace {

using base::Json;

constexpr std::string_view kSaved = "Template saved in gallery: ";
constexpr std::string_view kRemoved = "Removed the imported copy. Your original file is unchanged.";

// Reads one required string from a command's parameters. Parameters that are no object, an absent
// key and a value of another type all give the same error; an empty string passes.
base::Result<std::string> string_param(const Json& params, std::string_view key) {
  if (params.is_object()) {
    const auto found = params.find(std::string(key));
    if (found != params.end() && found->is_string()) return found->get<std::string>();
  }
  return base::fail("My Templates: missing " + std::string(key));
}

// Status line after an add, a rename or a removal, whoever sent it.
base::Result<Json> with_status(TemplateGallery& gallery, base::Result<Json> reply, bool removal) {
  // The reply goes back unchanged, so the status line and the sender of the command hear of the
  // same outcome. A failure replaces an earlier success text.
  if (!reply) {
    gallery.status = reply.error().text;
  } else if (removal) {
    gallery.status = std::string(kRemoved);
  } else {
    const auto id = reply->find("id");
    gallery.status = std::string(kSaved) + (id != reply->end() && id->is_string() ? id->get<std::string>() : "");
  }
  return reply;
}

// Rounds up and clamps to 1 to 16,000: 212.2 gives 213 and 0.2 gives 1. Only values that fit reach
// the cast, because converting a double outside the integer's range is undefined.
std::uint32_t pixel_count(double value) {
  const double up = std::ceil(value);
  std::uint32_t count = 0;
  // Negated so that NaN, which fails every ordered comparison, lands here too and ends as 1 after
  // the clamp.
  if (!(up > 0)) {
    count = 0;
  } else if (up >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    count = std::numeric_limits<std::uint32_t>::max();
  } else {
    count = static_cast<std::uint32_t>(up);
  }
  return std::clamp<std::uint32_t>(count, 1, 16'000);
}

}  // namespace

base::Result<Json> use_template(App& app, const std::filesystem::path& path) {
  return app.run_app_command("file.newFromTemplate", Json{{"path", path.string()}});
}

PreviewSize preview_size(float page_width, float page_height, float pixels_per_point) {
  PreviewSize size;
  // A page 600 wide and 800 high at 2 pixels per point gives 150 / 600 * 2 = 0.5, hence an image
  // of 300 by 400 pixels.
  double k = 150.0 / static_cast<double>(page_width) * static_cast<double>(pixels_per_point);
  // A page width of 0 divides to infinity and a negative one gives a negative factor; both fall
  // back to 1, so the returned scale is finite and above zero.
  if (!std::isfinite(k) || !(k > 0)) k = 1;
  size.scale = k;
  size.width = pixel_count(static_cast<double>(page_width) * k);
  // The scale is not lowered when a side hits the limit: a page 600 by 40,000 at 2 pixels per
  // point would need 20,000 rows and gets 16,000. A NaN height passes through std::min and becomes
  // 1 pixel.
  size.height = pixel_count(std::min(static_cast<double>(page_height), 1'000'000.0) * k);
  return size;
}

// Opens the template as a new document in a session of its own, so the app's session keeps its
// document, then lays it out and paints only the first page.
base::Result<toolkit::Image> preview_image(const TemplateGallery& gallery, const engine::session::Services& services,
                                           std::string_view id, float pixels_per_point) {
  base::Result<std::filesystem::path> path = stored_template_path(gallery, id);
  if (!path) return std::unexpected(path.error());
  engine::session::Session scratch(doc::Document::create(), services);
  const engine::session::Reply made = scratch.execute("file.newFromTemplate", Json{{"path", path->string()}});
  if (!made) return base::fail("My Templates: " + made.error().fmt());
  const engine::session::SharedLayout laid = layout::layout_once(scratch.doc);
  // Guards the front() below, which needs at least one page.
  if (!laid || laid->pages.empty()) return base::fail("My Templates: no preview page");
  const layout::PageLayout& page = laid->pages.front();
  const PreviewSize size = preview_size(page.width, page.height, pixels_per_point);
  const auto k = static_cast<float>(size.scale);
  // The pixel counts are rounded up but the transform keeps the exact factor on both axes, so
  // rounding does not stretch the page.
  render::PagePixmap pixmap = render::render_page(scratch.doc, page, size.width, size.height,
                                                  render::Transform::scale(k, k), backstage::preview_paint_options());
  // Turns the premultiplied colours into straight alpha in place; this has to happen before the
  // buffer is moved into the image.
  previews::unpremultiply(pixmap.data);
  return toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)};
}

std::variant<toolkit::TextureHandle, std::string> render_preview(TemplateGallery& gallery,
                                                                 const engine::session::Services& services,
                                                                 toolkit::Context& ctx, std::string_view id) {
  const float scale = ctx.pixels_per_point();
  // The scale is stored exactly as the context gave it, so comparing floats for equality is
  // enough. After a change of pixel density the entry no longer matches and is replaced, which
  // leaves one entry per id.
  if (const auto found = gallery.previews.find(id); found != gallery.previews.end() && found->second.scale == scale) {
    return found->second.outcome;
  }
  PreviewEntry entry;
  entry.scale = scale;
  base::Result<toolkit::Image> image = preview_image(gallery, services, id, scale);
  if (image) {
    entry.outcome = ctx.load_texture("my-template:" + std::string(id), *image);
  } else {
    // Without a cached failure, a card on screen would open its broken template again on each
    // frame. Invalidating the gallery gives it another try.
    entry.outcome = image.error().text;
  }
  gallery.previews.insert_or_assign(std::string(id), entry);
  return entry.outcome;
}

namespace {

// A template of the gallery, by its id, makes a new document as "file.newFromTemplate" does.
std::optional<base::Result<Json>> use_stored_template(App& app, std::string_view, const Json& params, std::uint32_t) {
  // Parameters that are no object yield end(), which the next line treats like an absent id.
  const auto given = params.is_object() ? params.find("id") : params.end();
  const std::string template_id = given != params.end() && given->is_string() ? given->get<std::string>() : "";
  base::Result<std::filesystem::path> path = stored_template_path(app.templates, template_id);
  if (!path) return base::Result<Json>(base::fail(path.error()));
  // Takes run_command, while use_template takes run_app_command; this is the way that asks about
  // unsaved changes. Both returns fill the optional, so a refused id is already the command's
  // reply.
  return app.run_command("file.newFromTemplate", Json{{"path", path->string()}});
}

// The gallery's own commands, one handler each.

UiResult list_templates(App& app, std::string_view, const Json&) {
  base::Result<std::vector<TemplateEntry>> listed = templates(app.templates);
  if (!listed) return std::unexpected(listed.error());
  // Starts as an array so that a store without templates answers with an empty list and not with
  // null.
  Json reply = Json::array();
  for (const TemplateEntry& entry : *listed) reply.push_back(Json{{"id", entry.id}, {"name", entry.name}});
  return reply;
}

// The sender names a template by id only; the path handed to the file command comes from the
// store.
UiResult use_template_by_id(App& app, std::string_view, const Json& params) {
  base::Result<std::string> template_id = string_param(params, "id");
  if (!template_id) return std::unexpected(template_id.error());
  base::Result<std::filesystem::path> path = stored_template_path(app.templates, *template_id);
  if (!path) return std::unexpected(path.error());
  return use_template(app, *path);
}

UiResult add_template(App& app, std::string_view, const Json& params) {
  // The steps sit in a lambda so that each early return still passes through with_status: a
  // missing path reaches the status line just as a failed copy does.
  base::Result<Json> reply = [&]() -> base::Result<Json> {
    base::Result<std::string> path = string_param(params, "path");
    if (!path) return std::unexpected(path.error());
    base::Result<std::string> added =
        import_template(app.templates, app.session.services(), std::filesystem::path(*path));
    if (!added) return std::unexpected(added.error());
    // The id comes from the import and not from the source's file name, since the store may have
    // had to pick another free name.
    return Json{{"id", *added}};
  }();
  return with_status(app.templates, std::move(reply), false);
}

UiResult rename_stored_template(App& app, std::string_view, const Json& params) {
  base::Result<Json> reply = [&]() -> base::Result<Json> {
    base::Result<std::string> template_id = string_param(params, "id");
    if (!template_id) return std::unexpected(template_id.error());
    base::Result<std::string> name = string_param(params, "name");
    if (!name) return std::unexpected(name.error());
    base::Result<std::string> renamed = rename_template(app.templates, *template_id, *name);
    if (!renamed) return std::unexpected(renamed.error());
    return Json{{"id", *renamed}};
  }();
  // Not a removal, so a successful rename shows the same "saved" text as an import, followed by
  // the new id. Senders must go on with that id, because the old one no longer names the file.
  return with_status(app.templates, std::move(reply), false);
}

UiResult remove_stored_template(App& app, std::string_view, const Json& params) {
  base::Result<Json> reply = [&]() -> base::Result<Json> {
    base::Result<std::string> template_id = string_param(params, "id");
    if (!template_id) return std::unexpected(template_id.error());
    // A status carries no value, so the success reply is built by hand below.
    if (base::Status removed = remove_template(app.templates, *template_id); !removed) {
      return std::unexpected(removed.error());
    }
    return Json{{"removed", true}};
  }();
  return with_status(app.templates, std::move(reply), true);
}

// Only drops what is cached. The folder is read when the listing is next asked for, so a scan
// error shows up there and not in this reply.
UiResult refresh_templates(App& app, std::string_view, const Json&) {
  invalidate(app.templates);
  return Json::object();
}

UiResult add_template_dialog(App& app, std::string_view, const Json&) {
  // Checked first so that no file dialog opens when there is no folder to import into.
  if (base::Result<std::filesystem::path> folder = store_folder(app.templates); !folder) {
    return std::unexpected(folder.error());
  }
  // Another dialog in flight reports itself; the reply is the same.
  (void)file_dialogs::request(app, file_dialogs::OpenRequest{"template"}, file_dialogs::AddTemplate{});
  // Says only that a dialog was asked for; the reply carries neither a picked file nor a new id.
  return Json{{"pending", "addTemplate"}};
}

}  // namespace

std::vector<CommandRow> command_rows() {
  namespace ic = engine::interface_commands;
  // Builds the common kind of row, a handler on Road::Every.
  constexpr auto row = [](const ic::InterfaceCommand& command, Handler handler) {
    return CommandRow{.id = command.id, .road = Road::Every, .handler = handler};
  };
  // "ui.templates.use" has two rows: the one on Road::Asked sets `before`, the one on Road::Every
  // a handler. A change to how a template is opened has to be made in both functions.
  return {
      {.id = ic::kTemplatesUse.id, .road = Road::Asked, .before = &use_stored_template},
      row(ic::kTemplatesList, &list_templates),
      row(ic::kTemplatesUse, &use_template_by_id),
      row(ic::kTemplatesAdd, &add_template),
      row(ic::kTemplatesRename, &rename_stored_template),
      row(ic::kTemplatesRemove, &remove_stored_template),
      row(ic::kTemplatesRefresh, &refresh_templates),
      row(ic::kAddTemplateDialog, &add_template_dialog),
  };
}

}  // namespace ui::template_gallery
