/*
 * Lists the mail-merge commands in one constant table and supplies small helpers for reading lists
 * and parameters. Each row ties a command id to its handler and, where the command depends on
 * recipients, to a check that refuses it with a message; `commands()` turns the rows into specs.
 * The checks read the session's merge state and change nothing, and the handlers they guard are
 * defined in the sibling sources. The helpers keep no state of their own: column matching ignores
 * spacing and case, counts come back as whole doubles, and trimming works in place.
 */
#include "commands/mailings/mailings.h"

#include <cmath>

#include "base/ascii.h"
#include "doc/char_props.h"
#include "commands/mailings/mailings_internal.h"

namespace commands::mailings {

namespace {

constexpr std::string_view kNoRecipients = "select recipients first";

// A null check means the command is offered without recipients: envelopes and labels, for
// instance, fall back to placeholder text. Previewing, stepping through records and finishing need
// at least one row. Editing the list uses the weaker check, so a list that has columns but no rows
// yet can still be filled.
constexpr CommandRow kMailingsRows[] = {
    {"mailings.start", "Start Mail Merge", "Mailings › Start Mail Merge", "",
     R"({"kind": "letters|emails|envelopes|labels|directory|normal"})", nullptr, &start, false},
    {"mailings.recipients", "Select Recipients", "Mailings › Start Mail Merge", "",
     R"({"csv"?: string, "path"?: string, "rows"?: [{field: value}] | [[value]], "fields"?: [string] (column order; required with array rows)})",
     nullptr, &recipients, false},
    {"mailings.editRecipients", "Edit Recipient List", "Mailings › Start Mail Merge", "",
     R"({"rows"?: [{field: value}] | [[value]], "fields"?: [string]})",
     &need_recipient_list, &edit_recipients, false},
    {"mailings.insertField", "Insert Merge Field", "Mailings › Write & Insert Fields", "",
     R"({"field": string})", nullptr, &insert_field, true},
    {"mailings.addressBlock", "Address Block", "Mailings › Write & Insert Fields", "",
     "{}", nullptr, &address_block, true},
    {"mailings.greetingLine", "Greeting Line", "Mailings › Write & Insert Fields", "",
     "{}", nullptr, &greeting_line, true},
    {"mailings.rules", "Rules", "Mailings › Write & Insert Fields", "",
     R"({"rule": "IF|SKIPIF|NEXTIF|NEXT|MERGEREC", "field"?, "value"?, "then"?, "else"?})",
     nullptr, &rules, true},
    {"mailings.matchFields", "Match Fields", "Mailings › Write & Insert Fields", "",
     "{}", nullptr, &match_fields, false},
    {"mailings.highlightFields", "Highlight Merge Fields", "Mailings › Write & Insert Fields", "",
     "{}", nullptr, &highlight_fields, false},
    {"mailings.preview", "Preview Results", "Mailings › Preview Results", "",
     "{}", &need_recipients, &preview, true},
    {"mailings.next", "Next Record", "Mailings › Preview Results", "", "{}", &need_recipients, &next_record, true},
    {"mailings.previous", "Previous Record", "Mailings › Preview Results", "",
     "{}", &need_recipients, &previous_record, true},
    {"mailings.findRecipient", "Find Recipient", "Mailings › Preview Results", "",
     "{}", &need_recipients, &find_recipient, true},
    {"mailings.checkErrors", "Check for Errors", "Mailings › Preview Results", "", "{}", nullptr, &check_errors, false},
    {"mailings.finish", "Finish & Merge", "Mailings › Finish", "",
     R"({"path"?: string (save the merged document), "from"?: n, "to"?: n})",
     &need_recipients, &finish, true},
    {"mailings.envelopes", "Envelopes", "Mailings › Create", "",
     R"({"delivery": string, "return"?: string, "size"?: "Envelope #10|Envelope DL"})",
     nullptr, &envelopes, true},
    {"mailings.labels", "Labels", "Mailings › Create", "",
     R"({"text"?: string, "rows"?: n, "cols"?: n, "fromRecipients"?: bool})", nullptr, &labels, true},
};

// The column name without spaces and underscores equals the alias, ASCII case folded.
bool column_matches(std::string_view column, std::string_view alias) {
  // `at` counts the alias characters matched so far. Skipped spaces and underscores do not advance
  // it, so "First_Name" walks through all nine characters of "FirstName".
  std::size_t at = 0;
  for (const char c : column) {
    if (c == ' ' || c == '_') continue;
    // The length test must come first: it stops a column longer than the alias before `alias[at]`
    // is read past the end.
    if (at == alias.size() || base::ascii_lower(c) != base::ascii_lower(alias[at])) return false;
    ++at;
  }
  // A column that is a mere prefix fails here: "First" stops at 5 of the 9 characters of
  // "FirstName". Skipping applies to the column alone, so an alias must be written without spaces
  // or underscores to match.
  return at == alias.size();
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kMailingsRows); }

std::optional<std::string> need_recipients(const Session& s) {
  if (s.merge.rows.empty()) return std::string(kNoRecipients);
  return std::nullopt;
}

// Passes as soon as either part exists, unlike `need_recipients`, which ignores columns.
std::optional<std::string> need_recipient_list(const Session& s) {
  if (s.merge.columns.empty() && s.merge.rows.empty()) return std::string(kNoRecipients);
  return std::nullopt;
}

std::optional<std::string> match_field(std::span<const std::string> columns,
                                       std::span<const std::string_view> aliases) {
  // Columns form the outer loop, so column order outranks alias order: with columns "Zip", "Postal
  // Code" and aliases "PostalCode", "Zip" the answer is "Zip".
  for (const std::string& column : columns) {
    for (const std::string_view alias : aliases) {
      if (column_matches(column, alias)) return column;
    }
  }
  return std::nullopt;
}

// Gives none for a missing, non-numeric, negative or non-finite value, and otherwise rounds down:
// 2.9 gives 2, 0 stays 0, -0.5 gives none. The result stays a double because it has no upper bound
// here; a caller must limit it before converting it to an integer, as `held_count` does.
std::optional<double> count_param(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < 0) return std::nullopt;
  return std::floor(d);
}

void trim_fields(std::vector<std::string>& fields) {
  for (std::string& field : fields) {
    const std::string_view kept = doc::trim_white_space(field);
    // `kept` is a view into `field`, so the trimmed text is built as a separate string before it
    // replaces the one being viewed. Equal sizes mean nothing was trimmed, and the copy is
    // skipped.
    if (kept.size() != field.size()) field = std::string(kept);
  }
}

}  // namespace commands::mailings
