/*
 * Converts a range of character positions into paragraphs, one character at a time. convert_range
 * gathers text, runs and inline objects in a ParagraphBuilder, and a paragraph or cell mark closes
 * it, because the paragraph's style, row format and numbering are looked up at the position of
 * that mark. While a field is open, a FieldBuilder takes the text instead and separates
 * instruction from result; close_field turns it into linked text or a field object. Note
 * references and bookmarks must be sorted beforehand. Step and paragraph limits are shared with
 * the caller and end the walk early, keeping what was read.
 */
#include "docbin/story.h"

#include <algorithm>
#include <optional>

#include "base/log_target.h"
#include "base/read_budget.h"
#include "base/spdlog.h"
#include "base/utf8.h"
#include "docbin/styles.h"

namespace docbin {
namespace {

// Further drops are still counted but no longer logged, so a damaged file cannot flood the log.
constexpr std::size_t kLoggedDrops = 10;
// Lies outside the 16 bits a piece modifier occupies, so the cache can tell "no piece" from every
// real modifier.
constexpr std::uint32_t kNoPiece = 0xFFFFFFFFu;
// Fields nested in a field result that are tracked one by one; deeper ones count as text.
constexpr std::size_t kMaxNestedResultFields = 64;

// Piece modifiers that name one character property by bits 1 to 7 of the modifier.
struct PieceSprm {
  std::uint8_t index;
  std::uint16_t opcode;
};
constexpr PieceSprm kPieceSprms[] = {
    {0x4D, 0x2A0C}, {0x55, 0x0835}, {0x56, 0x0836}, {0x57, 0x0837}, {0x58, 0x0838},
    {0x59, 0x0839}, {0x5A, 0x083A}, {0x5B, 0x083B}, {0x5C, 0x083C}, {0x5E, 0x2A3E},
    {0x62, 0x2A42}, {0x74, 0x0854}, {0x75, 0x0855},
};

// An odd modifier is an index into the shared property lists, an even one carries a single
// property itself. 0x01AA is even: bits 1 to 7 give 0x55, bold, and the high byte gives the
// operand 1, so bold is switched on. Unknown indexes and properties change nothing.
void apply_piece_modifier(const ConvertContext& ctx, std::uint16_t prm, doc::CharProps& props,
                          const doc::CharProps& base) {
  if (prm & 1) {
    const std::size_t index = prm >> 1;
    if (index >= ctx.pieces.grpprls.size()) return;
    for_each_sprm(ctx.pieces.grpprls[index], [&](const Sprm& s) {
      if (s.group() == 2) apply_char_sprm(s, props, base, ctx.fonts);
    });
    return;
  }
  const std::uint8_t which = (prm >> 1) & 0x7F;
  for (const PieceSprm& p : kPieceSprms) {
    if (p.index != which) continue;
    const std::uint8_t operand[1] = {static_cast<std::uint8_t>(prm >> 8)};
    apply_char_sprm(Sprm{p.opcode, Bytes(operand, 1)}, props, base, ctx.fonts);
    return;
  }
}

// Character properties, remembered for the last run list and piece so that a run of equal
// characters costs two searches each and one application.
class CharPropsCache {
 public:
  // Keeps only a reference, so the context must outlive the cache.
  explicit CharPropsCache(const ConvertContext& ctx) : ctx_(ctx) {}

  // The reference returned points into the cache, and the next call may overwrite what it shows.
  const doc::CharProps& at(std::uint32_t cp) {
    const std::uint32_t fc = fc_of_cp(ctx_.pieces, cp, pieces_);
    const Bytes list = cursor_.at(ctx_.chpx_bins, ctx_.word_document, fc);
    const auto piece = piece_index(ctx_.pieces, cp, pieces_);
    // The piece's modifier depends on nothing but its value.
    const std::uint32_t prm = piece ? ctx_.pieces.pieces[*piece].prm : kNoPiece;
    // Lists are compared by address and size, not by content, which is enough because they are
    // views into the same document bytes. Without valid_, a first character with an empty list and
    // no piece would match the initial state and answer key 0, which push_utf8 reads as "no key".
    if (valid_ && list.data() == list_.data() && list.size() == list_.size() && prm == prm_)
      return props_;
    props_ = {};
    apply_char_sprms(props_, list, ctx_.fonts);
    // The piece's modifier goes on after the run's own list, so it wins where both set the same
    // property.
    if (piece) apply_piece_modifier(ctx_, static_cast<std::uint16_t>(prm), props_, doc::CharProps{});
    list_ = list;
    prm_ = prm;
    valid_ = true;
    ++key_;
    return props_;
  }

