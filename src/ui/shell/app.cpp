/*
 * Carries settings between the stored UiState and the live session, and derives the texts and
 * flags the interface shows from both. restore_ui_state hands the author, counting, markup,
 * read-aloud and page settings to the session, and ui_state collects them back from there, so in
 * between the session's values are the ones that count. Notices are stamped with the host's clock.
 * The naming functions build on each other: document_title picks the name, and default_save_name
 * and window_title_of add to it.
 */
#include "ui/shell/app.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/ascii.h"
#include "base/log_target.h"
#include "base/short_text.h"
#include "base/spdlog.h"
#include "engine/io.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus.h"
#include "ui/shell/paths.h"

namespace ui {
namespace {

// The session's markup texts ("byAuthor", "auto", "RRGGBB") and the settings file's values.
std::optional<doc::Rgb> color_of_text(std::string_view text) { return doc::parse_hex_color(text); }

// Writes six uppercase hex digits with no "#", high half of each byte first: red 192 is 0xC0, so
// {192, 0, 0} gives "C00000". An unset colour becomes the word in `none`.
std::string text_of_color(const std::optional<doc::Rgb>& c, std::string_view none) {
  if (!c) return std::string(none);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t part : {c->r, c->g, c->b}) {
    out.push_back(kHex[part >> 4]);
    out.push_back(kHex[part & 0xF]);
  }
  return out;
}

template <class E>
E from_name(std::string_view name, E fallback) {
  // `fallback` is this function's own copy, so the parse can write its result there and leave the
  // caller's default alone.
  parse_markup_name(name, fallback);
  return fallback;
}

// Mirrors from_session field by field: a setting added to one and not the other is lost between
// restoring and saving. An unset colour is "byAuthor" for insertions and deletions but "auto" for
// changed lines.
engine::session::MarkupOptions to_session(const MarkupOptions& m) {
  engine::session::MarkupOptions s;
  s.comments = m.comments;
  s.ink = m.ink;
  s.insertionsDeletions = m.insertions_deletions;
  s.formatting = m.formatting;
  s.balloons = markup_name(m.balloons);
  s.insertMark = markup_name(m.insert_mark);
  s.insertColor = text_of_color(m.insert_color, "byAuthor");
  s.deleteMark = markup_name(m.delete_mark);
  s.deleteColor = text_of_color(m.delete_color, "byAuthor");
  s.changedLines = markup_name(m.changed_lines);
  s.changedLinesColor = text_of_color(m.changed_lines_color, "auto");
  s.trackFormatting = m.track_formatting;
  return s;
}

MarkupOptions from_session(const engine::session::MarkupOptions& s) {
  const MarkupOptions defaults;
  MarkupOptions m;
  m.comments = s.comments;
  m.ink = s.ink;
  m.insertions_deletions = s.insertionsDeletions;
  m.formatting = s.formatting;
  m.balloons = from_name(s.balloons, defaults.balloons);
  m.insert_mark = from_name(s.insertMark, defaults.insert_mark);
  // The round trip needs "byAuthor" to parse as no colour, since an empty optional is how that
  // choice is held on this side.
  m.insert_color = color_of_text(s.insertColor);
  m.delete_mark = from_name(s.deleteMark, defaults.delete_mark);
  m.delete_color = color_of_text(s.deleteColor);
  m.changed_lines = from_name(s.changedLines, defaults.changed_lines);
  m.changed_lines_color = color_of_text(s.changedLinesColor);
  m.track_formatting = s.trackFormatting;
  return m;
}

}  // namespace

double system_now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // A floating-point duration keeps fractions of a millisecond.
  const double ms = std::chrono::duration<double, std::milli>(since).count();
  return ms > 0 ? ms : 0;
}

// Matches exactly, case included. Unknown text gives no answer rather than Cancel, so a caller can
// tell the two apart.
std::optional<SaveAnswer> parse_save_answer(std::string_view text) {
  if (text == "save") return SaveAnswer::Save;
  if (text == "dontSave") return SaveAnswer::DontSave;
  if (text == "cancel") return SaveAnswer::Cancel;
  return std::nullopt;
}

App::App(engine::session::Session s, AppHost h) : session(std::move(s)), host(std::move(h)) {
  // Reads the member `host`, because the parameter `h` has already been moved from.
  templates.folder = host.templates_folder;
  menus::install_ribbon_menus();
}

void App::restore_ui_state(UiState state) {
  ui = std::move(state);
  // The file view starts closed whatever the stored state says.
  ui.backstage = false;
  // A stored dark flag overrides the stored theme, then is emptied so that ui_state does not copy
  // it out again.
  if (const std::optional<bool> dark = std::exchange(ui.dark, std::nullopt)) {
    ui.theme = *dark ? theme::ThemeChoice::Dark : theme::ThemeChoice::Light;
  }
  std::string author = std::exchange(ui.author, std::string());
  // A blank author leaves the session's own name in place; any other is taken as written, outer
  // spaces included.
  if (!base::trim_ascii_space(author).empty()) session.author = std::move(author);
  const Prefs prefs = std::exchange(ui.editing, Prefs{});
  session.count_all_stories = prefs.count_notes;
  session.markup = to_session(prefs.markup);
  session.read_aloud.set_speed(ui.read_aloud_rate);
  session.read_aloud.skip_citations = ui.read_aloud_skip_citations;
  session.view.darkMode = ui.dark_page;
  say_missing_catalog();
}

