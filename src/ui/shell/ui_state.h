// The interface state kept from one run of the desktop program to the next in "ui.json":
// the record, its reader and writer, its JSON value for inspection, and the window geometry
// remembered every frame. Plain values, owned by the `App` on the interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "doc/color.h"
#include "ui/toolkit/theme.h"

namespace ui {

// How tracked changes and comments are shown, as the settings file holds it.
enum class BalloonMode : std::uint8_t { Revisions, Inline, CommentsAndFormatting };
enum class InsertMark : std::uint8_t { Underline, DoubleUnderline, Bold, Italic, Strikethrough, ColorOnly, None };
enum class DeleteMark : std::uint8_t { Strikethrough, DoubleStrikethrough, Hidden, Caret, Hash, Underline, ColorOnly };
enum class ChangedLines : std::uint8_t { Outside, Left, Right, None };

// The names of the markup settings, as the settings file and the session's options write them.
std::string_view markup_name(BalloonMode value);
std::string_view markup_name(InsertMark value);
std::string_view markup_name(DeleteMark value);
std::string_view markup_name(ChangedLines value);
// Sets `out` to the value named exactly by `name`; false, leaving `out`, for any other text.
bool parse_markup_name(std::string_view name, BalloonMode& out);
bool parse_markup_name(std::string_view name, InsertMark& out);
bool parse_markup_name(std::string_view name, DeleteMark& out);
bool parse_markup_name(std::string_view name, ChangedLines& out);

struct MarkupOptions {
  bool comments = true;
  bool ink = true;
  bool insertions_deletions = true;
  bool formatting = true;
  BalloonMode balloons = BalloonMode::CommentsAndFormatting;
  InsertMark insert_mark = InsertMark::Underline;
  std::optional<doc::Rgb> insert_color;  // none: by author
  DeleteMark delete_mark = DeleteMark::Strikethrough;
  std::optional<doc::Rgb> delete_color;  // none: by author
  ChangedLines changed_lines = ChangedLines::Outside;
  std::optional<doc::Rgb> changed_lines_color;  // none: automatic
  bool track_formatting = true;

  friend bool operator==(const MarkupOptions&, const MarkupOptions&) = default;
};

// The session's document-view preferences.
struct Prefs {
  bool count_notes = true;
  MarkupOptions markup;

  friend bool operator==(const Prefs&, const Prefs&) = default;
};

// The window to restore; lengths in points.
struct WindowGeometry {
  std::optional<std::array<float, 2>> position;  // outer top-left corner
  float width = 0;                               // inner size
  float height = 0;
  bool maximized = false;
  std::optional<std::array<float, 2>> monitor;  // size of the monitor the window was on

  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The window sizes and positions worth remembering, in points.
inline constexpr float kDefaultWindowWidth = 1440;
inline constexpr float kDefaultWindowHeight = 920;
inline constexpr float kMinWindowWidth = 760;
inline constexpr float kMinWindowHeight = 480;
inline constexpr float kMaxWindowSide = 16384;
inline constexpr float kMaxWindowPosition = 32768;

// What the window toolkit tells of the window in one frame; none where it does not know.
struct WindowInfo {
  std::optional<bool> minimized;
  std::optional<bool> maximized;
  std::optional<bool> fullscreen;
  std::optional<std::array<float, 4>> inner_rect;  // left, top, right, bottom
  std::optional<std::array<float, 4>> outer_rect;
  std::optional<std::array<float, 2>> monitor_size;
};

// The geometry to remember after a frame: the previous one while the window is minimised or
// full screen, the last normal one marked maximized while it is maximized, else the window's
// size (clamped to 760..16384 by 480..16384), position and monitor as far as they are sane.
std::optional<WindowGeometry> capture_geometry(const std::optional<WindowGeometry>& previous, const WindowInfo& info,
                                               std::array<float, 2> screen_size);

struct CrystalPreferences {
  bool reduce_transparency = false;
  bool reduce_motion = false;

  base::Json to_value() const;
  friend bool operator==(const CrystalPreferences&, const CrystalPreferences&) = default;
};

struct RecentSymbol {
  std::string ch;
  std::string font;

  friend bool operator==(const RecentSymbol&, const RecentSymbol&) = default;
};

inline constexpr std::size_t kMaxRecentFiles = 12;
inline constexpr std::size_t kMaxRecentSymbols = 20;
inline constexpr std::uint16_t kMinInterfaceSize = 80;
inline constexpr std::uint16_t kMaxInterfaceSize = 200;

struct UiState {
  std::string tab = "Home";
  bool backstage = false;
  std::string backstage_page = "home";
  bool ribbon_collapsed = false;
  std::vector<std::string> recent;  // newest first
  std::vector<RecentSymbol> recent_symbols;
  theme::ThemeChoice theme = theme::ThemeChoice::Light;
  CrystalPreferences crystal;
  std::uint16_t interface_size = 100;
  std::string nav_tab = "headings";
  std::string author;
  std::optional<WindowGeometry> window;
  std::string language = "auto";
  Prefs editing;
  float read_aloud_rate = 1.0F;
  bool read_aloud_skip_citations = true;
  bool dark_page = false;
  // Read but never written: true for the dark theme, false for the light one.
  std::optional<bool> dark;
  // The ribbon's key tips; never in the file.
  bool keytip_alt_used = false;
  std::uint8_t keytip_mode = 0;

  // The file's text: two-space indentation, keys in the record's order, no final line feed.
  std::string to_pretty_json() const;
  // The written keys as a JSON value (sorted keys, floats widened to double precision).
  base::Json to_value() const;

  friend bool operator==(const UiState&, const UiState&) = default;
};

// Reads the text of "ui.json". A known key given twice, a value of the wrong type or an
// unknown markup name rejects the whole text; unknown keys are skipped.
base::Result<UiState> load_ui_state(std::string_view text);

// Puts `path` first in the recent list, dropping an equal entry and cutting the list to 12.
void push_recent(std::vector<std::string>& recent, std::string_view path);

}  // namespace ui
