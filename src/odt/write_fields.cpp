// Fields: the instructions OpenDocument has an element for (page numbers and counts, dates and
// times, the document's properties, references to bookmarks, caption sequences, chapter
// headings, links) written as that element with the result as its text; every other field as
// a field mark that keeps its instruction for the programs that read one.
#include <optional>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/white_space.h"
#include "doc/document.h"
#include "odt/write_body.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

// The words of an instruction, a quoted text as one word without its quotes.
std::vector<std::string> field_arguments(std::string_view instr) {
  // Callers see no difference between a bare and a quoted word: REF "my mark" \h gives the three
  // words REF, my mark and \h.
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < instr.size()) {
    const char c = instr[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    std::string word;
    // An empty quoted text still gives a word, an empty one, so it counts as an argument. A quote
    // in the middle of a bare word stays part of that word.
    if (c == '"') {
      ++i;
      while (i < instr.size() && instr[i] != '"') {
        // A backslash before a quote stands for the quote itself; before another character it is
        // kept as it stands.
        if (instr[i] == '\\' && i + 1 < instr.size() && instr[i + 1] == '"') ++i;
        word.push_back(instr[i++]);
      }
      // Steps over the closing quote. If there is none, i goes one past the size, which the outer
      // loop takes as the end.
      ++i;
    } else {
      while (i < instr.size() && instr[i] != ' ' && instr[i] != '\t' && instr[i] != '\n' && instr[i] != '\r')
        word.push_back(instr[i++]);
    }
    out.push_back(std::move(word));
  }
  return out;
}

// An instruction taken apart by parse. Of the words after a switch it keeps the values of "\*" and
// "\@" and a number after "\r"; the rest are dropped, which is why hyperlink_target reads the
// words itself.
struct Instruction {
  std::string keyword;                    // upper case
  std::vector<std::string> arguments;     // the words before the first switch
  std::vector<std::string> switches;      // "\h", "\*", with the words after them
  std::optional<std::string> format;      // "\*" value
  std::optional<std::string> picture;     // "\@" value
  std::optional<std::string> reset;       // "\r" with a number: a sequence starting again

  bool has(std::string_view s) const {
    for (const std::string& w : switches)
      if (base::ascii_iequals(w, s)) return true;
    return false;
  }
};

Instruction parse(std::string_view instr) {
  Instruction out;
  std::vector<std::string> words = field_arguments(instr);
  // The empty keyword matches nothing in element_of, so an empty instruction ends as a field mark.
  if (words.empty()) return out;
  // Leading equals signs go and ASCII letters are raised, so page and PAGE meet the same
  // comparisons in element_of.
  out.keyword = words[0];
  while (!out.keyword.empty() && out.keyword.front() == '=') out.keyword.erase(0, 1);
  for (char& c : out.keyword)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  bool in_switches = false;
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::string& w = words[k];
    if (w.size() >= 2 && w[0] == '\\') {
      in_switches = true;
      out.switches.push_back(w);
      // MERGEFORMAT and CHARFORMAT are no number formats, so they are stepped over without
      // touching format: PAGE \* roman \* MERGEFORMAT keeps roman.
      if ((w == "\\*" || w == "\\@") && k + 1 < words.size()) {
        if (w == "\\@") {
          out.picture = words[k + 1];
        } else if (!base::ascii_iequals(words[k + 1], "MERGEFORMAT") && !base::ascii_iequals(words[k + 1], "CHARFORMAT")) {
          out.format = words[k + 1];
        }
        ++k;
      } else if (w == "\\r" && k + 1 < words.size() && !words[k + 1].empty() &&
                 words[k + 1].find_first_not_of("0123456789") == std::string::npos) {
        // The switch itself is in switches already, so REF still finds it with has. The next word
        // is taken here because it is all digits: SEQ Figure \r 5 sets reset to 5, while in REF x
        // \r \h the "\h" stays a switch.
        out.reset = words[++k];
      }
      continue;
    }
    // A word after the first switch that is not its value is dropped: REF x \h y has the one
    // argument x, which matters where element_of asks for exactly one.
    if (!in_switches) out.arguments.push_back(w);
  }
  return out;
}

// A "\*" number format as style:num-format; none for one OpenDocument has no form of.
std::optional<std::string_view> num_format(const Instruction& in) {
  if (!in.format) return "1";
  const std::string& f = *in.format;
  // The case of the word picks the case of the numerals, hence the exact comparisons. A spelling
  // such as rOMAN falls through to none, and the field becomes a mark.
  if (f == "ROMAN" || f == "Roman") return "I";
  if (f == "roman") return "i";
  if (f == "ALPHABETIC" || f == "Alphabetic") return "A";
  if (f == "alphabetic") return "a";
  if (base::ascii_iequals(f, "ARABIC")) return "1";
  return std::nullopt;
}

