// The Field dialog: the field types it offers with their categories and descriptions, the date
// patterns and number formats, the form's instruction builder and its page. The form is owned
// by the open dialog; interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {
class App;
}

namespace ui::dialogs {

enum class FieldKind : std::uint8_t { Date, Number, Reference, Sequence, MergeField, TableOfContents, Other };
// The kind of a field name, compared exactly.
FieldKind field_kind(std::string_view name);

struct FieldType {
  std::string_view name;         // never translated
  std::string_view category;     // translated when shown
  std::string_view description;  // translated when shown
};

inline constexpr FieldType kFieldTypes[] = {
    {"CREATEDATE", "Date and Time", "When this document was first created"},
    {"DATE", "Date and Time", "The date it is today"},
    {"PRINTDATE", "Date and Time", "When this document was most recently printed"},
    {"SAVEDATE", "Date and Time", "When this document was most recently saved"},
    {"TIME", "Date and Time", "The time right now"},
    {"AUTHOR", "Document Information", "Who the document properties name as author"},
    {"FILENAME", "Document Information", "Name of the file this document is saved as"},
    {"NUMPAGES", "Document Information", "How many pages the whole document has"},
    {"NUMWORDS", "Document Information", "How many words the document holds"},
    {"TITLE", "Document Information", "Title from the document properties"},
    {"PAGE", "Numbering", "Number of the page the field sits on"},
    {"SECTION", "Numbering", "Number of the section the field sits in"},
    {"SECTIONPAGES", "Numbering", "How many pages this section has"},
    {"SEQ", "Numbering", "A numbered sequence (figures, tables…)"},
    {"PAGEREF", "Links and References", "Page on which a bookmarked passage falls"},
    {"REF", "Links and References", "Copy of the text a bookmark marks"},
    {"TOC", "Index and Tables", "A table of contents"},
    {"MERGEFIELD", "Mail Merge", "A mail merge field"},
};

inline constexpr std::string_view kFieldCategories[] = {
    "(All)",           "Date and Time", "Document Information", "Links and References",
    "Index and Tables", "Mail Merge",    "Numbering",
};

inline constexpr std::string_view kDatePatterns[] = {
    "M/d/yyyy",    "dddd, MMMM d, yyyy", "MMMM d, yyyy",         "M/d/yy",     "yyyy-MM-dd", "d-MMM-yy",
    "M.d.yyyy",    "d MMMM yyyy",        "MMMM yy",              "MMM-yy",     "M/d/yyyy h:mm am/pm",
    "M/d/yyyy h:mm:ss am/pm", "h:mm am/pm", "h:mm:ss am/pm", "HH:mm", "HH:mm:ss",
};

struct NumberFormatChoice {
  std::string_view key;
  std::string_view label;  // only "(none)" is translated
};
inline constexpr NumberFormatChoice kFieldNumberFormats[] = {
    {"", "(none)"},
    {"Arabic", "1, 2, 3, …"},
    {"alphabetic", "a, b, c, …"},
    {"ALPHABETIC", "A, B, C, …"},
    {"roman", "i, ii, iii, …"},
    {"ROMAN", "I, II, III, …"},
    {"Ordinal", "1st, 2nd, 3rd, …"},
    {"CardText", "One, Two, Three, …"},
    {"OrdText", "First, Second, Third, …"},
};

// The longest instruction "insert.field" is sent.
inline constexpr std::size_t kMaxInstruction = 4096;

// The field type of a name, if the table has it.
const FieldType* field_type(std::string_view name);
// The label a number format key shows: "(none)" (translated) for the empty key and unknown keys.
std::string number_format_label(std::string_view key);
// The names listed for a category, in table order; all of them for "(All)".
std::vector<std::string_view> field_names_in(std::string_view category);

// The form for the dialog name "field": the document's bookmarks, the recipient list's
// columns, and DATE picked.
FieldForm field_form(const App& app);
// The instruction the dialog shows and sends: the trimmed code in the field-codes view.
std::string shown_instruction(const FieldForm& form);

// The Field dialog's page: OK inserts the field and closes; true when it is to close.
bool draw_field_page(App& app, toolkit::Ui& ui, FieldForm& form);

}  // namespace ui::dialogs
