// Interface texts: the table of interface languages with their compiled-in catalogs, the
// choice of the language in use, the catalog parser, and the lookup every shown text passes
// through, keyed by its English wording. "{name}" placeholders are filled after lookup with
// `fill`. Document content is never translated.
//
// The active language is kept per thread (English until the interface thread sets it), so text
// made on another thread is English. Catalogs and the system language are built once per
// process, on first need; concurrent first uses wait for one builder.
#pragma once

#include <array>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui::i18n {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// English source text to its translation.
using CatalogMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// One row of the language table. Rows live for the process and are handed out by reference.
struct LanguageInfo {
  std::string_view code;         // lower case
  std::string_view native_name;  // shown in language lists
  std::string_view catalog_text; // UTF-8 catalog; empty for English
  bool prefers_chinese_forms = false;
  std::size_t index = 0;         // the row's place in the table

  // The parsed catalog, built on first use (its errors logged then) and kept.
  const CatalogMap& catalog() const;
};

inline constexpr std::size_t kLanguageCount = 10;

// The language table in its fixed order: English first, then the nine catalog languages.
extern const std::array<LanguageInfo, kLanguageCount> LANGUAGES;

// The calling thread's active language, and setting it (the interface thread, every frame).
const LanguageInfo& active_language();
void set_active_language(const LanguageInfo& language);

// Hands every text the calling thread looks up (each part of a path) to `watcher` with
// `data`, until it is set again; null stops it. For checks that every shown text has a
// catalog entry.
using LookupObserver = void (*)(std::string_view text, void* data);
void set_lookup_observer(LookupObserver watcher, void* data);

// A translated text, borrowed: it points into a catalog (kept for the process) or into the
// text that was looked up, and lives as long as that. It reads as a string_view, converts to
// a std::string where one is needed, and joins with `+` into a new string.
class Text : public std::string_view {
 public:
  using std::string_view::string_view;
  constexpr explicit Text(std::string_view text) : std::string_view(text) {}
  operator std::string() const { return std::string(data(), size()); }

  friend std::string operator+(Text a, Text b) { return join(a, b); }
  friend std::string operator+(Text a, std::string_view b) { return join(a, b); }
  friend std::string operator+(std::string_view a, Text b) { return join(a, b); }
  friend std::string operator+(Text a, const char* b) { return join(a, b); }
  friend std::string operator+(const char* a, Text b) { return join(a, b); }
  friend std::string operator+(Text a, const std::string& b) { return join(a, b); }
  friend std::string operator+(const std::string& a, Text b) { return join(a, b); }
  friend std::string operator+(std::string&& a, Text b) { return std::move(a.append(b)); }
  friend std::string operator+(Text a, char b) { return join(a, std::string_view(&b, 1)); }
  friend std::string operator+(char a, Text b) { return join(std::string_view(&a, 1), b); }

 private:
  static std::string join(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
  }
};

// The text in the active interface language: the catalog's translation, or the text itself
// for English or a text the catalog lacks. Nothing is copied.
Text tr(std::string_view text);

// Marks an English interface text that is kept in a variable and translated where it is
// shown, so the catalog tools find it; returns the text unchanged.
template <class Text>
constexpr Text key(Text english) {
  return english;
}

// `text` with every "{name}" whose name has a pair replaced by that pair's value (the first
// pair of that name). Other braces stay as written; inserted values are not scanned again.
std::string fill(std::string_view text, const std::vector<std::pair<std::string_view, std::string_view>>& values);

// A breadcrumb path "A › B › C" translated part by part.
std::string tr_path(std::string_view path);

// With an empty action, the label's translation; otherwise the translation of
// "<label> {action}" filled with the action's translation.
std::string tr_with_action(std::string_view label, std::string_view action);

// The row whose code equals `code` ignoring ASCII case.
const LanguageInfo* language_by_code(std::string_view code);
// language_by_code, or the system language when no row matches (as for "auto").
const LanguageInfo& language_or_default(std::string_view code);
// "auto" for any ASCII case of it, the table's spelling of a known code, none otherwise.
std::optional<std::string> parse_language_setting(std::string_view text);

// One language tag of the environment ("zh_TW.UTF-8", "sr-Latn-RS", "C") to a row.
const LanguageInfo* match_language_tag(std::string_view tag);

// The language chosen from an override tag and the user's preferred languages (only the first
// 16 count): the override when it matches, else the first preferred one that matches, else
// English.
const LanguageInfo& choose_system_language(std::optional<std::string_view> override_tag,
                                           std::span<const std::string> preferred);

// The user's preferred languages from the environment: the entries of LANGUAGE
// (colon-separated), then LC_ALL, LC_MESSAGES and LANG, at most 16.
std::vector<std::string> preferred_languages_from_environment();

// The system language, computed once per process from "SCRIVANO_LANGUAGE" and the
// environment's preferred languages.
const LanguageInfo& system_language();

struct ParsedCatalog {
  CatalogMap entries;
  std::vector<std::string> errors;  // "line {n}: {message}", in line order
};

// Parses a catalog: lines of context<TAB>source<TAB>translation, "#" comments, blank lines.
ParsedCatalog parse_catalog(std::string_view text);

// The placeholder names of `text` ("{name}"), sorted.
std::vector<std::string> placeholder_names(std::string_view text);

// A catalog column with "\n", "\t" and "\\" unescaped, or the error text.
std::expected<std::string, std::string> unescape_column(std::string_view column);

}  // namespace ui::i18n