// A date picture ("d MMMM yyyy", "h:mm am/pm") as the content of a data style, and whether
// it shows a date (else a time only).
struct DataStyle {
  std::string content;
  bool date = false;
};

// Walks the picture once. Plain text gathers in literal and is flushed before the next element,
// which keeps the order. "d MMMM yyyy" gives the day, a text of one blank, the long textual month,
// another blank and the long year, and sets date.
DataStyle data_style(std::string_view picture) {
  DataStyle out;
  std::string literal;
  const auto flush = [&] {
    if (literal.empty()) return;
    out.content += "<number:text>" + escape(literal) + "</number:text>";
    literal.clear();
  };
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    // Quoted text is literal even where it holds picture letters; without a closing quote it runs
    // to the end of the picture.
    if (c == '\'') {
      const std::size_t end = picture.find('\'', i + 1);
      literal += picture.substr(i + 1, (end == std::string_view::npos ? picture.size() : end) - i - 1);
      i = end == std::string_view::npos ? picture.size() : end + 1;
      continue;
    }
    // This has to come before the single letters: read one by one, the m of "am" and of "pm" would
    // turn into minutes.
    if (base::ascii_istarts_with(picture.substr(i), "am/pm")) {
      flush();
      out.content += "<number:am-pm/>";
      i += 5;
      continue;
    }
    // The length of the run of one letter selects the form, and case counts: MM is a two-digit
    // month, mm is minutes.
    std::size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    std::string element;
    switch (c) {
      case 'd':
        out.date = true;
        element = n >= 4   ? R"(<number:day-of-week number:style="long"/>)"
                  : n == 3 ? "<number:day-of-week/>"
                  : n == 2 ? R"(<number:day number:style="long"/>)"
                           : "<number:day/>";
        break;
      case 'M':
        out.date = true;
        element = n >= 4   ? R"(<number:month number:style="long" number:textual="true"/>)"
                  : n == 3 ? R"(<number:month number:textual="true"/>)"
                  : n == 2 ? R"(<number:month number:style="long"/>)"
                           : "<number:month/>";
        break;
      case 'y':
        out.date = true;
        element = n >= 3 ? R"(<number:year number:style="long"/>)" : "<number:year/>";
        break;
      case 'h':
      case 'H': element = n >= 2 ? R"(<number:hours number:style="long"/>)" : "<number:hours/>"; break;
      case 'm': element = n >= 2 ? R"(<number:minutes number:style="long"/>)" : "<number:minutes/>"; break;
      case 's': element = n >= 2 ? R"(<number:seconds number:style="long"/>)" : "<number:seconds/>"; break;
      default: break;
    }
    if (element.empty()) {
      // Separators and letters without an element are kept as text, so "d.M" keeps its full stop.
      literal += picture.substr(i, n);
    } else {
      flush();
      out.content += element;
    }
    i += n;
  }
  flush();
  return out;
}

// The named data style of the content, registered for styles.xml.
std::string data_style_name(WriteContext& ctx, const DataStyle& style) {
  const std::string key = (style.date ? "d" : "t") + style.content;
  // The new name is built from the size before the insertion, so the first style is N1 and the
  // second N2. It is dropped when the key is known, and names stay distinct as long as nothing is
  // taken out of the map.
  const auto [it, added] = ctx.data_style_names.try_emplace(key, "N" + std::to_string(ctx.data_style_names.size() + 1));
  if (added) {
    const std::string_view element = style.date ? "number:date-style" : "number:time-style";
    ctx.data_styles += "<" + std::string(element) + " style:name=\"" + it->second + "\">" + style.content + "</" +
                       std::string(element) + ">";
  }
  return it->second;
}

// The outline level (1 to 10) of the named paragraph style, from its chain.
std::optional<int> style_outline_level(const WriteContext& ctx, std::string_view key) {
  const doc::Style* style = ctx.document.styles.find(key);
  if (!style) return std::nullopt;
  // The last style in the chain that sets a level wins. Stored levels count from 0, and 9 or more
  // gives none, so a stored 0 returns 1 and a stored 8 returns 9.
  std::optional<std::uint8_t> level;
  for (const doc::Style* s : ctx.styles.style_chain(style->id))
    if (s->para.outlineLevel) level = s->para.outlineLevel;
  if (!level || *level >= 9) return std::nullopt;
  return *level + 1;
}

// The element for the field: its start tag (without ">") and its name; none for a field that
// has no element.
struct Element {
  std::string start;
  std::string name;
};

