// The writer's frame: the header's font, colour, style, list and revision-author tables, the
// document's defaults, settings and information group, around the body written first.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/write_notes.h"
#include "doc/word_num_format.h"
#include "formats/model.h"
#include "rtf/rtf.h"
#include "rtf/rtf_dates.h"
#include "rtf/writer.h"

namespace rtf::write {
namespace {

// A label template as \leveltext and \levelnumbers: its length in characters, then the text
// with each level's number as that level's index byte; the numbers' places (1-based).
std::string level_text_groups(std::string_view text) {
  // "%1.%2." gives the body "\'00.\'01.", a length of 4 and the places "\'01\'03": each number
  // counts as one character, however many bytes its escape takes in the file.
  std::string body;
  std::string places;
  std::size_t length = 0;
  // The length is written as a single two-digit hex byte, so the template is cut at 255
  // characters.
  for (std::size_t i = 0; i < text.size() && length < 255;) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      ++length;
      body += "\\'0";
      body += static_cast<char>('0' + (text[i + 1] - '1'));
      places += fmt::format("\\'{:02x}", length);
      i += 2;
      continue;
    }
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    std::string character;
    base::utf8::append(character, d.scalar);
    // Each character is escaped on its own, so escape_text sees nothing after it and puts no
    // delimiter space before the "?" fallback.
    body += escape_text(character);
    i += d.length;
    ++length;
  }
  return fmt::format("{{\\leveltext\\'{:02x}{};}}{{\\levelnumbers{};}}", length, body, places);
}

// The result is glued to a control word's stem: "\ftnn" and "ruc" make "\ftnnruc". A format
// without a case here falls back to arabic digits.
std::string number_format_ending(doc::NumFormat f, bool note) {
  switch (f) {
    case doc::NumFormat::UpperRoman: return note ? "ruc" : "ucrm";
    case doc::NumFormat::LowerRoman: return note ? "rlc" : "lcrm";
    case doc::NumFormat::UpperLetter: return note ? "auc" : "ucltr";
    case doc::NumFormat::LowerLetter: return note ? "alc" : "lcltr";
    default: return note ? "ar" : "dec";
  }
}

// Goes through the packed form to reuse its checks: an empty or unreadable date, or a year outside
// 1900 to 2411, gives no group at all rather than one with zeros.
std::string time_group(std::string_view word, std::string_view iso) {
  const std::int32_t packed = dttm_from_date(iso);
  if (packed == 0) return {};
  const auto v = static_cast<std::uint32_t>(packed);
  return fmt::format("{{\\{}\\yr{}\\mo{}\\dy{}\\hr{}\\min{}}}", word, ((v >> 20) & 511) + 1900, (v >> 16) & 15,
                     (v >> 11) & 31, (v >> 6) & 31, v & 63);
}

}  // namespace

// A point is 20 twips, so 72 points give 1440. Casting a NaN or an out-of-range double to an
// integer is undefined, hence the checks first; the bound is 2^63, one above the largest int64,
// which is why equality saturates too.
std::int64_t twips(double points) {
  const double t = points * 20.0;
  if (std::isnan(t)) return 0;
  if (t >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (t <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::round(t));
}

Writer::Writer(const doc::Document& document) : doc_(document) {
  // Font 0 must be the document's default, because the header names it with "\deff0". Author 0 is
  // likewise reserved for "Unknown".
  fonts_.push_back(document.styles.defaultChr.font.value_or("Times New Roman"));
  authors_.emplace_back("Unknown");
  // Paragraph styles are numbered from 0 (the normal style), the others after them.
  style_numbers_.emplace("Normal", 0);
  // Numbers follow the document's order whatever the kind: Normal, then a character style, then a
  // paragraph style get 0, 1 and 2. Table styles take a number too, though the sheet leaves them
  // out. For a repeated id the first number stands.
  for (const doc::Style& s : document.styles.styles) {
    if (s.kind == doc::StyleKind::Numbering || style_numbers_.contains(s.id)) continue;
    style_numbers_.emplace(s.id, style_numbers_.size());
  }
}

// The position in fonts_ is the number used in the text, and new names go at the end, so numbers
// already written stay right. Names differing only in ASCII case share an entry.
std::size_t Writer::font_index(std::string_view name) {
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (base::ascii_iequals(fonts_[i], name)) return i;
  }
  fonts_.emplace_back(name);
  return fonts_.size() - 1;
}

