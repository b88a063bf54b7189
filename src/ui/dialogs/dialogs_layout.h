// The states and confirmations of the small view and layout dialogs: Page Setup, Word Count,
// Zoom, Custom Watermark, Search Commands and Paste Special. Interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/dialogs/dialog.h"

namespace ui::dialogs {

// ---- Page Setup (inches) ----

PageSetupDialog open_page_setup(const engine::session::Session& session);
// "layout.orientation" then "layout.margins" (points), sent on every OK.
std::vector<std::pair<std::string, base::Json>> page_setup_commands(const PageSetupDialog& dialog);

// ---- Word Count ----

// A statistic row: its label, the member of the reply it shows.
struct StatisticRow {
  std::string_view label;
  std::string_view member;
};
inline constexpr std::array<StatisticRow, 6> kStatisticRows{{
    {"Pages", "pages"},
    {"Words", "words"},
    {"Characters (no spaces)", "characters"},
    {"Characters (with spaces)", "charactersWithSpaces"},
    {"Paragraphs", "paragraphs"},
    {"Lines", "lines"},
}};

WordCountDialog open_word_count(engine::session::Session& session);
// The value cell of a row: the member as JSON text, empty when missing.
std::string statistic_text(const base::Json& stats, std::string_view member);
// Whether the text-box check box shows ticked.
bool counts_text_boxes(const base::Json& stats);

// ---- Zoom ----
inline constexpr std::array<float, 3> kZoomRadios{200, 100, 75};
// The fit buttons: label, "view.zoom" value.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kZoomFits{{
    {"Page width", "pageWidth"},
    {"Whole page", "onePage"},
    {"Many pages", "multiplePages"},
}};

ZoomDialog open_zoom(const engine::session::Session& session);
// The radio shown selected (its value), if any.
std::optional<float> selected_zoom_radio(const ZoomDialog& dialog);
base::Json zoom_params(const ZoomDialog& dialog);

// ---- Custom Watermark ----
base::Json watermark_params(const WatermarkDialog& dialog);

// ---- Search Commands ----
inline constexpr std::size_t kMaxCommandResults = 14;
// The commands the query finds, in registry order, at most 14: the lower-cased query within
// the lower-cased label, translated label, identifier, ribbon location or translated location.
std::vector<const engine::session::CommandSpec*> search_commands(const engine::session::CommandRegistry& registry,
                                                                 std::string_view query);
// The text of a result's button: the translated label, an em dash and the translated location.
std::string command_result_text(const engine::session::CommandSpec& spec);

// ---- Paste Special ----

// The forms on offer for the opening parameters (an object with the content, or null).
PasteSpecialDialog open_paste_special(const engine::session::Session& session, const base::Json& opening);
// The English label and description of a paste form.
std::string_view paste_format_label(std::string_view key);
std::string_view paste_format_description(std::string_view key);
// The "edit.pasteSpecial" parameters; none when the choice is not valid.
std::optional<base::Json> paste_special_params(const PasteSpecialDialog& dialog);

}  // namespace ui::dialogs
