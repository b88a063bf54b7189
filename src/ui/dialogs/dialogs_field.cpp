#include "ui/dialogs/dialogs_field.h"

#include <algorithm>

#include "base/ascii.h"
#include "doc/inline_object.h"
#include "ui/dialogs/dialogs_insert.h"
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
  using dialogs_insert::FieldKind;
  name = std::string(picked);
  number_format.clear();
  const FieldKind kind = dialogs_insert::field_kind(name);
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
  using dialogs_insert::FieldKind;
  std::string out = name;
  const std::string_view t = base::trim_ascii_space(target);
  const FieldKind kind = dialogs_insert::field_kind(name);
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
  const std::string instr = dialogs_insert::shown_instruction(*this);
  if (instr.empty() || instr.size() > dialogs_insert::kMaxInstruction) return std::nullopt;
  if (doc::field_keyword(instr) == "MERGEFIELD") {
    return base::Json{{"instr", instr}, {"result", "«" + merge_field_name(instr) + "»"}};
  }
  return base::Json{{"instr", instr}};
}

namespace dialogs_insert {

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

}  // namespace dialogs_insert

}  // namespace ui
