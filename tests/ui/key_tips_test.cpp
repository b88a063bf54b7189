#include "ui/ribbon/key_tips.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/listing.h"
#include "engine/registry.h"
#include "engine/sample.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::keytips::KeyTipPhase;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Modifiers;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

struct TabTips {
  std::string tab;
  std::vector<std::pair<std::string, std::string>> tips;  // (tip, label) in entry order
};

// Every tab's entries with the tips they get when the registry reserves no letter.
const std::vector<TabTips> kExpected = {
    {"Home", {{"P", "Paste"}, {"C", "Cut"}, {"O", "Copy"}, {"F", "Format Painter"}, {"B", "Bold"}, {"I", "Italic"}, {"U", "Underline"}, {"S", "Strikethrough"}, {"R", "Subscript"}, {"E", "Superscript"}, {"T", "Text Effects and Typography"}, {"X", "Text Highlight Color"}, {"N", "Font Color"}, {"L", "Bullets"}, {"M", "Numbering"}, {"V", "Multilevel List"}, {"D", "Decrease Indent"}, {"A", "Increase Indent"}, {"G", "Sort"}, {"H", "Show/Hide ¶"}, {"J", "Align Left"}, {"K", "Center"}, {"Q", "Align Right"}, {"Y", "Justify"}, {"W", "Line and Paragraph Spacing"}, {"Z", "Shading"}, {"AA", "Borders"}, {"AB", "Find"}, {"AC", "Replace"}, {"AD", "Select"}, {"AE", "Dictate"}, {"AF", "Editor"}}},
    {"Insert", {{"C", "Cover Page"}, {"B", "Blank Page"}, {"P", "Page Break"}, {"T", "Table"}, {"I", "Pictures"}, {"S", "Shapes"}, {"O", "Icons"}, {"M", "SmartArt"}, {"H", "Chart"}, {"L", "Link"}, {"K", "Bookmark"}, {"R", "Cross-reference"}, {"E", "Comment"}, {"A", "Header"}, {"F", "Footer"}, {"G", "Page Number"}, {"X", "Text Box"}, {"Q", "Quick Parts"}, {"W", "WordArt"}, {"D", "Drop Cap"}, {"N", "Signature Line"}, {"J", "Date & Time"}, {"U", "Object"}, {"V", "Equation"}, {"Y", "Symbol"}}},
    {"Draw", {{"S", "Select"}, {"L", "Lasso"}, {"E", "Eraser"}, {"P", "Pen"}, {"N", "Pencil"}, {"H", "Highlighter"}, {"I", "Ink to Shape"}, {"K", "Ink to Math"}, {"D", "Drawing Canvas"}, {"R", "Ink Replay"}}},
    {"Design", {{"T", "Themes"}, {"H", "Theme Colors"}, {"E", "Theme Fonts"}, {"P", "Paragraph Spacing"}, {"F", "Effects"}, {"S", "Set as Default"}, {"W", "Watermark"}, {"A", "Page Color"}, {"G", "Page Borders"}}},
    {"Layout", {{"M", "Margins"}, {"O", "Orientation"}, {"S", "Size"}, {"C", "Columns"}, {"B", "Breaks"}, {"L", "Line Numbers"}, {"H", "Hyphenation"}, {"P", "Position"}, {"W", "Wrap Text"}, {"R", "Bring Forward"}, {"E", "Send Backward"}, {"T", "Selection Pane"}, {"A", "Align"}, {"G", "Group"}, {"D", "Rotate"}}},
    {"References", {{"T", "Table of Contents"}, {"A", "Add Text"}, {"U", "Update Table"}, {"I", "Insert Footnote"}, {"N", "Insert Endnote"}, {"E", "Next Footnote"}, {"S", "Show Notes"}, {"R", "Researcher"}, {"C", "Insert Citation"}, {"M", "Manage Sources"}, {"O", "Citation Style"}, {"B", "Bibliography"}, {"D", "Insert Caption"}, {"F", "Insert Table of Figures"}, {"P", "Update Table"}, {"G", "Cross-reference"}, {"K", "Mark Entry"}, {"H", "Insert Index"}, {"J", "Update Index"}, {"L", "Mark Citation"}, {"Q", "Insert Table of Authorities"}}},
    {"Mailings", {{"E", "Envelopes"}, {"L", "Labels"}, {"S", "Start Mail Merge"}, {"C", "Select Recipients"}, {"D", "Edit Recipient List"}, {"H", "Highlight Merge Fields"}, {"A", "Address Block"}, {"G", "Greeting Line"}, {"I", "Insert Merge Field"}, {"R", "Rules"}, {"M", "Match Fields"}, {"P", "Preview Results"}, {"V", "Previous Record"}, {"N", "Next Record"}, {"F", "Find Recipient"}, {"K", "Check for Errors"}, {"B", "Finish & Merge"}}},
    {"Review", {{"S", "Spelling & Grammar"}, {"T", "Thesaurus"}, {"W", "Word Count"}, {"R", "Read Aloud"}, {"C", "Check Accessibility"}, {"A", "Translate"}, {"L", "Language"}, {"N", "New Comment"}, {"D", "Delete"}, {"P", "Previous"}, {"E", "Next"}, {"H", "Show Comments"}, {"K", "Track Changes"}, {"I", "Display for Review"}, {"V", "Reviewing Pane"}, {"B", "Accept"}, {"J", "Reject"}, {"O", "Previous"}, {"X", "Next"}, {"M", "Compare"}, {"F", "Block Authors"}, {"G", "Restrict Editing"}, {"Q", "Hide Ink"}}},
    {"View", {{"R", "Read Mode"}, {"P", "Print Layout"}, {"W", "Web Layout"}, {"O", "Outline"}, {"D", "Draft"}, {"F", "Focus"}, {"I", "Immersive Reader"}, {"V", "Vertical"}, {"S", "Side to Side"}, {"Z", "Zoom"}, {"1", "100%"}, {"N", "One Page"}, {"M", "Multiple Pages"}, {"A", "Page Width"}, {"T", "Switch Modes"}, {"E", "New Window"}, {"G", "Arrange All"}, {"L", "Split"}, {"C", "Macros"}}},
    {"Help", {{"H", "Help"}, {"C", "Commands"}}},
    {"Table Design", {{"S", "Shading"}, {"B", "Borders"}, {"O", "Border Painter"}}},
    {"Table Layout", {{"S", "Select"}, {"V", "View Gridlines"}, {"P", "Properties"}, {"D", "Draw Table"}, {"E", "Eraser"}, {"L", "Delete"}, {"I", "Insert Above"}, {"N", "Insert Below"}, {"R", "Insert Left"}, {"T", "Insert Right"}, {"M", "Merge Cells"}, {"C", "Split Cells"}, {"A", "Split Table"}, {"U", "AutoFit"}, {"B", "Distribute Rows"}, {"F", "Distribute Columns"}, {"O", "Sort"}, {"H", "Repeat Header Rows"}, {"G", "Convert to Text"}, {"J", "Formula"}}},
};