  // Changes whenever the properties answered last change; never 0.
  std::uint64_t key() const { return key_; }

 private:
  const ConvertContext& ctx_;
  bool valid_ = false;
  Bytes list_;
  std::uint32_t prm_ = kNoPiece;
  doc::CharProps props_;
  ChpxCursor cursor_;
  PieceCursor pieces_;
  std::uint64_t key_ = 0;
};

// Holds the outermost open field. Fields nested in it get no builder of their own; they only raise
// the depth, and whatever text comes before the outer separator is added to the one instruction.
struct FieldBuilder {
  // The outer field itself counts as 1, so an end mark at depth 1 closes it.
  std::uint32_t depth = 1;
  std::string instruction;
  bool has_result = false;
  ParagraphBuilder result;  // text and runs only
  // Nested fields begun inside the result that have not reached their separator: their
  // instruction text (a table of contents' HYPERLINK and PAGEREF codes) is not result text.
  std::uint32_t nested_codes = 0;
  // Per nesting level inside the result, whether that field has passed its separator.
  std::vector<bool> nested_in_result;
  // Set once a paragraph mark fell inside the result (a table of contents): the field is
  // then a start mark in its first paragraph, its result stays in the paragraphs it spans
  // and an end mark closes it.
  bool spanning = false;
};

// Swallows every exception, so that a failing logger cannot abort the reading of the document.
void log_dropped_picture(std::uint32_t cp) {
  try {
    base::target_logger("scrivano_docbin::media")
        ->warn("docbin: picture at CP {} could not be read (or a picture cap was reached) and was dropped", cp);
  } catch (...) {
  }
}

std::string strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return std::string(s);
}

// The tokens are views into `s`, which must outlive them. Stepping by decoded characters lets
// white space outside ASCII separate tokens as well.
std::vector<std::string_view> split_white_space(std::string_view s) {
  std::vector<std::string_view> tokens;
  std::size_t token_start = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(s, i);
    if (is_white_space(d.scalar)) {
      if (token_start != std::string_view::npos) tokens.push_back(s.substr(token_start, i - token_start));
      token_start = std::string_view::npos;
    } else if (token_start == std::string_view::npos) {
      token_start = i;
    }
    i += d.length;
  }
  if (token_start != std::string_view::npos) tokens.push_back(s.substr(token_start));
  return tokens;
}

// The link target of a hyperlink instruction after its keyword.
std::string hyperlink_target(std::string_view rest) {
  if (rest.starts_with(' ')) rest.remove_prefix(1);
  const std::vector<std::string_view> tokens = split_white_space(rest);
  std::optional<std::string> address;
  std::string anchor;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view t = tokens[i];
    if (t == "\\l") {
      // Advancing i consumes the anchor's token, so that it is not taken for the address on the
      // next turn.
      anchor = i + 1 < tokens.size() ? strip_quotes(tokens[++i]) : std::string();
    } else if (t == "\\o" || t == "\\m" || t == "\\n" || t == "\\t") {
      ++i;
    } else if (!address) {
      address = strip_quotes(t);
    }
  }
  // An anchor takes precedence over an address: \l "intro" gives #intro.
  if (!anchor.empty()) return "#" + anchor;
  return address.value_or(std::string());
}

// A hyperlink leaves no object behind: its result runs are added to the paragraph again with the
// link set, and without a result nothing remains. Every other field becomes one object that holds
// its instruction and the plain text of its result, without the formatting.
void close_field(FieldBuilder& field, ParagraphBuilder& para) {
  const std::string_view instr = trim_white_space(field.instruction);
  if (instr.size() > 9 && (instr.starts_with("HYPERLINK") || instr.starts_with("hyperlink"))) {
    if (!field.has_result) return;
    const std::string target = hyperlink_target(instr.substr(9));
    std::size_t at = 0;
    for (doc::Run& run : field.result.runs) {
      run.props.link = target;
      // Run lengths are in UTF-8 bytes, so a running sum finds each run's slice of the text.
      para.push_utf8(std::string_view(field.result.text).substr(at, run.len), run.props);
      at += run.len;
    }
    return;
  }
  doc::obj::Field object;
  object.instr = std::string(instr);
  object.result = field.has_result ? std::move(field.result.text) : std::string();
  object.locked = false;
  para.push_object(std::move(object));
}

}  // namespace