std::size_t Writer::colour_index(doc::Rgb rgb) {
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    // Indexes start at 1 because the colour table opens with a bare ";", whose entry 0 is the
    // automatic colour.
    if (colours_[i] == rgb) return i + 1;
  }
  colours_.push_back(rgb);
  return colours_.size();
}

std::size_t Writer::author_index(std::string_view name) {
  // Revisions without an author share entry 0. Names are compared exactly here, unlike fonts.
  const std::string_view shown = name.empty() ? "Unknown" : name;
  for (std::size_t i = 0; i < authors_.size(); ++i) {
    if (authors_[i] == shown) return i;
  }
  authors_.emplace_back(shown);
  return authors_.size() - 1;
}

std::string Writer::style_sheet() {
  std::string out = "{\\stylesheet";
  // An id that has no number gives none, so the "\sbasedon", "\snext" or "\slink" word for it is
  // left out.
  const auto number_of = [&](const std::optional<std::string>& id) -> std::optional<std::size_t> {
    if (!id) return std::nullopt;
    const auto found = style_numbers_.find(*id);
    return found == style_numbers_.end() ? std::nullopt : std::optional(found->second);
  };
  for (const doc::Style& s : doc_.styles.styles) {
    const auto number = number_of(s.id);
    // Tables are written with their own borders and shading; their styles stay out of the sheet.
    if (!number || s.kind == doc::StyleKind::Numbering || s.kind == doc::StyleKind::Table) continue;
    std::string words;
    switch (s.kind) {
      case doc::StyleKind::Character: words = fmt::format("{{\\*\\cs{}\\additive", *number); break;
      default: words = fmt::format("{{\\s{}", *number); break;
    }
    if (s.kind != doc::StyleKind::Character) {
      doc::ParaProps para = s.para;
      // The entry's opening already carries the style's own number, so the reference is cleared
      // from a copy before the formatting words are made; the character style below is treated the
      // same way.
      para.style.reset();
      words += para_words(para);
      // The style's list: "\ls0" takes away its base style's.
      if (const std::optional<doc::NumRef> list = s.para.numbering) {
        // A list number the document doesn't define is skipped, so "\ls" doesn't point at a
        // missing override. Levels run from 0 to 8, and deeper ones are held at 8.
        if (list->num == 0 || doc_.numbering.num(list->num)) {
          words += fmt::format("\\ls{}\\ilvl{}", list->num, std::min<int>(list->level, 8));
        }
      }
    }
    doc::CharProps chr = s.chr;
    chr.style = {};
    words += char_words(chr);
    if (const auto based = number_of(s.basedOn)) words += fmt::format("\\sbasedon{}", *based);
    if (const auto next = number_of(s.next)) words += fmt::format("\\snext{}", *next);
    if (const auto linked = number_of(s.linked)) words += fmt::format("\\slink{}", *linked);
    if (s.quick) words += "\\sqformat";
    if (s.hidden) words += "\\shidden";
    out += words + ' ' + escape_text(s.name) + ";}";
  }
  return out + "}\n";
}

