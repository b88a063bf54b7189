// The Field dialog: the field types and their options, the instruction the form builds, and
// its page with the categorised name list and the field-codes box.
#include "ui/dialogs/field.h"

#include <algorithm>

#include "base/ascii.h"
#include "doc/inline_object.h"
#include "commands/command_kit.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/insert.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui {

namespace {

// The white-space-separated words of the text joined with `glue`.
std::string joined_words(std::string_view text, std::string_view glue) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && base::is_ascii_space(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !base::is_ascii_space(text[i])) ++i;
    if (i == start) break;
    if (!out.empty()) out += glue;
    out += text.substr(start, i - start);
  }
  return out;
}

std::string without_quotes(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '"') out += c;
  }
  return out;
}

// The merge field name an instruction refers to: the quoted text after the keyword, or its
// first word.
std::string merge_field_name(std::string_view instr) {
  const auto space = std::find_if(instr.begin(), instr.end(), base::is_ascii_space);
  if (space == instr.end()) return {};
  std::string_view rest = instr.substr(static_cast<std::size_t>(space - instr.begin()) + 1);
  if (rest.starts_with('"')) {
    rest.remove_prefix(1);
    return std::string(rest.substr(0, rest.find('"')));
  }
  const std::size_t first = rest.find_first_not_of(base::kAsciiSpace);
  if (first == std::string_view::npos) return {};
  rest.remove_prefix(first);
  const auto end = std::find_if(rest.begin(), rest.end(), base::is_ascii_space);
  return std::string(rest.substr(0, static_cast<std::size_t>(end - rest.begin())));
}

}  // namespace

void FieldForm::select_name(std::string_view picked) {
  using dialogs::FieldKind;
  name = std::string(picked);
  number_format.clear();
  const FieldKind kind = dialogs::field_kind(name);
  switch (kind) {
    case FieldKind::Reference: target = bookmarks.empty() ? std::string() : bookmarks.front(); break;
    case FieldKind::Sequence: target = "Figure"; break;
    case FieldKind::MergeField: target = merge_fields.empty() ? std::string() : merge_fields.front(); break;
    default: target.clear(); break;
  }
  if (kind == FieldKind::Date) date_format = name == "TIME" ? "h:mm am/pm" : "M/d/yyyy";
  code = instruction();
}

std::string FieldForm::instruction() const {
  using dialogs::FieldKind;
  std::string out = name;
  const std::string_view t = base::trim_ascii_space(target);
  const FieldKind kind = dialogs::field_kind(name);
  switch (kind) {
    case FieldKind::Date:
      if (const std::string_view pattern = base::trim_ascii_space(date_format); !pattern.empty()) {
        out += " \\@ \"" + without_quotes(pattern) + "\"";
      }
      break;
    case FieldKind::Reference:
      if (!t.empty()) out += " " + joined_words(t, "_") + " \\h";
      break;
    case FieldKind::MergeField:
      if (!t.empty()) {
        if (std::any_of(t.begin(), t.end(), base::is_ascii_space)) {
          out += " \"" + without_quotes(t) + "\"";
        } else {
          out += " " + std::string(t);
        }
      }
      break;
    case FieldKind::Sequence: out += " " + (t.empty() ? std::string("Figure") : joined_words(t, "_")); break;
    case FieldKind::TableOfContents: out += " \\o \"1-3\" \\h \\z \\u"; break;
    case FieldKind::Number:
    case FieldKind::Other: break;
  }
  if ((kind == FieldKind::Number || kind == FieldKind::Sequence) && !number_format.empty()) {
    out += " \\* " + number_format;
  }
  if (preserve && kind != FieldKind::TableOfContents) out += " \\* MERGEFORMAT";
  return out;
}

std::optional<base::Json> FieldForm::insert_params() const {
  const std::string instr = dialogs::shown_instruction(*this);
  if (instr.empty() || instr.size() > dialogs::kMaxInstruction) return std::nullopt;
  if (doc::field_keyword(instr) == "MERGEFIELD") {
    return base::Json{{"instr", instr}, {"result", "«" + merge_field_name(instr) + "»"}};
  }
  return base::Json{{"instr", instr}};
}

