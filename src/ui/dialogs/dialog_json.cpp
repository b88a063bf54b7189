// The open dialog's names, window titles and its JSON form for the control channel.
#include <string>

#include "base/utf8.h"
#include "ui/dialogs/dialog.h"
#include "ui/i18n/i18n.h"

namespace ui {

namespace {

using base::Json;
using base::json_f32;
using base::json_u64;

// Joins several lambdas into one callable for `std::visit`. The using-declaration puts their call
// operators into one overload set, so an exact dialog type beats the `const auto&` lambda, which
// takes the kinds that have no lambda of their own.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces the base classes from the lambdas, so that a caller can write `Overloaded{...}` without
// naming their types.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The kinds' tags and English window titles, in the union's order. Titles that depend on the
// state or the branding are chosen in `Dialog::title`.
struct KindText {
  std::string_view tag;
  std::string_view title;
};
// A row's position is its `kind.index()`, so a new kind needs its row at the same place as in
// `DialogKind`. `title` also reads row 25, the merge rule, by number: inserting a kind before it
// moves that row. The titles of find, tableStyle, insert, about and saveChanges are not what
// `title` returns, since it has a lambda for each of them.
constexpr KindText kKinds[] = {
    {"font", "Font"},
    {"paragraph", "Paragraph"},
    {"tabs", "Tabs"},
    {"borders", "Borders and Shading"},
    {"find", "Find"},
    {"goto", "Go To"},
    {"insertTable", "Insert Table"},
    {"pageSetup", "Page Setup"},
    {"link", "Insert Hyperlink"},
    {"bookmark", "Bookmark"},
    {"wordCount", "Word Count"},
    {"zoom", "Zoom"},
    {"watermark", "Custom Watermark"},
    {"newStyle", "Create New Style"},
    {"modifyStyle", "Modify Style"},
    {"manageStyles", "Manage Styles"},
    {"tableStyle", "New Table Style"},
    {"commands", "Search Commands"},
    {"insert", "Columns"},
    {"pasteSpecial", "Paste Special"},
    {"about", "About Halcyon Dovud"},
    {"saveChanges", "Halcyon Dovud"},
    {"recipientList", "Recipient List"},
    {"insertMergeField", "Insert Merge Field"},
    {"findRecipient", "Find Recipient"},
    {"mergeRule", "If…Then…Else"},
    {"matchFields", "Match Fields"},
    {"checkErrors", "Check for Errors"},
    {"tableProperties", "Table Properties"},
    {"password", "Password"},
    {"encryptPassword", "Encrypt with Password"},
    {"defineList", "Define New Multilevel List"},
    {"trackOptions", "Track Changes Options"},
    {"sort", "Sort"},
};
// Compares the counts only. Two swapped rows still compile and give each kind the other's tag.
static_assert(std::size(kKinds) == kDialogKinds);

// Starts from an explicit array so that an empty list is written as [] and not as null.
Json strings(const std::vector<std::string>& texts) {
  Json out = Json::array();
  for (const std::string& text : texts) out.push_back(text);
  return out;
}

// A kept reply copied with its non-finite numbers as null.
Json kept_value(const Json& value) {
  // Only floating-point numbers can be non-finite; integers, strings, booleans and null reach the
  // plain copy at the end. Arrays and objects are rebuilt item by item so that a number at any
  // depth passes through here.
  if (value.is_number_float()) return base::json_f64(value.get<double>());
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& item : value) out.push_back(kept_value(item));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, item] : value.items()) out[key] = kept_value(item);
    return out;
  }
  return value;
}

