/*
 * Translates interface texts through tab-separated catalogs and picks the language to show. A
 * lookup uses the calling thread's active language, whose catalog is parsed on first use and then
 * shared by all threads; a text without an entry comes back as it was given. Rejected catalog
 * lines are logged and cost only their own entry. The language comes from a setting or, failing
 * that, from the environment, with tags reduced step by step until a row of the language table
 * fits.
 */
#include "ui/i18n/i18n.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "base/ascii.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/utf8.h"
#include "ui/i18n/i18n_catalogs.h"

namespace ui::i18n {

// Row 0 is the starting language and the last fallback; its catalog text is empty, so lookups
// return the source text. The number ending a row equals its position, and a language's `index`
// selects its catalog slot, so indexes must be distinct and below kLanguageCount.
const std::array<LanguageInfo, kLanguageCount> LANGUAGES = {{
    {"en", "English", {}, false, 0},
    {"zh-hans", "简体中文", builtin_catalog(1), true, 1},
    {"zh-hant", "繁體中文", builtin_catalog(2), true, 2},
    {"ja", "日本語", builtin_catalog(3), false, 3},
    {"uk", "Українська", builtin_catalog(4), false, 4},
    {"es", "Español", builtin_catalog(5), false, 5},
    {"pt-br", "Português (Brasil)", builtin_catalog(6), false, 6},
    {"sr", "Српски", builtin_catalog(7), false, 7},
    {"sr-latn", "Srpski (latinica)", builtin_catalog(8), false, 8},
    {"et", "Eesti", builtin_catalog(9), false, 9},
}};

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kPathSeparator = " \xE2\x80\xBA ";
constexpr std::size_t kMaxPreferred = 16;

// Language and observer belong to one thread: a new thread starts with row 0 and no observer,
// whatever other threads have set.
thread_local const LanguageInfo* active = &LANGUAGES[0];
thread_local LookupObserver observer = nullptr;
thread_local void* observer_data = nullptr;

struct CatalogSlot {
  std::once_flag once;
  CatalogMap map;
};

std::array<CatalogSlot, kLanguageCount>& catalog_slots() {
  // Built on the first call, so a lookup made during static initialisation finds the slots ready.
  static std::array<CatalogSlot, kLanguageCount> slots;
  return slots;
}

void log_catalog_error(std::string_view code, const std::string& error) {
  // Runs inside the call_once of catalog(). An exception leaving it would keep the flag unset, and
  // the next lookup would parse the catalog again.
  try {
    base::target_logger("scrivano::ui::i18n")
        ->warn("{} interface catalog: {}; that entry shows in English", code, error);
  } catch (...) {
    // A logger that cannot be made leaves the catalog in use all the same.
  }
}

// `text` in double quotes with backslash escapes, as error texts show keys.
std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // The cast matters where char is signed: bytes of 0x80 and above would be negative and be
        // taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          static constexpr char hex[] = "0123456789abcdef";
          out += "\\u{";
          if (static_cast<unsigned char>(c) >= 0x10) out += hex[static_cast<unsigned char>(c) >> 4];
          out += hex[static_cast<unsigned char>(c) & 0xF];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

bool ends_with_ellipsis(std::string_view text) { return text.ends_with(kEllipsis); }

// The observer is told of the text before the language is considered, so it sees lookups in
// English too. The result points either into the catalog or into `text` itself, so it must not
// outlive the caller's text.
std::string_view lookup(std::string_view text) {
  if (observer != nullptr) observer(text, observer_data);
  const LanguageInfo& language = *active;
  if (language.catalog_text.empty()) return text;
  const CatalogMap& map = language.catalog();
  if (auto it = map.find(text); it != map.end()) return it->second;
  return text;
}

}  // namespace

const CatalogMap& LanguageInfo::catalog() const {
  CatalogSlot& slot = catalog_slots()[index];
  // Threads that arrive during the first parse wait for it. The map is not changed afterwards, so
  // references and views into it stay valid.
  std::call_once(slot.once, [&] {
    ParsedCatalog parsed = parse_catalog(catalog_text);
    for (const std::string& error : parsed.errors) log_catalog_error(code, error);
    slot.map = std::move(parsed.entries);
  });
  return slot.map;
}

const LanguageInfo& active_language() { return *active; }

// Keeps the address, not a copy, so `language` must outlive its use; rows of LANGUAGES do.
void set_active_language(const LanguageInfo& language) { active = &language; }

void set_lookup_observer(LookupObserver watcher, void* data) {
  observer = watcher;
  observer_data = data;
}

Text tr(std::string_view text) { return Text(lookup(text)); }