namespace dialogs {

FieldKind field_kind(std::string_view name) {
  static constexpr std::string_view kDates[] = {"DATE", "TIME", "SAVEDATE", "PRINTDATE", "CREATEDATE"};
  static constexpr std::string_view kNumbers[] = {"PAGE", "NUMPAGES", "NUMWORDS", "SECTION", "SECTIONPAGES"};
  if (std::ranges::find(kDates, name) != std::end(kDates)) return FieldKind::Date;
  if (std::ranges::find(kNumbers, name) != std::end(kNumbers)) return FieldKind::Number;
  if (name == "REF" || name == "PAGEREF") return FieldKind::Reference;
  if (name == "SEQ") return FieldKind::Sequence;
  if (name == "MERGEFIELD") return FieldKind::MergeField;
  if (name == "TOC") return FieldKind::TableOfContents;
  return FieldKind::Other;
}

const FieldType* field_type(std::string_view name) {
  const auto it = std::ranges::find(kFieldTypes, name, &FieldType::name);
  return it == std::end(kFieldTypes) ? nullptr : &*it;
}

std::string number_format_label(std::string_view key) {
  const auto it = std::ranges::find(kFieldNumberFormats, key, &NumberFormatChoice::key);
  if (it == std::end(kFieldNumberFormats) || it->key.empty()) return i18n::tr("(none)");
  return std::string(it->label);
}

std::vector<std::string_view> field_names_in(std::string_view category) {
  std::vector<std::string_view> out;
  for (const FieldType& type : kFieldTypes) {
    if (category == "(All)" || type.category == category) out.push_back(type.name);
  }
  return out;
}

FieldForm field_form(const App& app) {
  FieldForm form;
  for (auto& [name, pos] : app.session.doc.bookmarks()) form.bookmarks.push_back(name);
  std::sort(form.bookmarks.begin(), form.bookmarks.end());
  form.bookmarks.erase(std::unique(form.bookmarks.begin(), form.bookmarks.end()), form.bookmarks.end());
  form.merge_fields = app.session.merge.columns;
  form.select_name("DATE");
  return form;
}


std::string shown_instruction(const FieldForm& form) {
  return form.codes ? std::string(base::trim_ascii_space(form.code)) : form.instruction();
}

}  // namespace dialogs

}  // namespace ui

namespace ui::dialogs {

namespace {

constexpr float kLeftColumn = 200;

// A combo over `labels` whose values are `values`; sets `value` on a choice.
template <class Values>
void value_combo(toolkit::Ui& ui, std::string_view id, std::string& value, const std::vector<std::string>& labels,
                 const Values& values, float width) {
  std::size_t index = labels.size();
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (std::string_view(values[i]) == value) index = i;
  }
  if (ui.combo(id, index, labels, width) && index < labels.size()) value = std::string(values[index]);
}

void number_format_box(toolkit::Ui& ui, FieldForm& form) {
  ui.label(i18n::tr("Format:"));
  std::vector<std::string> labels;
  std::vector<std::string_view> keys;
  for (const NumberFormatChoice& choice : kFieldNumberFormats) {
    labels.push_back(number_format_label(choice.key));
    keys.push_back(choice.key);
  }
  std::size_t index = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == form.number_format) index = i;
  }
  if (ui.combo("field_number", index, labels, 200)) form.number_format = std::string(keys[index]);
}

