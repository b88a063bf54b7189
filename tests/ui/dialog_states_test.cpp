/*
 * Checks the dialogs' forms as plain values, with no app and no window. For most of them an opener
 * builds the form from a session, a second function turns the form into command parameters, and
 * the tests compare what comes out at either end. Go To and Watermark need no session, as their
 * functions work on the typed text or the form alone.
 */
#include "ui/dialogs/go_to.h"
#include "ui/dialogs/page_setup.h"
#include "ui/dialogs/paste_special.h"
#include "ui/dialogs/search_commands.h"
#include "ui/dialogs/watermark.h"
#include "ui/dialogs/word_count.h"
#include "ui/dialogs/zoom.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "program_services.h"

namespace {

using base::Json;
using namespace ui::dialogs;
using namespace ui;

TEST(PageSetup, OpensInInchesAndSendsPoints) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  PageSetupDialog dialog = open_page_setup(s);
  EXPECT_FLOAT_EQ(dialog.top, 1);
  EXPECT_FLOAT_EQ(dialog.right, 1);
  EXPECT_FALSE(dialog.landscape);
  dialog.left = 1.25F;
  // An infinite margin can't be sent as a number, so it goes out as null while the other three are
  // converted.
  dialog.bottom = std::numeric_limits<float>::infinity();
  const auto commands = page_setup_commands(dialog);
  ASSERT_EQ(commands.size(), 2U);
  // The orientation comes first and the margins second; the ASSERT above keeps both indexes in
  // range.
  EXPECT_EQ(commands[0], (std::pair<std::string, Json>{"layout.orientation", Json{{"value", "portrait"}}}));
  // Inches times 72 give points: 1.25 becomes 90 and 1 becomes 72.
  EXPECT_EQ(commands[1].second, (Json{{"top", 72.0}, {"bottom", nullptr}, {"left", 90.0}, {"right", 72.0}}));
}

TEST(Zoom, RadiosFollowTheRoundedPercent) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  struct Case {
    float zoom;
    std::optional<float> radio;
  };
  // The factor is turned into a rounded percent before a radio is looked for: 0.996 is 99.6, which
  // rounds to 100 and selects that radio. 1.37 gives 137, which has no radio, so none is selected.
  for (const Case c : {Case{1.0F, 100}, Case{0.996F, 100}, Case{1.37F, std::nullopt}, Case{2, 200}, Case{0.75F, 75}}) {
    s.view.zoom = c.zoom;
    const ZoomDialog dialog = open_zoom(s);
    EXPECT_EQ(selected_zoom_radio(dialog), c.radio) << c.zoom;
  }
  // The parameter stays in percent; it isn't divided back into a factor here.
  EXPECT_EQ(zoom_params(ZoomDialog{137}), (Json{{"value", 137.0}}));
}

TEST(WordCount, RowsAndCheckBox) {
  engine::session::Session s(doc::Document::from_text("alpha beta gamma"), program_services());
  const WordCountDialog dialog = open_word_count(s);
  EXPECT_EQ(statistic_text(dialog.stats, "words"), "3");
  EXPECT_EQ(statistic_text(Json{{"words", 3}}, "lines"), "");
  EXPECT_EQ(statistic_text(Json(nullptr), "words"), "");
  // The box counts as ticked when there are no statistics yet; an explicit false clears it.
  EXPECT_TRUE(counts_text_boxes(Json(nullptr)));
  EXPECT_FALSE(counts_text_boxes(Json{{"includeTextBoxes", false}}));
}

TEST(Watermark, UnchangedOkSetsTheDiagonalDefault) {
  EXPECT_EQ(watermark_params(WatermarkDialog{}), (Json{{"text", "CONFIDENTIAL"}, {"diagonal", true}}));
  EXPECT_EQ(watermark_params(WatermarkDialog{"DRAFT", false}), (Json{{"text", "DRAFT"}, {"diagonal", false}}));
}

