/*
 * Holds the ribbon's contents as compile-time tables and answers two lookups by tab name. An item
 * table lists a tab's controls and a group table lists its captions and launcher commands; kTabs
 * joins the two under the tab's name. The only link from a control to its group is the caption
 * text, so the two spellings must match exactly, "Header & Footer" with its ampersand included.
 * Callers fetch the groups with tab_row and the controls with tab_items, and pair them by caption.
 * Nothing here changes at run time, so there is no set-up step and no order of calls to keep.
 */
#include <string_view>

#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"

namespace ui::ribbon {
namespace {

using K = ItemKind;
using R = ItemRule;

// Each table lists its tab's groups in row order and each group's controls in drawing order.
// Columns: group, column, kind, icon, label, hover, command (a body's name), parameters, rule,
// menu. A control in `tip` or `tip_hover` has a key tip, its letters taken from its label or
// its hover label; one in `repeated` shows a command that lives in another group.

constexpr Item tip(Item item) {
  // The parameter is a copy, so the flag lands on the row being built and the changed row is
  // handed back. That works inside a constant initializer, which lets the tables be built entirely
  // at compile time.
  item.tip = KeyTip::Label;
  return item;
}
// For rows whose hover label makes the better source of letters: the format painter shows "Format"
// but takes its letters from "Format Painter".
constexpr Item tip_hover(Item item) {
  // This writes the same field as tip, so a row takes one wrapper or the other; if they were
  // nested, the outer one would win.
  item.tip = KeyTip::Hover;
  return item;
}
// Marks the second showing of a command. Cross-reference, for example, is plain in the Insert
// tab's Links group and repeated in the References tab's Captions group.
constexpr Item repeated(Item item) {
  // A separate field from the key tip, so repeated(tip(...)) keeps both settings and the nesting
  // order makes no difference.
  item.repeat = true;
  return item;
}

// Find and Replace both run "ui.dialog" and differ only in their parameters, so a command name
// alone does not identify a control. The alias R does not disturb the raw strings, because R
// directly before a quote is read as the raw string prefix. Clipboard is also drawn by
// clipboard_group, with the same icons, labels and commands, so change both together. For Cut and
// Copy it reads whether the command is enabled before drawing the button, since drawing runs the
// command, and then copies the session's text out only if that text is not empty.
constexpr Item kHome[] = {
    tip({"Clipboard", 0, K::LargeDropdown, "paste", "Paste", "", "edit.paste", "", R::WithShortcut, "Paste"}),
    tip({"Clipboard", 1, K::SmallButton, "cut", "Cut", "", "edit.cut", "", R::ToClipboard}),
    tip({"Clipboard", 1, K::SmallButton, "copy", "Copy", "", "edit.copy", "", R::ToClipboard}),
    tip_hover({"Clipboard", 1, K::SmallButton, "painter", "Format", "Format Painter", "edit.formatPainter", "",
               R::FormatPainter}),
    {"Font", 0, K::Body, "", "", "", "font"},
    {"Paragraph", 0, K::Body, "", "", "", "paragraph"},
    {"Styles", 0, K::Body, "", "", "", "styles"},
    tip({"Editing", 1, K::SmallDropdown, "find", "Find", "", "ui.dialog", R"({"name": "find"})"}),
    tip({"Editing", 1, K::SmallButton, "replace", "Replace", "", "ui.dialog", R"({"name": "replace"})"}),
    tip({"Editing", 1, K::SmallDropdown, "select", "Select", "", "select.all"}),
    tip({"Voice", 0, K::LargeButton, "dictate", "Dictate", "", "tools.dictate"}),
    repeated(tip({"Editor", 0, K::LargeButton, "editor", "Editor", "", "review.spelling"})),
};

// In this table column 0 holds the large controls and the equation body, and small controls start
// at column 1. A group made only of small controls, such as Pages or Links, therefore has no
// column 0 at all. The last three Text rows leave the label empty and carry their name in the
// hover column. "Page\nNumber" breaks its label over two lines, so its hover label repeats the
// name on one.
constexpr Item kInsert[] = {
    tip({"Pages", 1, K::SmallDropdown, "coverPage", "Cover Page", "", "insert.coverPage"}),
    tip({"Pages", 1, K::SmallButton, "blankPage", "Blank Page", "", "insert.blankPage"}),
    tip({"Pages", 1, K::SmallButton, "pageBreak", "Page Break", "", "insert.pageBreak"}),
    tip({"Tables", 0, K::LargeDropdown, "table", "Table", "Add a Table", "insert.table", "", R::None, "Table"}),
    tip({"Illustrations", 0, K::LargeButton, "picture", "Pictures", "", "insert.picture"}),
    tip({"Illustrations", 0, K::LargeDropdown, "shapes", "Shapes", "", "insert.shape"}),
    tip({"Illustrations", 1, K::SmallButton, "icons", "Icons", "", "insert.icon"}),
    tip({"Illustrations", 1, K::SmallButton, "smartArt", "SmartArt", "", "insert.smartArt"}),
    tip({"Illustrations", 1, K::SmallButton, "chart", "Chart", "", "insert.chart"}),
    tip({"Links", 1, K::SmallButton, "link", "Link", "", "ui.dialog", R"({"name": "link"})"}),
    tip({"Links", 1, K::SmallButton, "bookmark", "Bookmark", "", "ui.dialog", R"({"name": "bookmark"})"}),
    tip({"Links", 1, K::SmallButton, "crossRef", "Cross-reference", "", "insert.crossReference"}),
    repeated(tip({"Comments", 0, K::LargeButton, "newComment", "Comment", "", "review.newComment"})),
    tip({"Header & Footer", 0, K::LargeDropdown, "header", "Header", "", "insert.header"}),
    tip({"Header & Footer", 0, K::LargeDropdown, "footer", "Footer", "", "insert.footer"}),
    tip({"Header & Footer", 0, K::LargeDropdown, "pageNumber", "Page\nNumber", "Page Number", "insert.pageNumber"}),
    tip({"Text", 0, K::LargeButton, "textBox", "Text\nBox", "", "insert.textBox"}),
    tip({"Text", 1, K::SmallDropdown, "quickParts", "Quick Parts", "", "insert.quickParts"}),
    tip({"Text", 1, K::SmallButton, "wordArt", "WordArt", "", "insert.wordArt"}),
    tip({"Text", 1, K::SmallButton, "dropCap", "Drop Cap", "", "insert.dropCap"}),
    tip({"Text", 2, K::SmallButton, "signature", "", "Signature Line", "insert.signatureLine"}),
    tip({"Text", 2, K::SmallButton, "dateTime", "", "Date & Time", "insert.dateTime"}),
    tip({"Text", 2, K::SmallButton, "object", "", "Object", "insert.object"}),
    {"Symbols", 0, K::Body, "", "", "", "insertEquation"},
    tip({"Symbols", 0, K::LargeDropdown, "symbol", "Symbol", "", "insert.symbol"}),
};

// Pen and the color split button both run "draw.pen"; their rules, InkPen and PenKind, tell them
// apart, so do not look a row up by command here. Thickness has an empty command, which means code
// reading this column must accept a row that names none. The caption "Insert" is a group of this
// tab and has nothing to do with the Insert tab's row in kTabs.
constexpr Item kDraw[] = {
    tip({"Drawing Tools", 0, K::LargeButton, "select", "Select", "", "draw.select", "", R::InkSelect}),
    tip({"Drawing Tools", 0, K::LargeButton, "lasso", "Lasso", "", "draw.lasso"}),
    tip({"Drawing Tools", 0, K::LargeButton, "eraser", "Eraser", "", "draw.eraser", "", R::InkEraser}),
    tip({"Drawing Tools", 0, K::LargeButton, "pen", "Pen", "", "draw.pen", "", R::InkPen}),
    tip({"Drawing Tools", 0, K::LargeButton, "pencil", "Pencil", "", "draw.pencil", "", R::InkPencil}),
    tip({"Drawing Tools", 0, K::LargeButton, "highlight", "Highlighter", "", "draw.highlighter", "",
         R::InkHighlighter}),
    {"Drawing Tools", 1, K::Split, "fontcolor", "", "Color", "draw.pen", "", R::PenKind, "Pen Color"},
    {"Drawing Tools", 1, K::SmallDropdown, "thickness", "", "Thickness", ""},
    tip({"Convert", 0, K::LargeButton, "inkToShape", "Ink to\nShape", "", "draw.inkToShape"}),
    tip({"Convert", 0, K::LargeButton, "inkToMath", "Ink to\nMath", "", "draw.inkToMath"}),
    tip({"Insert", 0, K::LargeButton, "canvas", "Drawing\nCanvas", "", "insert.canvas"}),
    tip({"Replay", 0, K::LargeButton, "replay", "Ink\nReplay", "", "draw.replay"}),
};

// Colors and Fonts take their key tip letters from "Theme Colors" and "Theme Fonts", so editing
// those hover labels can change the keys as well as the hover text. The body "styleSets" fills
// column 0 of its group, with the small controls in columns 1 and 2 after it.
constexpr Item kDesign[] = {
    tip({"Themes", 0, K::LargeDropdown, "themes", "Themes", "", "design.theme"}),
    {"Document Formatting", 0, K::Body, "", "", "", "styleSets"},
    tip_hover({"Document Formatting", 1, K::SmallDropdown, "colors", "Colors", "Theme Colors", "design.themeColors"}),
    tip_hover({"Document Formatting", 1, K::SmallDropdown, "fonts", "Fonts", "Theme Fonts", "design.themeFonts"}),
    tip({"Document Formatting", 2, K::SmallDropdown, "paraSpacing", "Paragraph Spacing", "",
         "design.paragraphSpacing"}),
    tip({"Document Formatting", 2, K::SmallButton, "effectsDesign", "Effects", "", "design.effects"}),
    tip({"Document Formatting", 2, K::SmallButton, "setDefault", "Set as Default", "", "design.setDefault"}),
    tip({"Page Background", 0, K::LargeDropdown, "watermark", "Watermark", "", "design.watermark"}),
    tip({"Page Background", 0, K::LargeDropdown, "pageColor", "Page\nColor", "Page Color", "design.pageColor"}),
    tip({"Page Background", 0, K::LargeButton, "pageBorders", "Page\nBorders", "", "design.pageBorders"}),
};

// Position, Wrap Text and Align have their main rows here; the Picture Format and Shape Format
// tables repeat them, so a renamed command must be changed in all three. The Paragraph group draws
// the body "layoutParagraph", while the Home group of the same caption draws "paragraph": a
// caption identifies a group only together with its tab.
constexpr Item kLayout[] = {
    tip({"Page Setup", 0, K::LargeDropdown, "margins", "Margins", "", "layout.margins"}),
    tip({"Page Setup", 0, K::LargeDropdown, "orientation", "Orientation", "", "layout.orientation"}),
    tip({"Page Setup", 0, K::LargeDropdown, "size", "Size", "", "layout.size"}),
    tip({"Page Setup", 0, K::LargeDropdown, "columns", "Columns", "", "layout.columns"}),
    tip({"Page Setup", 1, K::SmallDropdown, "breaks", "Breaks", "", "layout.break"}),
    tip({"Page Setup", 1, K::SmallDropdown, "lineNumbers", "Line Numbers", "", "layout.lineNumbers"}),
    tip({"Page Setup", 1, K::SmallDropdown, "hyphenation", "Hyphenation", "", "layout.hyphenation"}),
    {"Paragraph", 0, K::Body, "", "", "", "layoutParagraph"},
    tip({"Arrange", 0, K::LargeButton, "position", "Position", "", "arrange.position"}),
    tip({"Arrange", 0, K::LargeButton, "wrapText", "Wrap\nText", "", "arrange.wrap"}),
    tip({"Arrange", 1, K::SmallButton, "bringForward", "Bring Forward", "", "arrange.bringForward"}),
    tip({"Arrange", 1, K::SmallButton, "sendBackward", "Send Backward", "", "arrange.sendBackward"}),
    tip({"Arrange", 1, K::SmallButton, "selectionPane", "Selection Pane", "", "arrange.selectionPane"}),
    tip({"Arrange", 2, K::SmallButton, "align", "", "Align", "arrange.align"}),
    tip({"Arrange", 2, K::SmallDropdown, "group", "", "Group", "arrange.group"}),
    tip({"Arrange", 2, K::SmallDropdown, "rotate", "", "Rotate", "arrange.rotate"}),
};

// Two rows are labelled "Update Table": the one under Table of Contents runs
// "references.updateToc", the one under Captions runs "references.updateFigures" and has a longer
// hover label to tell it apart. The citation style row has a {style} placeholder in its label, so
// its key tip comes from the fixed hover text "Citation Style" instead. Icons are not unique
// either, as "update" serves both Captions and Index.
constexpr Item kReferences[] = {
    tip({"Table of Contents", 0, K::LargeDropdown, "toc", "Table of\nContents", "Table of Contents", "references.toc"}),
    tip({"Table of Contents", 1, K::SmallDropdown, "addText", "Add Text", "", "references.addText"}),
    tip({"Table of Contents", 1, K::SmallButton, "updateTable", "Update Table", "", "references.updateToc"}),
    tip({"Footnotes", 0, K::LargeButton, "footnote", "Insert\nFootnote", "", "references.footnote"}),
    tip({"Footnotes", 1, K::SmallButton, "endnote", "Insert Endnote", "", "references.endnote"}),
    tip({"Footnotes", 1, K::SmallButton, "nextFootnote", "Next Footnote", "", "references.nextFootnote"}),
    tip({"Footnotes", 1, K::SmallButton, "showNotes", "Show Notes", "", "references.notes"}),
    tip({"Research", 0, K::LargeButton, "researcher", "Researcher", "", "references.researcher"}),
    tip({"Citations & Bibliography", 0, K::LargeButton, "citation", "Insert\nCitation", "", "references.citation"}),
    tip({"Citations & Bibliography", 1, K::SmallButton, "sources", "Manage Sources", "", "references.sources"}),
    tip_hover({"Citations & Bibliography", 1, K::SmallDropdown, "styles", "Style: {style}", "Citation Style",
               "references.citationStyle", "", R::CitationStyle}),
    tip({"Citations & Bibliography", 1, K::SmallButton, "bibliography", "Bibliography", "", "references.bibliography"}),
    tip({"Captions", 0, K::LargeButton, "caption", "Insert\nCaption", "", "references.caption"}),
    tip({"Captions", 1, K::SmallButton, "tableOfFigures", "Insert Table of Figures", "", "references.tableOfFigures"}),
    tip({"Captions", 1, K::SmallButton, "update", "Update Table", "Update Table of Figures",
         "references.updateFigures"}),
    repeated(tip({"Captions", 1, K::SmallButton, "crossRef", "Cross-reference", "", "insert.crossReference"})),
    tip({"Index", 0, K::LargeButton, "markEntry", "Mark\nEntry", "", "references.markEntry"}),
    tip({"Index", 1, K::SmallButton, "index", "Insert Index", "", "references.index"}),
    tip({"Index", 1, K::SmallButton, "update", "Update Index", "", "references.updateIndex"}),
    tip({"Table of Authorities", 0, K::LargeButton, "markCitation", "Mark\nCitation", "", "references.markCitation"}),
    tip({"Table of Authorities", 0, K::SmallButton, "tableOfAuthorities", "", "Insert Table of Authorities",
         "references.tableOfAuthorities"}),
};

// In Preview Results the body "recordNavigation" shares column 1 with two small buttons. It stands
// before them because table order is drawing order, so moving its row would change where it is
// drawn. Rows whose label has a line break and whose hover column is filled, such as
// "Select\nRecipients", need both texts edited when the name changes.
constexpr Item kMailings[] = {
    tip({"Create", 0, K::LargeButton, "envelope", "Envelopes", "", "mailings.envelopes"}),
    tip({"Create", 0, K::LargeButton, "labels", "Labels", "", "mailings.labels"}),
    tip({"Start Mail Merge", 0, K::LargeDropdown, "mailMerge", "Start Mail\nMerge", "Start Mail Merge",
         "mailings.start"}),
    tip({"Start Mail Merge", 0, K::LargeDropdown, "recipients", "Select\nRecipients", "Select Recipients",
         "mailings.recipients"}),
    tip({"Start Mail Merge", 0, K::LargeButton, "editRecipients", "Edit\nRecipient List", "",
         "mailings.editRecipients"}),
    tip({"Write & Insert Fields", 0, K::LargeButton, "highlightFields", "Highlight\nMerge Fields", "",
         "mailings.highlightFields"}),
    tip({"Write & Insert Fields", 0, K::LargeButton, "addressBlock", "Address\nBlock", "", "mailings.addressBlock"}),
    tip({"Write & Insert Fields", 0, K::LargeButton, "greetingLine", "Greeting\nLine", "", "mailings.greetingLine"}),
    tip({"Write & Insert Fields", 0, K::LargeButton, "mergeField", "Insert Merge\nField", "", "mailings.insertField"}),
    tip({"Write & Insert Fields", 1, K::SmallDropdown, "rules", "Rules", "", "mailings.rules"}),
    tip({"Write & Insert Fields", 1, K::SmallButton, "matchFields", "Match Fields", "", "mailings.matchFields"}),
    tip({"Preview Results", 0, K::LargeButton, "preview", "Preview\nResults", "", "mailings.preview"}),
    {"Preview Results", 1, K::Body, "", "", "", "recordNavigation"},
    tip({"Preview Results", 1, K::SmallButton, "find", "Find Recipient", "", "mailings.findRecipient"}),
    tip({"Preview Results", 1, K::SmallButton, "checkErrors", "Check for Errors", "", "mailings.checkErrors"}),
    tip({"Finish", 0, K::LargeButton, "finish", "Finish &\nMerge", "", "mailings.finish"}),
};

// The Comments rows use columns 0, 1, 1, 1 and then 0 again for Show Comments, so code walking the
// table cannot assume that columns rise within a group. Previous and Next occur under both
// Comments and Changes, and only the hover labels and commands separate them. New Comment and the
// spelling command have their main rows here and are repeated on Insert and Home. A command's
// prefix need not match its tab: Show Comments runs "view.commentsPane" and the accessibility
// check runs "file.accessibility".
constexpr Item kReview[] = {
    tip({"Proofing", 0, K::LargeButton, "spelling", "Spelling &\nGrammar", "", "review.spelling"}),
    tip({"Proofing", 1, K::SmallButton, "thesaurus", "Thesaurus", "", "review.thesaurus"}),
    tip({"Proofing", 1, K::SmallButton, "wordCount", "Word Count", "", "ui.dialog", R"({"name": "wordCount"})"}),
    tip({"Speech", 0, K::LargeButton, "readAloud", "Read\nAloud", "", "review.readAloud"}),
    tip({"Accessibility", 0, K::LargeButton, "accessibility", "Check\nAccessibility", "", "file.accessibility"}),
    tip({"Language", 0, K::LargeButton, "translate", "Translate", "", "review.translate"}),
    tip({"Language", 0, K::LargeButton, "language", "Language", "", "review.language"}),
    tip({"Comments", 0, K::LargeButton, "newComment", "New\nComment", "", "review.newComment"}),
    tip({"Comments", 1, K::SmallButton, "deleteComment", "Delete", "Delete Comment", "review.deleteComment"}),
    tip({"Comments", 1, K::SmallButton, "prevComment", "Previous", "Previous Comment", "review.previousComment"}),
    tip({"Comments", 1, K::SmallButton, "nextComment", "Next", "Next Comment", "review.nextComment"}),
    tip({"Comments", 0, K::LargeButton, "showComments", "Show\nComments", "", "view.commentsPane", "",
         R::ShowComments}),
    tip({"Tracking", 0, K::LargeButton, "trackChanges", "Track\nChanges", "", "review.trackChanges", "",
         R::TrackChanges}),
    tip_hover({"Tracking", 1, K::SmallDropdown, "markup", "All Markup", "Display for Review", "review.markup", "",
               R::Markup}),
    tip({"Tracking", 1, K::SmallButton, "reviewingPane", "Reviewing Pane", "", "review.changes"}),
    tip({"Changes", 0, K::LargeDropdown, "accept", "Accept", "", "review.accept"}),
    tip({"Changes", 0, K::LargeDropdown, "reject", "Reject", "", "review.reject"}),
    tip({"Changes", 1, K::SmallButton, "prevChange", "Previous", "Previous Change", "review.previousChange"}),
    tip({"Changes", 1, K::SmallButton, "nextChange", "Next", "Next Change", "review.nextChange"}),
    tip({"Compare", 0, K::LargeButton, "compare", "Compare", "", "review.compare"}),
    tip({"Protect", 0, K::LargeButton, "blockAuthors", "Block\nAuthors", "", "review.blockAuthors"}),
    tip({"Protect", 0, K::LargeButton, "restrict", "Restrict\nEditing", "", "review.restrict"}),
    tip({"Ink", 0, K::LargeButton, "hideInk", "Hide\nInk", "", "review.hideInk", "", R::HideInk}),
};

// The three check boxes have a label but no icon, and each has a rule of its own. They have no key
// tip, and neither do Zoom In, Zoom Out and Interface Theme. Interface Theme also names no
// command. The zoom dialog is reached through "ui.dialog" with a parameter, while the fixed zoom
// choices are commands of their own.
constexpr Item kView[] = {
    tip({"Views", 0, K::LargeButton, "readMode", "Read\nMode", "", "view.readMode"}),
    tip({"Views", 0, K::LargeButton, "printLayout", "Print\nLayout", "", "view.printLayout"}),
    tip({"Views", 0, K::LargeButton, "webLayout", "Web\nLayout", "", "view.webLayout"}),
    tip({"Views", 1, K::SmallButton, "outline", "Outline", "", "view.outline"}),
    tip({"Views", 1, K::SmallButton, "draft", "Draft", "", "view.draft"}),
    tip({"Immersive", 0, K::LargeButton, "focus", "Focus", "", "view.focus"}),
    tip({"Immersive", 0, K::LargeButton, "immersive", "Immersive\nReader", "", "view.immersive"}),
    tip({"Page Movement", 0, K::LargeButton, "vertical", "Vertical", "", "view.vertical"}),
    tip({"Page Movement", 0, K::LargeButton, "sideToSide", "Side\nto Side", "", "view.sideToSide"}),
    {"Show", 1, K::Check, "", "Ruler", "", "view.ruler", "", R::Ruler},
    {"Show", 1, K::Check, "", "Gridlines", "", "view.gridlines", "", R::Gridlines},
    {"Show", 1, K::Check, "", "Navigation Pane", "", "view.navigationPane", "", R::NavPane},
    tip({"Zoom", 0, K::LargeButton, "zoom", "Zoom", "", "ui.dialog", R"({"name": "zoom"})"}),
    tip({"Zoom", 0, K::LargeButton, "zoom100", "100%", "", "view.zoom100"}),
    {"Zoom", 1, K::SmallButton, "zoomIn", "Zoom In", "", "view.zoomIn"},
    {"Zoom", 1, K::SmallButton, "zoomOut", "Zoom Out", "", "view.zoomOut"},
    tip({"Zoom", 2, K::SmallButton, "onePage", "One Page", "", "view.onePage", "", R::FitOnePage}),
    tip({"Zoom", 2, K::SmallButton, "multiplePages", "Multiple Pages", "", "view.multiplePages", "", R::MultiPage}),
    tip({"Zoom", 2, K::SmallButton, "pageWidth", "Page Width", "", "view.pageWidth", "", R::FitPageWidth}),
    tip({"Dark Mode", 0, K::LargeButton, "darkMode", "Switch\nModes", "", "view.darkMode"}),
    {"Dark Mode", 0, K::LargeDropdown, "interfaceTheme", "Interface\nTheme", "Interface Theme", ""},
    tip({"Window", 0, K::LargeButton, "newWindow", "New\nWindow", "", "view.newWindow"}),
    tip({"Window", 0, K::LargeButton, "arrangeAll", "Arrange\nAll", "", "view.arrangeAll"}),
    tip({"Window", 0, K::LargeButton, "split", "Split", "", "view.split"}),
    tip({"Macros", 0, K::LargeButton, "macros", "Macros", "", "tools.macros"}),
};

// No row here has a key tip. Six of the seven commands start with "ui.zotero."; Move Past Citation
// is the exception and runs "caret.pastCitation".
constexpr Item kZotero[] = {
    {"Citations", 0, K::LargeButton, "citation", "Add/Edit\nCitation", "", "ui.zotero.addEditCitation"},
    {"Citations", 0, K::LargeButton, "addNote", "Add\nNote", "", "ui.zotero.addNote"},
    {"Citations", 0, K::LargeButton, "pastCitation", "Move Past\nCitation", "", "caret.pastCitation"},
    {"Bibliography", 0, K::LargeButton, "bibliography", "Add/Edit\nBibliography", "", "ui.zotero.addEditBibliography"},
    {"Document", 0, K::LargeButton, "update", "Refresh", "", "ui.zotero.refresh"},
    {"Document", 0, K::LargeButton, "docPrefs", "Document\nPreferences", "", "ui.zotero.setDocPrefs"},
    {"Document", 0, K::LargeButton, "unlinkCitations", "Unlink\nCitations", "", "ui.zotero.removeCodes"},
};

// Both buttons run "ui.dialog", so the name in the parameters, "about" or "commands", is all that
// decides which dialog is asked for.
constexpr Item kHelp[] = {
    tip({"Help", 0, K::LargeButton, "help", "Help", "", "ui.dialog", R"({"name": "about"})"}),
    tip({"Agents", 0, K::LargeButton, "macros", "Commands", "", "ui.dialog", R"({"name": "commands"})"}),
};

// Columns are filled by position, so the Borders row spells out empty parameters and R::None just
// to reach the menu column. Dropping either would put "Table Borders" in the wrong place. Shading
// is a split control and has both a command, "table.shading", and a menu, "Table Shading".
constexpr Item kTableDesign[] = {
    {"Table Style Options", 0, K::Body, "", "", "", "tableLook"},
    {"Table Styles", 0, K::Body, "", "", "", "tableStyles"},
    {"Table Styles", 1, K::SmallDropdown, "styles", "Styles", "Table Styles", ""},
    tip({"Table Styles", 1, K::Split, "shading", "", "Shading", "table.shading", "", R::ShadingColour,
         "Table Shading"}),
    tip({"Borders", 0, K::LargeDropdown, "borders", "Borders", "", "table.borders", "", R::None, "Table Borders"}),
    tip({"Borders", 0, K::LargeButton, "borderPainter", "Border\nPainter", "", "table.borderPainter"}),
};

// Cell Size is also drawn by cell_size_group, which repeats the icons, labels and commands of the
// AutoFit and distribute rows, so keep the two in step. That function places things from left to
// right: if AutoFit ends at x 100, the fields start at 104 and the distribute buttons at 104 + 48
// + 1 + 72 + 6 = 231, the second button 22 below the first.
constexpr Item kTableLayout[] = {
    tip({"Table", 1, K::SmallDropdown, "selectTable", "Select", "", "table.selectCell", "", R::None, "Table Select"}),
    tip({"Table", 1, K::SmallButton, "gridlines", "View Gridlines", "", "table.viewGridlines", "", R::TableGridlines}),
    tip({"Table", 1, K::SmallButton, "properties", "Properties", "Table Properties", "table.properties"}),
    repeated(tip({"Draw", 0, K::LargeButton, "drawTable", "Draw\nTable", "", "table.draw", "", R::TablePenDraw})),
    tip({"Draw", 0, K::LargeButton, "eraser", "Eraser", "", "table.eraser", "", R::TablePenErase}),
    tip({"Rows & Columns", 0, K::LargeDropdown, "deleteTable", "Delete", "", "table.deleteCells"}),
    tip({"Rows & Columns", 0, K::LargeButton, "insertAbove", "Insert\nAbove", "", "table.insertRowAbove"}),
    tip({"Rows & Columns", 1, K::SmallButton, "insertBelow", "Insert Below", "", "table.insertRowBelow"}),
    tip({"Rows & Columns", 1, K::SmallButton, "insertLeft", "Insert Left", "", "table.insertColumnLeft"}),
    tip({"Rows & Columns", 1, K::SmallButton, "insertRight", "Insert Right", "", "table.insertColumnRight"}),
    tip({"Merge", 1, K::SmallButton, "merge", "Merge Cells", "", "table.merge"}),
    tip({"Merge", 1, K::SmallButton, "splitCells", "Split Cells", "", "table.split"}),
    tip({"Merge", 1, K::SmallButton, "splitTable", "Split Table", "", "table.splitTable"}),
    tip({"Cell Size", 0, K::LargeDropdown, "autofit", "AutoFit", "", "table.autofit"}),
    {"Cell Size", 0, K::Body, "", "", "", "cellSize"},
    tip({"Cell Size", 1, K::SmallButton, "distributeRows", "Distribute Rows", "", "table.distributeRows"}),
    tip({"Cell Size", 1, K::SmallButton, "distributeCols", "Distribute Columns", "", "table.distributeColumns"}),
    {"Alignment", 0, K::Body, "", "", "", "cellAlign"},
    {"Alignment", 0, K::LargeButton, "textDirection", "Text\nDirection", "", "table.textDirection"},
    {"Alignment", 0, K::LargeButton, "cellMargins", "Cell\nMargins", "", "table.cellMargins"},
    tip({"Data", 0, K::LargeButton, "sort", "Sort", "", "table.sort"}),
    tip({"Data", 1, K::SmallButton, "repeatHeader", "Repeat Header Rows", "", "table.repeatHeader"}),
    tip({"Data", 1, K::SmallButton, "toText", "Convert to Text", "", "table.toText"}),
    tip({"Data", 1, K::SmallButton, "formula", "Formula", "", "table.formula"}),
};

// Many rows share the icon "picture", so the label is what tells them apart. The Size body has its
// counterpart in picture_size_group, which reads the first selected object: with nothing selected,
// or an object that is not an image, width and height stay 0 and the crop keeps its default. The
// crop row goes 18 + 2 = 20 below the size row, so a group at y 100 has its crop fields at 120,
// and the group's width is the wider of the two rows.
constexpr Item kPictureFormat[] = {
    {"Adjust", 0, K::LargeDropdown, "picture", "Corrections", "Brightness, contrast and sharpness", ""},
    {"Adjust", 0, K::LargeDropdown, "picture", "Color", "Saturation and recolor", ""},
    {"Adjust", 0, K::LargeDropdown, "picture", "Transparency", "Picture transparency", ""},
    {"Adjust", 1, K::SmallButton, "picture", "Change", "Change Picture", "ui.changePicture"},
    {"Adjust", 1, K::SmallButton, "picture", "Reset", "Reset Picture", "picture.reset"},
    {"Picture Styles", 0, K::LargeDropdown, "picture", "Styles", "Frames and effects", ""},
    {"Picture Styles", 0, K::LargeDropdown, "picture", "Border", "Picture border", ""},
    repeated({"Arrange", 0, K::LargeButton, "position", "Position", "", "arrange.position"}),
    repeated({"Arrange", 0, K::LargeButton, "wrapText", "Wrap\nText", "", "arrange.wrap"}),
    {"Arrange", 1, K::SmallDropdown, "rotate", "Rotate", "", ""},
    repeated({"Arrange", 1, K::SmallButton, "align", "Align", "", "arrange.align"}),
    {"Arrange", 1, K::SmallDropdown, "group", "Group", "", ""},
    {"Size", 0, K::Body, "", "", "", "pictureSize"},
};

// Size is a caption here and on Picture Format, which is why group_content tests the tab as well
// and returns shape_size_group for this one. That function takes the size from an object kind that
// has both a width and a float setting; other kinds, or an empty selection, give 0 by 0. The fill,
// outline and rotate rows name no command.
constexpr Item kShapeFormat[] = {
    {"Shape Styles", 1, K::SmallDropdown, "shading", "Shape Fill", "", ""},
    {"Shape Styles", 1, K::SmallDropdown, "pen", "Shape Outline", "", ""},
    {"Shape Styles", 1, K::SmallDropdown, "shapeEffects", "Shape Effects", "Shadow, glow and soft edges", ""},
    repeated({"Arrange", 0, K::LargeButton, "position", "Position", "", "arrange.position"}),
    repeated({"Arrange", 0, K::LargeButton, "wrapText", "Wrap\nText", "", "arrange.wrap"}),
    {"Arrange", 1, K::SmallDropdown, "rotate", "Rotate", "", ""},
    repeated({"Arrange", 1, K::SmallButton, "align", "Align", "", "arrange.align"}),
    {"Size", 0, K::Body, "", "", "", "shapeSize"},
};

// While a header or footer is edited.
constexpr Item kHeaderFooter[] = {
    {"Header & Footer", 0, K::LargeDropdown, "header", "Header", "", ""},
    {"Header & Footer", 0, K::LargeDropdown, "footer", "Footer", "", ""},
    {"Header & Footer", 0, K::LargeDropdown, "pageNumber", "Page\nNumber", "Page Number", ""},
    {"Navigation", 0, K::LargeButton, "header", "Go to\nHeader", "", "insert.editHeader"},
    {"Navigation", 0, K::LargeButton, "footer", "Go to\nFooter", "", "insert.editFooter"},
    {"Navigation", 1, K::SmallButton, "previous", "Previous", "Previous Section", "hf.previous"},
    {"Navigation", 1, K::SmallButton, "next", "Next", "Next Section", "hf.next"},
    {"Navigation", 1, K::SmallButton, "link", "Link to Previous", "", "layout.linkToPrevious", "", R::LinkToPrevious},
    {"Options", 1, K::Check, "", "Different First Page", "", "layout.differentFirstPage", "", R::DifferentFirstPage},
    {"Options", 1, K::Check, "", "Different Odd & Even Pages", "", "layout.differentOddEven", "", R::DifferentOddEven},
    {"Close", 0, K::LargeButton, "close", "Close Header\nand Footer", "", "insert.closeHeader"},
};

// The groups of each tab's row, in row order, with the command each group's launcher runs.
constexpr GroupDef kHomeGroups[] = {{"Clipboard", "edit.clipboardPane"}, {"Font", "format.fontDialog"},
                              {"Paragraph", "para.dialog"},        {"Styles", "styles.pane"},
                              {"Editing", ""},                     {"Voice", ""},
                              {"Editor", ""}};
// An empty second column means the group has no launcher command; none of the groups on this tab
// has one.
constexpr GroupDef kInsertGroups[] = {{"Pages", ""},    {"Tables", ""},          {"Illustrations", ""}, {"Links", ""},
                                {"Comments", ""}, {"Header & Footer", ""}, {"Text", ""},          {"Symbols", ""}};
constexpr GroupDef kDrawGroups[] = {{"Drawing Tools", ""}, {"Convert", ""}, {"Insert", ""}, {"Replay", ""}};
// Captions are compared as text, so renaming a group here means renaming it in each kDesign row
// that belongs to it.
constexpr GroupDef kDesignGroups[] = {{"Themes", ""}, {"Document Formatting", ""}, {"Page Background", ""}};
// The Page Setup launcher opens the Page Setup dialog: the command, run without a section,
// asks the window for it.
constexpr GroupDef kLayoutGroups[] = {{"Page Setup", "layout.pageSetup"}, {"Paragraph", "para.dialog"}, {"Arrange", ""}};
// The order here sets the order of the groups, while the order of kReferences sets the controls
// inside them. Moving a group therefore takes a change in this list, not in the item table alone.
constexpr GroupDef kReferencesGroups[] = {{"Table of Contents", ""}, {"Footnotes", ""}, {"Research", ""},
                                    {"Citations & Bibliography", ""}, {"Captions", ""}, {"Index", ""},
                                    {"Table of Authorities", ""}};
constexpr GroupDef kMailingsGroups[] = {{"Create", ""}, {"Start Mail Merge", ""}, {"Write & Insert Fields", ""},
                                  {"Preview Results", ""}, {"Finish", ""}};
// Tracking is the one group on this tab with a launcher, "review.trackingOptions". Comments also
// exists on the Insert tab, so the caption is unique only within its own tab.
constexpr GroupDef kReviewGroups[] = {{"Proofing", ""}, {"Speech", ""},   {"Accessibility", ""},
                                {"Language", ""}, {"Comments", ""}, {"Tracking", "review.trackingOptions"},
                                {"Changes", ""},  {"Compare", ""},  {"Protect", ""},
                                {"Ink", ""}};
constexpr GroupDef kViewGroups[] = {{"Views", ""}, {"Immersive", ""}, {"Page Movement", ""}, {"Show", ""},
                              {"Zoom", ""},  {"Dark Mode", ""}, {"Window", ""},        {"Macros", ""}};
constexpr GroupDef kZoteroGroups[] = {{"Citations", ""}, {"Bibliography", ""}, {"Document", ""}};
constexpr GroupDef kHelpGroups[] = {{"Help", ""}, {"Agents", ""}};
// The tab "Table Design" has a group named "Table Styles", and one of its controls uses the same
// words as a hover label. Only the group column of an item is matched against this list.
constexpr GroupDef kTableDesignGroups[] = {{"Table Style Options", ""}, {"Table Styles", ""}, {"Borders", ""}};
constexpr GroupDef kTableLayoutGroups[] = {{"Table", ""}, {"Draw", ""},      {"Rows & Columns", ""}, {"Merge", ""},
                                     {"Cell Size", ""}, {"Alignment", ""}, {"Data", ""}};
// Arrange appears here, on Shape Format and on Layout, each time with a different set of controls,
// so the items must be taken from the same tab as the group.
constexpr GroupDef kPictureFormatGroups[] = {{"Adjust", ""}, {"Picture Styles", ""}, {"Arrange", ""}, {"Size", ""}};
constexpr GroupDef kShapeFormatGroups[] = {{"Shape Styles", ""}, {"Arrange", ""}, {"Size", ""}};
// "Header & Footer" is the name of this tab, of its first group and of a group on Insert. The
// lookups compare tab names only, so the three do not clash.
constexpr GroupDef kHeaderFooterGroups[] = {{"Header & Footer", ""}, {"Navigation", ""}, {"Options", ""}, {"Close", ""}};
// These captions have no rows in an item table, so a caller gets four groups for this tab but no
// controls to put in them.
constexpr GroupDef kEquationGroups[] = {{"Tools", ""}, {"Symbols", ""}, {"Structures", ""}, {"Equation Options", ""}};

// One row per tab, in strip order, the contextual tabs after the others: its groups and the
// controls of its groups. The Equation tab draws its own controls.
struct TabRow {
  // The lookup key. It must be unique in kTabs, because a search stops at the first match and a
  // second row of the same name would never be reached.
  std::string_view tab;
  // A view, not a copy. The arrays it points to have static storage, so it stays valid for the
  // whole run of the program.
  std::span<const GroupDef> groups;
  // May be empty for a real tab, so an empty list does not show that the tab is unknown.
  std::span<const Item> items;
};
// The spans take their length from the arrays, so adding a control or a group needs no count
// changed here. A new tab needs its two arrays declared above this point and one row in the list;
// until that row exists, both lookups return nothing for it.
constexpr TabRow kTabs[] = {
    {"Home", kHomeGroups, kHome},
    {"Insert", kInsertGroups, kInsert},
    {"Draw", kDrawGroups, kDraw},
    {"Design", kDesignGroups, kDesign},
    {"Layout", kLayoutGroups, kLayout},
    {"References", kReferencesGroups, kReferences},
    {"Mailings", kMailingsGroups, kMailings},
    {"Review", kReviewGroups, kReview},
    {"View", kViewGroups, kView},
    {"Zotero", kZoteroGroups, kZotero},
    {"Help", kHelpGroups, kHelp},
    {"Table Design", kTableDesignGroups, kTableDesign},
    {"Table Layout", kTableLayoutGroups, kTableLayout},
    {"Picture Format", kPictureFormatGroups, kPictureFormat},
    {"Shape Format", kShapeFormatGroups, kShapeFormat},
    {"Header & Footer", kHeaderFooterGroups, kHeaderFooter},
    {"Equation", kEquationGroups, {}},
};

}  // namespace

// Finds the groups of a tab by a linear search of the short table. The span refers to static data,
// so the caller may keep it and must not free it.
std::span<const GroupDef> tab_row(std::string_view tab) {
  for (const TabRow& row : kTabs) {
    // The comparison is exact and sensitive to case: "Layout" does not match "Table Layout", and
    // "home" finds nothing.
    if (row.tab == tab) return row.groups;
  }
  // An unknown or empty name gives an empty span rather than an error, so a loop over the result
  // simply does nothing.
  return {};
}

// Same search as tab_row, but for the controls of all the tab's groups in one flat list. The
// caller has to pick out a group's controls by comparing each item's caption, and must pass the
// same tab name to both functions.
std::span<const Item> tab_items(std::string_view tab) {
  for (const TabRow& row : kTabs) {
    // For "Equation" this returns an empty span although the tab exists. To test whether a name is
    // known, use tab_row, which gives at least one group for each tab in the table.
    if (row.tab == tab) return row.items;
  }
  return {};
}

}  // namespace ui::ribbon
