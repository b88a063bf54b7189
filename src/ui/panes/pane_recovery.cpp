// The Document Recovery pane: the copies of unsaved work the program kept when it was last
// told to end, offered at each start until the work is saved or the copy let go.
#include <algorithm>
#include <system_error>

#include "base/short_text.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/panes/panes.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"

namespace ui::panes {
namespace {

namespace fs = std::filesystem;
using theme::InterfacePalette;

// More copies than anyone goes through are left in the folder, unlisted.
constexpr std::size_t kMaxListed = 100;

// A file of the folder itself: a link is not followed to whatever it names.
bool own_file(const fs::path& path) {
  std::error_code failed;
  const fs::file_status status = fs::symlink_status(path, failed);
  return !failed && status.type() == fs::file_type::regular;
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code failed;
  const bool same = fs::equivalent(a, b, failed);
  return !failed && same;
}

}  // namespace

std::vector<fs::path> kept_copies(const fs::path& folder) {
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code failed;
  for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
    std::error_code unreadable;
    if (!own_file(it->path())) continue;
    const fs::file_time_type when = it->last_write_time(unreadable);
    found.emplace_back(unreadable ? fs::file_time_type::min() : when, it->path());
  }
  // The newest first, as the last run's work is the one looked for.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<fs::path> out;
  for (auto& [when, path] : found) {
    if (out.size() == kMaxListed) break;
    out.push_back(std::move(path));
  }
  return out;
}

bool recovery_pane_open(const App& app) { return !app.recovered.empty() && !app.recovery_pane_closed; }

void settle_recovered_copy(App& app) {
  if (app.recovery_opening && app.session.path && same_file(*app.session.path, *app.recovery_opening)) {
    const fs::path copy = *std::exchange(app.recovery_opening, std::nullopt);
    // The work goes on as an unsaved document named after the copy, and a save asks where it
    // goes rather than writing into the folder. The copy stays there until then: a crash
    // before the save loses nothing, and the next start offers it again.
    std::erase_if(app.recovered, [&](const fs::path& p) { return p == copy; });
    std::erase(app.ui.recent, app.session.path->string());
    app.session.path.reset();
    app.session.dirty = true;
    app.untitled_name.emplace(app.session.doc_generation, copy.stem().string());
    app.recovered_document.emplace(app.session.doc_generation, copy);
    return;
  }
  if (!app.recovered_document) return;
  // Another document in the window: the copy waits for the next start.
  if (app.recovered_document->first != app.session.doc_generation) {
    app.recovered_document.reset();
    return;
  }
  // Saved somewhere (a save gives the untitled document its path): the copy has done its job.
  if (app.session.path && !same_file(*app.session.path, app.recovered_document->second)) {
    std::error_code ignored;
    fs::remove(std::exchange(app.recovered_document, std::nullopt)->second, ignored);
  }
}

void recovered_work_kept(App& app, const fs::path& kept) {
  if (!app.recovered_document || app.recovered_document->first != app.session.doc_generation) return;
  const fs::path& copy = app.recovered_document->second;
  if (same_file(kept, copy) || !same_file(kept.parent_path(), copy.parent_path())) return;
  std::error_code ignored;
  fs::remove(std::exchange(app.recovered_document, std::nullopt)->second, ignored);
}

void recovery_pane(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  bool close = false;
  pane_header(ctx, column, "Document Recovery", close);
  column.space(4);
  if (close) {
    // Left in the folder: the next start offers them again.
    app.recovery_pane_closed = true;
    return;
  }
  weak_label(ctx, column,
             i18n::fill(i18n::tr("{product} kept these documents when it was last closed with unsaved changes. Open "
                                 "one to go on with it, or delete the copy you don't need."),
                        {{"product", std::string(app.host.product.name)}}));
  separator(ctx, column);
  std::optional<std::pair<fs::path, bool>> chosen;  // the copy and whether to open it
  {
    ScrollArea scroll(ctx, column, "recovery_pane");
    Column& in = scroll.inner;
    const std::string open_label = i18n::tr("Open");
    const std::string delete_label = i18n::tr("Delete");
    for (const fs::path& copy : app.recovered) {
      // Shown as a name, whatever characters the file name holds.
      const std::string name = base::shown_text(copy.filename().string());
      for (const std::string& line : widgets::wrap_lines(painter, name, 12.5F, FontFamily::Semibold, in.width())) {
        painter.text(Point{in.rect.left, in.y}, Align::Min, Align::Min, line, 12.5F, FontFamily::Semibold, palette.text);
        in.y += 12.5F * 1.3F;
      }
      widgets::record(ctx, "text", name, Rect{in.rect.left, in.y - 16, in.rect.right, in.y});
      in.y += 3;
      const widgets::Response open_button = plain_button(ctx, Point{in.rect.left, in.y}, open_label, true, "open:" + name);
      const widgets::Response drop_button = plain_button(
          ctx, Point{in.rect.left + plain_button_width(painter, open_label) + 4, in.y}, delete_label, true, "delete:" + name);
      if (open_button.clicked) chosen.emplace(copy, true);
      if (drop_button.clicked) chosen.emplace(copy, false);
      in.y += kButtonHeight + 4;
      separator(ctx, in);
    }
  }
  if (!chosen) return;
  auto [copy, to_open] = std::move(*chosen);
  if (!own_file(copy)) {
    // Gone or replaced by something else since it was listed: neither opened nor removed.
    std::erase_if(app.recovered, [&](const fs::path& p) { return p == copy; });
  } else if (to_open) {
    // The open may wait for the Save Changes question or a password; the copy is settled
    // once the document it holds is the window's.
    app.recovery_opening = copy;
    (void)app.run_command("file.open", base::Json{{"path", copy.string()}});
    settle_recovered_copy(app);
  } else {
    std::error_code ignored;
    fs::remove(copy, ignored);
    std::erase_if(app.recovered, [&](const fs::path& p) { return p == copy; });
  }
}

}  // namespace ui::panes
