/*
 * Checks the key tips, the letters that run the ribbon from the keyboard, first as tables and then
 * in a running headless window. The table tests compare entries and their tips with a fixed list,
 * and show how Alt shortcuts in the registry reserve letters. The mode tests queue key events and
 * run frames: a tap of Alt or F10 goes from Off to Tabs, a tab's letter opens the tab and goes on
 * to Commands, and an entry's letter runs it and returns to Off. The fixture records the commands
 * run, and that record is cleared where a single step is measured.
 */
#include "ui/ribbon/key_tips.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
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

// One tab's expected entries. A tip is the first letter or digit of the label that no earlier
// entry has taken: on Home, Cut takes C, so Copy gets O, and Subscript finds S, U, B and C gone
// and gets R. When the whole label is used up, the next free letter of the alphabet serves: Sort
// gets G. Once the alphabet is used up come pairs, from AA. The order of entries therefore decides
// the tips, and inserting one can shift those after it.
struct TabTips {
  std::string tab;
  std::vector<std::tuple<std::string, std::string, std::string>> tips;  // (tip, label, what it runs), in order
};

// Every tab's entries with the tips they get when the registry reserves no letter, and what
// typing them runs: a command, or "ui.dialog" and the dialog's name.
const std::vector<TabTips> kExpected = {
    {"Home",
     {{"P", "Paste", "edit.paste"},
      {"C", "Cut", "edit.cut"},
      {"O", "Copy", "edit.copy"},
      {"F", "Format Painter", "edit.formatPainter"},
      {"B", "Bold", "format.bold"},
      {"I", "Italic", "format.italic"},
      {"U", "Underline", "format.underline"},
      {"S", "Strikethrough", "format.strikethrough"},
      {"R", "Subscript", "format.subscript"},
      {"E", "Superscript", "format.superscript"},
      {"T", "Text Effects and Typography", "format.outline"},
      {"X", "Text Highlight Color", "format.highlight"},
      {"N", "Font Color", "format.color"},
      {"L", "Bullets", "para.bullets"},
      {"M", "Numbering", "para.numbering"},
      {"V", "Multilevel List", "para.multilevel"},
      {"D", "Decrease Indent", "para.outdent"},
      {"A", "Increase Indent", "para.indent"},
      {"G", "Sort", "para.sort"},
      {"H", "Show/Hide ¶", "view.marks"},
      {"J", "Align Left", "para.alignLeft"},
      {"K", "Center", "para.alignCenter"},
      {"Q", "Align Right", "para.alignRight"},
      {"Y", "Justify", "para.justify"},
      {"W", "Line and Paragraph Spacing", "para.lineSpacing"},
      {"Z", "Shading", "para.shading"},
      {"AA", "Borders", "para.borders"},
      {"AB", "Find", "ui.dialog find"},
      {"AC", "Replace", "ui.dialog replace"},
      {"AD", "Select", "select.all"},
      {"AE", "Dictate", "tools.dictate"},
      {"AF", "Editor", "review.spelling"}}},
    {"Insert",
     {{"C", "Cover Page", "insert.coverPage"},
      {"B", "Blank Page", "insert.blankPage"},
      {"P", "Page Break", "insert.pageBreak"},
      {"T", "Table", "insert.table"},
      {"I", "Pictures", "insert.picture"},
      {"S", "Shapes", "insert.shape"},
      {"O", "Icons", "insert.icon"},
      {"M", "SmartArt", "insert.smartArt"},
      {"H", "Chart", "insert.chart"},
      {"L", "Link", "ui.dialog link"},
      {"K", "Bookmark", "ui.dialog bookmark"},
      {"R", "Cross-reference", "insert.crossReference"},
      {"E", "Comment", "review.newComment"},
      {"A", "Header", "insert.header"},
      {"F", "Footer", "insert.footer"},
      {"G", "Page Number", "insert.pageNumber"},
      {"X", "Text Box", "insert.textBox"},
      {"Q", "Quick Parts", "insert.quickParts"},
      {"W", "WordArt", "insert.wordArt"},
      {"D", "Drop Cap", "insert.dropCap"},
      {"N", "Signature Line", "insert.signatureLine"},
      {"J", "Date & Time", "insert.dateTime"},
      {"U", "Object", "insert.object"},
      {"V", "Equation", "insert.equation"},
      {"Y", "Symbol", "insert.symbol"}}},
    {"Draw",
     {{"S", "Select", "draw.select"},
      {"L", "Lasso", "draw.lasso"},
      {"E", "Eraser", "draw.eraser"},
      {"P", "Pen", "draw.pen"},
      {"N", "Pencil", "draw.pencil"},
      {"H", "Highlighter", "draw.highlighter"},
      {"I", "Ink to Shape", "draw.inkToShape"},
      {"K", "Ink to Math", "draw.inkToMath"},
      {"D", "Drawing Canvas", "insert.canvas"},
      {"R", "Ink Replay", "draw.replay"}}},
    {"Design",
     {{"T", "Themes", "design.theme"},
      {"H", "Theme Colors", "design.themeColors"},
      {"E", "Theme Fonts", "design.themeFonts"},
      {"P", "Paragraph Spacing", "design.paragraphSpacing"},
      {"F", "Effects", "design.effects"},
      {"S", "Set as Default", "design.setDefault"},
      {"W", "Watermark", "design.watermark"},
      {"A", "Page Color", "design.pageColor"},
      {"G", "Page Borders", "design.pageBorders"}}},
    {"Layout",
     {{"M", "Margins", "layout.margins"},
      {"O", "Orientation", "layout.orientation"},
      {"S", "Size", "layout.size"},
      {"C", "Columns", "layout.columns"},
      {"B", "Breaks", "layout.break"},
      {"L", "Line Numbers", "layout.lineNumbers"},
      {"H", "Hyphenation", "layout.hyphenation"},
      {"P", "Position", "arrange.position"},
      {"W", "Wrap Text", "arrange.wrap"},
      {"R", "Bring Forward", "arrange.bringForward"},
      {"E", "Send Backward", "arrange.sendBackward"},
      {"T", "Selection Pane", "arrange.selectionPane"},
      {"A", "Align", "arrange.align"},
      {"G", "Group", "arrange.group"},
      {"D", "Rotate", "arrange.rotate"}}},
    {"References",
     {{"T", "Table of Contents", "references.toc"},
      {"A", "Add Text", "references.addText"},
      {"U", "Update Table", "references.updateToc"},
      {"I", "Insert Footnote", "references.footnote"},
      {"N", "Insert Endnote", "references.endnote"},
      {"E", "Next Footnote", "references.nextFootnote"},
      {"S", "Show Notes", "references.notes"},
      {"R", "Researcher", "references.researcher"},
      {"C", "Insert Citation", "references.citation"},
      {"M", "Manage Sources", "references.sources"},
      {"O", "Citation Style", "references.citationStyle"},
      {"B", "Bibliography", "references.bibliography"},
      {"D", "Insert Caption", "references.caption"},
      {"F", "Insert Table of Figures", "references.tableOfFigures"},
      {"P", "Update Table", "references.updateFigures"},
      {"G", "Cross-reference", "insert.crossReference"},
      {"K", "Mark Entry", "references.markEntry"},
      {"H", "Insert Index", "references.index"},
      {"J", "Update Index", "references.updateIndex"},
      {"L", "Mark Citation", "references.markCitation"},
      {"Q", "Insert Table of Authorities", "references.tableOfAuthorities"}}},
    {"Mailings",
     {{"E", "Envelopes", "mailings.envelopes"},
      {"L", "Labels", "mailings.labels"},
      {"S", "Start Mail Merge", "mailings.start"},
      {"C", "Select Recipients", "mailings.recipients"},
      {"D", "Edit Recipient List", "mailings.editRecipients"},
      {"H", "Highlight Merge Fields", "mailings.highlightFields"},
      {"A", "Address Block", "mailings.addressBlock"},
      {"G", "Greeting Line", "mailings.greetingLine"},
      {"I", "Insert Merge Field", "mailings.insertField"},
      {"R", "Rules", "mailings.rules"},
      {"M", "Match Fields", "mailings.matchFields"},
      {"P", "Preview Results", "mailings.preview"},
      {"V", "Previous Record", "mailings.previous"},
      {"N", "Next Record", "mailings.next"},
      {"F", "Find Recipient", "mailings.findRecipient"},
      {"K", "Check for Errors", "mailings.checkErrors"},
      {"B", "Finish & Merge", "mailings.finish"}}},
    {"Review",
     {{"S", "Spelling & Grammar", "review.spelling"},
      {"T", "Thesaurus", "review.thesaurus"},
      {"W", "Word Count", "ui.dialog wordCount"},
      {"R", "Read Aloud", "review.readAloud"},
      {"C", "Check Accessibility", "file.accessibility"},
      {"A", "Translate", "review.translate"},
      {"L", "Language", "review.language"},
      {"N", "New Comment", "review.newComment"},
      {"D", "Delete", "review.deleteComment"},
      {"P", "Previous", "review.previousComment"},
      {"E", "Next", "review.nextComment"},
      {"H", "Show Comments", "view.commentsPane"},
      {"K", "Track Changes", "review.trackChanges"},
      {"I", "Display for Review", "review.markup"},
      {"V", "Reviewing Pane", "review.changes"},
      {"B", "Accept", "review.accept"},
      {"J", "Reject", "review.reject"},
      {"O", "Previous", "review.previousChange"},
      {"X", "Next", "review.nextChange"},
      {"M", "Compare", "review.compare"},
      {"F", "Block Authors", "review.blockAuthors"},
      {"G", "Restrict Editing", "review.restrict"},
      {"Q", "Hide Ink", "review.hideInk"}}},
    {"View",
     {{"R", "Read Mode", "view.readMode"},
      {"P", "Print Layout", "view.printLayout"},
      {"W", "Web Layout", "view.webLayout"},
      {"O", "Outline", "view.outline"},
      {"D", "Draft", "view.draft"},
      {"F", "Focus", "view.focus"},
      {"I", "Immersive Reader", "view.immersive"},
      {"V", "Vertical", "view.vertical"},
      {"S", "Side to Side", "view.sideToSide"},
      {"Z", "Zoom", "ui.dialog zoom"},
      {"1", "100%", "view.zoom100"},
      {"N", "One Page", "view.onePage"},
      {"M", "Multiple Pages", "view.multiplePages"},
      {"A", "Page Width", "view.pageWidth"},
      {"T", "Switch Modes", "view.darkMode"},
      {"E", "New Window", "view.newWindow"},
      {"G", "Arrange All", "view.arrangeAll"},
      {"L", "Split", "view.split"},
      {"C", "Macros", "tools.macros"}}},
    {"Help", {{"H", "Help", "ui.dialog about"}, {"C", "Commands", "ui.dialog commands"}}},
    {"Table Design",
     {{"S", "Shading", "table.shading"},
      {"B", "Borders", "table.borders"},
      {"O", "Border Painter", "table.borderPainter"}}},
    {"Table Layout",
     {{"S", "Select", "table.selectCell"},
      {"V", "View Gridlines", "table.viewGridlines"},
      {"P", "Properties", "table.properties"},
      {"D", "Draw Table", "table.draw"},
      {"E", "Eraser", "table.eraser"},
      {"L", "Delete", "table.deleteCells"},
      {"I", "Insert Above", "table.insertRowAbove"},
      {"N", "Insert Below", "table.insertRowBelow"},
      {"R", "Insert Left", "table.insertColumnLeft"},
      {"T", "Insert Right", "table.insertColumnRight"},
      {"M", "Merge Cells", "table.merge"},
      {"C", "Split Cells", "table.split"},
      {"A", "Split Table", "table.splitTable"},
      {"U", "AutoFit", "table.autofit"},
      {"B", "Distribute Rows", "table.distributeRows"},
      {"F", "Distribute Columns", "table.distributeColumns"},
      {"O", "Sort", "table.sort"},
      {"H", "Repeat Header Rows", "table.repeatHeader"},
      {"G", "Convert to Text", "table.toText"},
      {"J", "Formula", "table.formula"}}},
};