TEST(KeyTipTables, EveryTabsTipsAndLabelsInEntryOrder) {
  const engine::session::CommandRegistry registry = engine::cmd::build_registry();
  for (const TabTips& tab : kExpected) {
    SCOPED_TRACE(tab.tab);
    const std::vector<ui::keytips::KeyTipEntry> entries = ui::keytips::tab_entries(tab.tab);
    const std::vector<std::string> tips = ui::keytips::build_tips(registry, tab.tab);
    ASSERT_EQ(entries.size(), tab.tips.size());
    ASSERT_EQ(tips.size(), tab.tips.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(tips[i], tab.tips[i].first) << entries[i].label;
      EXPECT_EQ(entries[i].label, tab.tips[i].second);
    }
  }
  for (const std::string_view tab : {"File", "Zotero", "Picture Format", "Shape Format", "Equation", "home"}) {
    EXPECT_TRUE(ui::keytips::tab_entries(tab).empty()) << tab;
    EXPECT_TRUE(ui::keytips::build_tips(registry, tab).empty()) << tab;
  }
}

TEST(KeyTipTables, ActionsTargetsAndTabLetters) {
  const auto review = ui::keytips::tab_targets("Review");
  EXPECT_EQ(review[2], (std::pair<std::string, std::string>{"Word Count", "ui.dialog"}));
  EXPECT_EQ(review[11], (std::pair<std::string, std::string>{"Show Comments", "view.commentsPane"}));
  const auto view = ui::keytips::tab_entries("View");
  const auto* zoom = std::get_if<ui::keytips::KeyTipDialog>(&view[9].action);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->name, "zoom");
  const auto* hundred = std::get_if<ui::keytips::KeyTipCommand>(&view[10].action);
  ASSERT_NE(hundred, nullptr);
  EXPECT_EQ(hundred->id, "view.zoom100");
  EXPECT_EQ(hundred->params, Json::object());

  const std::vector<std::pair<std::string_view, std::string_view>> letters = {
      {"Home", "H"},     {"Insert", "N"},   {"Draw", "D"},   {"Design", "L"}, {"Layout", "P"},
      {"References", "R"}, {"Mailings", "M"}, {"Review", "S"}, {"View", "V"},   {"File", ""},
      {"Help", ""},      {"Zotero", ""},    {"Table Design", "T"}, {"Table Layout", "Y"}};
  for (const auto& [tab, tip] : letters) EXPECT_EQ(ui::keytips::tab_letter(tab), tip) << tab;
}

