// Recipient lists: the delimited-text reader, loading a list from text, a file or JSON rows,
// and the lookups of a record's values and of the address columns.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "base/ascii.h"
#include "base/json_text.h"
#include "base/unicode_case.h"
#include "base/utf8.h"
#include "commands/mailings/mailings.h"
#include "commands/mailings/mailings_internal.h"
#include "engine/io.h"

namespace commands::mailings {

namespace {

// The nine address keys with their column aliases, in the order of AddressKeyIndex.
struct AddressKey {
  // The name under which address_field_map reports the matched column.
  std::string_view key;
  // Unused slots are empty, so readers must stop at alias_count: "country" fills one slot of the
  // four.
  std::array<std::string_view, 4> aliases;
  std::size_t alias_count;
};

// Entry k must describe the key whose AddressKeyIndex is k, because address_columns stores its
// match at that position. A new key therefore needs a place in the enum as well as a larger size
// here.
constexpr std::array<AddressKey, 9> kAddressKeys{{
    {"firstName", {"FirstName", "First", "GivenName"}, 3},
    {"lastName", {"LastName", "Last", "Surname", "FamilyName"}, 4},
    {"company", {"Company", "Organization", "CompanyName"}, 3},
    {"address", {"Address", "AddressLine1", "Address1", "Street"}, 4},
    {"city", {"City", "Town"}, 2},
    {"state", {"State", "Province", "Region"}, 3},
    {"postal", {"PostalCode", "ZIP", "ZipCode", "Postcode"}, 4},
    {"country", {"Country"}, 1},
    {"title", {"Title", "CourtesyTitle"}, 2},
}};

// The first record becomes the column names and the others the rows, so text with a header alone
// gives a list with no rows. Only the names are trimmed here; cells stay as parse_csv returned
// them, and short rows are not padded, which record_value allows for.
CommandResult<RecipientList> list_from_text(std::string_view text) {
  std::vector<Record> records = parse_csv(text);
  if (records.empty()) return fail(CommandError::failed("the recipient list is empty"));
  RecipientList list;
  list.columns = std::move(records.front());
  trim_fields(list.columns);
  list.rows.reserve(records.size() - 1);
  std::move(records.begin() + 1, records.end(), std::back_inserter(list.rows));
  return list;
}

CommandResult<RecipientList> list_from_file(const std::string& path) {
  base::Result<io::BoundedRead> read = io::read_bounded(path, path, io::kMaxFileBytes);
  if (!read) return fail(CommandError::failed(read.error().text));
  if (read->too_large) {
    return fail(CommandError::failed(base::Failure("file is larger than 2 GB").with_prefix(path).text));
  }
  const std::string text = io::decode_text(read->bytes);
  read->bytes = {};
  return list_from_text(text);
}

CommandResult<RecipientList> list_from_rows(const base::Json& rows, const base::Json* fields) {
  RecipientList list;
  if (fields != nullptr && fields->is_array()) {
    const std::size_t n = std::min(fields->size(), kMaxColumns);
    list.columns.reserve(n);
    // Every entry keeps its position, whatever its JSON kind, because rows given as arrays are
    // matched to columns by index.
    for (std::size_t i = 0; i < n; ++i) list.columns.push_back(value_text((*fields)[i]));
    trim_fields(list.columns);
  } else {
    // Array rows carry no names, so without `fields` there is nothing to call their columns.
    if (std::any_of(rows.begin(), rows.end(), [](const base::Json& r) { return r.is_array(); })) {
      return fail(CommandError::bad_params("`fields` is required when `rows` are arrays"));
    }
    std::unordered_set<std::string> seen;
    for (const base::Json& row : rows) {
      if (list.columns.size() >= kMaxColumns) break;
      if (!row.is_object()) continue;
      std::vector<std::string> names;
      names.reserve(row.size());
      for (auto it = row.begin(); it != row.end(); ++it) names.push_back(it.key());
      // Sorting within a row makes the column order independent of how the object lists its keys.
      // Later rows only add names not seen before: keys b and a, then c and a, give columns a, b,
      // c.
      std::sort(names.begin(), names.end());  // ascending byte order
      for (std::string& name : names) {
        if (list.columns.size() >= kMaxColumns) break;
        if (seen.insert(name).second) list.columns.push_back(std::move(name));
      }
    }
  }

  const std::size_t columns = list.columns.size();
  // The limit counts entries of the input, so those skipped below for being neither array nor
  // object use it up too.
  const std::size_t n = std::min(rows.size(), kMaxRows);
  list.rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const base::Json& entry = rows[i];
    Record row;
    if (entry.is_array()) {
      row.reserve(columns);
      for (std::size_t c = 0; c < columns; ++c) {
        // Rows come out exactly as wide as the column list: with three columns, ["Ann"] becomes
        // "Ann" and two empty cells, and surplus values are dropped.
        row.push_back(c < entry.size() ? value_text(entry[c]) : std::string());
      }
    } else if (entry.is_object()) {
      row.reserve(columns);
      for (const std::string& name : list.columns) {
        // Keys are matched exactly here, case included, unlike the column lookup in record_value.
        const auto it = entry.find(name);
        row.push_back(it != entry.end() ? value_text(*it) : std::string());
      }
    } else {
      continue;
    }
    list.rows.push_back(std::move(row));
  }
  return list;
}

}  // namespace