TEST(KeyTipTables, EveryTabsTipsLabelsAndActionsInEntryOrder) {
  const engine::session::CommandRegistry registry = commands::build_registry();
  for (const TabTips& tab : kExpected) {
    SCOPED_TRACE(tab.tab);
    const std::vector<ui::keytips::KeyTipEntry> entries = ui::keytips::tab_entries(tab.tab);
    const std::vector<std::string> tips = ui::keytips::build_tips(registry, tab.tab);
    // Tips are built apart from the entries and matched to them by position, so both lists must
    // have the expected length before they are indexed.
    ASSERT_EQ(entries.size(), tab.tips.size());
    ASSERT_EQ(tips.size(), tab.tips.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& [tip, label, runs] = tab.tips[i];
      EXPECT_EQ(tips[i], tip) << label;
      EXPECT_EQ(entries[i].label, label);
      // Stays empty when the action is neither a command nor a dialog, so the comparison below
      // fails.
      std::string ran;
      if (const auto* command = std::get_if<ui::keytips::KeyTipCommand>(&entries[i].action)) {
        ran = command->id;
        // The tables hold no parameters; the colour commands get theirs when the mode runs them.
        EXPECT_EQ(command->params, Json::object()) << label;
      } else if (const auto* dialog = std::get_if<ui::keytips::KeyTipDialog>(&entries[i].action)) {
        ran = "ui.dialog " + dialog->name;
      }
      EXPECT_EQ(ran, runs) << label;
    }
  }
  // Names are matched by case, so "home" finds nothing although "Home" has 32 entries. A tab
  // without entries gives empty lists, not an error.
  for (const std::string_view tab : {"File", "Zotero", "Picture Format", "Shape Format", "Equation", "home"}) {
    EXPECT_TRUE(ui::keytips::tab_entries(tab).empty()) << tab;
    EXPECT_TRUE(ui::keytips::build_tips(registry, tab).empty()) << tab;
  }
}

