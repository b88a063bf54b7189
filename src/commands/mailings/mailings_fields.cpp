// Merge fields and rules: which field instructions take part in a merge, what each shows and
// yields for a record, the address block and greeting texts, refreshing the cached results,
// and the commands that insert merge fields.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "commands/mailings/mailings.h"
#include "commands/mailings/mailings_internal.h"
#include "proof/unicode.h"

namespace engine::cmd::mailings {

namespace {

// Compared with case, unlike the rule keywords, which are uppercased first: "next" is a rule, but
// "mergefield City" takes no part in a merge.
constexpr std::string_view kMergeField = "MERGEFIELD";

// The length of the white-space character at `i`, or 0 when there is none there.
std::size_t white_space_at(std::string_view s, std::size_t i) {
  // The length is in bytes, since a white-space character may take several in UTF-8; callers
  // advance by it so as not to stop inside a character.
  const auto d = base::utf8::decode(s, i);
  return d && proof::uni::is_white_space(d->scalar) ? d->length : 0;
}

std::string_view trim_start(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t w = white_space_at(s, i);
    if (w == 0) break;
    i += w;
  }
  return s.substr(i);
}

// The text up to the first white space.
std::string_view first_word(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && white_space_at(s, i) == 0) i = base::utf8::next_boundary(s, i);
  return s.substr(0, i);
}

// `None` marks a field that is not part of the merge, and its cached result is then left alone.
enum class Rule { None, If, Next, NextIf, SkipIf, MergeRec, AddressBlock, GreetingLine };

// The rule keyword of a trimmed instruction that is not a MERGEFIELD.
Rule rule_of(std::string_view trimmed) {
  const std::string word = base::ascii_uppered(first_word(trimmed));
  // An IF counts as a merge rule when it mentions a MERGEFIELD somewhere; any other IF is treated
  // as an ordinary field and not touched.
  if (word == "IF") return trimmed.find(kMergeField) != std::string_view::npos ? Rule::If : Rule::None;
  if (word == "NEXT") return Rule::Next;
  if (word == "NEXTIF") return Rule::NextIf;
  if (word == "SKIPIF") return Rule::SkipIf;
  if (word == "MERGEREC") return Rule::MergeRec;
  if (word == "ADDRESSBLOCK") return Rule::AddressBlock;
  if (word == "GREETINGLINE") return Rule::GreetingLine;
  return Rule::None;
}