// convert_range finds the note for a reference mark by binary search, so this must run before it.
// Records at the same position keep their order.
void sort_note_refs(std::vector<NoteRefRecord>& refs) {
  std::stable_sort(refs.begin(), refs.end(),
                   [](const NoteRefRecord& a, const NoteRefRecord& b) { return a.ref_cp < b.ref_cp; });
}

// Gives one id per style, an empty one for a style without a name, so the result can be indexed by
// style number.
std::vector<std::string> style_ids_of(std::span<const StyleEntry> styles) {
  std::vector<std::string> ids;
  ids.reserve(styles.size());
  for (const StyleEntry& e : styles) ids.push_back(e.name.empty() ? std::string() : style_id(e.name));
  return ids;
}

// Extends the last run when the properties are the same, else opens a new one. Equal non-zero keys
// prove that without comparing records; key 0 forces the comparison. The run lengths always add up
// to the size of the text in bytes, which the code that slices text by runs relies on.
void ParagraphBuilder::push_utf8(std::string_view utf8, const doc::CharProps& p, std::uint64_t key) {
  if (utf8.empty()) return;
  // Past the read's budget the text still gets a run (the import fails as a whole): the last.
  if (has_current && ((key != 0 && key == current_key) || runs.back().props == p || !base::spend_run(runs.size()))) {
    runs.back().len += utf8.size();
  } else {
    runs.push_back(doc::Run{utf8.size(), p});
    has_current = true;
  }
  current_key = key;
  text.append(utf8);
}

// ASCII needs no encoding and takes a path without a temporary string.
void ParagraphBuilder::push_char(char32_t c, const doc::CharProps& p, std::uint64_t key) {
  if (c < 0x80) {
    const char ascii = static_cast<char>(c);
    push_utf8(std::string_view(&ascii, 1), p, key);
    return;
  }
  std::string utf8;
  append_utf8(utf8, c);
  push_utf8(utf8, p, key);
}

// The placeholder and the object must be added together, since the nth placeholder in the text
// stands for the nth object. It carries default properties, so it does not join formatted text
// around it.
void ParagraphBuilder::push_object(doc::InlineObject object) {
  push_utf8(doc::kObjectPlaceholder, doc::CharProps{});
  objects.push_back(std::move(object));
}

// Meant for a single position: the cache is built anew on each call, and the answer is copied
// because the cache ends with the function.
doc::CharProps char_props_at(const ConvertContext& ctx, std::uint32_t cp) {
  CharPropsCache cache(ctx);
  return cache.at(cp);
}