TEST(KeyTipTables, ActionsTargetsAndTabLetters) {
  const auto review = ui::keytips::tab_targets("Review");
  // For a dialog the target is the bare "ui.dialog"; which dialog it is stands in the entry's
  // action.
  EXPECT_EQ(review[2], (std::pair<std::string, std::string>{"Word Count", "ui.dialog"}));
  EXPECT_EQ(review[11], (std::pair<std::string, std::string>{"Show Comments", "view.commentsPane"}));
  const auto view = ui::keytips::tab_entries("View");
  // Positions follow the expected list above: Zoom is the tenth entry of View and 100% the
  // eleventh.
  const auto* zoom = std::get_if<ui::keytips::KeyTipDialog>(&view[9].action);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->name, "zoom");
  const auto* hundred = std::get_if<ui::keytips::KeyTipCommand>(&view[10].action);
  ASSERT_NE(hundred, nullptr);
  EXPECT_EQ(hundred->id, "view.zoom100");
  EXPECT_EQ(hundred->params, Json::object());

  // These letters depend on the tab's name alone, not on the registry or on other tabs: Insert has
  // N and Layout has P. An empty one means the tab has no letter to type, as with File and Help.
  const std::vector<std::pair<std::string_view, std::string_view>> letters = {
      {"Home", "H"},     {"Insert", "N"},   {"Draw", "D"},   {"Design", "L"}, {"Layout", "P"},
      {"References", "R"}, {"Mailings", "M"}, {"Review", "S"}, {"View", "V"},   {"File", ""},
      {"Help", ""},      {"Zotero", ""},    {"Table Design", "T"}, {"Table Layout", "Y"}};
  for (const auto& [tab, tip] : letters) EXPECT_EQ(ui::keytips::tab_letter(tab), tip) << tab;
}