// A decimal number: optional sign, then digits with an optional fraction and exponent, or
// "inf", "infinity" or "nan" in any case.
std::optional<double> parse_number(std::string_view text) {
  bool negative = false;
  // The sign is taken off by hand because `from_chars` accepts a leading minus but no plus.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A second sign is refused here; otherwise "--5" would reach `from_chars` as "-5" and be read as
  // a number.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  if (text.find('(') != std::string_view::npos) return std::nullopt;  // no "nan(...)"
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // `from_chars` leaves `value` unchanged when the number is out of range, so it is set here:
  // "1e400" becomes infinity and "1e-400" becomes 0.
  if (ec == std::errc::result_out_of_range) {
    // Past the range of a double: the value's sign decides; a tiny one reads as 0.
    const std::size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && text.find('-', e) != std::string_view::npos;
    value = tiny ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

struct Condition {
  bool holds = false;
  // Views into the instruction passed to `condition_of`; they must not outlive it, which is why
  // `evaluate_field` copies the chosen branch into a string.
  std::vector<std::string_view> branches;  // the texts after the comparison value
};

// Reads the field, the operator and the quoted texts from the instruction by position. For IF {
// MERGEFIELD City } = "Paris" "yes" "no" the name is City, the operator is =, the comparison value
// is Paris and the branches are yes and no. Missing parts are not errors: an absent operator means
// equality, and an absent comparison value is empty text.
Condition condition_of(const MailMergeState& state, std::string_view instruction, std::size_t record) {
  // The field named between the first "{" and the next "}".
  std::string name;
  if (const std::size_t open = instruction.find('{'); open != std::string_view::npos) {
    std::string_view inner = instruction.substr(open + 1);
    inner = inner.substr(0, inner.find('}'));
    name = merge_field_name(inner).value_or(std::string());
  }
  const std::string value = record_value(state, record, name);

  const std::size_t close = instruction.find('}');
  const std::string_view tail = close == std::string_view::npos ? std::string_view() : instruction.substr(close + 1);
  std::string_view op = trim_start(tail);
  // Takes the leading run of comparison characters, so "<=" is read as one operator and not as
  // "<".
  op = op.substr(0, op.find_first_not_of("<=>"));

  // Pieces between double quotes: [1] is the comparison value, [3], [5], ... the branches.
  std::vector<std::string_view> pieces;
  // Splitting at each quote puts quoted texts at odd indexes and the gaps between them at even
  // ones. The tail = "Paris" "yes" "no" gives Paris at 1, yes at 3 and no at 5.
  for (std::size_t from = 0;;) {
    const std::size_t quote = tail.find('"', from);
    pieces.push_back(tail.substr(from, quote == std::string_view::npos ? std::string_view::npos : quote - from));
    if (quote == std::string_view::npos) break;
    from = quote + 1;
  }
  const std::string_view compared = pieces.size() > 1 ? pieces[1] : std::string_view();

  int order = 0;  // -1, 0, 1; 2 for unordered (a NaN)
  // Numbers are compared as numbers when both sides parse, so "10" is greater than "9" and "007"
  // equals "7". If either side does not parse, both are compared byte by byte, with case and white
  // space counting. An empty cell is no number, so comparing with "" tests for a blank value.
  const std::optional<double> a = parse_number(doc::trim_white_space(value));
  const std::optional<double> b = a ? parse_number(doc::trim_white_space(compared)) : std::nullopt;
  if (a && b) {
    order = std::isnan(*a) || std::isnan(*b) ? 2 : (*a < *b ? -1 : (*a > *b ? 1 : 0));
  } else {
    const int c = std::string_view(value).compare(compared);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  Condition out;
  // A NaN is neither less than, equal to nor greater than anything, so "<>" is the one comparison
  // that holds.
  if (order == 2) {
    out.holds = op == "<>";
  } else if (op == ">") {
    out.holds = order > 0;
  } else if (op == "<") {
    out.holds = order < 0;
  } else if (op == "<>") {
    out.holds = order != 0;
  } else if (op == "<=") {
    out.holds = order <= 0;
  } else if (op == ">=") {
    out.holds = order >= 0;
  } else {
    // Reached for "=", for no operator and for any unrecognised run such as "==".
    out.holds = order == 0;
  }
  // Starts after the comparison value and steps over the gaps between the quotes.
  for (std::size_t i = 3; i < pieces.size(); i += 2) out.branches.push_back(pieces[i]);
  return out;
}

// The texts that are not empty, joined by the separator.
std::string join_present(std::initializer_list<std::string_view> parts, std::string_view separator) {
  // A separator is added just between two present parts, so a missing first name or city leaves no
  // stray space, comma or blank line.
  std::string out;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out.append(separator);
    out.append(part);
  }
  return out;
}

// The record's value of every address key.
std::array<std::string, kAddressKeyCount> address_values(const MailMergeState& state, std::size_t record) {
  // The columns are matched once for all keys. A key without a column keeps an empty value, which
  // `join_present` then drops.
  const AddressColumns columns = address_columns(state.columns);
  std::array<std::string, kAddressKeyCount> values;
  for (std::size_t k = 0; k < kAddressKeyCount; ++k) {
    if (columns[k]) values[k] = record_value(state, record, *columns[k]);
  }
  return values;
}

// The field name as an instruction writes it: in double quotes when it holds a space.
std::string quoted_name(const std::string& name) {
  // The quotes are needed because `merge_field_name` ends an unquoted name at the first white
  // space: First Name without them would be read back as First.
  return name.find(' ') != std::string::npos ? "\"" + name + "\"" : name;
}

std::string guillemets(std::string_view name) {
  std::string out("\u00AB");
  out.append(name).append("\u00BB");
  return out;
}

}  // namespace

// A quoted name runs to the closing quote, or to the end if there is none; an unquoted one ends at
// white space. MERGEFIELD "First Name" \* Upper gives First Name, and a bare MERGEFIELD gives an
// empty name, which differs from none.
std::optional<std::string> merge_field_name(std::string_view instruction) {
  const std::string_view trimmed = doc::trim_white_space(instruction);
  if (!trimmed.starts_with(kMergeField)) return std::nullopt;
  const std::string_view rest = doc::trim_white_space(trimmed.substr(kMergeField.size()));
  if (rest.starts_with('"')) {
    const std::string_view quoted = rest.substr(1);
    return std::string(quoted.substr(0, quoted.find('"')));
  }
  return std::string(first_word(rest));
}

// MERGEFIELD is tested first because `rule_of` does not recognise it. The difference between empty
// text and none matters to `refresh_fields`: empty text blanks the field's result, none leaves it
// as it is.
std::optional<std::string> field_label(std::string_view instruction) {
  if (std::optional<std::string> name = merge_field_name(instruction)) return guillemets(*name);
  switch (rule_of(doc::trim_white_space(instruction))) {
    case Rule::None: return std::nullopt;
    case Rule::AddressBlock: return guillemets("AddressBlock");
    case Rule::GreetingLine: return guillemets("GreetingLine");
    default: return std::string();
  }
}

bool evaluate_condition(const MailMergeState& state, std::string_view instruction, std::size_t record) {
  return condition_of(state, instruction, record).holds;
}

// Reports what the field asks for but moves no record itself; the caller acts on `Next` and
// `Skip`. A NEXTIF or SKIPIF whose condition fails yields empty text, so it shows nothing.
FieldOutcome evaluate_field(const MailMergeState& state, std::string_view instruction, std::size_t record) {
  using Kind = FieldOutcome::Kind;
  const std::string_view trimmed = doc::trim_white_space(instruction);
  if (std::optional<std::string> name = merge_field_name(trimmed)) {
    return {Kind::Text, record_value(state, record, *name)};
  }
  switch (rule_of(trimmed)) {
    case Rule::None: return {Kind::NotMerge, {}};
    case Rule::If: {
      const Condition c = condition_of(state, trimmed, record);
      // The first branch is the "then" text and the second the "else" text; a branch the
      // instruction does not have reads as empty.
      const std::size_t branch = c.holds ? 0 : 1;
      return {Kind::Text, branch < c.branches.size() ? std::string(c.branches[branch]) : std::string()};
    }
    case Rule::Next: return {Kind::Next, {}};
    case Rule::NextIf:
      return evaluate_condition(state, trimmed, record) ? FieldOutcome{Kind::Next, {}} : FieldOutcome{Kind::Text, {}};
    case Rule::SkipIf:
      return evaluate_condition(state, trimmed, record) ? FieldOutcome{Kind::Skip, {}} : FieldOutcome{Kind::Text, {}};
    // Records are counted from 0 inside the program and shown from 1.
    case Rule::MergeRec: return {Kind::Text, std::to_string(record + 1)};
    case Rule::AddressBlock: return {Kind::Text, address_block_text(state, record)};
    case Rule::GreetingLine: return {Kind::Text, greeting_text(state, record)};
  }
  return {Kind::NotMerge, {}};
}

// Builds the block from the inside out, so each level skips what is missing. City Springfield,
// state IL and postal code 62701 give "Springfield, IL 62701"; without the city the line is "IL
// 62701", and with none of the three the line is left out.
std::string address_block_text(const MailMergeState& state, std::size_t record) {
  const auto v = address_values(state, record);
  const std::string name = join_present({v[kTitle], v[kFirstName], v[kLastName]}, " ");
  const std::string state_postal = join_present({v[kState], v[kPostal]}, " ");
  const std::string city = join_present({v[kCity], state_postal}, ", ");
  return join_present({name, v[kCompany], v[kAddress], city, v[kCountry]}, "\n");
}

std::string greeting_text(const MailMergeState& state, std::size_t record) {
  const auto v = address_values(state, record);
  // The title is not used in the greeting. If both names are empty, the general greeting is used,
  // also when the list has no name columns at all.
  const std::string name = join_present({v[kFirstName], v[kLastName]}, " ");
  return name.empty() ? std::string("Dear Sir or Madam,") : "Dear " + name + ",";
}

void refresh_fields(Session& s) {
  const MailMergeState& state = s.merge;
  // The preview flag alone is not enough: with no rows there is no record to show, so the fields
  // go back to their labels.
  const bool previewing = state.preview && !state.rows.empty();
  const std::size_t rows = state.rows.size();

  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));

  // Changes are kept by object index, not by pointer, because they are written through the
  // paragraph that `para_mut` returns, which need not be the one read through `p`.
  std::vector<std::pair<std::size_t, std::string>> results;  // (object index, new result)
  for (const doc::StoryRef story : stories) {
    // Every story starts again at the current record, so a NEXT in the body does not shift the
    // fields of a header or another part.
    std::size_t counter = state.record;
    for (const doc::Path& path : s.doc.para_paths(story)) {
      const doc::Paragraph* p = s.doc.para_at(story, path);
      if (p == nullptr) continue;
      results.clear();
      for (std::size_t k = 0; k < p->objects.size(); ++k) {
        const auto* field = p->objects[k].get_if<doc::obj::Field>();
        if (field == nullptr) continue;
        std::optional<std::string> label = field_label(field->instr);
        if (!label) continue;
        std::string result;
        if (!previewing) {
          result = std::move(*label);
        } else {
          FieldOutcome outcome = evaluate_field(state, field->instr, counter);
          // A `Skip` outcome leaves the result empty; previewing neither drops the record nor
          // moves on because of a SKIPIF.
          if (outcome.kind == FieldOutcome::Kind::Text) result = std::move(outcome.text);
          // The step affects the fields that follow, in this paragraph and later ones of the
          // story. It stops at `rows`, one past the last record, where `record_value` finds no row
          // and merge fields read as empty.
          if (outcome.kind == FieldOutcome::Kind::Next) counter = std::min(counter + 1, rows);
        }
        // Unchanged results are not collected, so a paragraph with nothing new is never requested
        // for writing.
        if (result != field->result) results.emplace_back(k, std::move(result));
      }
      if (results.empty()) continue;
      doc::EditResult<doc::Paragraph*> owned = s.doc.para_mut(story, path);
      if (!owned) continue;
      for (auto& [k, result] : results) (*owned)->objects[k].get_if<doc::obj::Field>()->result = std::move(result);
      (*owned)->touch();
    }
  }
  // Raised on every call, even when no result changed; callers need not do it again.
  ++s.revision;
  s.dirty = true;
}