std::string Writer::list_tables() {
  const doc::Numbering& n = doc_.numbering;
  if (n.abstracts.empty() || n.nums.empty()) return {};
  std::string out = "{\\*\\listtable";
  for (const doc::AbstractNum& a : n.abstracts) {
    // Shifted by one so that abstract list 0 doesn't get list id 0, and widened first so that the
    // largest id can't wrap. The override table below must apply the same shift, or its entries
    // would refer to other lists.
    const std::uint64_t id = static_cast<std::uint64_t>(a.id) + 1;
    out += fmt::format("\n{{\\list\\listtemplateid{}\\listhybrid", id);
    // Nine levels are written for each list; those the document lacks take the defaults of
    // doc::Level.
    for (std::size_t j = 0; j < 9; ++j) {
      const doc::Level level = j < a.levels.size() ? a.levels[j] : doc::Level{};
      const int nfc = doc::word_code_of(level.format);
      const int jc = level.align == doc::Align::Center ? 1 : level.align == doc::Align::Right ? 2 : 0;
      const int follow = level.suffix == doc::LevelSuffix::Space ? 1 : level.suffix == doc::LevelSuffix::Nothing ? 2 : 0;
      out += fmt::format("{{\\listlevel\\levelnfc{0}\\levelnfcn{0}\\leveljc{1}\\leveljcn{1}\\levelfollow{2}\\levelstartat{3}",
                         nfc, jc, follow, level.start);
      if (level.legal) out += "\\levellegal1";
      if (!level.restart) out += "\\levelnorestart1";
      out += level_text_groups(level.text);
      doc::CharProps chr = level.chr;
      chr.style = {};
      out += char_words(chr);
      const std::int64_t indent = twips(level.indent);
      // The hanging indent becomes a negative first-line indent: 18 points hanging in a 36 point
      // indent gives "\fi-360\li720\lin720".
      out += fmt::format("\\fi{}\\li{}\\lin{}", -twips(level.hanging), indent, indent);
      if (level.tab) out += fmt::format("\\jclisttab\\tx{}", twips(*level.tab));
      out += '}';
    }
    out += fmt::format("{{\\listname ;}}\\listid{}}}", id);
  }
  out += "}\n{\\*\\listoverridetable";
  for (const doc::Num& num : n.nums) {
    // Number 0 means no list, and a number whose abstract list is missing has no list id to refer
    // to; neither gets an override.
    if (num.id == 0 || !n.abstract_num(num.abstractId)) continue;
    std::size_t count = 0;
    // Override levels are positional, so the count reaches the highest overridden level: a new
    // start for level 2 alone gives three "\lfolevel" groups, the first two empty.
    for (const auto& [level, start] : num.startOverrides) count = std::max<std::size_t>(count, level + 1u);
    out += fmt::format("{{\\listoverride\\listid{}\\listoverridecount{}", static_cast<std::uint64_t>(num.abstractId) + 1,
                       std::min<std::size_t>(count, 9));
    for (std::size_t level = 0; level < count && level < 9; ++level) {
      std::optional<std::uint32_t> start;
      // The search runs to the end, so when a level is overridden twice the last start wins.
      for (const auto& [l, s] : num.startOverrides) {
        if (l == level) start = s;
      }
      out += start ? fmt::format("{{\\lfolevel\\listoverridestartat\\levelstartat{}}}", *start) : "{\\lfolevel}";
    }
    out += fmt::format("\\ls{}}}", num.id);
  }
  return out + "}\n";
}

std::string Writer::info_group() const {
  const doc::CoreProps& core = doc_.core;
  std::string out = "{\\info";
  const std::array<std::pair<std::string_view, const std::string*>, 7> fields{{
      {"title", &core.title},
      {"subject", &core.subject},
      {"author", &core.creator},
      {"operator", &core.lastModifiedBy},
      {"keywords", &core.keywords},
      {"doccomm", &core.description},
      {"category", &core.category},
  }};
  for (const auto& [key, value] : fields) {
    if (!value->empty()) out += fmt::format("{{\\{} {}}}", key, escape_text(*value));
  }
  out += time_group("creatim", core.created);
  out += time_group("revtim", core.modified);
  return out + "}\n";
}