engine::session::CommandSpec spec(std::string id, std::string shortcut) {
  engine::session::CommandSpec s;
  s.id = std::move(id);
  s.shortcut = std::move(shortcut);
  return s;
}

TEST(KeyTipLetters, ShortcutLettersAreReservedAndGivenFirst) {
  const engine::session::CommandRegistry registry = engine::session::CommandRegistry::from_specs({
      spec("format.bold", "Alt+b / Mod+B"),  // the first alternative counts: B
      spec("format.italic", "Mod+I"),        // a command-key shortcut reserves nothing
      spec("tools.other", "Alt+P"),          // reserves P for every entry but its own
      spec("format.underline", "Ctrl+U / Alt+U"),
      spec("edit.cut", "F7"),
  });
  EXPECT_EQ(ui::keytips::shortcut_letter(registry, "format.bold"), 'B');
  EXPECT_EQ(ui::keytips::shortcut_letter(registry, "format.italic"), std::nullopt);
  EXPECT_EQ(ui::keytips::shortcut_letter(registry, "format.underline"), std::nullopt);
  EXPECT_EQ(ui::keytips::shortcut_letter(registry, "edit.cut"), std::nullopt);
  EXPECT_EQ(ui::keytips::shortcut_letter(registry, "missing"), std::nullopt);

  const std::vector<std::string> tips = ui::keytips::build_tips(registry, "Home");
  EXPECT_EQ(tips[4], "B");   // Bold keeps its own letter
  EXPECT_EQ(tips[0], "A");   // Paste: P is reserved, A is the next letter of its word
  EXPECT_EQ(tips[7], "S");   // Strikethrough
  // No tip uses a reserved letter, apart from the command that owns it.
  for (std::size_t i = 0; i < tips.size(); ++i) {
    if (i != 4) {
      EXPECT_EQ(tips[i].find('B'), std::string::npos) << i;
    }
    EXPECT_EQ(tips[i].find('P'), std::string::npos) << i;
  }
  const char used[] = {'A', 'B'};
  const char reserved[] = {'C'};
  const char candidates[] = {'A', 'C', 'B', 'D'};
  EXPECT_EQ(ui::keytips::next_candidate(candidates, used, reserved), 'D');
  EXPECT_EQ(ui::keytips::next_candidate(std::span<const char>(candidates, 3), used, reserved), std::nullopt);
}

// An application in a headless window, with a record of the commands its interface runs.
struct Fixture {
  Fixture() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    for (int i = 0; i < 3; ++i) frame();
    ran.clear();
  }
  static ui::App make_app() {
    return ui::App(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  }
  void frame() { ctx.run_frame(app); }
  void key(std::string name, bool pressed, Modifiers mods = {}) {
    ctx.next_input.events.emplace_back(ev::Key{std::move(name), pressed, false, mods});
  }
  // A press and release in one frame, then a frame that shows the outcome.
  void tap(std::string name, Modifiers mods = {}) {
    key(name, true, mods);
    key(name, false, mods);
    frame();
    frame();
  }
  KeyTipPhase phase() const { return static_cast<KeyTipPhase>(app.ui.keytip_mode); }
  std::vector<std::string> badges(std::string_view area) const {
    std::vector<std::string> out;
    for (const Widget& w : ctx.widgets()) {
      if (w.kind == "keytip" && w.area == area) out.push_back(w.label);
    }
    return out;
  }
  bool ran_command(std::string_view id) const {
    for (const auto& [command, params] : ran) {
      if (command == id) return true;
    }
    return false;
  }

  HeadlessContext ctx;
  ui::App app;
  std::vector<std::pair<std::string, Json>> ran;
};