// Unknown names stay with their braces: "Page {n} of {m}" with only n = 3 gives "Page 3 of {m}".
// Inserted values are not scanned again, and an opening brace without a closing one ends the
// search, leaving the rest to the final append.
std::string fill(std::string_view text, const std::vector<std::pair<std::string_view, std::string_view>>& values) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto pair = std::find_if(values.begin(), values.end(), [&](const auto& p) { return p.first == name; });
    if (pair != values.end()) {
      out.append(pair->second);
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    pos = close + 1;
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

// Looks up the parts between separators one by one, so a catalog needs the single names and not
// whole paths.
std::string tr_path(std::string_view path) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t sep = path.find(kPathSeparator, pos);
    out += lookup(path.substr(pos, sep == std::string_view::npos ? std::string_view::npos : sep - pos));
    if (sep == std::string_view::npos) break;
    out += kPathSeparator;
    pos = sep + kPathSeparator.size();
  }
  return out;
}

std::string tr_with_action(std::string_view label, std::string_view action) {
  if (action.empty()) return std::string(lookup(label));
  std::string key(label);
  // For "Undo" and "Typing" the key is "Undo {action}", which lets a translation put the action
  // where its grammar wants it. Without an entry for the key, the English pattern is filled with
  // whatever the action's lookup gave.
  key += " {action}";
  const std::string_view translated_action = lookup(action);
  return fill(lookup(key), {{"action", translated_action}});
}

const LanguageInfo* language_by_code(std::string_view code) {
  for (const LanguageInfo& row : LANGUAGES) {
    if (base::ascii_iequals(row.code, code)) return &row;
  }
  return nullptr;
}

const LanguageInfo& language_or_default(std::string_view code) {
  if (const LanguageInfo* row = language_by_code(code)) return *row;
  // Reached for "auto" as well, since no row has that code.
  return system_language();
}

std::optional<std::string> parse_language_setting(std::string_view text) {
  if (base::ascii_iequals(text, "auto")) return std::string("auto");
  // Gives the table's spelling, so "JA" becomes "ja". Only full codes count: "pt" is refused.
  if (const LanguageInfo* row = language_by_code(text)) return std::string(row->code);
  return std::nullopt;
}

// Accepts locale names and language tags alike: "pt_BR.UTF-8" loses its suffix and becomes
// "pt-br". The subtag list has at least one element even for an empty tag, which then matches no
// row.
const LanguageInfo* match_language_tag(std::string_view tag) {
  const std::size_t cut = tag.find_first_of(".@");
  if (cut != std::string_view::npos) tag = tag.substr(0, cut);
  std::string norm;
  norm.reserve(tag.size());
  for (char c : tag) norm += c == '_' ? '-' : base::ascii_lower(c);

  std::vector<std::string_view> subtags;
  for (std::size_t pos = 0;;) {
    const std::size_t dash = norm.find('-', pos);
    subtags.push_back(std::string_view(norm).substr(pos, dash == std::string::npos ? std::string::npos : dash - pos));
    if (dash == std::string::npos) break;
    pos = dash + 1;
  }

  std::vector<std::string> candidates;
  // Longest first, so the closest row wins: "sr-latn-rs" tries itself, then "sr-latn", then "sr".
  for (std::size_t n = subtags.size(); n >= 1; --n) {
    std::string joined;
    for (std::size_t i = 0; i < n; ++i) {
      if (i) joined += '-';
      joined += subtags[i];
    }
    candidates.push_back(std::move(joined));
  }
  const auto has = [&](std::string_view s) { return std::find(subtags.begin(), subtags.end(), s) != subtags.end(); };
  // No row is called plain "zh", so a tag without a script needs one chosen from its region.
  // "zh-tw" tries "zh-tw", "zh-hant", "zh"; a bare "zh" tries "zh-hans" first.
  if (subtags[0] == "zh" && !has("hans") && !has("hant")) {
    const bool traditional = has("tw") || has("hk") || has("mo");
    candidates.insert(candidates.end() - 1, traditional ? "zh-hant" : "zh-hans");
  }
  // The first candidate is the whole tag. "C.UTF-8" therefore means English and ends the caller's
  // search, where a null result would let it go on.
  if (candidates[0] == "c" || candidates[0] == "posix") return &LANGUAGES[0];
  for (const std::string& candidate : candidates) {
    if (const LanguageInfo* row = language_by_code(candidate)) return row;
  }
  return nullptr;
}

const LanguageInfo& choose_system_language(std::optional<std::string_view> override_tag,
                                           std::span<const std::string> preferred) {
  // An override that is not valid UTF-8 or matches no row is passed over, and the preferred list
  // decides.
  if (override_tag && base::utf8::is_valid(*override_tag)) {
    if (const LanguageInfo* row = match_language_tag(*override_tag)) return *row;
  }
  const std::size_t count = std::min(preferred.size(), kMaxPreferred);
  for (std::size_t i = 0; i < count; ++i) {
    if (const LanguageInfo* row = match_language_tag(preferred[i])) return *row;
  }
  return LANGUAGES[0];
}