void properties(toolkit::Ui& ui, FieldForm& form) {
  switch (field_kind(form.name)) {
    case FieldKind::Date: {
      ui.label(i18n::tr("Date formats:"));
      (void)ui.text_field("field_date_format", form.date_format);
      ui.begin_scroll("field_dates", ui.available_width(), 170);
      for (const std::string_view pattern : kDatePatterns) {
        if (ui.selectable(commands::format_date(pattern), form.date_format == pattern)) {
          form.date_format = std::string(pattern);
        }
      }
      ui.end_scroll();
      break;
    }
    case FieldKind::Number: number_format_box(ui, form); break;
    case FieldKind::Reference:
      ui.label(i18n::tr("Bookmark name:"));
      if (!form.bookmarks.empty()) {
        value_combo(ui, "field_bookmark", form.target, form.bookmarks, form.bookmarks, 200);
      } else {
        (void)ui.text_field("field_target", form.target, 200);
        ui.label(i18n::tr("The document has no bookmarks yet."), 0, toolkit::FontFamily::Proportional, true);
      }
      break;
    case FieldKind::Sequence:
      ui.label(i18n::tr("Sequence name:"));
      (void)ui.text_field("field_target", form.target, 200);
      number_format_box(ui, form);
      break;
    case FieldKind::MergeField:
      ui.label(i18n::tr("Field name:"));
      (void)ui.text_field("field_target", form.target, 200);
      for (std::size_t i = 0; i < form.merge_fields.size(); ++i) {
        const std::string& column = form.merge_fields[i];
        if (i > 0 && ui.available_width() > 8 * static_cast<float>(column.size()) + 24) ui.same_line();
        if (ui.selectable(column, form.target == column)) form.target = column;
      }
      break;
    case FieldKind::TableOfContents:
    case FieldKind::Other:
      ui.label(i18n::tr("This field has no options."), 0, toolkit::FontFamily::Proportional, true);
      break;
  }
}

}  // namespace

bool draw_field_page(App& app, toolkit::Ui& ui, FieldForm& form) {
  ui.begin_grid("field_columns", 2, toolkit::Point{14, 0});
  // The left column: the categories and the names.
  ui.begin_scroll("field_left", kLeftColumn, 400);
  ui.label(i18n::tr("Pick a field from the list"), 12.5F, toolkit::FontFamily::Semibold);
  ui.label(i18n::tr("Categories:"));
  std::vector<std::string> categories;
  for (const std::string_view category : kFieldCategories) categories.push_back(i18n::tr(category));
  value_combo(ui, "field_category", form.category, categories, kFieldCategories, 190);
  ui.label(i18n::tr("Field names:"));
  ui.begin_scroll("field_names", kLeftColumn - 8, 230);
  for (const std::string_view name : field_names_in(form.category)) {
    if (ui.selectable(name, form.name == name)) form.select_name(name);
  }
  ui.end_scroll();
  ui.end_scroll();
  // The right column: the picked type's options.
  ui.begin_scroll("field_right", 620 - kLeftColumn - 14, 400);
  ui.label(i18n::tr("Field properties"), 12.5F, toolkit::FontFamily::Semibold);
  if (const FieldType* type = field_type(form.name)) {
    ui.wrapped_label(i18n::tr("Description:") + " " + i18n::tr(type->description), true);
  }
  ui.add_space(4);
  if (!form.codes) {
    properties(ui, form);
    ui.add_space(4);
    (void)ui.checkbox(i18n::tr("Preserve formatting during updates"), form.preserve);
  } else {
    ui.label(i18n::tr("Field codes:"));
    (void)ui.text_field("field_code", form.code);
    ui.wrapped_label(i18n::tr("Type the field's name and its switches, for example PAGE \\* roman."), true);
  }
  ui.end_scroll();
  ui.end_grid_row();
  ui.end_grid();

  ui.add_space(6);
  ui.label(i18n::tr("Field code:"), 12, toolkit::FontFamily::Semibold);
  ui.same_line();
  ui.label(shown_instruction(form), 0, toolkit::FontFamily::Monospace);
  if (!form.codes) {
    if (ui.button(i18n::tr("Field Codes"))) {
      form.code = form.instruction();
      form.codes = true;
    }
  } else if (ui.button(i18n::tr("Hide Codes"))) {
    form.codes = false;
  }
  const std::optional<base::Json> params = form.insert_params();
  const auto [ok, cancel] = button_row(ui, "OK", "Cancel", params.has_value());
  if (ok && params) {
    (void)app.run_command("insert.field", *params);
    return true;
  }
  return cancel;
}

}  // namespace ui::dialogs