TEST(KeyTipMode, AltTapShowsTabBadgesAndLettersOpenTabsAndRunEntries) {
  Fixture f;
  f.tap("AltLeft");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
  EXPECT_EQ(f.badges("tabs"), (std::vector<std::string>{"H", "N", "D", "L", "P", "R", "M", "S", "V"}));
  EXPECT_EQ(ui::keytips::phase(f.ctx.memory()), KeyTipPhase::Tabs);
  EXPECT_FALSE(ui::keytips::rects(f.ctx.memory()));

  f.tap("N");
  EXPECT_EQ(f.app.ui.tab, "Insert");
  EXPECT_EQ(f.phase(), KeyTipPhase::Commands);
  EXPECT_TRUE(f.badges("tabs").empty());
  const std::vector<std::string> controls = f.badges("ribbon");
  for (const std::string& tip : controls) EXPECT_EQ(tip.size(), 1u) << tip;
  for (const std::string_view tip : {"C", "B", "P", "I", "V", "Y"}) {
    EXPECT_NE(std::find(controls.begin(), controls.end(), tip), controls.end()) << tip;
  }
  EXPECT_EQ(ui::keytips::active_tab(f.ctx.memory()), "Insert");
  EXPECT_EQ(ui::keytips::letters(f.ctx.memory())->size(), 25u);
  EXPECT_EQ(ui::keytips::rects(f.ctx.memory())->size(), f.badges("ribbon").size());

  const std::uint64_t revision = f.app.session.revision;
  f.tap("P");
  EXPECT_TRUE(f.ran_command("insert.pageBreak"));
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_GT(f.app.session.revision, revision);
  EXPECT_TRUE(f.badges("ribbon").empty());
  EXPECT_EQ(f.app.ui.tab, "Insert");  // the tab stays
}

TEST(KeyTipMode, ControlsOfTheActiveTabCarryTheirTips) {
  Fixture f;
  f.tap("AltLeft");
  f.tap("H");
  ASSERT_EQ(f.phase(), KeyTipPhase::Commands);
  const std::vector<std::string> controls = f.badges("ribbon");
  for (const std::string_view tip : {"P", "C", "O", "F", "B", "I", "U"}) {
    EXPECT_NE(std::find(controls.begin(), controls.end(), tip), controls.end()) << tip;
  }
  for (const std::string& tip : controls) EXPECT_EQ(tip.size(), 1u) << tip;
  // A badge sits at its control's top-left corner, moved by (2, 1), 15 by 15.
  for (const Widget& w : f.ctx.widgets()) {
    if (w.kind != "keytip") continue;
    EXPECT_FLOAT_EQ(w.rect.width(), 15);
    EXPECT_FLOAT_EQ(w.rect.height(), 15);
  }
  f.tap("B");
  EXPECT_TRUE(f.ran_command("format.bold"));
  EXPECT_TRUE(f.badges("ribbon").empty());
}

TEST(KeyTipMode, ChordsAndF10) {
  Fixture f;
  // Alt held while B is typed: no tips, in one frame or across frames.
  f.key("AltLeft", true);
  f.key("B", true, Modifiers{.alt = true});
  f.key("B", false, Modifiers{.alt = true});
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  f.key("AltLeft", true);
  f.frame();
  f.key("B", true, Modifiers{.alt = true});
  f.frame();
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  // Alt pressed and released frames apart with nothing between.
  f.key("AltLeft", true);
  f.frame();
  f.frame();
  f.frame();
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
  f.tap("AltRight");  // a second tap hides them
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  // A click between press and release makes it a chord too.
  f.key("AltLeft", true);
  f.frame();
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 600}, ev::Button::Primary, true, 1, {}});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 600}, ev::Button::Primary, false, 1, {}});
  f.frame();
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);

  f.tap("F10", Modifiers{.shift = true});
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  f.tap("F10");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
  f.tap("F10");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
  EXPECT_EQ(f.badges("tabs").size(), 9u);
  f.tap("Escape");
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.badges("tabs").empty());
}