// The order is the priority: the colon-separated list first, then the three locale variables.
// Empty entries are skipped, so "uk::ja" gives "uk" and "ja"; repeats are kept and count towards
// the limit.
std::vector<std::string> preferred_languages_from_environment() {
  std::vector<std::string> out;
  const auto add = [&](std::string_view tag) {
    if (!tag.empty() && out.size() < kMaxPreferred) out.emplace_back(tag);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name)) add(value);
  }
  return out;
}

const LanguageInfo& system_language() {
  // Chosen once per process; later changes to the environment have no effect. The result refers to
  // a row of LANGUAGES, so the local list may go away.
  static const LanguageInfo& chosen = [] () -> const LanguageInfo& {
    const char* override_value = std::getenv("SCRIVANO_LANGUAGE");
    std::optional<std::string_view> override_tag;
    if (override_value) override_tag = std::string_view(override_value);
    const std::vector<std::string> preferred = preferred_languages_from_environment();
    return choose_system_language(override_tag, preferred);
  }();
  return chosen;
}

std::vector<std::string> placeholder_names(std::string_view text) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    names.emplace_back(text.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
  // Sorting lets a translation reorder its placeholders. Repeats stay, so "{b} {a} {a}" gives a,
  // a, b and the number of uses must agree as well.
  std::sort(names.begin(), names.end());
  return names;
}

std::expected<std::string, std::string> unescape_column(std::string_view column) {
  std::string out;
  out.reserve(column.size());
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column[i] != '\\') {
      out += column[i];
      continue;
    }
    // Must come before the read of the next character, which a final backslash does not have.
    if (i + 1 == column.size()) return std::unexpected("trailing backslash; use \\\\ for a literal backslash");
    const char next = column[i + 1];
    if (next == 'n') out += '\n';
    else if (next == 't') out += '\t';
    else if (next == '\\') out += '\\';
    else {
      std::size_t len = 1;
      // Takes in the continuation bytes, so the message shows a whole UTF-8 character and not its
      // first byte.
      while (i + 1 + len < column.size() && base::utf8::is_continuation(static_cast<unsigned char>(column[i + 1 + len])))
        ++len;
      return std::unexpected("unknown escape \\" + std::string(column.substr(i + 1, len)) + "; use \\n, \\t or \\\\");
    }
    ++i;
  }
  return out;
}

// A line that fails a check adds one error and is skipped, while the others still load. Line
// numbers start at 1 and count blank and comment lines, so they agree with an editor's.
ParsedCatalog parse_catalog(std::string_view text) {
  ParsedCatalog parsed;
  std::size_t line_no = 0;
  std::size_t pos = 0;
  const auto error = [&](std::string_view message) {
    parsed.errors.push_back("line " + std::to_string(line_no) + ": " + std::string(message));
  };
  while (pos <= text.size()) {
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    ++line_no;
    // Going one past the size ends the loop. Text ending in a newline still yields one empty last
    // line, which is skipped as blank.
    pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Also keeps empty lines away from front(), which needs at least one character.
    if (line.find_first_not_of(" \t\r\v\f") == std::string_view::npos) continue;
    if (line.front() == '#') continue;

    std::string_view cols[3];
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      // Further columns are counted but not stored, so a line with four fails the count test
      // without writing past the array.
      if (count < 3) cols[count] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      ++count;
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (count != 3) {
      error("expected `context<TAB>source<TAB>translation`");
      continue;
    }
    std::string unescaped[3];
    std::string failure;
    for (int c = 0; c < 3 && failure.empty(); ++c) {
      // Unescaping follows the split, so an escaped tab becomes part of the text and does not
      // start a new column.
      auto u = unescape_column(cols[c]);
      if (u) unescaped[c] = std::move(*u);
      else failure = std::move(u.error());
    }
    if (!failure.empty()) {
      error(failure);
      continue;
    }
    const std::string& context = unescaped[0];
    std::string& source = unescaped[1];
    std::string& translation = unescaped[2];
    if (source.empty() || translation.empty()) {
      error("source and translation must be nonempty");
      continue;
    }
    if (!context.empty()) {
      error("contexts aren't used in Scrivano catalogs (found " + in_quotes(context) + "); leave the first column empty");
      continue;
    }
    if (placeholder_names(source) != placeholder_names(translation)) {
      error("placeholders differ from the English source");
      continue;
    }
    if (ends_with_ellipsis(source) != ends_with_ellipsis(translation)) {
      error("trailing ellipsis differs from the English source");
      continue;
    }
    // The first entry for a source wins. The test comes before the moves below, as the message
    // still needs the source text.
    if (parsed.entries.contains(source)) {
      parsed.errors.push_back("line " + std::to_string(line_no) + ": duplicate key " + in_quotes(context) + " / " +
                              in_quotes(source));
      continue;
    }
    parsed.entries.emplace(std::move(source), std::move(translation));
  }
  return parsed;
}

}  // namespace ui::i18n