// Expects sections_ to hold at least one entry, which run() sees to, and the body to be finished,
// since writing it adds fonts, colours and authors that the header's tables must list.
std::string Writer::frame(const std::string& body) {
  // The tables name fonts and colours too, so they are written before the font table.
  const std::string styles = style_sheet();
  const std::string lists = list_tables();
  doc::CharProps defaults = doc_.styles.defaultChr;
  defaults.style = {};
  const std::string default_char = char_words(defaults);
  const std::string default_para = para_words(doc_.styles.defaultPara);

  std::string out;
  out.reserve(body.size() + 8192);
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\uc1\n{\\fonttbl";
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    out += fmt::format("{{\\f{}{}\\fcharset{} {};}}", i,
                       formats::model::is_monospace_family(fonts_[i]) ? "\\fmodern" : "\\fswiss",
                       base::ascii_iequals(fonts_[i], "Symbol") ? 2 : 0, escape_text(fonts_[i]));
  }
  out += "}\n{\\colortbl;";
  for (const doc::Rgb& c : colours_) out += fmt::format("\\red{}\\green{}\\blue{};", c.r, c.g, c.b);
  out += "}\n{\\*\\defchp" + default_char + "}{\\*\\defpap" + default_para + "}\n";
  out += styles;
  out += lists;
  // With only the reserved "Unknown" entry the table is left out. Otherwise it is written in index
  // order, because revision marks refer to authors by position.
  if (authors_.size() > 1) {
    out += "{\\*\\revtbl";
    for (const std::string& a : authors_) out += "{" + escape_text(a) + ";}";
    out += "}\n";
  }
  out += "{\\*\\generator Scrivano;}\n";
  out += info_group();
  // The document-wide page size and margins are taken from the first section.
  const doc::SectionProps& first = sections_.front().props;
  const doc::Settings& settings = doc_.settings;
  out += fmt::format("\\paperw{}\\paperh{}\\margl{}\\margr{}\\margt{}\\margb{}", twips(first.pageW), twips(first.pageH),
                     twips(first.marginLeft), twips(first.marginRight), twips(first.marginTop), twips(first.marginBottom));
  // A page wider than it is high counts as landscape even when the flag isn't set.
  if (first.landscape || first.pageW > first.pageH) out += "\\landscape";
  if (settings.evenOddHeaders) out += "\\facingp";
  if (settings.mirrorMargins) out += "\\margmirror";
  out += fmt::format("\\deftab{}\\fet2\\ftnbj\\aenddoc\\ftnn{}\\aftnn{}", twips(settings.defaultTab),
                     number_format_ending(settings.footnoteFormat, true),
                     number_format_ending(settings.endnoteFormat, true));
  if (settings.trackChanges) out += "\\revisions";
  out += "\\viewkind1\n";
  out += body;
  out += "}\n";
  return out;
}

std::string Writer::run() {
  sections_ = doc_.sections();
  // A document that yields no sections still gets one, made from its last section's properties, so
  // the front() calls here and in frame() have an entry to read.
  if (sections_.empty()) sections_.push_back(doc::SectionEntry{0, doc_.lastSection});
  write_section(sections_.front().props);
  write_story(doc_.body, "\\par");
  // Comes after the story is written, once the flag can reflect the tables met in it.
  if (flattened_tables_) base::note_write_change(kFlattenedTablesNote);
  // Takes the output buffer out of the writer, so a Writer serves a single run; write_rtf makes a
  // new one for each document.
  const std::string body = std::move(out_);
  return frame(body);
}

}  // namespace rtf::write

namespace rtf {

std::string write_rtf(const doc::Document& document) { return write::Writer(document).run(); }

std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // 7-bit runs are copied whole.
    std::size_t j = i;
    while (j < text.size()) {
      const auto c = static_cast<unsigned char>(text[j]);
      if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}') break;
      ++j;
    }
    out.append(text.substr(i, j - i));
    i = j;
    if (i >= text.size()) break;
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    const char32_t c = d.scalar;
    switch (c) {
      // The space ends the control word and isn't part of the text; without it a following letter
      // would be read as part of the word. Symbols such as "\~" end by themselves and need none.
      case U'\t': out += "\\tab "; continue;
      case U'\n': out += "\\line "; continue;
      case U'\f': out += "\\page "; continue;
      case U'\x0E': out += "\\column "; continue;
      case U'\\': out += "\\\\"; continue;
      case U'{': out += "\\{"; continue;
      case U'}': out += "\\}"; continue;
      case U'\u00A0': out += "\\~"; continue;
      case U'\u00AD': out += "\\-"; continue;
      case U'\u2011': out += "\\_"; continue;
      default: break;
    }
    // The remaining control characters go, carriage return among them, as does U+FFFC, the
    // placeholder for an embedded object.
    if (c < 0x20 || c == 0x7F || c == 0xFFFC) continue;
    const auto unit = [&out](std::uint32_t u) {
      out += "\\u";
      out += std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u)));
      out += '?';
    };
    if (c > 0xFFFF) {
      const std::uint32_t v = c - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(c);
    }
    // Before plain text the fallback is set off by the control word's delimiter space, so
    // that readers which take the character after "?" as part of the fallback keep it.
    if (i < text.size()) {
      const auto next = static_cast<unsigned char>(text[i]);
      if (next >= 0x20 && next < 0x7F && next != '\\' && next != '{' && next != '}') out.insert(out.size() - 1, 1, ' ');
    }
  }
  return out;
}

}  // namespace rtf
