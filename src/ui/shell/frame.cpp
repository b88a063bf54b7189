// The frame pump: the non-drawing half of every frame.
#include <cmath>

#include "base/ascii.h"
#include "base/base64.h"
#include "base/log_target.h"
#include "base/memory.h"
#include "base/spdlog.h"
#include "engine/io.h"
#include "render/picture.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/read_aloud.h"
#include "ui/shell/app.h"
#include "ui/shell/paths.h"
#include "ui/toolkit/interface_fonts.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui {
namespace {

constexpr double kAutosaveIntervalMs = 2500;
constexpr double kAutosaveQuietMs = 1500;
constexpr double kAutosaveRepaintMs = 1000;

bool is_picture_name(const std::string& lower) {
  for (const char* ext : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"}) {
    if (lower.ends_with(ext)) return true;
  }
  return false;
}

// The theme and effect flags last given to the toolkit.
struct AppliedLook {
  theme::ThemeChoice theme;
  std::array<bool, 2> effects;
  friend bool operator==(const AppliedLook&, const AppliedLook&) = default;
};

void log_warning(const std::string& text) {
  try {
    base::target_logger("scrivano::ui")->warn("{}", text);
  } catch (...) {
    // Logging must never end a frame.
  }
}

void log_info(const std::string& text) {
  try {
    base::target_logger("scrivano::ui")->info("{}", text);
  } catch (...) {
    // Logging must never end a frame.
  }
}

}  // namespace

void App::frame(toolkit::Context& context) {
  // Active language: the setting's row, or the system language for "auto" or an unknown code.
  i18n::set_active_language(i18n::language_or_default(ui.language));

  // Fonts: rebuilt when the language's preference for Chinese forms or the need for CJK faces
  // changes. Once CJK faces are in, they stay.
  {
    const i18n::LanguageInfo& language = i18n::active_language();
    if (theme::cjk_face_asked(context)) fonts_force_cjk = true;
    const bool cjk = fonts_cjk || fonts_force_cjk || theme::needs_cjk_face(language.native_name);
    if (!fonts_installed || cjk != fonts_cjk || language.prefers_chinese_forms != fonts_chinese_forms) {
      context.set_fonts(theme::interface_fonts(language.prefers_chinese_forms, cjk));
      fonts_chinese_forms = language.prefers_chinese_forms;
      fonts_cjk = cjk;
      fonts_installed = true;
    }
  }

  // Visuals: the theme choice and the appearance preferences, for the painters.
  // A theme change also changes page colours: the pictures of the pages are made again.
  if (const std::optional<theme::ThemeChoice> applied = ui_memory::theme_choice(context);
      applied && *applied != ui.theme) {
    session.invalidate_layout();
    canvas.page_textures.clear();
  }
  // The theme and the effect flags go to the toolkit when they change (and on the first frame).
  const std::array<bool, 2> effects{ui.crystal.reduce_transparency, ui.crystal.reduce_motion};
  const AppliedLook look{ui.theme, effects};
  const std::uint64_t look_id = toolkit::memory_id("theme_applied");
  if (context.memory().get<AppliedLook>(look_id) != look) {
    theme::apply_theme(context, ui.theme);
    theme::apply_effect_preferences(context, effects[0], effects[1]);
    context.memory().set(look_id, look);
  }
  ui_memory::set_theme_choice(context, ui.theme);
  ui_memory::set_crystal_preferences(context, effects);

  // Interface size.
  const float zoom = static_cast<float>(ui.interface_size) / 100.0F;
  const float current = context.zoom_factor();
  if (std::isnan(current) || current != zoom) context.set_zoom_factor(zoom);

  if (!waker) waker = context.waker();

  control::pump_requests(*this, context);

  // A picture waiting for its replacement stops waiting once the selection has moved off it.
  if (picture_to_change && selected_picture() != picture_to_change) picture_to_change.reset();

  // Answers of finished file dialogs; a failure is already the notice.
  (void)file_dialogs::take_results(*this);

  // Files handed over by the host.
  if (host.pending_files && host.pending_files_lock) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    {
      const std::lock_guard lock(*host.pending_files_lock);
      files.swap(*host.pending_files);
    }
    for (auto& [name, bytes] : files) {
      const std::string lower = base::ascii_lowered(name);
      UiResult result = base::fail("");
      const std::string extension = engine::io::extension_of(name);
      const bool is_txt = extension == "txt";
      if (extension == "csv" || extension == "tsv" || (is_txt && recipients_pending)) {
        recipients_pending = false;
        result = load_recipients(base::Json{{"csv", engine::io::decode_text(bytes)}});
      } else if (is_picture_name(lower)) {
        if (is_txt) recipients_pending = false;
        result = insert_or_change_picture(base::Json{{"data", base::base64_encode(bytes)}});
      } else {
        result = run_command("file.open", base::Json{{"path", name}, {"data", base::base64_encode(bytes)}});
      }
      if (result) ui.backstage = false;
    }
  }

  // AutoSave, held while the Save Changes prompt asks whether to keep the changes: saving
  // them meanwhile would make its "Don't Save" a lie.
  const double now = now_ms();
  const bool asking = dialog && std::holds_alternative<SaveChangesDialog>(dialog->kind);
  const bool autosave_due = autosave_on && !autosave_blocker() && session.dirty && !asking;
  if (autosave_due && now - last_autosave_ms > kAutosaveIntervalMs && now - canvas.last_command_ms > kAutosaveQuietMs) {
    last_autosave_ms = now;
    // A save that would leave something out of the file waits for the user's own Save, which
    // says what; the document stays unsaved meanwhile.
    if (!paths::save_keeps_whole(*session.services().codecs, *session.path, session.doc)) {
      log_info("AutoSave skipped: the file's format can't hold all of the document");
    } else if (engine::session::Reply saved = session.execute("file.save", base::Json::object()); !saved) {
      const std::string error = saved.error().fmt();
      log_warning("AutoSave failed: " + error);
      last_saved_path.reset();
      set_notice(i18n::fill(i18n::tr("AutoSave failed: {error}. Save the document to turn AutoSave back on."),
                            {{"error", error}}));
    }
  }
  if (autosave_due) context.request_repaint_after(kAutosaveRepaintMs);

  control::pump_deferred(*this, context);
  zotero::poll(*this, context);
  read_aloud::poll(*this, context);

  if (!input_queue.empty()) context.request_repaint();

  // Files dropped on the window.
  for (const std::filesystem::path& file : ui_input::dropped_files(context)) {
    const std::string path = file.string();
    if (is_picture_name(base::ascii_lowered(path))) {
      (void)run_command("insert.picture", base::Json{{"path", path}});
    } else {
      (void)run_command("file.open", base::Json{{"path", path}});
    }
  }

  // A replaced document gives back what its pages took: their pictures, its print layout, the
  // decoded pictures no other document shares, and the memory the allocator still holds from
  // the old document, its layout and its pictures.
  if (session.doc_generation != canvas.pictures_generation) {
    canvas.pictures_generation = session.doc_generation;
    canvas.page_textures.clear();
    if (preview.generation != session.doc_generation) preview.release();
    render::drop_unheld_pictures();
    base::give_back_free_memory();
  }

  if (host.document_state_hook) host.document_state_hook(session.dirty);
}

}  // namespace ui