// Decides whether a field has an element and builds its start tag, but registers nothing, so
// has_native_field can ask without side effects. The two pointers hand the data style's content
// and kind to write_field, which does the registering.
std::optional<Element> element_of(const WriteContext& ctx, const Instruction& in, bool locked,
                                  std::string* data_style_content = nullptr, bool* date = nullptr) {
  const std::string& k = in.keyword;
  // The tag is left open so that the branches below can add attributes. A locked field becomes
  // text:fixed just where the caller says the element takes it.
  const auto simple = [&](std::string_view name, bool fixable) {
    Element e{"<" + std::string(name), std::string(name)};
    if (fixable && locked) attr(e.start, "text:fixed", "true");
    return e;
  };
  if (k == "PAGE" || k == "NUMPAGES") {
    const std::optional<std::string_view> format = num_format(in);
    if (!format || !in.arguments.empty()) return std::nullopt;
    Element e = simple(k == "PAGE" ? "text:page-number" : "text:page-count", false);
    if (k == "PAGE") attr(e.start, "text:select-page", "current");
    attr(e.start, "style:num-format", *format);
    return e;
  }
  if (k == "DATE" || k == "TIME" || k == "CREATEDATE" || k == "SAVEDATE" || k == "PRINTDATE") {
    // Without a "\@" picture, TIME shows a time and the other four a date.
    const std::string picture = in.picture.value_or(k == "TIME" ? "h:mm am/pm" : "M/d/yyyy");
    const DataStyle style = data_style(picture);
    if (style.content.empty()) return std::nullopt;
    if (data_style_content) *data_style_content = style.content;
    if (date) *date = style.date;
    // The picture decides, not the keyword: DATE with "h:mm" becomes text:time. The three document
    // dates then replace the name whatever their picture shows.
    std::string_view name = style.date ? "text:date" : "text:time";
    if (k == "CREATEDATE") name = "text:creation-date";
    if (k == "SAVEDATE") name = "text:modification-date";
    if (k == "PRINTDATE") name = "text:print-date";
    return simple(name, k == "DATE" || k == "TIME");
  }
  if (!in.arguments.empty() && k != "REF" && k != "PAGEREF" && k != "SEQ" && k != "STYLEREF" && k != "HYPERLINK" &&
      k != "FILENAME")
    return std::nullopt;  // a property field that sets a new value
  if (k == "TITLE") return simple("text:title", true);
  if (k == "SUBJECT") return simple("text:subject", true);
  if (k == "AUTHOR") return simple("text:initial-creator", true);
  if (k == "LASTSAVEDBY") return simple("text:creator", true);
  if (k == "KEYWORDS") return simple("text:keywords", true);
  if (k == "COMMENTS") return simple("text:description", true);
  if (k == "NUMWORDS") return simple("text:word-count", false);
  if (k == "NUMCHARS") return simple("text:character-count", false);
  if (k == "FILENAME") {
    Element e = simple("text:file-name", true);
    attr(e.start, "text:display", in.has("\\p") ? "full" : "name-and-extension");
    return e;
  }
  if ((k == "REF" || k == "PAGEREF") && in.arguments.size() == 1) {
    Element e = simple("text:bookmark-ref", false);
    std::string_view format = "text";
    // The order of the tests matters: PAGEREF shows the page whatever its switches, and for REF
    // "\r" goes before "\n" and "\n" before "\w".
    if (k == "PAGEREF") format = "page";
    else if (in.has("\\r")) format = "number";
    else if (in.has("\\n")) format = "number-no-superior";
    else if (in.has("\\w")) format = "number-all-superior";
    attr(e.start, "text:reference-format", format);
    attr(e.start, "text:ref-name", in.arguments[0]);
    return e;
  }
  if (k == "SEQ" && in.arguments.size() == 1 && !in.has("\\c") && !in.has("\\h") && !in.has("\\s")) {
    const std::optional<std::string_view> format = num_format(in);
    if (!format) return std::nullopt;
    Element e = simple("text:sequence", false);
    const std::string& name = in.arguments[0];
    attr(e.start, "text:name", name);
    // SEQ Figure counts on with the formula ooow:Figure+1; SEQ Figure \r 5 sets the number with
    // ooow:5.
    attr(e.start, "text:formula", in.reset ? "ooow:" + *in.reset : "ooow:" + name + "+1");
    attr(e.start, "style:num-format", *format);
    return e;
  }
  // The style has to have an outline level, since text:chapter finds its heading by level and not
  // by style name. With a switch the field stays a mark.
  if (k == "STYLEREF" && in.arguments.size() == 1 && in.switches.empty()) {
    const std::optional<int> level = style_outline_level(ctx, in.arguments[0]);
    if (!level) return std::nullopt;
    Element e = simple("text:chapter", false);
    attr(e.start, "text:display", "name");
    attr(e.start, "text:outline-level", std::to_string(*level));
    return e;
  }
  if (k == "HYPERLINK" && (!in.arguments.empty() || in.has("\\l"))) {
    // The start tag here just fills the struct: write_field goes by the name and builds the link
    // itself.
    return Element{"<text:a", "text:a"};
  }
  return std::nullopt;
}