// The first text in the value that is not valid UTF-8, if any: the JSON writer refuses it.
const std::string* invalid_text(const Json& value, std::string& key_seen) {
  // Walks the value depth first and stops at the first bad text. The result points into `value`
  // itself, so it must not outlive it; null means that every string and key below is valid.
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return base::utf8::is_valid(text) ? nullptr : &text;
  }
  if (value.is_array()) {
    for (const Json& item : value) {
      if (const std::string* bad = invalid_text(item, key_seen)) return bad;
    }
  }
  if (value.is_object()) {
    // The object's own map: its keys outlive the loop, unlike the names items() hands out.
    for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
      // The key is tested before its value is entered, so a name stored in `key_seen` is itself
      // valid UTF-8 and can be quoted in a message. A bad key is not stored; the key of the object
      // around it is, if there is one.
      if (!base::utf8::is_valid(key)) return &key;
      if (const std::string* bad = invalid_text(item, key_seen)) {
        // The innermost key wins, because the deepest call returns first and later ones find the
        // name already set. For {"form": {"name": bad}} the result is "name"; for {"fields":
        // ["ok", bad]} it is "fields", as arrays add no name.
        if (key_seen.empty()) key_seen = key;
        return bad;
      }
    }
  }
  return nullptr;
}

// The `members` overloads give each dialog's own part of the JSON; `Dialog::to_json` picks one by
// type and adds the tag. A kind added to the union needs an overload here, or that call does not
// compile. The key spellings are what the control channel sees, so renaming a C++ field must not
// change its key by accident.
Json members(const FontDialog& d) {
  return Json{{"font", d.font},         {"size", d.size},     {"bold", d.bold},          {"italic", d.italic},
              {"underline", d.underline}, {"strike", d.strike}, {"sup", d.sup},            {"sub", d.sub},
              {"small_caps", d.small_caps}, {"caps", d.caps},   {"hidden", d.hidden},      {"color", d.color},
              {"spacing", json_f32(d.spacing)}};
}

Json members(const ParagraphDialog& d) {
  // Built by hand as an array of booleans in the order the dialog keeps them, so a reader of the
  // channel finds each flag by position.
  Json asian = Json::array();
  for (const bool flag : d.asian) asian.push_back(flag);
  return Json{{"rtl", d.rtl},
              {"align", d.align},
              {"left", json_f32(d.left)},
              {"right", json_f32(d.right)},
              {"first", json_f32(d.first)},
              {"before", json_f32(d.before)},
              {"after", json_f32(d.after)},
              {"line", json_f32(d.line)},
              {"keep_next", d.keep_next},
              {"keep_lines", d.keep_lines},
              {"page_break", d.page_break},
              {"widow", d.widow},
              {"tab", json_u64(d.tab)},
              {"asian", std::move(asian)}};
}

Json members(const TabsDialog& d) { return Json{{"form", d.form.to_json()}}; }
Json members(const BordersDialog& d) { return Json{{"form", d.form.to_json()}}; }

Json members(const FindDialog& d) {
  return Json{{"query", d.query},         {"replace", d.replace},           {"match_case", d.match_case},
              {"whole_word", d.whole_word}, {"regex", d.regex},             {"replace_mode", d.replace_mode},
              {"message", d.message}};
}

Json members(const GotoDialog& d) { return Json{{"page", d.page}}; }
Json members(const InsertTableDialog& d) { return Json{{"rows", json_u64(d.rows)}, {"cols", json_u64(d.cols)}}; }

Json members(const PageSetupDialog& d) {
  return Json{{"top", json_f32(d.top)},
              {"bottom", json_f32(d.bottom)},
              {"left", json_f32(d.left)},
              {"right", json_f32(d.right)},
              {"landscape", d.landscape}};
}

Json members(const LinkDialog& d) {
  Json out{{"url", d.url}, {"text", d.text}};
  // The member is left out while there is no message, unlike in the Find dialog, where "message"
  // is present even when empty.
  if (!d.message.empty()) out["message"] = d.message;
  return out;
}
Json members(const BookmarkDialog& d) { return Json{{"name", d.name}}; }
// The statistics are a command's reply kept as it came. When that query failed on opening, the
// value is null and "stats" is written as null.
Json members(const WordCountDialog& d) { return Json{{"stats", kept_value(d.stats)}}; }
Json members(const ZoomDialog& d) { return Json{{"percent", json_f32(d.percent)}}; }
Json members(const WatermarkDialog& d) { return Json{{"text", d.text}, {"diagonal", d.diagonal}}; }
Json members(const NewStyleDialog& d) { return Json{{"name", d.name}, {"based_on", d.based_on}}; }

