#include "ui/dialogs/word_count.h"

#include "base/json_text.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

using base::Json;

WordCountDialog open_word_count(engine::session::Session& session) {
  auto reply = session.execute("review.wordCount", Json::object());
  return WordCountDialog{reply ? std::move(*reply) : Json(nullptr)};
}

std::string statistic_text(const Json& stats, std::string_view member) {
  if (!stats.is_object()) return {};
  const auto it = stats.find(member);
  if (it == stats.end()) return {};
  return base::to_compact(*it);
}

bool counts_text_boxes(const Json& stats) {
  if (!stats.is_object()) return true;
  const auto it = stats.find("includeTextBoxes");
  return it == stats.end() || !it->is_boolean() || it->get<bool>();
}

bool draw_page(App& app, toolkit::Ui& ui, WordCountDialog& count) {
  ui.begin_grid("wc", 2, toolkit::Point{30, 6});
  for (const StatisticRow& row : kStatisticRows) {
    ui.label(i18n::tr(row.label));
    ui.label(statistic_text(count.stats, row.member));
    ui.end_grid_row();
  }
  ui.end_grid();
  bool include = counts_text_boxes(count.stats);
  if (ui.checkbox(i18n::tr("Count words in text boxes and notes"), include)) {
    if (UiResult reply = app.run_command("review.wordCount", base::Json{{"includeTextBoxes", include}})) {
      count.stats = std::move(*reply);
    }
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Close"));
  return answer.ok || answer.cancel;
}

}  // namespace ui::dialogs