// The range includes `start` but not `end`, and is cut at the last position the pieces cover. With
// no pieces the result is empty, which also guards the call to back().
std::vector<StoryParagraph> convert_range(const ConvertContext& ctx, std::uint32_t start,
                                          std::uint32_t end) {
  std::vector<StoryParagraph> out;
  if (ctx.pieces.cps.empty()) return out;
  end = std::min(end, ctx.pieces.cps.back());
  CharPropsCache props_at(ctx);
  ParagraphBuilder para;
  std::optional<FieldBuilder> field;
  std::size_t next_bookmark = 0;
  PieceCursor walk;

  // Closes the paragraph whose mark is at `cp`. Everything that belongs to the paragraph as a
  // whole is read at this position, after its text has been collected.
  auto end_paragraph = [&](std::uint32_t cp, bool cell_mark) {
    const Papx papx = papx_at(ctx.papx_bins, ctx.word_document, fc_of_cp(ctx.pieces, cp));
    if (papx.style < ctx.styles.size() && !ctx.styles[papx.style].name.empty())
      para.props.style = papx.style < ctx.style_ids.size() ? ctx.style_ids[papx.style]
                                                           : style_id(ctx.styles[papx.style].name);
    StoryParagraph rec;
    rec.row = row_props(papx.sprms);
    // row_props cannot know this from the property list; only the character that ended the
    // paragraph tells.
    rec.row.cell_end = cell_mark;
    for_each_sprm(papx.sprms, [&](const Sprm& s) {
      if (s.group() == 1) apply_para_sprm(s, para.props);
    });
    // The paragraph's own list, or its style's at the level the paragraph names.
    if (const ListSprms own = list_sprms(papx.sprms); own.instance || own.level) {
      // The style's numbering is looked up only when the paragraph names no list of its own. The
      // result is stored only if it differs from the style's: level 2 under a style with list 5,
      // level 0 stores list 5, level 2, while level 0 stores nothing.
      const std::optional<doc::NumRef> inherited = own.instance ? std::nullopt : style_numbering(ctx.styles, papx.style);
      if (auto numbering = list_numbering(own, inherited); numbering && numbering != inherited)
        para.props.numbering = numbering;
    }
    apply_char_sprms(para.mark, chpx_at(ctx.chpx_bins, ctx.word_document, fc_of_cp(ctx.pieces, cp)), ctx.fonts);
    rec.para.text = std::move(para.text);
    rec.para.runs = std::move(para.runs);
    rec.para.props = std::move(para.props);
    rec.para.mark = std::move(para.mark);
    rec.para.objects = std::move(para.objects);
    // One past the mark, so the next paragraph starts at exactly this position.
    rec.end_cp = sat_add(cp, 1);
    out.push_back(std::move(rec));
    if (ctx.paragraphs_left && *ctx.paragraphs_left > 0) --*ctx.paragraphs_left;
    base::spend_blocks();
    // A fresh builder is needed, not just the moved-from one: its run state would otherwise still
    // claim a current run, and the next text would extend a run that is gone.
    para = ParagraphBuilder{};
  };

  // Sends a character where the field state directs: to the paragraph outside a field, to the
  // instruction before the separator, and after it to the field's result, or straight to the
  // paragraph once the field spans several. Inside the code of a nested field it is dropped.
  auto push_text = [&](char32_t c, std::uint32_t cp) {
    // at() must come before key(), which describes the properties answered last.
    const doc::CharProps& props = props_at.at(cp);
    if (!field) {
      para.push_char(c, props, props_at.key());
    } else if (!field->has_result) {
      append_utf8(field->instruction, c);
    } else if (field->nested_codes == 0) {
      if (field->spanning) {
        para.push_char(c, props, props_at.key());
      } else {
        field->result.push_char(c, props);
      }
    }
  };

  // A paragraph mark in a field's result: the field becomes a start mark with what its
  // result held so far, and the rest of the result goes to the paragraphs as it comes.
  auto span_field = [&] {
    // A mark inside the instruction changes nothing, and further marks in a spanning field find
    // the work already done.
    if (!field->has_result || field->spanning) return;
    field->spanning = true;
    // The start mark has to go in before the stored result, so that the result lies between start
    // and end.
    para.push_object(doc::obj::FieldStart{std::string(trim_white_space(field->instruction)), false});
    std::size_t at = 0;
    for (const doc::Run& run : field->result.runs) {
      para.push_utf8(std::string_view(field->result.text).substr(at, run.len), run.props);
      at += run.len;
    }
    // The result now lives in the paragraph; the builder is emptied because later text bypasses
    // it.
    field->result = ParagraphBuilder{};
  };

  std::uint32_t cp = start;
  while (cp < end) {
    // Events are emitted ahead of the character at their position. Comparing with <= also catches
    // events at positions the walk jumped over.
    while (next_bookmark < ctx.bookmarks.size() && ctx.bookmarks[next_bookmark].cp <= cp) {
      const BookmarkEvent& ev = ctx.bookmarks[next_bookmark++];
      if (ev.start)
        para.push_object(doc::obj::BookmarkStart{ev.name});
      else
        para.push_object(doc::obj::BookmarkEnd{ev.name});
    }
    if (ctx.steps_left) {
      // Every turn costs a step, including those that only skip ahead. A null pointer means no
      // limit.
      if (*ctx.steps_left == 0) break;
      --*ctx.steps_left;
    }
    if ((ctx.paragraphs_left && *ctx.paragraphs_left == 0) || base::budget_spent()) break;
    const CharAt at = char_at(ctx.pieces, ctx.word_document, cp, walk);
    if (at.kind == CharAt::Kind::End) break;
    if (at.kind == CharAt::Kind::Continue) {
      cp = at.next;
      continue;
    }
    const char32_t c = at.ch;
    switch (c) {
      case 0x01: {
        std::optional<PictureRef> picture;
        const Bytes list = chpx_at(ctx.chpx_bins, ctx.word_document, fc_of_cp(ctx.pieces, cp));
        bool located = false;
        bool field_data = false;
        // The list is walked in full before the picture is looked up, because the field data flag
        // may come after the picture's location.
        for_each_sprm(list, [&](const Sprm& s) {
          if (s.opcode == 0x0806 && !s.operand.empty() && s.operand[0] != 0) field_data = true;
        });
        // The data of a field (a link's target, a form field's state) is no picture.
        if (field_data) break;
        for_each_sprm(list, [&](const Sprm& s) {
          // Only the first location in the list counts, even if it cannot be read.
          if (located || s.opcode != 0x6A03) return;
          located = true;
          if (const auto pos = u32_at(s.operand, 0)) picture = picture_at(ctx.pictures, ctx.data, *pos);
        });
        if (picture) {
          doc::obj::Image image;
          image.media = picture->media;
          image.w = picture->width;
          image.h = picture->height;
          para.push_object(std::move(image));
        } else {
          if (ctx.pictures.drops < kLoggedDrops) log_dropped_picture(cp);
          ++ctx.pictures.drops;
        }
        break;
      }
      case 0x02: {
        // Needs the references in ascending order. A mark with no record at its position adds
        // nothing.
        const auto it = std::lower_bound(ctx.notes.begin(), ctx.notes.end(), cp,
                                         [](const NoteRefRecord& r, std::uint32_t v) { return r.ref_cp < v; });
        if (it != ctx.notes.end() && it->ref_cp == cp) para.push_object(doc::obj::NoteRef{it->kind, it->part, {}});
        break;
      }
      case 0x07:
        // The field must be turned into a start mark before the paragraph closes, so that the mark
        // and the result so far land in the paragraph that is ending.
        if (field) span_field();
        end_paragraph(cp, true);
        break;
      case 0x0D:
        if (field) span_field();
        end_paragraph(cp, false);
        break;
      case 0x08:  // a drawing anchored to the page (picture, shape, text box): not read
        ++ctx.pictures.drawings;
        break;
      case 0x09: push_text(U'\t', cp); break;
      case 0x0B: push_text(U'\n', cp); break;
      case 0x0C:
        // A section ends one past its mark, so with an end of 100 the form feed at 99 closes the
        // paragraph. Elsewhere it is a page break inside the text. The section ends must be
        // sorted.
        if (std::binary_search(ctx.section_ends.begin(), ctx.section_ends.end(), sat_add(cp, 1)))
          end_paragraph(cp, false);
        else
          push_text(U'\f', cp);
        break;
      case 0x0E: push_text(U'\x0E', cp); break;
      // The file has its own codes for the non-breaking and the optional hyphen; they become the
      // matching Unicode characters.
      case 0x1E: push_text(U'\u2011', cp); break;
      case 0x1F: push_text(U'\u00AD', cp); break;
      case 0x13:
        if (!field) {
          field.emplace();
        } else if (field->depth < 0xFFFFFFFFu) {
          // Every nested field raises the depth, tracked or not, since each end mark lowers it
          // again.
          ++field->depth;
          if (field->has_result && field->nested_in_result.size() < kMaxNestedResultFields) {
            field->nested_in_result.push_back(false);
            ++field->nested_codes;
          }
        }
        break;
      case 0x14:
        if (field && field->depth == 1 && !field->has_result) {
          field->has_result = true;
        } else if (field && field->has_result && !field->nested_in_result.empty() &&
                   field->nested_in_result.size() + 1 == field->depth && !field->nested_in_result.back()) {
          // Reached only when the innermost open field is a tracked one. A link inside a result
          // has depth 2 and one entry: its code is dropped until this separator brings
          // nested_codes back to 0, and its visible text is then kept.
          field->nested_in_result.back() = true;
          --field->nested_codes;
        }
        break;
      case 0x15:
        if (!field) break;
        if (field->depth > 1) {
          if (field->has_result && !field->nested_in_result.empty() &&
              field->nested_in_result.size() + 1 == field->depth) {
            // A nested field may end without a separator. Its code must still be given back here,
            // or the rest of the outer result would be dropped.
            if (!field->nested_in_result.back()) --field->nested_codes;
            field->nested_in_result.pop_back();
          }
          --field->depth;
        } else {
          // A spanning field has already handed its text to the paragraphs, so only the end mark
          // is left to add.
          if (field->spanning) {
            para.push_object(doc::obj::FieldEnd{});
          } else {
            close_field(*field, para);
          }
          field.reset();
        }
        break;
      default:
        // U+FFFC in the model stands for an inline object: one in the text itself is dropped.
        if (c >= 0x20 && c != 0xFFFC) push_text(c, cp);
        break;
    }
    // The addition saturates, so a position near the top of the range cannot wrap to 0 and start
    // the walk over.
    cp = sat_add(cp, at.cps);
  }
  // Text left without a closing mark, at the end of the range or after an early stop, becomes a
  // last paragraph. It has no style, row format or numbering, since those are read at the mark.
  if (!para.text.empty()) {
    StoryParagraph rec;
    rec.para.text = std::move(para.text);
    rec.para.runs = std::move(para.runs);
    rec.para.objects = std::move(para.objects);
    rec.end_cp = end;
    out.push_back(std::move(rec));
  }
  return out;
}

}  // namespace docbin
