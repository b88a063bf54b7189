// The key-tip entries of each ribbon tab, in the order their tips are handed out. Command
// entries run with empty parameters, dialog entries open the named dialog.

#include <algorithm>
#include <span>
#include <string_view>

#include "ui/ribbon/key_tips.h"

namespace ui::keytips {
namespace {

struct Row {
  bool dialog = false;
  std::string_view target;  // a command identifier, or a dialog name
  std::string_view label;
};

constexpr Row C(std::string_view command, std::string_view label) { return Row{false, command, label}; }
constexpr Row D(std::string_view dialog, std::string_view label) { return Row{true, dialog, label}; }

constexpr Row kHome[] = {
    C("edit.paste", "Paste"),
    C("edit.cut", "Cut"),
    C("edit.copy", "Copy"),
    C("edit.formatPainter", "Format Painter"),
    C("format.bold", "Bold"),
    C("format.italic", "Italic"),
    C("format.underline", "Underline"),
    C("format.strikethrough", "Strikethrough"),
    C("format.subscript", "Subscript"),
    C("format.superscript", "Superscript"),
    C("format.outline", "Text Effects and Typography"),
    C("format.highlight", "Text Highlight Color"),
    C("format.color", "Font Color"),
    C("para.bullets", "Bullets"),
    C("para.numbering", "Numbering"),
    C("para.multilevel", "Multilevel List"),
    C("para.outdent", "Decrease Indent"),
    C("para.indent", "Increase Indent"),
    C("para.sort", "Sort"),
    C("view.marks", "Show/Hide ¶"),
    C("para.alignLeft", "Align Left"),
    C("para.alignCenter", "Center"),
    C("para.alignRight", "Align Right"),
    C("para.justify", "Justify"),
    C("para.lineSpacing", "Line and Paragraph Spacing"),
    C("para.shading", "Shading"),
    C("para.borders", "Borders"),
    D("find", "Find"),
    D("replace", "Replace"),
    C("select.all", "Select"),
    C("tools.dictate", "Dictate"),
    C("review.spelling", "Editor"),
};

constexpr Row kInsert[] = {
    C("insert.coverPage", "Cover Page"),
    C("insert.blankPage", "Blank Page"),
    C("insert.pageBreak", "Page Break"),
    C("insert.table", "Table"),
    C("insert.picture", "Pictures"),
    C("insert.shape", "Shapes"),
    C("insert.icon", "Icons"),
    C("insert.smartArt", "SmartArt"),
    C("insert.chart", "Chart"),
    D("link", "Link"),
    D("bookmark", "Bookmark"),
    C("insert.crossReference", "Cross-reference"),
    C("review.newComment", "Comment"),
    C("insert.header", "Header"),
    C("insert.footer", "Footer"),
    C("insert.pageNumber", "Page Number"),
    C("insert.textBox", "Text Box"),
    C("insert.quickParts", "Quick Parts"),
    C("insert.wordArt", "WordArt"),
    C("insert.dropCap", "Drop Cap"),
    C("insert.signatureLine", "Signature Line"),
    C("insert.dateTime", "Date & Time"),
    C("insert.object", "Object"),
    C("insert.equation", "Equation"),
    C("insert.symbol", "Symbol"),
};

constexpr Row kDraw[] = {
    C("draw.select", "Select"),
    C("draw.lasso", "Lasso"),
    C("draw.eraser", "Eraser"),
    C("draw.pen", "Pen"),
    C("draw.pencil", "Pencil"),
    C("draw.highlighter", "Highlighter"),
    C("draw.inkToShape", "Ink to Shape"),
    C("draw.inkToMath", "Ink to Math"),
    C("insert.canvas", "Drawing Canvas"),
    C("draw.replay", "Ink Replay"),
};

constexpr Row kDesign[] = {
    C("design.theme", "Themes"),
    C("design.themeColors", "Theme Colors"),
    C("design.themeFonts", "Theme Fonts"),
    C("design.paragraphSpacing", "Paragraph Spacing"),
    C("design.effects", "Effects"),
    C("design.setDefault", "Set as Default"),
    C("design.watermark", "Watermark"),
    C("design.pageColor", "Page Color"),
    C("design.pageBorders", "Page Borders"),
};

constexpr Row kLayout[] = {
    C("layout.margins", "Margins"),
    C("layout.orientation", "Orientation"),
    C("layout.size", "Size"),
    C("layout.columns", "Columns"),
    C("layout.break", "Breaks"),
    C("layout.lineNumbers", "Line Numbers"),
    C("layout.hyphenation", "Hyphenation"),
    C("arrange.position", "Position"),
    C("arrange.wrap", "Wrap Text"),
    C("arrange.bringForward", "Bring Forward"),
    C("arrange.sendBackward", "Send Backward"),
    C("arrange.selectionPane", "Selection Pane"),
    C("arrange.align", "Align"),
    C("arrange.group", "Group"),
    C("arrange.rotate", "Rotate"),
};

constexpr Row kReferences[] = {
    C("references.toc", "Table of Contents"),
    C("references.addText", "Add Text"),
    C("references.updateToc", "Update Table"),
    C("references.footnote", "Insert Footnote"),
    C("references.endnote", "Insert Endnote"),
    C("references.nextFootnote", "Next Footnote"),
    C("references.notes", "Show Notes"),
    C("references.researcher", "Researcher"),
    C("references.citation", "Insert Citation"),
    C("references.sources", "Manage Sources"),
    C("references.citationStyle", "Citation Style"),
    C("references.bibliography", "Bibliography"),
    C("references.caption", "Insert Caption"),
    C("references.tableOfFigures", "Insert Table of Figures"),
    C("references.updateFigures", "Update Table"),
    C("insert.crossReference", "Cross-reference"),
    C("references.markEntry", "Mark Entry"),
    C("references.index", "Insert Index"),
    C("references.updateIndex", "Update Index"),
    C("references.markCitation", "Mark Citation"),
    C("references.tableOfAuthorities", "Insert Table of Authorities"),
};

constexpr Row kMailings[] = {
    C("mailings.envelopes", "Envelopes"),
    C("mailings.labels", "Labels"),
    C("mailings.start", "Start Mail Merge"),
    C("mailings.recipients", "Select Recipients"),
    C("mailings.editRecipients", "Edit Recipient List"),
    C("mailings.highlightFields", "Highlight Merge Fields"),
    C("mailings.addressBlock", "Address Block"),
    C("mailings.greetingLine", "Greeting Line"),
    C("mailings.insertField", "Insert Merge Field"),
    C("mailings.rules", "Rules"),
    C("mailings.matchFields", "Match Fields"),
    C("mailings.preview", "Preview Results"),
    C("mailings.previous", "Previous Record"),
    C("mailings.next", "Next Record"),
    C("mailings.findRecipient", "Find Recipient"),
    C("mailings.checkErrors", "Check for Errors"),
    C("mailings.finish", "Finish & Merge"),
};

constexpr Row kReview[] = {
    C("review.spelling", "Spelling & Grammar"),
    C("review.thesaurus", "Thesaurus"),
    D("wordCount", "Word Count"),
    C("review.readAloud", "Read Aloud"),
    C("file.accessibility", "Check Accessibility"),
    C("review.translate", "Translate"),
    C("review.language", "Language"),
    C("review.newComment", "New Comment"),
    C("review.deleteComment", "Delete"),
    C("review.previousComment", "Previous"),
    C("review.nextComment", "Next"),
    C("view.commentsPane", "Show Comments"),
    C("review.trackChanges", "Track Changes"),
    C("review.markup", "Display for Review"),
    C("review.changes", "Reviewing Pane"),
    C("review.accept", "Accept"),
    C("review.reject", "Reject"),
    C("review.previousChange", "Previous"),
    C("review.nextChange", "Next"),
    C("review.compare", "Compare"),
    C("review.blockAuthors", "Block Authors"),
    C("review.restrict", "Restrict Editing"),
    C("review.hideInk", "Hide Ink"),
};

constexpr Row kView[] = {
    C("view.readMode", "Read Mode"),
    C("view.printLayout", "Print Layout"),
    C("view.webLayout", "Web Layout"),
    C("view.outline", "Outline"),
    C("view.draft", "Draft"),
    C("view.focus", "Focus"),
    C("view.immersive", "Immersive Reader"),
    C("view.vertical", "Vertical"),
    C("view.sideToSide", "Side to Side"),
    D("zoom", "Zoom"),
    C("view.zoom100", "100%"),
    C("view.onePage", "One Page"),
    C("view.multiplePages", "Multiple Pages"),
    C("view.pageWidth", "Page Width"),
    C("view.darkMode", "Switch Modes"),
    C("view.newWindow", "New Window"),
    C("view.arrangeAll", "Arrange All"),
    C("view.split", "Split"),
    C("tools.macros", "Macros"),
};

constexpr Row kHelp[] = {
    D("about", "Help"),
    D("commands", "Commands"),
};

constexpr Row kTableDesign[] = {
    C("table.shading", "Shading"),
    C("table.borders", "Borders"),
    C("table.borderPainter", "Border Painter"),
};

constexpr Row kTableLayout[] = {
    C("table.selectCell", "Select"),
    C("table.viewGridlines", "View Gridlines"),
    C("table.properties", "Properties"),
    C("table.draw", "Draw Table"),
    C("table.eraser", "Eraser"),
    C("table.deleteCells", "Delete"),
    C("table.insertRowAbove", "Insert Above"),
    C("table.insertRowBelow", "Insert Below"),
    C("table.insertColumnLeft", "Insert Left"),
    C("table.insertColumnRight", "Insert Right"),
    C("table.merge", "Merge Cells"),
    C("table.split", "Split Cells"),
    C("table.splitTable", "Split Table"),
    C("table.autofit", "AutoFit"),
    C("table.distributeRows", "Distribute Rows"),
    C("table.distributeColumns", "Distribute Columns"),
    C("table.sort", "Sort"),
    C("table.repeatHeader", "Repeat Header Rows"),
    C("table.toText", "Convert to Text"),
    C("table.formula", "Formula"),
};

struct TabTable {
  std::string_view tab;
  std::span<const Row> rows;
};

constexpr TabTable kTables[] = {
    {"Home", kHome},
    {"Insert", kInsert},
    {"Draw", kDraw},
    {"Design", kDesign},
    {"Layout", kLayout},
    {"References", kReferences},
    {"Mailings", kMailings},
    {"Review", kReview},
    {"View", kView},
    {"Help", kHelp},
    {"Table Design", kTableDesign},
    {"Table Layout", kTableLayout},
};

struct TabTip {
  std::string_view tab;
  std::string_view tip;
};

// The tabs' own tips; "File" and "Help" have an empty one, the rest none. The two table tabs
// are typeable while the caret is in a table.
constexpr TabTip kTabTips[] = {{"Home", "H"},       {"Insert", "N"},   {"Draw", "D"},
                               {"Design", "L"},     {"Layout", "P"},   {"References", "R"},
                               {"Mailings", "M"},   {"Review", "S"},   {"View", "V"},
                               {"File", ""},        {"Help", ""},      {"Table Design", "T"},
                               {"Table Layout", "Y"}};

}  // namespace

std::vector<KeyTipEntry> tab_entries(std::string_view tab) {
  std::vector<KeyTipEntry> entries;
  const auto table = std::find_if(std::begin(kTables), std::end(kTables), [&](const TabTable& t) { return t.tab == tab; });
  if (table == std::end(kTables)) return entries;
  entries.reserve(table->rows.size());
  for (const Row& row : table->rows) {
    KeyTipAction action = row.dialog ? KeyTipAction{KeyTipDialog{std::string(row.target)}}
                                     : KeyTipAction{KeyTipCommand{std::string(row.target), base::Json::object()}};
    entries.push_back(KeyTipEntry{std::move(action), std::string(row.label)});
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> tab_targets(std::string_view tab) {
  return entry_targets(tab_entries(tab));
}

std::string_view tab_letter(std::string_view tab) {
  for (const TabTip& row : kTabTips) {
    if (row.tab == tab) return row.tip;
  }
  return {};
}

}  // namespace ui::keytips