TEST(KeyTipMode, UnmatchedKeysEndTheModeAndTheGateClosesIt) {
  Fixture f;
  f.tap("AltLeft");
  f.tap("Q");  // no tab has Q
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_EQ(f.app.ui.tab, "Home");

  f.tap("AltLeft");
  f.tap("H");
  ASSERT_EQ(f.phase(), KeyTipPhase::Commands);
  f.ran.clear();
  f.tap("Minus");  // matches no entry: ends the mode and runs nothing
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.ran.empty());

  // A field taking the keyboard (a dialog's box, the font box) ends the mode.
  f.tap("AltLeft");
  ASSERT_EQ(f.phase(), KeyTipPhase::Tabs);
  f.ctx.field_has_keyboard = true;
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.badges("tabs").empty());
  f.tap("AltLeft");
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  f.ctx.field_has_keyboard = false;

  // So does a click into the ribbon's font box.
  f.tap("AltLeft");
  ASSERT_EQ(f.phase(), KeyTipPhase::Tabs);
  std::optional<Widget> font;
  for (const Widget& w : f.ctx.widgets()) {
    if (w.kind == "combo" && w.label == "font") font = w;
  }
  ASSERT_TRUE(font);
  const ui::toolkit::Point in_box{font->rect.left + 20, (font->rect.top + font->rect.bottom) / 2};
  f.ctx.next_input.events.emplace_back(ev::PointerMoved{in_box});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{in_box, ev::Button::Primary, true, 1, {}});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{in_box, ev::Button::Primary, false, 1, {}});
  f.frame();
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.badges("tabs").empty());
  f.tap("Escape");  // the box lets go of the keyboard
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 700}, ev::Button::Primary, true, 1, {}});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 700}, ev::Button::Primary, false, 1, {}});
  f.frame();
  f.frame();

  // The typed letters never reach the page.
  const std::uint64_t revision = f.app.session.revision;
  f.tap("AltLeft");
  f.ctx.next_input.events.emplace_back(ev::Key{"Q", true, false, {}});
  f.ctx.next_input.events.emplace_back(ev::Text{"q"});
  f.frame();
  EXPECT_EQ(f.app.session.revision, revision);

  // A tab without entries badges nothing; any key ends the mode.
  ASSERT_TRUE(f.app.run_command("ui.tab", Json{{"tab", "Zotero"}}));
  f.tap("AltLeft");
  EXPECT_EQ(f.app.ui.tab, "Zotero");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
}

TEST(KeyTipMode, ColourEntriesSendTheRememberedColours) {
  Fixture f;
  for (const auto& [letter, command, colour] :
       std::vector<std::tuple<std::string, std::string, std::string>>{{"N", "format.color", "C00000"},
                                                                      {"Z", "para.shading", "FFF2CC"},
                                                                      {"B", "format.bold", ""}}) {
    f.ran.clear();
    f.tap("AltLeft");
    f.tap("H");
    f.tap(letter);
    ASSERT_FALSE(f.ran.empty()) << letter;
    EXPECT_EQ(f.ran.back().first, command);
    const Json expected = colour.empty() ? Json::object() : Json{{"color", colour}};
    EXPECT_EQ(f.ran.back().second, expected);
  }
  ASSERT_TRUE(f.app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  f.frame();
  f.app.canvas.shading_color = "D9E2F3";
  ASSERT_TRUE(f.app.run_command("ui.tab", Json{{"tab", "Table Design"}}));
  f.app.ui.keytip_mode = static_cast<std::uint8_t>(KeyTipPhase::Commands);
  f.frame();
  f.ran.clear();
  f.tap("S");
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back().first, "table.shading");
  EXPECT_EQ(f.ran.back().second, (Json{{"color", "D9E2F3"}}));
}

}  // namespace