Json members(const ModifyStyleDialog& d) {
  return Json{{"id", d.id},
              {"name", d.name},
              {"font", d.font},
              {"size", json_f32(d.size)},
              {"bold", d.bold},
              {"italic", d.italic},
              {"color", d.color},
              {"before", json_f32(d.before)},
              {"after", json_f32(d.after)}};
}

Json members(const ManageStylesDialog& d) { return Json{{"alphabetical", d.alphabetical}, {"selected", d.selected}}; }

Json members(const TableStyleDialog& d) {
  Json regions = Json::array();
  for (const RegionForm& region : d.regions) regions.push_back(region.to_json());
  // Null stands for a style that does not exist yet. The same test on `id` decides between the new
  // and modify forms in `name` and `title`.
  return Json{{"id", d.id ? Json(*d.id) : Json(nullptr)},
              {"name", d.name},
              {"based_on", d.based_on},
              {"region", json_u64(d.region)},
              {"regions", std::move(regions)}};
}

Json members(const CommandsDialog& d) { return Json{{"query", d.query}}; }

Json members(const InsertDialog& d) {
  // The form writes its own members into the object. Starting from an empty object keeps the
  // result an object even if nothing is added, so that `to_json` can set the tag on it.
  Json object = Json::object();
  d.add_to_json(object);
  return object;
}

Json members(const PasteSpecialDialog& d) {
  return Json{{"formats", strings(d.formats)}, {"choice", json_u64(d.choice)}};
}

Json members(const AboutDialog& d) { return Json{{"tab", json_u64(d.tab)}}; }
// Of the pending command only the identifier is shown, under "then"; the document's name goes out
// as "name".
Json members(const SaveChangesDialog& d) { return Json{{"name", d.document_name}, {"then", d.pending.id}}; }

Json members(const RecipientListDialog& d) {
  Json rows = Json::array();
  for (const std::vector<std::string>& row : d.rows) rows.push_back(strings(row));
  return Json{{"fields", strings(d.fields)}, {"rows", std::move(rows)}, {"message", d.message}};
}

Json members(const InsertMergeFieldDialog& d) { return Json{{"fields", strings(d.fields)}, {"field", d.field}}; }
Json members(const FindRecipientDialog& d) { return Json{{"text", d.text}, {"message", d.message}}; }

Json members(const MergeRuleDialog& d) {
  return Json{{"rule", d.rule},   {"fields", strings(d.fields)}, {"field", d.field},
              {"value", d.value}, {"then", d.then},              {"els", d.els}};
}

Json members(const MatchFieldsDialog& d) {
  return Json{{"fields", strings(d.fields)}, {"address", kept_value(d.address)}};
}

Json members(const CheckErrorsDialog& d) {
  return Json{{"unknown", strings(d.unknown)}, {"records", json_u64(d.records)}};
}

Json members(const TablePropertiesDialog& d) { return Json{{"form", d.form.to_json()}}; }
Json members(const PasswordDialog& d) { return Json{{"name", d.file_name}, {"message", d.message}}; }
Json members(const EncryptPasswordDialog& d) { return Json{{"message", d.message}}; }
Json members(const DefineListDialog& d) { return Json{{"form", d.form.to_json()}}; }
Json members(const TrackOptionsDialog& d) { return Json{{"form", d.form.to_json()}}; }
Json members(const SortDialog& d) {
  // The column goes out as a number and the labels are worked out afresh from the dialog's state
  // at each call, not stored as JSON. The sort kind is written by name, so the channel does not
  // depend on the enumeration's numbers.
  return Json{{"column", json_u64(d.column)},
              {"columns", strings(dialogs::sort_column_labels(d))},
              {"descending", d.descending},
              {"header", d.header},
              {"type", std::string(dialogs::sort_kind_name(d.kind))}};
}

}  // namespace

// One entry of the "regions" array in the table style dialog's JSON.
base::Json RegionForm::to_json() const {
  return Json{{"borders", borders}, {"fill", fill}, {"bold", bold}, {"color", color}};
}