TEST(SearchCommands, MatchesInLowerCaseInRegistryOrder) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  const auto& registry = s.registry();
  const auto upper = search_commands(registry, "TABLE");
  // The results are pointers into the registry, so equal lists mean the same commands in the same
  // order.
  EXPECT_EQ(upper, search_commands(registry, "table"));
  EXPECT_EQ(upper.size(), kMaxCommandResults);  // far more than 14 commands mention tables
  // A simple search of its own over id, group and label. It shows that enough commands match to
  // fill the list, so the size above is the limit at work.
  std::vector<const engine::session::CommandSpec*> all;
  for (const auto& spec : registry.specs) {
    if (spec.id.find("table") != std::string::npos || spec.group.find("Table") != std::string::npos ||
        spec.label.find("Table") != std::string::npos || spec.label.find("table") != std::string::npos) {
      all.push_back(&spec);
    }
  }
  ASSERT_GE(all.size(), kMaxCommandResults);
  // Registry order: the results never go backwards.
  for (std::size_t i = 1; i < upper.size(); ++i) EXPECT_LT(upper[i - 1], upper[i]);
  EXPECT_TRUE(search_commands(registry, "").empty());
  const auto by_id = search_commands(registry, "replaceall");
  ASSERT_FALSE(by_id.empty());
  // The lower-case query finds an id with a capital in it, so the ids are lowered for the
  // comparison too.
  EXPECT_EQ(by_id.front()->id, "edit.replaceAll");
  EXPECT_NE(command_result_text(*by_id.front()).find("   \u2014   "), std::string::npos);
  // The space at the end counts as part of the query; it isn't trimmed away.
  EXPECT_TRUE(search_commands(registry, "replaceall ").empty());
}

TEST(PasteSpecial, OffersOnlyFormsWithContent) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  const PasteSpecialDialog empty = open_paste_special(s, Json(nullptr));
  EXPECT_TRUE(empty.formats.empty());
  EXPECT_FALSE(paste_special_params(empty));

  // Only "text" is offered: the "rtf" value is a number instead of a string. Neither "rtf" nor
  // "open" is kept in the parameters.
  const PasteSpecialDialog text = open_paste_special(s, Json{{"text", "hi"}, {"rtf", 5}, {"open", "pasteSpecial"}});
  EXPECT_EQ(text.formats, (std::vector<std::string>{"text"}));
  EXPECT_EQ(text.params, (Json{{"text", "hi"}}));
  EXPECT_EQ(paste_special_params(text), (Json{{"text", "hi"}, {"as", "text"}}));
  EXPECT_EQ(paste_format_label("rtf"), "Rich Text Format (RTF)");
  // An unknown format is shown under its own name and borrows the description of plain text.
  EXPECT_EQ(paste_format_label("odd"), "odd");
  EXPECT_EQ(paste_format_description("odd"), paste_format_description("text"));

  // A picture on the system clipboard stands first; it pastes as a picture, not through
  // "edit.pasteSpecial".
  PasteSpecialDialog picture = open_paste_special(s, Json{{"text", "hi"}}, true);
  EXPECT_EQ(picture.formats, (std::vector<std::string>{"picture", "text"}));
  EXPECT_FALSE(paste_special_params(picture));
  // Index 1 is "text", since the picture took place 0. With it chosen there are parameters to send
  // again.
  picture.choice = 1;
  EXPECT_EQ(paste_special_params(picture), (Json{{"text", "hi"}, {"as", "text"}}));
  EXPECT_EQ(paste_format_label("picture"), "Picture");
}

TEST(GoTo, TypedPageNumbers) {
  struct Case {
    const char* typed;
    std::optional<std::uint64_t> page;
  };
  // One literal is split before its "3" because a hex escape would otherwise take that digit in as
  // well. The last two cases are the largest 64-bit value and the one after it, which is refused
  // instead of wrapping round to 0.
  for (const Case c : {Case{" 12 ", 12}, Case{"+3", 3}, Case{"\xE2\x88\x92" "3", std::nullopt}, Case{"-3", std::nullopt},
                       Case{"12a", std::nullopt}, Case{"", std::nullopt},
                       Case{"18446744073709551615", 18446744073709551615ULL},
                       Case{"18446744073709551616", std::nullopt}}) {
    EXPECT_EQ(parse_page_number(c.typed), c.page) << c.typed;
  }
}

}  // namespace