void App::say_missing_catalog() {
  const std::string_view named = base::trim_ascii_space(ui.language);
  // A blank setting names no language, so there is nothing to report.
  if (named.empty() || i18n::parse_language_setting(named)) return;
  // Said in the language the interface falls back to.
  const i18n::LanguageInfo& shown = i18n::language_or_default(named);
  i18n::set_active_language(shown);
  set_notice(i18n::fill(i18n::tr("The language \"{language}\" named in the settings has no translation: the "
                                 "interface is in {shown}."),
                        {{"language", base::shown_text(named)}, {"shown", shown.native_name}}));
  try {
    base::target_logger("scrivano::ui")
        ->warn("the settings name the language \"{}\", which has no catalog; the interface is in {}",
               base::short_prefix(base::shown_text(named)), shown.code);
  } catch (...) {
    // Logging never stops the start.
  }
}

// Starts from a copy of `ui`, then overwrites the fields whose current values live in the session;
// without that, changes made there since the restore would be missing.
UiState App::ui_state() const {
  UiState out = ui;
  out.author = session.author;
  out.editing.count_notes = session.count_all_stories;
  out.editing.markup = from_session(session.markup);
  {
    // The speed sits in state guarded by this lock; the inner block lets go of it as soon as the
    // value is read.
    const std::lock_guard lock(session.read_aloud.shared()->lock);
    out.read_aloud_rate = session.read_aloud.shared()->speed;
  }
  out.read_aloud_skip_citations = session.read_aloud.skip_citations;
  out.dark_page = session.view.darkMode;
  return out;
}

// Replaces any earlier notice, and the new one starts as not yet shown.
void App::set_notice(std::string text) { notice = Notice{base::short_quotes(text), now_ms()}; }

bool App::is_command_enabled(std::string_view id) const {
  if (const engine::session::CommandSpec* spec = session.registry().find(id)) {
    // `available` returns a value when the command is blocked, so an empty result, or no check at
    // all, means enabled.
    return !spec->available || !spec->available(session).has_value();
  }
  // The interface's own commands, as their rows say.
  return command_rows(id).interface_command_enabled(*this);
}

std::string App::shortcut_text(std::string_view id) const {
  const engine::session::CommandSpec* spec = session.registry().find(id);
  if (spec == nullptr) return {};
  std::string_view first = spec->shortcut;
  // Only the first alternative is shown: "Mod+K / F2" is cut to "Mod+K" and comes out as "Ctrl+K".
  // An unknown command or an empty shortcut gives empty text.
  if (const std::size_t cut = first.find(" / "); cut != std::string_view::npos) first = first.substr(0, cut);
  std::string out;
  while (!first.empty()) {
    if (first.starts_with("Mod+")) {
      out += "Ctrl+";
      first.remove_prefix(4);
    } else {
      out.push_back(first.front());
      first.remove_prefix(1);
    }
  }
  return out;
}

bool App::is_dark(std::optional<bool> system_dark) const {
  switch (ui.theme) {
    case theme::ThemeChoice::Dark:
    case theme::ThemeChoice::FrostNight: return true;
    // Following the system needs the waker, which is taken on the first frame; until then, or when
    // the system reports nothing, the answer is light.
    case theme::ThemeChoice::System: return waker != nullptr && system_dark.value_or(false);
    default: return false;
  }
}

std::string App::document_title() const {
  if (session.path) {
    const std::string name = session.path->filename().string();
    // A path ending in a separator has an empty file name, and "." or ".." names no document, so
    // these get the default title.
    if (name.empty() || name == "." || name == "..") return i18n::tr("Document1");
    return std::string(engine::io::without_extension(name));
  }
  // The name counts only for the document generation it was stored with, so it cannot stick to a
  // later document. An empty inner name falls through to the title in the document's properties.
  if (untitled_name && untitled_name->first == session.doc_generation && untitled_name->second) {
    return *untitled_name->second;
  }
  if (!session.doc.core.title.empty()) return session.doc.core.title;
  return i18n::tr("Document1");
}

std::string App::default_save_name() const {
  if (session.path) {
    const std::string path = engine::io::path_text(*session.path);
    const std::string_view ext = engine::io::extension_as_written(path);
    for (const std::string_view kind : {"docx", "docm", "dotx", "dotm"}) {
      // The comparison ignores case but the extension is kept as written: "Report.DOCM" stays
      // "Report.DOCM", while "notes.txt" is offered as "notes.docx".
      if (base::ascii_iequals(ext, kind)) return document_title() + "." + std::string(ext);
    }
  }
  return document_title() + ".docx";
}

std::string window_title_of(const App& app) {
  // A name from a file shows its controls and direction marks rather than obeying them.
  std::string title = base::shown_text(app.document_title());
  // The escaped bytes are the bullet in UTF-8, independent of the encoding the source is read in.
  if (app.session.dirty) title += " \xE2\x80\xA2";
  title += " - ";
  title += app.host.product.name;
  return title;
}

}  // namespace ui