engine::session::CommandSpec spec(std::string id, std::string shortcut) {
  // Fills in the two fields the letter rules read and leaves the rest at their defaults.
  engine::session::CommandSpec s;
  s.id = std::move(id);
  s.shortcut = std::move(shortcut);
  return s;
}

TEST(KeyTipLetters, ShortcutLettersAreReservedAndGivenFirst) {
  // Each command shows one case of the rule that a letter is reserved by Alt and that letter as
  // the first alternative: it is taken in upper case, "Ctrl+U / Alt+U" gives nothing because
  // Ctrl+U comes first, and a function key gives nothing either.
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

  // The command tools.other is not on Home, so P is lost to the whole tab, while B stays with
  // Bold.
  const std::vector<std::string> tips = ui::keytips::build_tips(registry, "Home");
  EXPECT_EQ(tips[4], "B");   // Bold keeps its own letter
  EXPECT_EQ(tips[0], "A");   // Paste: P is reserved, A is the next letter of its word
  EXPECT_EQ(tips[7], "S");   // Strikethrough
  // No tip uses a reserved letter, apart from the command that owns it.
  for (std::size_t i = 0; i < tips.size(); ++i) {
    // Entry 4 is Bold, the owner of B. Searching the whole tip covers the two-letter ones too:
    // Home has more entries than there are letters, and a pair such as AB must be passed over.
    if (i != 4) {
      EXPECT_EQ(tips[i].find('B'), std::string::npos) << i;
    }
    EXPECT_EQ(tips[i].find('P'), std::string::npos) << i;
  }
  const char used[] = {'A', 'B'};
  const char reserved[] = {'C'};
  const char candidates[] = {'A', 'C', 'B', 'D'};
  // Candidates are tried in order: A is used, C is reserved, B is used, so D is the answer.
  EXPECT_EQ(ui::keytips::next_candidate(candidates, used, reserved), 'D');
  // With D cut off nothing is left, and the result is empty.
  EXPECT_EQ(ui::keytips::next_candidate(std::span<const char>(candidates, 3), used, reserved), std::nullopt);
}