Reply insert_field_object(Session& s, std::string instruction, std::string result) {
  // The caret's formatting and the selected contents are read before the deletion, since
  // afterwards the selection they describe is gone.
  const doc::CharProps props = s.caret_char_props();
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  doc::EditResult<doc::Pos> after =
      s.doc.insert_object(*at, doc::obj::Field{std::move(instruction), std::move(result), false}, props);
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  // Runs after the insertion so that the new field is included: while previewing, the label passed
  // in as its result is replaced at once by the current record's value.
  refresh_fields(s);
  return noting_replaced(selection_reply(s), std::move(replaced));
}

// ---- Handlers ----

Reply insert_field(Session& s, const base::Json& params) {
  CommandResult<std::string> name = require_str(params, "field");
  if (!name) return fail(std::move(name.error()));
  // The field name First Name is stored as MERGEFIELD "First Name" and labelled «First Name», the
  // same label `field_label` later derives from the instruction.
  return insert_field_object(s, "MERGEFIELD " + quoted_name(*name), guillemets(*name));
}

Reply address_block(Session& s, const base::Json&) {
  return insert_field_object(s, "ADDRESSBLOCK", guillemets("AddressBlock"));
}

Reply greeting_line(Session& s, const base::Json&) {
  return insert_field_object(s, "GREETINGLINE", guillemets("GreetingLine"));
}

