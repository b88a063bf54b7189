#include <string_view>

#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"

namespace ui::ribbon {
namespace {

using K = ItemKind;
using R = ItemRule;

// Each table lists its tab's groups in row order and each group's controls in drawing order.
// Columns: group, column, kind, icon, label, hover, command (a body's name), parameters, rule,
// menu.

constexpr Item kHome[] = {
    {"Clipboard", 0, K::LargeDropdown, "paste", "Paste", "Paste (Ctrl+V)", "", "", R::None, "Paste"},
    {"Clipboard", 1, K::SmallButton, "cut", "Cut", "", "edit.cut", "", R::ToClipboard},
    {"Clipboard", 1, K::SmallButton, "copy", "Copy", "", "edit.copy", "", R::ToClipboard},
    {"Clipboard", 1, K::SmallButton, "painter", "Format", "Format Painter", "edit.formatPainter", "", R::FormatPainter},
    {"Font", 0, K::Body, "", "", "", "font"},
    {"Paragraph", 0, K::Body, "", "", "", "paragraph"},
    {"Styles", 0, K::Body, "", "", "", "styles"},
    {"Editing", 1, K::SmallDropdown, "find", "Find", "", ""},
    {"Editing", 1, K::SmallButton, "replace", "Replace", "", "ui.dialog", R"({"name": "replace"})"},
    {"Editing", 1, K::SmallDropdown, "select", "Select", "", ""},
    {"Voice", 0, K::LargeButton, "dictate", "Dictate", "", "tools.dictate"},
    {"Editor", 0, K::LargeButton, "editor", "Editor", "", "review.spelling"},
};

constexpr Item kInsert[] = {
    {"Pages", 1, K::SmallDropdown, "coverPage", "Cover Page", "", ""},
    {"Pages", 1, K::SmallButton, "blankPage", "Blank Page", "", "insert.blankPage"},
    {"Pages", 1, K::SmallButton, "pageBreak", "Page Break", "", "insert.pageBreak"},
    {"Tables", 0, K::LargeDropdown, "table", "Table", "Add a Table", "", "", R::None, "Table"},
    {"Illustrations", 0, K::LargeButton, "picture", "Pictures", "", "insert.picture"},
    {"Illustrations", 0, K::LargeDropdown, "shapes", "Shapes", "", ""},
    {"Illustrations", 1, K::SmallButton, "icons", "Icons", "", "insert.icon"},
    {"Illustrations", 1, K::SmallButton, "smartArt", "SmartArt", "", "insert.smartArt"},
    {"Illustrations", 1, K::SmallButton, "chart", "Chart", "", "insert.chart"},
    {"Links", 1, K::SmallButton, "link", "Link", "", "ui.dialog", R"({"name": "link"})"},
    {"Links", 1, K::SmallButton, "bookmark", "Bookmark", "", "ui.dialog", R"({"name": "bookmark"})"},
    {"Links", 1, K::SmallButton, "crossRef", "Cross-reference", "", "insert.crossReference"},
    {"Comments", 0, K::LargeButton, "newComment", "Comment", "", "review.newComment"},
    {"Header & Footer", 0, K::LargeDropdown, "header", "Header", "", ""},
    {"Header & Footer", 0, K::LargeDropdown, "footer", "Footer", "", ""},
    {"Header & Footer", 0, K::LargeDropdown, "pageNumber", "Page\nNumber", "Page Number", ""},
    {"Text", 0, K::LargeButton, "textBox", "Text\nBox", "", "insert.textBox"},
    {"Text", 1, K::SmallDropdown, "quickParts", "Quick Parts", "", ""},
    {"Text", 1, K::SmallButton, "wordArt", "WordArt", "", "insert.wordArt"},
    {"Text", 1, K::SmallButton, "dropCap", "Drop Cap", "", "insert.dropCap"},
    {"Text", 2, K::SmallButton, "signature", "", "Signature Line", "insert.signatureLine"},
    {"Text", 2, K::SmallButton, "dateTime", "", "Date & Time", "insert.dateTime"},
    {"Text", 2, K::SmallButton, "object", "", "Object", "insert.object"},
    {"Symbols", 0, K::Body, "", "", "", "insertEquation"},
    {"Symbols", 0, K::LargeDropdown, "symbol", "Symbol", "", ""},
};

constexpr Item kDraw[] = {
    {"Drawing Tools", 0, K::LargeButton, "select", "Select", "", "draw.select", "", R::InkSelect},
    {"Drawing Tools", 0, K::LargeButton, "lasso", "Lasso", "", "draw.lasso"},
    {"Drawing Tools", 0, K::LargeButton, "eraser", "Eraser", "", "draw.eraser", "", R::InkEraser},
    {"Drawing Tools", 0, K::LargeButton, "pen", "Pen", "", "draw.pen", "", R::InkPen},
    {"Drawing Tools", 0, K::LargeButton, "pencil", "Pencil", "", "draw.pencil", "", R::InkPencil},
    {"Drawing Tools", 0, K::LargeButton, "highlight", "Highlighter", "", "draw.highlighter", "", R::InkHighlighter},
    {"Drawing Tools", 1, K::Split, "fontcolor", "", "Color", "draw.pen", "", R::PenKind, "Pen Color"},
    {"Drawing Tools", 1, K::SmallDropdown, "thickness", "", "Thickness", ""},
    {"Convert", 0, K::LargeButton, "inkToShape", "Ink to\nShape", "", "draw.inkToShape"},
    {"Convert", 0, K::LargeButton, "inkToMath", "Ink to\nMath", "", "draw.inkToMath"},
    {"Insert", 0, K::LargeButton, "canvas", "Drawing\nCanvas", "", "insert.canvas"},
    {"Replay", 0, K::LargeButton, "replay", "Ink\nReplay", "", "draw.replay"},
};

constexpr Item kDesign[] = {
    {"Themes", 0, K::LargeDropdown, "themes", "Themes", "", ""},
    {"Document Formatting", 0, K::Body, "", "", "", "styleSets"},
    {"Document Formatting", 1, K::SmallDropdown, "colors", "Colors", "Theme Colors", ""},
    {"Document Formatting", 1, K::SmallDropdown, "fonts", "Fonts", "Theme Fonts", ""},
    {"Document Formatting", 2, K::SmallDropdown, "paraSpacing", "Paragraph Spacing", "", ""},
    {"Document Formatting", 2, K::SmallButton, "effectsDesign", "Effects", "", "design.effects"},
    {"Document Formatting", 2, K::SmallButton, "setDefault", "Set as Default", "", "design.setDefault"},
    {"Page Background", 0, K::LargeDropdown, "watermark", "Watermark", "", ""},
    {"Page Background", 0, K::LargeDropdown, "pageColor", "Page\nColor", "Page Color", ""},
    {"Page Background", 0, K::LargeButton, "pageBorders", "Page\nBorders", "", "design.pageBorders"},
};

constexpr Item kLayout[] = {
    {"Page Setup", 0, K::LargeDropdown, "margins", "Margins", "", ""},
    {"Page Setup", 0, K::LargeDropdown, "orientation", "Orientation", "", ""},
    {"Page Setup", 0, K::LargeDropdown, "size", "Size", "", ""},
    {"Page Setup", 0, K::LargeDropdown, "columns", "Columns", "", ""},
    {"Page Setup", 1, K::SmallDropdown, "breaks", "Breaks", "", ""},
    {"Page Setup", 1, K::SmallDropdown, "lineNumbers", "Line Numbers", "", ""},
    {"Page Setup", 1, K::SmallDropdown, "hyphenation", "Hyphenation", "", ""},
    {"Paragraph", 0, K::Body, "", "", "", "layoutParagraph"},
    {"Arrange", 0, K::LargeButton, "position", "Position", "", "arrange.position"},
    {"Arrange", 0, K::LargeButton, "wrapText", "Wrap\nText", "", "arrange.wrap"},
    {"Arrange", 1, K::SmallButton, "bringForward", "Bring Forward", "", "arrange.bringForward"},
    {"Arrange", 1, K::SmallButton, "sendBackward", "Send Backward", "", "arrange.sendBackward"},
    {"Arrange", 1, K::SmallButton, "selectionPane", "Selection Pane", "", "arrange.selectionPane"},
    {"Arrange", 2, K::SmallButton, "align", "", "Align", "arrange.align"},
    {"Arrange", 2, K::SmallDropdown, "group", "", "Group", ""},
    {"Arrange", 2, K::SmallDropdown, "rotate", "", "Rotate", ""},
};

constexpr Item kReferences[] = {
    {"Table of Contents", 0, K::LargeDropdown, "toc", "Table of\nContents", "Table of Contents", ""},
    {"Table of Contents", 1, K::SmallDropdown, "addText", "Add Text", "", ""},
    {"Table of Contents", 1, K::SmallButton, "updateTable", "Update Table", "", "references.updateToc"},
    {"Footnotes", 0, K::LargeButton, "footnote", "Insert\nFootnote", "", "references.footnote"},
    {"Footnotes", 1, K::SmallButton, "endnote", "Insert Endnote", "", "references.endnote"},
    {"Footnotes", 1, K::SmallButton, "nextFootnote", "Next Footnote", "", "references.nextFootnote"},
    {"Footnotes", 1, K::SmallButton, "showNotes", "Show Notes", "", "references.notes"},
    {"Research", 0, K::LargeButton, "researcher", "Researcher", "", "references.researcher"},
    {"Citations & Bibliography", 0, K::LargeButton, "citation", "Insert\nCitation", "", "references.citation"},
    {"Citations & Bibliography", 1, K::SmallButton, "sources", "Manage Sources", "", "references.sources"},
    {"Citations & Bibliography", 1, K::SmallDropdown, "styles", "Style: {style}", "Citation Style", "", "",
     R::CitationStyle},
    {"Citations & Bibliography", 1, K::SmallButton, "bibliography", "Bibliography", "", "references.bibliography"},
    {"Captions", 0, K::LargeButton, "caption", "Insert\nCaption", "", "references.caption"},
    {"Captions", 1, K::SmallButton, "tableOfFigures", "Insert Table of Figures", "", "references.tableOfFigures"},
    {"Captions", 1, K::SmallButton, "update", "Update Table", "Update Table of Figures", "references.updateFigures"},
    {"Captions", 1, K::SmallButton, "crossRef", "Cross-reference", "", "insert.crossReference"},
    {"Index", 0, K::LargeButton, "markEntry", "Mark\nEntry", "", "references.markEntry"},
    {"Index", 1, K::SmallButton, "index", "Insert Index", "", "references.index"},
    {"Index", 1, K::SmallButton, "update", "Update Index", "", "references.updateIndex"},
    {"Table of Authorities", 0, K::LargeButton, "markCitation", "Mark\nCitation", "", "references.markCitation"},
    {"Table of Authorities", 0, K::SmallButton, "tableOfAuthorities", "", "Insert Table of Authorities",
     "references.tableOfAuthorities"},
};

constexpr Item kMailings[] = {
    {"Create", 0, K::LargeButton, "envelope", "Envelopes", "", "mailings.envelopes"},
    {"Create", 0, K::LargeButton, "labels", "Labels", "", "mailings.labels"},
    {"Start Mail Merge", 0, K::LargeDropdown, "mailMerge", "Start Mail\nMerge", "Start Mail Merge", ""},
    {"Start Mail Merge", 0, K::LargeDropdown, "recipients", "Select\nRecipients", "Select Recipients", ""},
    {"Start Mail Merge", 0, K::LargeButton, "editRecipients", "Edit\nRecipient List", "", "mailings.editRecipients"},
    {"Write & Insert Fields", 0, K::LargeButton, "highlightFields", "Highlight\nMerge Fields", "",
     "mailings.highlightFields"},
    {"Write & Insert Fields", 0, K::LargeButton, "addressBlock", "Address\nBlock", "", "mailings.addressBlock"},
    {"Write & Insert Fields", 0, K::LargeButton, "greetingLine", "Greeting\nLine", "", "mailings.greetingLine"},
    {"Write & Insert Fields", 0, K::LargeButton, "mergeField", "Insert Merge\nField", "", "mailings.insertField"},
    {"Write & Insert Fields", 1, K::SmallDropdown, "rules", "Rules", "", ""},
    {"Write & Insert Fields", 1, K::SmallButton, "matchFields", "Match Fields", "", "mailings.matchFields"},
    {"Preview Results", 0, K::LargeButton, "preview", "Preview\nResults", "", "mailings.preview"},
    {"Preview Results", 1, K::Body, "", "", "", "recordNavigation"},
    {"Preview Results", 1, K::SmallButton, "find", "Find Recipient", "", "mailings.findRecipient"},
    {"Preview Results", 1, K::SmallButton, "checkErrors", "Check for Errors", "", "mailings.checkErrors"},
    {"Finish", 0, K::LargeButton, "finish", "Finish &\nMerge", "", "mailings.finish"},
};

constexpr Item kReview[] = {
    {"Proofing", 0, K::LargeButton, "spelling", "Spelling &\nGrammar", "", "review.spelling"},
    {"Proofing", 1, K::SmallButton, "thesaurus", "Thesaurus", "", "review.thesaurus"},
    {"Proofing", 1, K::SmallButton, "wordCount", "Word Count", "", "ui.dialog", R"({"name": "wordCount"})"},
    {"Speech", 0, K::LargeButton, "readAloud", "Read\nAloud", "", "review.readAloud"},
    {"Accessibility", 0, K::LargeButton, "accessibility", "Check\nAccessibility", "", "file.accessibility"},
    {"Language", 0, K::LargeButton, "translate", "Translate", "", "review.translate"},
    {"Language", 0, K::LargeButton, "language", "Language", "", "review.language"},
    {"Comments", 0, K::LargeButton, "newComment", "New\nComment", "", "review.newComment"},
    {"Comments", 1, K::SmallButton, "deleteComment", "Delete", "Delete Comment", "review.deleteComment"},
    {"Comments", 1, K::SmallButton, "prevComment", "Previous", "Previous Comment", "review.previousComment"},
    {"Comments", 1, K::SmallButton, "nextComment", "Next", "Next Comment", "review.nextComment"},
    {"Comments", 0, K::LargeButton, "showComments", "Show\nComments", "", "view.commentsPane", "", R::ShowComments},
    {"Tracking", 0, K::LargeButton, "trackChanges", "Track\nChanges", "", "review.trackChanges", "", R::TrackChanges},
    {"Tracking", 1, K::SmallDropdown, "markup", "All Markup", "Display for Review", "", "", R::Markup},
    {"Tracking", 1, K::SmallButton, "reviewingPane", "Reviewing Pane", "", "review.changes"},
    {"Changes", 0, K::LargeDropdown, "accept", "Accept", "", ""},
    {"Changes", 0, K::LargeDropdown, "reject", "Reject", "", ""},
    {"Changes", 1, K::SmallButton, "prevChange", "Previous", "Previous Change", "review.previousChange"},
    {"Changes", 1, K::SmallButton, "nextChange", "Next", "Next Change", "review.nextChange"},
    {"Compare", 0, K::LargeButton, "compare", "Compare", "", "review.compare"},
    {"Protect", 0, K::LargeButton, "blockAuthors", "Block\nAuthors", "", "review.blockAuthors"},
    {"Protect", 0, K::LargeButton, "restrict", "Restrict\nEditing", "", "review.restrict"},
    {"Ink", 0, K::LargeButton, "hideInk", "Hide\nInk", "", "review.hideInk", "", R::HideInk},
};

constexpr Item kView[] = {
    {"Views", 0, K::LargeButton, "readMode", "Read\nMode", "", "view.readMode"},
    {"Views", 0, K::LargeButton, "printLayout", "Print\nLayout", "", "view.printLayout"},
    {"Views", 0, K::LargeButton, "webLayout", "Web\nLayout", "", "view.webLayout"},
    {"Views", 1, K::SmallButton, "outline", "Outline", "", "view.outline"},
    {"Views", 1, K::SmallButton, "draft", "Draft", "", "view.draft"},
    {"Immersive", 0, K::LargeButton, "focus", "Focus", "", "view.focus"},
    {"Immersive", 0, K::LargeButton, "immersive", "Immersive\nReader", "", "view.immersive"},
    {"Page Movement", 0, K::LargeButton, "vertical", "Vertical", "", "view.vertical"},
    {"Page Movement", 0, K::LargeButton, "sideToSide", "Side\nto Side", "", "view.sideToSide"},
    {"Show", 1, K::Check, "", "Ruler", "", "view.ruler", "", R::Ruler},
    {"Show", 1, K::Check, "", "Gridlines", "", "view.gridlines", "", R::Gridlines},
    {"Show", 1, K::Check, "", "Navigation Pane", "", "view.navigationPane", "", R::NavPane},
    {"Zoom", 0, K::LargeButton, "zoom", "Zoom", "", "ui.dialog", R"({"name": "zoom"})"},
    {"Zoom", 0, K::LargeButton, "zoom100", "100%", "", "view.zoom100"},
    {"Zoom", 1, K::SmallButton, "zoomIn", "Zoom In", "", "view.zoomIn"},
    {"Zoom", 1, K::SmallButton, "zoomOut", "Zoom Out", "", "view.zoomOut"},
    {"Zoom", 2, K::SmallButton, "onePage", "One Page", "", "view.onePage", "", R::FitOnePage},
    {"Zoom", 2, K::SmallButton, "multiplePages", "Multiple Pages", "", "view.multiplePages", "", R::MultiPage},
    {"Zoom", 2, K::SmallButton, "pageWidth", "Page Width", "", "view.pageWidth", "", R::FitPageWidth},
    {"Dark Mode", 0, K::LargeButton, "darkMode", "Switch\nModes", "", "view.darkMode"},
    {"Dark Mode", 0, K::LargeDropdown, "interfaceTheme", "Interface\nTheme", "Interface Theme", ""},
    {"Window", 0, K::LargeButton, "newWindow", "New\nWindow", "", "view.newWindow"},
    {"Window", 0, K::LargeButton, "arrangeAll", "Arrange\nAll", "", "view.arrangeAll"},
    {"Window", 0, K::LargeButton, "split", "Split", "", "view.split"},
    {"Macros", 0, K::LargeButton, "macros", "Macros", "", "tools.macros"},
};

constexpr Item kZotero[] = {
    {"Citations", 0, K::LargeButton, "citation", "Add/Edit\nCitation", "", "ui.zotero.addEditCitation"},
    {"Citations", 0, K::LargeButton, "addNote", "Add\nNote", "", "ui.zotero.addNote"},
    {"Citations", 0, K::LargeButton, "pastCitation", "Move Past\nCitation", "", "caret.pastCitation"},
    {"Bibliography", 0, K::LargeButton, "bibliography", "Add/Edit\nBibliography", "", "ui.zotero.addEditBibliography"},
    {"Document", 0, K::LargeButton, "update", "Refresh", "", "ui.zotero.refresh"},
    {"Document", 0, K::LargeButton, "docPrefs", "Document\nPreferences", "", "ui.zotero.setDocPrefs"},
    {"Document", 0, K::LargeButton, "unlinkCitations", "Unlink\nCitations", "", "ui.zotero.removeCodes"},
};

constexpr Item kHelp[] = {
    {"Help", 0, K::LargeButton, "help", "Help", "", "ui.dialog", R"({"name": "about"})"},
    {"Agents", 0, K::LargeButton, "macros", "Commands", "", "ui.dialog", R"({"name": "commands"})"},
};

constexpr Item kTableDesign[] = {
    {"Table Style Options", 0, K::Body, "", "", "", "tableLook"},
    {"Table Styles", 0, K::Body, "", "", "", "tableStyles"},
    {"Table Styles", 1, K::SmallDropdown, "styles", "Styles", "Table Styles", ""},
    {"Table Styles", 1, K::Split, "shading", "", "Shading", "table.shading", "", R::ShadingColour, "Table Shading"},
    {"Borders", 0, K::LargeDropdown, "borders", "Borders", "", "", "", R::None, "Table Borders"},
    {"Borders", 0, K::LargeButton, "borderPainter", "Border\nPainter", "", "table.borderPainter"},
};

constexpr Item kTableLayout[] = {
    {"Table", 1, K::SmallDropdown, "selectTable", "Select", "", "", "", R::None, "Table Select"},
    {"Table", 1, K::SmallButton, "gridlines", "View Gridlines", "", "table.viewGridlines", "", R::TableGridlines},
    {"Table", 1, K::SmallButton, "properties", "Properties", "Table Properties", "table.properties"},
    {"Draw", 0, K::LargeButton, "drawTable", "Draw\nTable", "", "table.draw", "", R::TablePenDraw},
    {"Draw", 0, K::LargeButton, "eraser", "Eraser", "", "table.eraser", "", R::TablePenErase},
    {"Rows & Columns", 0, K::LargeDropdown, "deleteTable", "Delete", "", ""},
    {"Rows & Columns", 0, K::LargeButton, "insertAbove", "Insert\nAbove", "", "table.insertRowAbove"},
    {"Rows & Columns", 1, K::SmallButton, "insertBelow", "Insert Below", "", "table.insertRowBelow"},
    {"Rows & Columns", 1, K::SmallButton, "insertLeft", "Insert Left", "", "table.insertColumnLeft"},
    {"Rows & Columns", 1, K::SmallButton, "insertRight", "Insert Right", "", "table.insertColumnRight"},
    {"Merge", 1, K::SmallButton, "merge", "Merge Cells", "", "table.merge"},
    {"Merge", 1, K::SmallButton, "splitCells", "Split Cells", "", "table.split"},
    {"Merge", 1, K::SmallButton, "splitTable", "Split Table", "", "table.splitTable"},
    {"Cell Size", 0, K::LargeDropdown, "autofit", "AutoFit", "", ""},
    {"Cell Size", 0, K::Body, "", "", "", "cellSize"},
    {"Cell Size", 1, K::SmallButton, "distributeRows", "Distribute Rows", "", "table.distributeRows"},
    {"Cell Size", 1, K::SmallButton, "distributeCols", "Distribute Columns", "", "table.distributeColumns"},
    {"Alignment", 0, K::Body, "", "", "", "cellAlign"},
    {"Alignment", 0, K::LargeButton, "textDirection", "Text\nDirection", "", "table.textDirection"},
    {"Alignment", 0, K::LargeButton, "cellMargins", "Cell\nMargins", "", "table.cellMargins"},
    {"Data", 0, K::LargeButton, "sort", "Sort", "", "table.sort"},
    {"Data", 1, K::SmallButton, "repeatHeader", "Repeat Header Rows", "", "table.repeatHeader"},
    {"Data", 1, K::SmallButton, "toText", "Convert to Text", "", "table.toText"},
    {"Data", 1, K::SmallButton, "formula", "Formula", "", "table.formula"},
};

constexpr Item kPictureFormat[] = {
    {"Adjust", 0, K::LargeDropdown, "picture", "Corrections", "Brightness, contrast and sharpness", ""},
    {"Adjust", 0, K::LargeDropdown, "picture", "Color", "Saturation and recolor", ""},
    {"Adjust", 0, K::LargeDropdown, "picture", "Transparency", "Picture transparency", ""},
    {"Adjust", 1, K::SmallButton, "picture", "Change", "Change Picture", "ui.changePicture"},
    {"Adjust", 1, K::SmallButton, "picture", "Reset", "Reset Picture", "picture.reset"},
    {"Picture Styles", 0, K::LargeDropdown, "picture", "Styles", "Frames and effects", ""},
    {"Picture Styles", 0, K::LargeDropdown, "picture", "Border", "Picture border", ""},
    {"Arrange", 0, K::LargeButton, "position", "Position", "", "arrange.position"},
    {"Arrange", 0, K::LargeButton, "wrapText", "Wrap\nText", "", "arrange.wrap"},
    {"Arrange", 1, K::SmallDropdown, "rotate", "Rotate", "", ""},
    {"Arrange", 1, K::SmallButton, "align", "Align", "", "arrange.align"},
    {"Arrange", 1, K::SmallDropdown, "group", "Group", "", ""},
    {"Size", 0, K::Body, "", "", "", "pictureSize"},
};

constexpr Item kShapeFormat[] = {
    {"Shape Styles", 1, K::SmallDropdown, "shading", "Shape Fill", "", ""},
    {"Shape Styles", 1, K::SmallDropdown, "pen", "Shape Outline", "", ""},
    {"Shape Styles", 1, K::SmallDropdown, "shapeEffects", "Shape Effects", "Shadow, glow and soft edges", ""},
    {"Arrange", 0, K::LargeButton, "position", "Position", "", "arrange.position"},
    {"Arrange", 0, K::LargeButton, "wrapText", "Wrap\nText", "", "arrange.wrap"},
    {"Arrange", 1, K::SmallDropdown, "rotate", "Rotate", "", ""},
    {"Arrange", 1, K::SmallButton, "align", "Align", "", "arrange.align"},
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
constexpr GroupDef kInsertGroups[] = {{"Pages", ""},    {"Tables", ""},          {"Illustrations", ""}, {"Links", ""},
                                {"Comments", ""}, {"Header & Footer", ""}, {"Text", ""},          {"Symbols", ""}};
constexpr GroupDef kDrawGroups[] = {{"Drawing Tools", ""}, {"Convert", ""}, {"Insert", ""}, {"Replay", ""}};
constexpr GroupDef kDesignGroups[] = {{"Themes", ""}, {"Document Formatting", ""}, {"Page Background", ""}};
// The Page Setup launcher opens the Page Setup dialog: the command, run without a section,
// asks the window for it.
constexpr GroupDef kLayoutGroups[] = {{"Page Setup", "layout.pageSetup"}, {"Paragraph", "para.dialog"}, {"Arrange", ""}};
constexpr GroupDef kReferencesGroups[] = {{"Table of Contents", ""}, {"Footnotes", ""}, {"Research", ""},
                                    {"Citations & Bibliography", ""}, {"Captions", ""}, {"Index", ""},
                                    {"Table of Authorities", ""}};
constexpr GroupDef kMailingsGroups[] = {{"Create", ""}, {"Start Mail Merge", ""}, {"Write & Insert Fields", ""},
                                  {"Preview Results", ""}, {"Finish", ""}};
constexpr GroupDef kReviewGroups[] = {{"Proofing", ""}, {"Speech", ""},   {"Accessibility", ""},
                                {"Language", ""}, {"Comments", ""}, {"Tracking", "review.trackingOptions"},
                                {"Changes", ""},  {"Compare", ""},  {"Protect", ""},
                                {"Ink", ""}};
constexpr GroupDef kViewGroups[] = {{"Views", ""}, {"Immersive", ""}, {"Page Movement", ""}, {"Show", ""},
                              {"Zoom", ""},  {"Dark Mode", ""}, {"Window", ""},        {"Macros", ""}};
constexpr GroupDef kZoteroGroups[] = {{"Citations", ""}, {"Bibliography", ""}, {"Document", ""}};
constexpr GroupDef kHelpGroups[] = {{"Help", ""}, {"Agents", ""}};
constexpr GroupDef kTableDesignGroups[] = {{"Table Style Options", ""}, {"Table Styles", ""}, {"Borders", ""}};
constexpr GroupDef kTableLayoutGroups[] = {{"Table", ""}, {"Draw", ""},      {"Rows & Columns", ""}, {"Merge", ""},
                                     {"Cell Size", ""}, {"Alignment", ""}, {"Data", ""}};
constexpr GroupDef kPictureFormatGroups[] = {{"Adjust", ""}, {"Picture Styles", ""}, {"Arrange", ""}, {"Size", ""}};
constexpr GroupDef kShapeFormatGroups[] = {{"Shape Styles", ""}, {"Arrange", ""}, {"Size", ""}};
constexpr GroupDef kHeaderFooterGroups[] = {{"Header & Footer", ""}, {"Navigation", ""}, {"Options", ""}, {"Close", ""}};
constexpr GroupDef kEquationGroups[] = {{"Tools", ""}, {"Symbols", ""}, {"Structures", ""}, {"Equation Options", ""}};

// One row per tab, in strip order, the contextual tabs after the others: its groups and the
// controls of its groups. The Equation tab draws its own controls.
struct TabRow {
  std::string_view tab;
  std::span<const GroupDef> groups;
  std::span<const Item> items;
};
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

std::span<const GroupDef> tab_row(std::string_view tab) {
  for (const TabRow& row : kTabs) {
    if (row.tab == tab) return row.groups;
  }
  return {};
}

std::span<const Item> tab_items(std::string_view tab) {
  for (const TabRow& row : kTabs) {
    if (row.tab == tab) return row.items;
  }
  return {};
}

}  // namespace ui::ribbon