// An application in a headless window, with a record of the commands its interface runs.
struct Fixture {
  // The hook captures this, so a fixture must stay where it was built. The language is set before
  // the frames so that they draw its labels. The commands recorded while the window settles are
  // dropped at the end.
  Fixture() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    for (int i = 0; i < 3; ++i) frame();
    ran.clear();
  }
  // Static because it runs in the initializer list, before app exists.
  static ui::App make_app() {
    return ui::App(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  }
  void frame() { ctx.run_frame(app); }
  // Queues the event for the next frame and runs nothing, so a test can put several events into
  // one frame or spread them over frames.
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
  // Read from the byte the app keeps, which one test also sets directly to enter a phase.
  KeyTipPhase phase() const { return static_cast<KeyTipPhase>(app.ui.keytip_mode); }
  // The labels come in the order the window lists its widgets, which the check of the tab letters
  // relies on.
  std::vector<std::string> badges(std::string_view area) const {
    std::vector<std::string> out;
    for (const Widget& w : ctx.widgets()) {
      if (w.kind == "keytip" && w.area == area) out.push_back(w.label);
    }
    return out;
  }
  // Looks through everything recorded since the last clear, whatever its parameters.
  bool ran_command(std::string_view id) const {
    for (const auto& [command, params] : ran) {
      if (command == id) return true;
    }
    return false;
  }

  // Members are built in this order. The hook writes to ran, which exists by the time the
  // constructor's body sets the hook and runs frames.
  HeadlessContext ctx;
  ui::App app;
  std::vector<std::pair<std::string, Json>> ran;
};