Reply rules(Session& s, const base::Json& params) {
  // The rule name is accepted in any case; a missing or unknown one becomes NEXT through the last
  // branch below.
  const std::string rule = base::ascii_uppered(optional_str(params, "rule").value_or("NEXT"));
  const std::string field = quoted_name(optional_str(params, "field").value_or("Field"));
  const std::string value = optional_str(params, "value").value_or("");
  std::string instruction;
  if (rule == "SKIPIF" || rule == "NEXTIF") {
    instruction = rule + " { MERGEFIELD " + field + " } = \"" + value + "\"";
  } else if (rule == "IF") {
    // Writes the layout that `condition_of` reads back by position: the field in braces, the
    // operator, then the quoted value, "then" and "else" texts. Both branches are written even
    // when empty, so their order stays fixed.
    instruction = "IF { MERGEFIELD " + field + " } = \"" + value + "\" \"" +
                  optional_str(params, "then").value_or("") + "\" \"" + optional_str(params, "else").value_or("") + "\"";
  } else if (rule == "MERGEREC") {
    instruction = "MERGEREC";
  } else {
    instruction = "NEXT";
  }
  // The empty result matches what `field_label` gives for rules, which show nothing outside
  // preview.
  return insert_field_object(s, std::move(instruction), std::string());
}

Reply highlight_fields(Session& s, const base::Json& params) {
  const base::Json* value = param(params, "value");
  // A boolean sets the state; a missing or non-boolean value toggles it. This touches the
  // session's merge state alone, so neither the revision nor the dirty flag changes.
  s.merge.highlight_fields = value != nullptr && value->is_boolean() ? value->get<bool>() : !s.merge.highlight_fields;
  return base::Json{{"value", s.merge.highlight_fields}};
}

}  // namespace engine::cmd::mailings
