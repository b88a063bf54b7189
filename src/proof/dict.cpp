/*
 * Turns the stored data into a sorted word list with break masks, holds the words users accept,
 * and decides whether a word is known. Loading inflates the bytes, rebuilds each entry from the
 * prefix it shares with the one before, and appends it to one string that find later bisects
 * through the offsets. is_word_known asks the dictionary, the two fixed lists and the user
 * dictionary about the word itself, then tries again with a suffix or a prefix taken off. The user
 * dictionary is shared between threads, so its methods take its lock.
 */
#include "proof/dict.h"

#include <zlib.h>

#include <algorithm>
#include <mutex>

#include "base/utf8.h"
#include "proof/hyphen.h"
#include "proof/unicode.h"

namespace proof::dict {

namespace {

constexpr std::string_view kMagic = "LFHYPH1\n";

base::Result<std::string> inflate_raw(std::span<const std::uint8_t> stored) {
  z_stream zs{};
  // Negative window bits select raw DEFLATE, which has no zlib header; the magic at the start of
  // the inflated data identifies the format instead.
  if (inflateInit2(&zs, -15) != Z_OK) return base::fail("hyphenation dictionary: inflate failed: out of memory");
  std::string out;
  std::size_t used = 0;
  zs.next_in = const_cast<Bytef*>(stored.data());
  zs.avail_in = static_cast<uInt>(stored.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    // The buffer grows only when full: 65536 bytes, then 131072, and so on. Resizing may move it,
    // so next_out is set again on each round.
    if (used == out.size()) out.resize(std::max<std::size_t>(out.size() * 2, 1 << 16));
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    zs.avail_out = static_cast<uInt>(out.size() - used);
    rc = inflate(&zs, Z_NO_FLUSH);
    used = out.size() - zs.avail_out;
    // No progress with input left over, or input used up before the end: a cut stream.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
      rc = Z_BUF_ERROR;
      break;
    }
  }
  // The reason is copied into a string before inflateEnd, and the result is tested after it, so
  // success and failure both release the stream.
  std::string why = zs.msg ? zs.msg : rc == Z_BUF_ERROR ? "unexpected end of data" : zError(rc);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return base::fail("hyphenation dictionary: inflate failed: " + why);
  out.resize(used);
  return out;
}

}  // namespace

base::Result<HyphenationDictionary> load_hyphenation_dictionary(std::span<const std::uint8_t> stored) {
  auto inflated = inflate_raw(stored);
  if (!inflated) return std::unexpected(inflated.error());
  const std::string_view data = *inflated;
  if (data.size() < kMagic.size() || !data.starts_with(kMagic))
    return base::fail("hyphenation dictionary: bad header");

  HyphenationDictionary dict;
  dict.words.reserve(data.size());
  // There is one offset more than there are masks, so that word_at can read offsets[i + 1] for the
  // last entry too.
  dict.offsets.push_back(0);
  std::string previous;
  std::string raw;
  for (std::size_t pos = kMagic.size(); pos < data.size();) {
    if (pos + 1 == data.size()) return base::fail("hyphenation dictionary: truncated");
    const auto prefix = static_cast<unsigned char>(data[pos]);
    // The search starts behind the prefix byte, because a prefix of 10 has the same value as a
    // newline.
    const std::size_t line_end = data.find('\n', pos + 1);
    if (line_end == std::string_view::npos) return base::fail("hyphenation dictionary: truncated");
    if (prefix > previous.size()) return base::fail("hyphenation dictionary: bad prefix");
    // The prefix counts bytes of the previous raw entry, hyphens included. After "ab-out", prefix
    // 3 and the rest "ove" give "ab-ove", kept as "above" with mask 4: a break after two
    // characters.
    raw.assign(previous, 0, prefix);
    raw.append(data.substr(pos + 1, line_end - pos - 1));
    // Checked on the joined entry, since a shared prefix may end in the middle of a multi-byte
    // character.
    if (!base::utf8::is_valid(raw)) return base::fail("hyphenation dictionary: bad utf-8");

    std::uint64_t mask = 0;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '-') {
        // The shift has to stay below 64. A hyphen outside 1..63 sets no bit but is still left out
        // of the word.
        if (chars >= 1 && chars <= 63) mask |= std::uint64_t{1} << chars;
        continue;
      }
      if (!base::utf8::is_continuation(static_cast<unsigned char>(raw[i]))) ++chars;
      dict.words += raw[i];
    }
    dict.offsets.push_back(static_cast<std::uint32_t>(dict.words.size()));
    dict.masks.push_back(mask);
    // The next prefix refers to this entry with its hyphens, so the raw form is kept, not the
    // plain word.
    std::swap(previous, raw);
    pos = line_end + 1;
  }
  if (dict.masks.empty()) dict.offsets.clear();
  return dict;
}