TEST(KeyTipMode, AltTapShowsTabBadgesAndLettersOpenTabsAndRunEntries) {
  Fixture f;
  f.tap("AltLeft");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
  // Tabs without a letter, such as File and Help, get no badge. T and Y belong to the table tabs,
  // which have no badge here.
  EXPECT_EQ(f.badges("tabs"), (std::vector<std::string>{"H", "N", "D", "L", "P", "R", "M", "S", "V"}));
  EXPECT_EQ(ui::keytips::phase(f.ctx.memory()), KeyTipPhase::Tabs);
  // Badge places are kept for the controls, not for the tabs, so there are none in this phase.
  EXPECT_FALSE(ui::keytips::rects(f.ctx.memory()));

  f.tap("N");
  EXPECT_EQ(f.app.ui.tab, "Insert");
  EXPECT_EQ(f.phase(), KeyTipPhase::Commands);
  EXPECT_TRUE(f.badges("tabs").empty());
  const std::vector<std::string> controls = f.badges("ribbon");
  // Insert has 25 entries, few enough for each to have a single letter.
  for (const std::string& tip : controls) EXPECT_EQ(tip.size(), 1u) << tip;
  for (const std::string_view tip : {"C", "B", "P", "I", "V", "Y"}) {
    EXPECT_NE(std::find(controls.begin(), controls.end(), tip), controls.end()) << tip;
  }
  EXPECT_EQ(ui::keytips::active_tab(f.ctx.memory()), "Insert");
  // One letter for each entry of the tab; the places on the next line are compared with the badges
  // drawn.
  EXPECT_EQ(ui::keytips::letters(f.ctx.memory())->size(), 25u);
  EXPECT_EQ(ui::keytips::rects(f.ctx.memory())->size(), f.badges("ribbon").size());

  // Taken before the letter is typed: the page break edits the document, which has to raise the
  // revision.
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
  // Home's list goes on to pairs from Borders (AA) onwards; none of those may show among the drawn
  // badges.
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
  // All four events fall in one frame, so the chord has to be read from their order and not from
  // the state at the frame's end, where Alt is up again.
  f.key("B", true, Modifiers{.alt = true});
  f.key("B", false, Modifiers{.alt = true});
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  f.key("AltLeft", true);
  f.frame();
  // The same chord over three frames: the press in the first must be remembered, and B in the
  // second must spoil it before the release.
  f.key("B", true, Modifiers{.alt = true});
  f.frame();
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  // Alt pressed and released frames apart with nothing between.
  f.key("AltLeft", true);
  // The number of frames Alt is held doesn't matter: with no other input between, the release
  // still counts as a tap.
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
  // The release of Alt comes a frame later, so the click must have cancelled the tap already.
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 600}, ev::Button::Primary, true, 1, {}});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 600}, ev::Button::Primary, false, 1, {}});
  f.frame();
  f.key("AltLeft", false);
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);

  // F10 counts without modifiers; with Shift it leaves the mode alone.
  f.tap("F10", Modifiers{.shift = true});
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  f.tap("F10");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
  // F10 opens and does not toggle: a second press keeps the tabs' badges, unlike a second tap of
  // Alt.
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
  // The unmatched letter must not open a tab either.
  EXPECT_EQ(f.app.ui.tab, "Home");

  f.tap("AltLeft");
  f.tap("H");
  ASSERT_EQ(f.phase(), KeyTipPhase::Commands);
  // Clears what opening the tab may have recorded, so the empty check covers the Minus key alone.
  f.ran.clear();
  f.tap("Minus");  // matches no entry: ends the mode and runs nothing
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.ran.empty());

  // A field taking the keyboard (a dialog's box, the font box) ends the mode.
  f.tap("AltLeft");
  ASSERT_EQ(f.phase(), KeyTipPhase::Tabs);
  // Set on the context by hand in place of a real field. The mode ends at the next frame without a
  // key being pressed.
  f.ctx.field_has_keyboard = true;
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.badges("tabs").empty());
  // While a field has the keyboard a tap of Alt can't start the mode, so the flag is lowered
  // before the next part.
  f.tap("AltLeft");
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  f.ctx.field_has_keyboard = false;

  // So does a click into the ribbon's font box.
  f.tap("AltLeft");
  ASSERT_EQ(f.phase(), KeyTipPhase::Tabs);
  std::optional<Widget> font;
  // The box is looked up among the drawn widgets, so the click follows it if the ribbon's layout
  // changes.
  for (const Widget& w : f.ctx.widgets()) {
    if (w.kind == "combo" && w.label == "font") font = w;
  }
  ASSERT_TRUE(font);
  const ui::toolkit::Point in_box{font->rect.left + 20, (font->rect.top + font->rect.bottom) / 2};
  // The pointer moves into the box before the button goes down, all within one frame.
  f.ctx.next_input.events.emplace_back(ev::PointerMoved{in_box});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{in_box, ev::Button::Primary, true, 1, {}});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{in_box, ev::Button::Primary, false, 1, {}});
  f.frame();
  f.frame();
  EXPECT_EQ(f.phase(), KeyTipPhase::Off);
  EXPECT_TRUE(f.badges("tabs").empty());
  // The keyboard has to leave the box here, or the next tap of Alt would be ignored as it was with
  // the flag above.
  f.tap("Escape");  // the box lets go of the keyboard
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 700}, ev::Button::Primary, true, 1, {}});
  f.ctx.next_input.events.emplace_back(ev::PointerButton{{700, 700}, ev::Button::Primary, false, 1, {}});
  f.frame();
  f.frame();

  // The typed letters never reach the page.
  const std::uint64_t revision = f.app.session.revision;
  f.tap("AltLeft");
  // A typed letter arrives as a key and as text. Q matches no tab and so ends the mode, yet the
  // text of the same frame must still not reach the document.
  f.ctx.next_input.events.emplace_back(ev::Key{"Q", true, false, {}});
  f.ctx.next_input.events.emplace_back(ev::Text{"q"});
  f.frame();
  EXPECT_EQ(f.app.session.revision, revision);

  // A tab without entries badges nothing; any key ends the mode.
  ASSERT_TRUE(f.app.run_command("ui.tab", Json{{"tab", "Zotero"}}));
  // The Tabs phase opens even on a tab with no entries, and leaves that tab in place.
  f.tap("AltLeft");
  EXPECT_EQ(f.app.ui.tab, "Zotero");
  EXPECT_EQ(f.phase(), KeyTipPhase::Tabs);
}