// Joins the address and the "\l" anchor: HYPERLINK "page.html" \l "part2" gives page.html#part2,
// and the anchor alone gives #part2. Once an address is found, further bare words are ignored.
std::string hyperlink_target(std::string_view instr) {
  const std::vector<std::string> words = field_arguments(instr);
  std::string url;
  std::string anchor;
  for (std::size_t k = 1; k < words.size(); ++k) {
    if (words[k] == "\\l" && k + 1 < words.size()) {
      anchor = words[++k];
    } else if (words[k].size() >= 2 && words[k][0] == '\\') {
      // The values of "\o" and "\t" are stepped over; otherwise a tip placed before the address
      // would be taken for it.
      if ((words[k] == "\\o" || words[k] == "\\t") && k + 1 < words.size()) ++k;
    } else if (url.empty()) {
      url = words[k];
    }
  }
  return anchor.empty() ? url : url + "#" + anchor;
}

// A field's result as the text of an element: white space as blanks, no control characters.
std::string result_text(std::string_view result) {
  std::string out;
  // The comparison below is unsigned because the bytes of a UTF-8 character above ASCII may be
  // negative as char and would be dropped as control characters.
  for (const char c : result) {
    if (c == '\t' || c == '\n' || c == '\r') {
      out.push_back(' ');
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out.push_back(c);
    }
  }
  if (out.find(doc::kObjectPlaceholder) != std::string::npos) out = doc::strip_object_chars(out);
  return escape(out);
}

}  // namespace

// Asks the same element_of as write_field, so the two agree on an instruction. Locking changes
// attributes, not whether there is an element, so false will do.
bool has_native_field(const WriteContext& ctx, std::string_view instr) {
  return element_of(ctx, parse(instr), false).has_value();
}

// Leaves the mark open: the result has to follow, and then kFieldMarkEnd. The counter gives each
// mark its own name, __Fieldmark__1 being the first if it starts at 0.
void write_field_mark_start(WriteContext& ctx, std::string& out, std::string_view instr) {
  out += "<field:fieldmark-start";
  attr(out, "text:name", "__Fieldmark__" + std::to_string(++ctx.fieldmarks));
  attr(out, "field:type", "vnd.oasis.opendocument.field.UNHANDLED");
  out += "><field:param";
  attr(out, "field:name", "vnd.oasis.opendocument.field.code");
  attr(out, "field:value", base::trim_white_space(instr));
  out += "/></field:fieldmark-start><field:fieldmark-separator/>";
}

// Writes a whole field, from its start to its end, in one span when the properties give a style.
// The instruction is parsed once and element_of picks between mark, link and plain element.
void write_field(WriteContext& ctx, std::string& out, std::string_view instr, std::string_view result, bool locked,
                 const doc::CharProps& props) {
  const Instruction in = parse(instr);
  std::string data_content;
  bool date = false;
  std::optional<Element> element = element_of(ctx, in, locked, &data_content, &date);
  const std::string style = text_style(ctx, props, 11);
  if (!style.empty()) {
    out += "<text:span";
    attr(out, "text:style-name", style);
    out += ">";
  }
  if (!element) {
    write_field_mark_start(ctx, out, instr);
    out += result_text(result);
    out += kFieldMarkEnd;
  } else if (element->name == "text:a") {
    if (props.link) {
      out += result_text(result);  // already inside the run's link
    } else {
      out += R"(<text:a xlink:type="simple")";
      attr(out, "xlink:href", hyperlink_target(instr));
      out += ">" + result_text(result) + "</text:a>";
    }
  } else {
    std::string start = element->start;
    // Content is set for the date and time fields alone. The data style is registered here, when
    // the field is really written.
    if (!data_content.empty()) attr(start, "style:data-style-name", data_style_name(ctx, DataStyle{data_content, date}));
    // The first argument exists, because element_of gives text:sequence just for exactly one
    // argument.
    if (element->name == "text:sequence") ctx.sequences.insert(in.arguments[0]);
    out += start + ">" + result_text(result) + "</" + element->name + ">";
  }
  if (!style.empty()) out += "</text:span>";
}

}  // namespace odt::write