// compare orders by unsigned bytes, and the plain words must be stored in that order or the
// bisection misses them. The range [lo, hi) is what may still match; with no entries it is empty
// and offsets is never read.
std::optional<std::uint64_t> HyphenationDictionary::find(std::string_view word) const {
  std::size_t lo = 0, hi = count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const auto cmp = word_at(mid).compare(word);
    if (cmp == 0) return masks[mid];
    if (cmp < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return std::nullopt;
}

// ---- user dictionary ----

bool UserDictionary::add(std::string_view word) {
  // Normalised before the lock is taken, so the exclusive hold covers just the insertion. contains
  // compares bytes, so its callers must bring the same form.
  std::string key = uni::straighten_apostrophes(uni::to_lower(word));
  std::unique_lock guard(lock_);
  return words_.insert(std::move(key)).second;
}

bool UserDictionary::contains(std::string_view word) const {
  std::shared_lock guard(lock_);
  return words_.contains(word);
}

std::vector<std::string> UserDictionary::words_sorted() const {
  std::vector<std::string> out;
  {
    // The shared lock covers the copy alone; sorting afterwards does not hold up writers.
    std::shared_lock guard(lock_);
    out.assign(words_.begin(), words_.end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

UserDictionary& user_dictionary() {
  static UserDictionary instance;
  return instance;
}

bool add_user_word(std::string_view word) { return user_dictionary().add(word); }

std::vector<std::string> user_words_sorted() { return user_dictionary().words_sorted(); }

Sources builtin_sources() { return Sources{&hyphen::dictionary(), &user_dictionary()}; }

// ---- word lookup ----

const std::string_view EXTRA_WORDS[74] = {
    "don't", "doesn't", "didn't", "can't", "won't", "isn't", "aren't", "wasn't", "weren't",
    "shouldn't", "wouldn't", "couldn't", "i'm", "i've", "i'd", "i'll", "you're", "you've",
    "you'll", "you'd", "we're", "we've", "we'll", "they're", "they've", "they'll", "it's",
    "that's", "there's", "here's", "what's", "let's", "email", "emails", "online", "website",
    "websites", "internet", "software", "app", "apps", "smartphone", "blog", "login", "logout",
    "username", "wifi", "toolbar", "workflow", "workflows", "dataset", "datasets", "metadata",
    "startup", "startups", "covid", "selfie", "podcast", "podcasts", "hashtag", "scrivano",
    "velmora", "discord", "github", "halcyon", "ok", "okay", "unlabelled", "labelled", "colour",
    "colours", "favourite", "centre", "organise"};

// Words are separated by one space, and is_common_word relies on it. Each literal but the last
// needs its trailing space, or the words on both sides of the line break would merge.
const std::string_view COMMON_WORDS =
    "a an the and or but if of to in on at by for with from as is am are was were be been being "
    "it its we us our you your he him his she her they them their i me my mine this that these "
    "those there here what which who whom whose when where why how all any both each few more "
    "most other some such no nor not only own same so than too very can will just should now do "
    "does did done has have had having may might must shall would could up down out over under "
    "again further then once off into onto upon about above below between through during before "
    "after until while because per via vs etc ok yes yeah oh ah hi hey bye one two three four "
    "five six seven eight nine ten first last next new old get got go goes went gone see saw "
    "seen say said make made take took come came give gave know knew think thought look want "
    "need use used find found tell told ask asked feel felt try left keep let put mean set run "
    "show turn move live play pay hear hold bring begin seem help talk start might";

namespace {

// The count tells an unused second replacement from a real "", which would mean plain removal.
// Without it, "ies" would also accept the bare stem.
struct SuffixRule {
  std::string_view suffix;
  std::string_view replacements[2];
  std::size_t replacement_count;
};

// Tried in this order; "" removes the suffix.
constexpr SuffixRule SUFFIX_RULES[] = {
    {"'s", {""}, 1},      {"s", {""}, 1},       {"es", {"", "e"}, 2},  {"ies", {"y"}, 1},
    {"ed", {"", "e"}, 2}, {"ied", {"y"}, 1},    {"ing", {"", "e"}, 2}, {"ly", {"", "le"}, 2},
    {"ily", {"y"}, 1},    {"er", {"", "e"}, 2}, {"est", {"", "e"}, 2}, {"ness", {""}, 1},
};

constexpr std::string_view PREFIXES[] = {"un", "re", "non", "pre", "over", "under", "co", "mis"};

bool is_extra_word(std::string_view w) {
  return std::find(std::begin(EXTRA_WORDS), std::end(EXTRA_WORDS), w) != std::end(EXTRA_WORDS);
}

bool is_common_word(std::string_view w) {
  if (w.empty()) return false;
  // A hit counts only between spaces or the ends of the list. "he" is first found inside "the",
  // fails on the "t" before it, and the search moves on one byte.
  for (std::size_t at = 0; (at = COMMON_WORDS.find(w, at)) != std::string_view::npos; ++at) {
    const bool starts = at == 0 || COMMON_WORDS[at - 1] == ' ';
    const std::size_t end = at + w.size();
    if (starts && (end == COMMON_WORDS.size() || COMMON_WORDS[end] == ' ')) return true;
  }
  return false;
}

bool doubles_letter(std::string_view suffix) {
  return suffix == "ed" || suffix == "er" || suffix == "ing" || suffix == "est";
}

}  // namespace

bool is_word_known(std::string_view w, const Sources& sources) {
  if (w.empty()) return false;
  const HyphenationDictionary& dict = *sources.dictionary;
  if (dict.find(w) || is_extra_word(w) || is_common_word(w) || sources.user->contains(w)) return true;

  std::string candidate;
  for (const auto& rule : SUFFIX_RULES) {
    // ends_with comes first, so the subtraction cannot wrap. At least two bytes of stem must
    // remain.
    if (!w.ends_with(rule.suffix) || w.size() - rule.suffix.size() < 2) continue;
    const std::string_view stem = w.substr(0, w.size() - rule.suffix.size());
    for (std::size_t r = 0; r < rule.replacement_count; ++r) {
      // Derived forms are looked up in the dictionary and the extra words only, so accepting a
      // word as a user does not accept its inflections. "making" gives "mak", then "make".
      candidate.assign(stem).append(rule.replacements[r]);
      if (dict.find(candidate) || is_extra_word(candidate)) return true;
    }
    // Undoes a doubled consonant: "running" leaves "runn", which is then looked up as "run".
    if (doubles_letter(rule.suffix) && stem.size() >= 3 && stem[stem.size() - 1] == stem[stem.size() - 2] &&
        dict.find(stem.substr(0, stem.size() - 1)))
      return true;
  }
  if (w.size() >= 2) {
    for (const auto prefix : PREFIXES) {
      // The rest needs three bytes and must itself be in the dictionary, so a prefix and a suffix
      // are never both removed: "redo" is not accepted through "do".
      if (w.starts_with(prefix) && w.size() - prefix.size() >= 3 && dict.find(w.substr(prefix.size())))
        return true;
    }
  }
  return false;
}

bool is_word_known(std::string_view word) { return is_word_known(word, builtin_sources()); }

}  // namespace proof::dict
