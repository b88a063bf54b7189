// The Word Count dialog: the statistics of the "review.wordCount" reply, asked again when the
// text-box check box changes. Interface thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct WordCountDialog {
  base::Json stats;  // the last "review.wordCount" reply, or null
};

}  // namespace ui

namespace ui::dialogs {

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

// The page: the statistics grid and the text-box check box; Close or Cancel closes it.
bool draw_page(App& app, toolkit::Ui& ui, WordCountDialog& dialog);

}  // namespace ui::dialogs