TEST(KeyTipMode, ColourEntriesSendTheRememberedColours) {
  Fixture f;
  // C00000 and FFF2CC are the colours the app remembers at the start. Bold, with no colour, must
  // be sent with empty parameters.
  for (const auto& [letter, command, colour] :
       std::vector<std::tuple<std::string, std::string, std::string>>{{"N", "format.color", "C00000"},
                                                                      {"Z", "para.shading", "FFF2CC"},
                                                                      {"B", "format.bold", ""}}) {
    f.ran.clear();
    f.tap("AltLeft");
    f.tap("H");
    f.tap(letter);
    ASSERT_FALSE(f.ran.empty()) << letter;
    // The last command recorded is the entry's own, as opening the tab may record one before it.
    EXPECT_EQ(f.ran.back().first, command);
    const Json expected = colour.empty() ? Json::object() : Json{{"color", colour}};
    EXPECT_EQ(f.ran.back().second, expected);
  }
  // Gives the table tab a table to work on.
  ASSERT_TRUE(f.app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  f.frame();
  // A colour unlike the starting ones shows that the value comes from this field at the moment of
  // typing.
  f.app.canvas.shading_color = "D9E2F3";
  ASSERT_TRUE(f.app.run_command("ui.tab", Json{{"tab", "Table Design"}}));
  // Goes straight to the Commands phase without Alt and a tab letter; the frame after it lets the
  // mode take in the tab before S is typed.
  f.app.ui.keytip_mode = static_cast<std::uint8_t>(KeyTipPhase::Commands);
  f.frame();
  f.ran.clear();
  f.tap("S");
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back().first, "table.shading");
  EXPECT_EQ(f.ran.back().second, (Json{{"color", "D9E2F3"}}));
}

}  // namespace
