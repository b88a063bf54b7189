// Family resolution: a requested family and style to a face that exists.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>

#include "base/ascii.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {

namespace {

constexpr std::string_view kDefaultFamily = "Source Sans 3";

// N must match the names listed: too small doesn't compile, and too large leaves empty names at
// the end, which in a request list would match an empty request.
template <std::size_t N>
using Names = std::array<std::string_view, N>;

// Substitution lists: families tried in order, the first installed one used.
constexpr Names<8> kPersianSerif{"Noto Naskh Arabic", "XB Zar", "XB Niloofar", "Amiri",
                                 "Vazirmatn", "Noto Sans Arabic", "DejaVu Sans", "Source Serif 4"};
constexpr Names<8> kPersianSans{"Vazirmatn", "Sahel", "Shabnam", "Samim",
                                "Noto Sans Arabic", "Noto Naskh Arabic", "DejaVu Sans", "Source Sans 3"};
constexpr Names<6> kMonospace{"Courier New", "Liberation Mono", "Menlo", "Consolas", "DejaVu Sans Mono", "JetBrains Mono"};
constexpr Names<5> kSymbol{"Apple Symbols", "Segoe UI Symbol", "DejaVu Sans", "Noto Sans Symbols", "Source Sans 3"};
constexpr Names<5> kArialLike{"Liberation Sans", "Helvetica", "Helvetica Neue", "Arimo", "Source Sans 3"};
constexpr Names<4> kTimesLike{"Liberation Serif", "Times", "Tinos", "Source Serif 4"};
constexpr Names<7> kSerif{"Caladea", "Times New Roman", "Liberation Serif", "Georgia",
                          "Noto Serif", "DejaVu Serif", "Source Serif 4"};
constexpr Names<7> kSans{"Carlito", "Helvetica Neue", "Arial", "Liberation Sans", "Noto Sans", "DejaVu Sans", "Source Sans 3"};

// Requested names (lower-cased) that choose a list.
constexpr Names<34> kPersianSerifNames{
    "b nazanin", "b lotus", "b zar", "b mitra", "b badr", "b yagut", "b roya",
    "b compset", "b nazanin bold", "b lotus bold", "nazanin", "lotus", "zar", "mitra",
    "badr", "yagut", "roya", "ir nazanin", "ir lotus", "ir zar", "ir mitra",
    "ir badr", "irnazanin", "irlotus", "irzar", "irmitra", "irbadr", "traditional arabic",
    "simplified arabic", "arabic typesetting", "sakkal majalla", "adobe arabic", "andalus", "times new roman (arabic)"};
constexpr Names<31> kPersianSansNames{
    "b yekan", "b titr", "b homa", "b koodak", "b traffic", "b jadid", "b elham", "b kamran",
    "b davat", "b ferdosi", "yekan", "titr", "homa", "koodak", "traffic", "ir titr",
    "ir homa", "irtitr", "irhoma", "iransans", "iransansweb", "iran sans", "iranyekan", "iran yekan",
    "iranyekanweb", "dana", "estedad", "dubai", "aldhabi", "urdu typesetting", "arabic transparent"};
constexpr Names<6> kMonospaceNames{"consolas", "courier", "courier new", "cascadia code", "cascadia mono", "lucida console"};
constexpr Names<4> kSymbolNames{"webdings", "wingdings", "symbol", "segoe ui symbol"};
constexpr Names<3> kArialLikeNames{"arial", "helvetica", "arial nova"};
constexpr Names<2> kTimesLikeNames{"times", "times new roman"};
constexpr Names<14> kSerifNames{"garamond", "sitka", "sitka text", "cambria", "cambria math",
                                "georgia", "century", "constantia", "aptos serif", "book antiqua",
                                "palatino linotype", "bookman old style", "century schoolbook", "baskerville old face"};

// Compares exactly, so `s` must already be lower-cased.
template <std::size_t N>
bool listed(const Names<N>& names, std::string_view s) {
  for (auto n : names) {
    if (n == s) return true;
  }
  return false;
}

// Whether `word` starts a word of `lower`: not preceded by a letter ("Unicode" holds no "code").
bool has_word(std::string_view lower, std::string_view word) {
  for (std::size_t at = lower.find(word); at != std::string_view::npos; at = lower.find(word, at + 1)) {
    if (at == 0 || !(lower[at - 1] >= 'a' && lower[at - 1] <= 'z')) return true;
  }
  return false;
}

// Chooses the families to try for a name that isn't installed. Whole names are tested before most
// of the looser prefix and substring rules, so a listed name keeps its list whatever words it
// contains. The returned span refers to a constant array and stays valid.
std::span<const std::string_view> substitution_list(std::string_view name) {
  const std::string lower = base::ascii_lowered(name);
  if (listed(kPersianSerifNames, lower)) return kPersianSerif;
  if (listed(kPersianSansNames, lower)) return kPersianSans;
  if (lower.starts_with("iransans")) return kPersianSans;
  if (listed(kMonospaceNames, lower)) return kMonospace;
  if (listed(kSymbolNames, lower)) return kSymbol;
  if (listed(kArialLikeNames, lower)) return kArialLike;
  if (listed(kTimesLikeNames, lower)) return kTimesLike;
  if (listed(kSerifNames, lower)) return kSerif;
  // Tested before the "mono" rule, so a name that starts this way stays Persian even if "mono"
  // follows.
  if (lower.starts_with("iranyekan")) return kPersianSans;
  // "mono" counts anywhere in the name, but "code" only at the start of a word, as in "source code
  // pro".
  if (lower.find("mono") != std::string::npos || has_word(lower, "code")) return kMonospace;
  // "pt serif" gets the serif list, while "ms sans serif" holds both words and gets the sans one.
  if (lower.find("serif") != std::string::npos) return lower.find("sans") != std::string::npos ? kSans : kSerif;
  return kSans;
}

std::optional<float> parse_number(std::string_view s) {
  // from_chars takes no leading plus, so it is removed here; "+-5" must then be refused, or it
  // would read as -5.
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return std::nullopt;
  }
  float v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be consumed: "650x" is malformed, not 650.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// "Regular{wght:650,wdth:90}" → [(wght, 650), (wdth, 90)]; nullopt when an item is malformed.
std::optional<std::vector<VariationSetting>> parse_settings(std::string_view style) {
  std::string_view body = style.substr(style.find('{') + 1);
  while (body.ends_with('}')) body.remove_suffix(1);
  std::vector<VariationSetting> out;
  while (true) {
    const auto comma = body.find(',');
    const std::string_view item = body.substr(0, comma);
    const auto colon = item.find(':');
    // An empty item ends here too, so "{}" and a trailing comma are both malformed.
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view tag = base::trim_ascii_space(item.substr(0, colon));
    if (tag.size() != 4) return std::nullopt;
    const auto value = parse_number(base::trim_ascii_space(item.substr(colon + 1)));
    if (!value) return std::nullopt;
    out.push_back({{tag[0], tag[1], tag[2], tag[3]}, *value});
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

std::shared_ptr<const Face> FontDb::find_face(std::string_view family, std::string_view style) {
  // Handled before locking, because find_variation takes the same mutex and a thread must not lock
  // a shared_mutex it already holds.
  if (style.find('{') != std::string_view::npos) return find_variation(family, style);

  std::shared_lock lock(faces_mutex_);
  // These point into faces_, so they are valid only while the lock is held; the result is returned
  // as a copy of the shared pointer.
  std::vector<const std::shared_ptr<const Face>*> candidates;
  for (const auto& f : faces_) {
    if (base::ascii_iequals(f->family, family)) candidates.push_back(&f);
  }
  // Legacy names are consulted only when no face has the requested name as its family.
  if (candidates.empty()) {
    for (const auto& f : faces_) {
      if (f->legacy_family && base::ascii_iequals(*f->legacy_family, family)) candidates.push_back(&f);
    }
  }
  if (candidates.empty()) return nullptr;

  const std::string key = style_key(style);
  for (const auto* f : candidates) {
    if ((*f)->style_key() == key) return *f;
  }
  const float w = weight_from_style(style);
  const bool i = italic_from_style(style);
  const std::shared_ptr<const Face>* chosen = nullptr;
  float best = INFINITY;
  for (const auto* f : candidates) {
    // A wrong slant costs more than any weight difference below 1000. If upright 700 is wanted,
    // upright 400 scores 300 and beats italic 700, which scores 1000. Equal scores keep the
    // earlier face.
    const float score = std::fabs((*f)->weight - w) + ((*f)->italic != i ? 1000.0f : 0.0f);
    if (!chosen || score < best) {
      chosen = f;
      best = score;
    }
  }
  return *chosen;
}

// Finds or makes the face for a style with settings in braces. The new face shares the base face's
// font data and is appended to the list, so the next identical request is answered by the first
// loop.
std::shared_ptr<const Face> FontDb::find_variation(std::string_view family, std::string_view style) {
  {
    std::shared_lock lock(faces_mutex_);
    for (const auto& f : faces_) {
      const bool named = base::ascii_iequals(f->family, family) ||
                         (f->legacy_family && base::ascii_iequals(*f->legacy_family, family));
      // The style is compared as exact text, so "Regular{wght:650}" and "Regular{wght:650.0}"
      // become separate faces.
      if (named && f->style == style) return f;
    }
  }
  // "Regular{wght:650}" gives "Regular". Without a brace left, find_face can't come back here. The
  // leading :: is needed because the new variable hides the namespace.
  const std::string_view base = ::base::trim_ascii_space(style.substr(0, style.find('{')));
  auto m = find_face(family, base);
  if (!m) return nullptr;

  auto view = sfnt::FaceView::open(m->data.bytes(), m->index);
  const sfnt::Bytes fvar = view ? view->table(sfnt::tag("fvar")) : sfnt::Bytes{};
  // Offset 8 holds the axis count. A face without axes is returned as it is, and its settings are
  // not even parsed.
  if (fvar.size() < 16 || sfnt::u16(fvar, 8) == std::optional<std::uint16_t>(0)) return m;

  auto parsed = parse_settings(style);
  if (!parsed) return nullptr;
  // Starts from the base face's own coordinates, so axes the request leaves out keep them: wght
  // 600 with "{wdth:90}" gives both. If a request repeats a tag, the last value wins.
  std::vector<VariationSetting> settings = m->settings;
  for (const auto& s : *parsed) {
    bool replaced = false;
    for (auto& existing : settings) {
      if (existing.tag == s.tag) {
        existing.value = s.value;
        replaced = true;
        break;
      }
    }
    if (!replaced) settings.push_back(s);
  }
  auto f = Face::parse(m->data, m->index, m->family, std::string(style), m->legacy_family, std::move(settings));
  if (!f) return nullptr;
  append_face(f);
  return f;
}

std::shared_ptr<const Face> FontDb::face(std::string_view family, std::string_view style) {
  if (auto f = find_face(family, style)) return f;
  // The lookup is repeated after this call, so a face it adds is found before the default family
  // is tried.
  ensure_family(family);
  if (auto f = find_face(family, style)) return f;
  if (auto f = find_face(kDefaultFamily, style)) return f;
  if (auto f = find_face(kDefaultFamily, "Regular")) return f;
  {
    // Reached when even the default family is absent: the first face listed is used, whatever its
    // family.
    std::shared_lock lock(faces_mutex_);
    if (!faces_.empty()) return faces_.front();
  }
  return default_face();
}

std::size_t FontDb::ResolveKeyHash::operator()(const ResolveKey& k) const noexcept {
  // The two constants differ, so the four bold and italic combinations of one name get different
  // hashes.
  return std::hash<std::string>()(k.name) ^ (k.bold ? 0x9E3779B97F4A7C15ull : 0) ^ (k.italic ? 0xC2B2AE3D27D4EB4Full : 0);
}

// Answers from the cache when it can. The mutex is not held during the search, so two threads may
// work out the same key; the later one overwrites the entry.
ResolvedFace FontDb::resolve_family(std::string_view name, bool bold, bool italic) {
  ResolveKey key{std::string(name), bold, italic};
  {
    std::lock_guard lock(resolve_mutex_);
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  }
  const bool installed = has_family(name);
  std::string_view family = name;
  if (!installed) {
    // Stays the choice when nothing on the list is installed.
    family = kDefaultFamily;
    for (std::string_view candidate : substitution_list(name)) {
      if (has_family(candidate)) {
        family = candidate;
        break;
      }
    }
  }
  const char* style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  auto f = face(family, style);
  ResolvedFace answer;
  answer.face = shared_face(f);
  // Bold is imitated only when the face found is lighter than 600: a 400 face gets it, a 600 face
  // doesn't.
  answer.fake_bold = bold && f->weight < 600;
  answer.fake_italic = italic && !f->italic;
  // Reports a missing family only, not a style that differs from the request.
  answer.substituted = !installed;
  std::lock_guard lock(resolve_mutex_);
  resolved_.insert_or_assign(std::move(key), answer);
  return answer;
}

ResolvedFace resolve_family(std::string_view name, bool bold, bool italic) {
  return FontDb::global().resolve_family(name, bold, italic);
}

}  // namespace fonts::fontdb