// The sources are tried in the order rows, csv, path, and the first of the right JSON type wins.
// One of another type is passed over as if absent, and `fields` matters only together with `rows`.
CommandResult<RecipientList> load_recipients(const base::Json& params) {
  if (const base::Json* rows = param(params, "rows"); rows != nullptr && rows->is_array()) {
    return list_from_rows(*rows, param(params, "fields"));
  }
  if (const base::Json* csv = param(params, "csv"); csv != nullptr && csv->is_string()) {
    return list_from_text(csv->get_ref<const std::string&>());
  }
  if (const base::Json* path = param(params, "path"); path != nullptr && path->is_string()) {
    return list_from_file(path->get_ref<const std::string&>());
  }
  return fail(CommandError::bad_params("`csv`, `path` or `rows` required"));
}

// Null gives an empty cell and a string its bare text without quotes. Other values become compact
// JSON, so 12 gives "12" and true gives "true".
std::string value_text(const base::Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return base::to_compact(value);
}

// A missing row, an unknown column and a row too short for the column all give an empty string, so
// callers need no range check. Of columns whose names differ only in ASCII case, the first one
// wins.
std::string record_value(const MailMergeState& state, std::size_t row, std::string_view name) {
  if (row >= state.rows.size()) return {};
  const auto& columns = state.columns;
  const auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const std::string& c) { return base::ascii_iequals(c, name); });
  if (it == columns.end()) return {};
  const auto column = static_cast<std::size_t>(it - columns.begin());
  const Record& cells = state.rows[row];
  return column < cells.size() ? cells[column] : std::string();
}

AddressColumns address_columns(std::span<const std::string> columns) {
  AddressColumns found;
  for (std::size_t k = 0; k < kAddressKeys.size(); ++k) {
    const AddressKey& key = kAddressKeys[k];
    found[k] = match_field(columns, std::span<const std::string_view>(key.aliases.data(), key.alias_count));
  }
  return found;
}

// Each address key appears in the result, with null where no column matched.
base::Json address_field_map(std::span<const std::string> columns) {
  const AddressColumns found = address_columns(columns);
  base::Json map = base::Json::object();
  for (std::size_t k = 0; k < kAddressKeys.size(); ++k) {
    map[std::string(kAddressKeys[k].key)] = found[k] ? base::Json(*found[k]) : base::Json();
  }
  return map;
}

}  // namespace commands::mailings

// ---- Handlers ----

namespace commands::mailings {

namespace {

// The error text in start spells out the same list, so the two have to change together.
constexpr std::array<std::string_view, 6> kKinds{"letters", "emails", "envelopes", "labels", "directory", "normal"};

base::Json string_array(std::span<const std::string> texts) {
  base::Json out = base::Json::array();
  for (const std::string& t : texts) out.push_back(t);
  return out;
}

}  // namespace

Reply start(Session& s, const base::Json& params) {
  std::string kind = optional_str(params, "kind").value_or("letters");
  // Stored in lower case too, since finish compares the kind with "directory" exactly.
  for (char& c : kind) c = base::ascii_lower(c);
  if (std::find(kKinds.begin(), kKinds.end(), kind) == kKinds.end()) {
    return fail(CommandError::bad_params("`kind` must be one of letters, emails, envelopes, labels, directory, normal"));
  }
  s.merge.kind = kind;
  return base::Json{{"kind", std::move(kind)}};
}

Reply recipients(Session& s, const base::Json& params) {
  CommandResult<RecipientList> list = load_recipients(params);
  // The new list is complete before the session is touched, so a failed load leaves the old
  // recipients in place.
  if (!list) return fail(std::move(list.error()));
  s.merge.columns = std::move(list->columns);
  s.merge.rows = std::move(list->rows);
  // The old index could lie beyond the end of the new list.
  s.merge.record = 0;
  refresh_fields(s);
  return base::Json{{"fields", string_array(s.merge.columns)}, {"records", s.merge.rows.size()}};
}

// With a `rows` array this replaces the list through recipients; otherwise it changes nothing and
// returns the current columns and rows.
Reply edit_recipients(Session& s, const base::Json& params) {
  if (const base::Json* rows = param(params, "rows"); rows != nullptr && rows->is_array()) {
    const base::Json* fields = param(params, "fields");
    base::Json replaced{{"rows", *rows}, {"fields", fields != nullptr ? *fields : base::Json()}};
    return recipients(s, replaced);
  }
  base::Json rows = base::Json::array();
  for (const Record& row : s.merge.rows) rows.push_back(string_array(row));
  return base::Json{{"headers", string_array(s.merge.columns)}, {"rows", std::move(rows)}};
}

Reply match_fields(Session& s, const base::Json&) {
  return base::Json{{"fields", string_array(s.merge.columns)}, {"address", address_field_map(s.merge.columns)}};
}

// Searches from the first row on each call and stops at the first cell containing the text, so
// repeating a search finds the same record. Both sides are lowered by Unicode rules, beyond the
// ASCII folding used for column names. Without a hit, the current record and the preview setting
// stay as they were.
Reply find_recipient(Session& s, const base::Json& params) {
  CommandResult<std::string> text = require_str(params, "text");
  if (!text) return fail(std::move(text.error()));
  const std::string needle = base::unicode_lowered(*text);
  for (std::size_t r = 0; r < s.merge.rows.size(); ++r) {
    const Record& row = s.merge.rows[r];
    const bool hit = std::any_of(row.begin(), row.end(), [&](const std::string& cell) {
      return base::unicode_lowered(cell).find(needle) != std::string::npos;
    });
    if (!hit) continue;
    s.merge.record = r;
    s.merge.preview = true;
    refresh_fields(s);
    return base::Json{{"record", r + 1}};
  }
  return fail(CommandError::failed("no matching recipient"));
}

}  // namespace commands::mailings