base::Json TablePropsForm::to_json() const {
  // Each measure is written whether or not its switch is on, so a reader must look at "widthOn"
  // before using "width", and likewise for the row height and cell width. These keys are in camel
  // case, while the dialogs' direct members above use underscores.
  return Json{{"widthOn", width_on},
              {"width", json_f32(width)},
              {"align", align},
              {"indent", json_f32(indent)},
              {"rowHeightOn", row_height_on},
              {"rowHeight", json_f32(row_height)},
              {"rowExact", row_exact},
              {"allowBreak", allow_break},
              {"headerRow", header_row},
              {"columnWidth", json_f32(column_width)},
              {"cellWidthOn", cell_width_on},
              {"cellWidth", json_f32(cell_width)},
              {"valign", valign}};
}

std::string_view Dialog::tag() const { return kKinds[kind.index()].tag; }

std::string_view Dialog::name() const {
  // Only kinds whose word differs from the tag or depends on the state have a lambda. A dialog
  // opened under a page's name answers with the general one: "shading" opens Borders and is
  // reported as "borders", "contributors" as "about".
  return std::visit(Overloaded{
                        [](const FindDialog& d) { return std::string_view(d.replace_mode ? "replace" : "find"); },
                        [](const TableStyleDialog& d) {
                          return std::string_view(d.id ? "modifyTableStyle" : "newTableStyle");
                        },
                        [](const InsertDialog& d) {
                          constexpr std::string_view kForms[] = {"columns", "symbol", "field"};
                          // Indexed by the form's alternative, so the three words must stay in
                          // that order: 0 gives "columns", 1 "symbol", 2 "field". The titles in
                          // `title` follow the same order.
                          return kForms[d.form.index()];
                        },
                        [](const MergeRuleDialog& d) {
                          // The comparison is exact; a rule with any other text counts as the If
                          // rule, here and in `title`.
                          return std::string_view(d.rule == "SKIPIF" ? "ruleSkipIf" : "ruleIf");
                        },
                        [](const TrackOptionsDialog&) { return std::string_view("trackChangesOptions"); },
                        [this](const auto&) { return tag(); },
                    },
                    kind);
}

std::string Dialog::title(std::string_view brand_name, std::string_view about_title) const {
  // Each lambda returns a `std::string` copy, so the title does not depend on how long the
  // caller's brand texts live. The merge rule is the one case that falls back on the table from
  // inside its own lambda.
  return std::visit(Overloaded{
                        [](const FindDialog& d) { return std::string(d.replace_mode ? i18n::key("Find and Replace") : i18n::key("Find")); },
                        [](const TableStyleDialog& d) {
                          return std::string(d.id ? i18n::key("Modify Table Style") : i18n::key("New Table Style"));
                        },
                        [](const InsertDialog& d) {
                          constexpr std::string_view kForms[] = {i18n::key("Columns"), i18n::key("Symbol"), i18n::key("Field")};
                          return std::string(kForms[d.form.index()]);
                        },
                        [](const MergeRuleDialog& d) {
                          return std::string(d.rule == "SKIPIF" ? i18n::key("Skip Record If") : kKinds[25].title);
                        },
                        [&](const AboutDialog&) { return std::string(about_title); },
                        [&](const SaveChangesDialog&) { return std::string(brand_name); },
                        [this](const auto&) { return std::string(kKinds[kind.index()].title); },
                    },
                    kind);
}

base::Result<base::Json> Dialog::to_json() const {
  Json object = std::visit([](const auto& d) { return members(d); }, kind);
  // Set after the members, so the tag would replace a member of the same name.
  object["dialog"] = std::string(tag());
  std::string key;
  // Checked here so that bad text comes back as an error naming the member, before anything tries
  // to write the object out. The pointer only tells that something was found; `key` carries the
  // name.
  if (const std::string* bad = invalid_text(object, key)) {
    (void)bad;
    return base::fail("the dialog's member \"" + key + "\" is not valid UTF-8");
  }
  return object;
}

}  // namespace ui
