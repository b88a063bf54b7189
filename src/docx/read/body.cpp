#include "docx/read/body.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/read_budget.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/block.h"
#include "doc/document.h"
#include "docx/read/fields.h"
#include "docx/read/marks.h"
#include "docx/read/omml.h"
#include "docx/read/para_props.h"
#include "docx/read/revisions.h"
#include "docx/read/runs.h"
#include "docx/read/sections.h"
#include "docx/read/tables.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// A drop-cap paragraph this long or shorter joins the paragraph after it.
constexpr std::size_t kMaxDropCapText = 16;
// Runs reserved up front for a paragraph: its w:r count, at most this.
constexpr std::size_t kRunReserveCap = 64;

// Requirement prefixes of alternate content whose choices can be read.
constexpr std::array<std::string_view, 12> kSupportedPrefixes{
    "v", "wps", "wpg", "w14", "w15", "a14", "w16", "wp14", "w16se", "w16cid", "w16cex", "w16sdtdh"};

bool skipped_name(std::string_view name) { return name.size() < 3 || name.size() > 19; }

// Every white-space separated token of the text names a supported prefix.
bool requirements_supported(std::string_view text) {
  std::size_t token = 0;
  std::size_t i = 0;
  auto supported = [&](std::size_t end) {
    return end == token || std::ranges::find(kSupportedPrefixes, text.substr(token, end - token)) !=
                               kSupportedPrefixes.end();
  };
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (base::is_white_space(d.scalar)) {
      if (!supported(i)) return false;
      token = i + d.length;
    }
    i += d.length;
  }
  return supported(text.size());
}

// Joins `para` to the drop-cap paragraph at the end of the list when it belongs to it. A
// paragraph made by a join keeps its drop cap but is complete: the paragraph after it stays
// apart even when the joined text is still short.
bool join_drop_cap(StoryState& state, doc::Blocks& target, doc::Paragraph& para) {
  if (target.empty() || para.props.dropCap) return false;
  if (target.back().get() == state.joined_drop_cap) return false;
  const doc::Paragraph* last = target.back() ? target.back()->para() : nullptr;
  if (!last || !last->props.dropCap || last->section || last->text.size() > kMaxDropCapText)
    return false;
  doc::Paragraph& cap = *target.make_mut(target.size() - 1).para();
  doc::ParaProps props = std::move(para.props);
  props.dropCap = cap.props.dropCap;
  cap.append(std::move(para));
  cap.props = std::move(props);
  state.joined_drop_cap = target.back().get();
  return true;
}

bool is_range_mark(std::string_view name) {
  return name == "w:bookmarkStart" || name == "w:bookmarkEnd" || name == "w:commentRangeStart" ||
         name == "w:commentRangeEnd";
}

// The paragraph's properties, its mark's properties and their tracked changes, and the
// section that ends with it.
void read_paragraph_props(ReadContext& ctx, const XmlElement& ppr, Rels rels,
                          doc::Paragraph& para) {
  ParaAndMark read = read_ppr(ctx, ppr);
  para.props = std::move(read.props);
  para.mark = std::move(read.mark);
  // A level without a list: the level of the list the paragraph's style gives.
  if (const XmlElement* num_pr = ppr.child("w:numPr"); num_pr && !para.props.numbering) {
    const NumberingParts parts = numbering_parts(*num_pr);
    if (parts.level)
      if (const auto styled = ctx.doc.styles.resolve_para(para.props).numbering)
        para.props.numbering = doc::NumRef{styled->num, *parts.level};
  }
  if (const XmlElement* rpr = ppr.child("w:rPr")) {
    for (const XmlNode& n : rpr->children) {
      const XmlElement* c = n.element();
      if (!c) continue;
      if (c->name == "w:ins" || c->name == "w:moveTo")
        para.mark.ins = register_revision(ctx, doc::RevisionKind::Insert, *c);
      else if (c->name == "w:del" || c->name == "w:moveFrom")
        para.mark.del = register_revision(ctx, doc::RevisionKind::Delete, *c);
    }
    para.mark.fmtChange = read_rpr_change(ctx, *rpr);
  }
  if (const XmlElement* change = ppr.child("w:pPrChange"))
    para.props.fmtChange = read_ppr_change(ctx, *change);
  if (const XmlElement* num_pr = ppr.child("w:numPr")) {
    // A changed list membership, else numbering properties inserted with tracking (with or
    // without a list of their own).
    const XmlElement* change = para.props.numbering ? num_pr->child("w:numberingChange") : nullptr;
    if (change)
      para.props.numChange = read_numbering_change(ctx, *change);
    else if (const XmlElement* inserted = num_pr->child("w:ins"))
      para.props.numChange = doc::NumChange{register_revision(ctx, doc::RevisionKind::Insert, *inserted), {}};
  }
  if (const XmlElement* sect_pr = ppr.child("w:sectPr"))
    para.section = read_section(ctx, *sect_pr, rels);
}

// A table too deep to keep its structure: one paragraph of its text.
doc::Paragraph flattened_table(const XmlElement& table) {
  return doc::Paragraph::from_text(clean_text(table.deep_text()), doc::CharProps{});
}

// The link a hyperlink gives its runs; none keeps the enclosing one.
std::optional<std::string> link_target(const XmlElement& e, Rels rels) {
  std::optional<std::string_view> target;
  if (const auto id = e.attr("r:id")) {
    if (const Relationship* rel = package::rel_by_id(rels, *id)) target = rel->target;
  }
  const auto anchor = e.attr("w:anchor");
  const bool has_anchor = anchor && !anchor->empty();
  if (target && has_anchor) return std::string(*target) + "#" + std::string(*anchor);
  if (target) return std::string(*target);
  if (has_anchor) return "#" + std::string(*anchor);
  return std::nullopt;
}

// A body this long reads its plain paragraphs ahead, in batches of this many.
constexpr std::size_t kMinReadyParagraphs = 256;
constexpr std::size_t kReadyBatch = 64;
// A plain paragraph holds fewer runs than this, far from the limit of one paragraph's runs.
constexpr std::size_t kMaxPlainRuns = 10'000;
static_assert(kMaxPlainRuns < base::kMaxParagraphRuns);

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

// A run of text whose reading touches nothing of the read but the styles and theme.
bool plain_run(const XmlElement& run) {
  for (const XmlNode& n : run.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == "w:rPr") {
      if (c->child("w:rPrChange")) return false;
    } else if (!is_one_of(c->name, {"w:t", "w:tab", "w:br", "w:cr", "w:softHyphen", "w:noBreakHyphen",
                                    "w:lastRenderedPageBreak", "w:sym"})) {
      return false;
    }
  }
  return true;
}

bool plain_ppr(const XmlElement& ppr) {
  for (const XmlNode& n : ppr.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == "w:sectPr" || c->name == "w:pPrChange") return false;
    if (c->name == "w:numPr" && (c->child("w:ins") || c->child("w:numberingChange"))) return false;
    if (c->name == "w:rPr") {
      for (const XmlNode& m : c->children) {
        const XmlElement* r = m.element();
        if (r && is_one_of(r->name, {"w:ins", "w:del", "w:moveTo", "w:moveFrom", "w:rPrChange"})) return false;
      }
    }
  }
  return true;
}

// A paragraph read the same wherever and whenever it is read, given an empty field stack and
// no pending marks: properties and plain runs only.
bool plain_paragraph(const XmlElement& p) {
  std::size_t runs = 0;
  for (const XmlNode& n : p.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == "w:r") {
      if (++runs >= kMaxPlainRuns || !plain_run(*c)) return false;
    } else if (c->name == "w:pPr") {
      if (!plain_ppr(*c)) return false;
    } else if (c->name != "w:proofErr") {
      return false;
    }
  }
  return true;
}

// The plain paragraphs of a long body read on the workers ahead of their turn, a window of
// the body's children at a time, the next window read while the reader takes from this one.
// Each paragraph is read as the body's first would be: in a story of its own, spending from a
// record of its own. Reading a plain paragraph looks only at the style renames and theme fonts
// of the context, which the body's read does not change, and notes what is not kept in an
// atomic set: the reader may go on with the context meanwhile.
class ParagraphsAhead {
 public:
  ParagraphsAhead() = default;
  ParagraphsAhead(ReadContext& ctx, const XmlElement& body, Rels rels) : ctx_(&ctx), body_(&body), rels_(rels) {
    plain_.assign(body.children.size(), false);
    std::size_t count = 0;
    for (std::size_t i = 0; i < body.children.size(); ++i) {
      const XmlElement* e = body.children[i].element();
      if (e && e->name == "w:p" && plain_paragraph(*e)) {
        plain_[i] = true;
        ++count;
      }
    }
    if (count < kMinReadyParagraphs) {
      ctx_ = nullptr;
      return;
    }
    for (Window& w : windows_) w.ready.resize(kWindow);
    start(0, windows_[0]);
  }
  ~ParagraphsAhead() {
    try {
      group_.wait();
    } catch (...) {  // a read nobody takes fails nobody
    }
  }
  ParagraphsAhead(const ParagraphsAhead&) = delete;
  ParagraphsAhead& operator=(const ParagraphsAhead&) = delete;

  // The paragraph read ahead for the child, when reading it now would give the same: no field
  // of the story is open, no range mark waits for it, and the budget has room for what
  // reading it spends, which is spent. Children are asked for in increasing order.
  std::optional<doc::Paragraph> take(std::size_t child, const StoryState& state) {
    if (!ctx_ || !plain_[child]) return std::nullopt;
    Window& w = window_of(child / kWindow);
    std::optional<doc::Paragraph>& slot = w.ready[child % kWindow];
    if (!slot || !state.fields.empty() || !state.pending_marks.empty()) return std::nullopt;
    // The first run of a paragraph is not counted as one more.
    const std::uint64_t runs = slot->runs.empty() ? 0 : slot->runs.size() - 1;
    if (!base::budget_has_room(slot->text.size(), runs)) return std::nullopt;
    base::spend_text(slot->text.size());
    base::spend_runs(runs);
    std::optional<doc::Paragraph> out = std::move(slot);
    slot.reset();
    return out;
  }

 private:
  static constexpr std::size_t kWindow = 2048;
  struct Window {
    std::size_t index = SIZE_MAX;
    std::vector<std::optional<doc::Paragraph>> ready;
  };

  // The window of that index, read and waited for; the one after it starts reading.
  Window& window_of(std::size_t index) {
    if (windows_[current_].index == index && current_done_) return windows_[current_];
    group_.wait();
    if (windows_[current_].index != index) {
      Window& other = windows_[1 - current_];
      if (other.index != index) {
        start(index, other);
        group_.wait();
      }
      current_ = 1 - current_;
    }
    current_done_ = true;
    if ((index + 1) * kWindow < plain_.size()) start(index + 1, windows_[1 - current_]);
    return windows_[current_];
  }

  void start(std::size_t index, Window& w) {
    w.index = index;
    for (auto& slot : w.ready) slot.reset();
    const std::size_t first = index * kWindow;
    const std::size_t last = std::min(first + kWindow, plain_.size());
    group_.run([this, &w, first, last] {
      tbb::parallel_for(tbb::blocked_range<std::size_t>(first, last, kReadyBatch),
                        [this, &w, first](const tbb::blocked_range<std::size_t>& batch) {
                          const base::SpendingRecorder recorder;
                          for (std::size_t i = batch.begin(); i < batch.end(); ++i) {
                            if (!plain_[i]) continue;
                            StoryState own;
                            doc::Paragraph para = read_paragraph(*ctx_, own, *body_->children[i].element(), rels_, 0);
                            // Past a limit by itself: read in its turn, which stops there.
                            if (base::budget_spent()) return;
                            w.ready[i - first] = std::move(para);
                          }
                        });
    });
  }

  ReadContext* ctx_ = nullptr;
  const XmlElement* body_ = nullptr;
  Rels rels_;
  std::vector<bool> plain_;
  Window windows_[2];
  std::size_t current_ = 0;
  bool current_done_ = false;  // the current window's read was waited for
  tbb::task_group group_;
};

void read_blocks_with(ReadContext& ctx, StoryState& state, const XmlElement& parent, Rels rels,
                      doc::Blocks& target, std::uint32_t depth, ParagraphsAhead& ahead);

}  // namespace

bool attr_bool(const XmlElement& e, std::string_view name) {
  const auto v = e.attr(name);
  return v && *v != "0" && *v != "off" && *v != "false";
}

bool needs_cleaning(std::string_view text) {
  // Eight bytes at a time: a block with no byte below 0x20 and no 0xEF is clean.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t below_space = (w - kOnes * 0x20) & ~w & kHigh;
    const std::uint64_t x = w ^ (kOnes * 0xEF);
    const std::uint64_t lead_ef = (x - kOnes) & ~x & kHigh;
    if (below_space | lead_ef) break;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0xEF) continue;
    if (c < 0x20 ? c != '\t' : text.substr(i, 3) == doc::kObjectPlaceholder) return true;
  }
  return false;
}

std::string clean_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') {
      out += ' ';
    } else if (c < 0x20 && c != '\t') {
      continue;
    } else if (c == 0xEF && text.substr(i, 3) == doc::kObjectPlaceholder) {
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

const XmlElement* pick_alternate_content(const XmlElement& alternate) {
  const XmlElement* first_choice = nullptr;
  for (const XmlNode& n : alternate.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != "mc:Choice") continue;
    if (!first_choice) first_choice = c;
    const auto requires_text = c->attr("Requires");
    if (!requires_text || requirements_supported(*requires_text)) return c;
  }
  if (const XmlElement* fallback = alternate.child("mc:Fallback")) return fallback;
  return first_choice;
}

void read_blocks(ReadContext& ctx, StoryState& state, const XmlElement& parent, Rels rels,
                 doc::Blocks& target, std::uint32_t depth) {
  ParagraphsAhead none;
  read_blocks_with(ctx, state, parent, rels, target, depth, none);
}

void read_body_blocks(ReadContext& ctx, StoryState& state, const XmlElement& body, Rels rels,
                      doc::Blocks& target) {
  ParagraphsAhead ahead(ctx, body, rels);
  read_blocks_with(ctx, state, body, rels, target, 0, ahead);
}

namespace {

void read_blocks_with(ReadContext& ctx, StoryState& state, const XmlElement& parent, Rels rels,
                      doc::Blocks& target, std::uint32_t depth, ParagraphsAhead& ahead) {
  if (depth > kMaxReadDepth) return;
  for (std::size_t i = 0; i < parent.children.size(); ++i) {
    if (base::budget_spent()) return;  // the read fails as a whole: nothing more is built
    const XmlElement* e = parent.children[i].element();
    if (!e || skipped_name(e->name)) continue;
    const std::string_view name = e->name;
    if (name == "w:p") {
      std::optional<doc::Paragraph> taken = ahead.take(i, state);
      doc::Paragraph p = taken ? std::move(*taken) : read_paragraph(ctx, state, *e, rels, depth);
      if (!join_drop_cap(state, target, p)) target.push_back(doc::share_block(std::move(p)));
    } else if (name == "w:tbl") {
      if (depth >= kFlatTableDepth) {
        target.push_back(doc::share_block(flattened_table(*e)));
      } else if (auto table = read_table(ctx, state, *e, rels, depth)) {
        target.push_back(doc::share_block(std::move(*table)));
      }
    } else if (name == "w:sdt") {
      note_content_control(ctx, *e);
      if (const XmlElement* content = e->child("w:sdtContent"))
        read_blocks(ctx, state, *content, rels, target, depth + 1);
    } else if (name == "w:ins" || name == "w:moveTo" || name == "w:smartTag" ||
               name == "w:customXml") {
      read_blocks(ctx, state, *e, rels, target, depth + 1);
    } else if (name == "mc:AlternateContent") {
      if (const XmlElement* branch = pick_alternate_content(*e))
        read_blocks(ctx, state, *branch, rels, target, depth + 1);
    } else if (is_range_mark(name)) {
      if (auto mark = read_range_mark(ctx, *e)) state.pending_marks.push_back(std::move(*mark));
    }
  }
}

}  // namespace

doc::Paragraph read_paragraph(ReadContext& ctx, StoryState& state, const XmlElement& p,
                              Rels rels, std::uint32_t depth) {
  doc::Paragraph para;
  ParagraphBuilder b;
  std::size_t run_count = 0;
  for (const XmlNode& n : p.children)
    if (const XmlElement* c = n.element(); c && c->name == "w:r") ++run_count;
  b.runs.reserve(std::min<std::size_t>(run_count, kRunReserveCap));
  const doc::CharProps unset;
  for (doc::InlineObject& mark : state.pending_marks) append_object(b, std::move(mark), unset);
  state.pending_marks.clear();

  if (const XmlElement* ppr = p.child("w:pPr")) read_paragraph_props(ctx, *ppr, rels, para);
  if (depth < kMaxReadDepth) {
    const RunContext rc;
    for (const XmlNode& n : p.children) {
      if (const XmlElement* c = n.element())
        read_paragraph_content(ctx, state, b, *c, rels, rc, depth + 1);
    }
  }
  flush_open_fields(state, b);
  // append_run keeps the runs normalised: none empty, no equal neighbours, tiling the text.
  // The runs were reserved for every w:r before equal neighbours merged, and the text grew by
  // appends: a long document keeps every paragraph, so it keeps no spare room.
  para.text = std::move(b.text);
  para.text.shrink_to_fit();
  para.runs = std::move(b.runs);
  para.runs.shrink_to_fit();
  para.objects = std::move(b.objects);
  return para;
}

void read_children(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                   const XmlElement& container, Rels rels, const RunContext& rc,
                   std::uint32_t depth) {
  if (depth > kMaxReadDepth) return;
  for (const XmlNode& n : container.children) {
    if (const XmlElement* c = n.element())
      read_paragraph_content(ctx, state, b, *c, rels, rc, depth);
  }
}

void read_paragraph_content(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                            const XmlElement& e, Rels rels, const RunContext& rc,
                            std::uint32_t depth) {
  ++depth;
  const std::string_view name = e.name;
  if (skipped_name(name)) return;
  if (name == "w:r") {
    read_run(ctx, state, b, e, rels, rc, depth);
    return;
  }
  if (name == "w:br" || name == "w:cr") {
    PendingNoteRef none;
    read_run_content(ctx, state, b, e, context_props(rc), rels, none, depth);
    return;
  }
  if (is_range_mark(name)) {
    if (auto mark = read_range_mark(ctx, e)) append_object(b, std::move(*mark), context_props(rc));
    return;
  }
  if (depth > kMaxReadDepth) return;
  if (name == "w:hyperlink") {
    RunContext inner = rc;
    if (auto link = link_target(e, rels)) inner.link = std::move(link);
    read_children(ctx, state, b, e, rels, inner, depth);
  } else if (name == "w:ins" || name == "w:moveTo") {
    RunContext inner = rc;
    inner.ins = register_revision(ctx, doc::RevisionKind::Insert, e);
    read_children(ctx, state, b, e, rels, inner, depth);
  } else if (name == "w:del" || name == "w:moveFrom") {
    RunContext inner = rc;
    inner.del = register_revision(ctx, doc::RevisionKind::Delete, e);
    read_children(ctx, state, b, e, rels, inner, depth);
  } else if (name == "w:fldSimple") {
    read_simple_field(ctx, state, b, e, rels, rc, depth);
  } else if (name == "w:sdt") {
    note_content_control(ctx, e);
    if (const XmlElement* content = e.child("w:sdtContent"))
      read_children(ctx, state, b, *content, rels, rc, depth);
  } else if (name == "mc:AlternateContent") {
    if (const XmlElement* branch = pick_alternate_content(e))
      read_children(ctx, state, b, *branch, rels, rc, depth);
  } else if (name == "w:smartTag" || name == "w:customXml" || name == "w:dir" ||
             name == "w:bdo") {
    read_children(ctx, state, b, e, rels, rc, depth);
  } else if (name == "m:oMath" || name == "m:oMathPara") {
    for (doc::InlineObject& equation : read_equation_objects(e))
      emit_object(state.fields, b, std::move(equation), context_props(rc));
  }
}

void flush_pending_marks(StoryState& state, doc::Blocks& blocks) {
  if (state.pending_marks.empty()) return;
  std::vector<doc::InlineObject> marks = std::move(state.pending_marks);
  state.pending_marks.clear();
  if (blocks.empty() || !blocks.back() || !blocks.back()->is_para()) return;
  doc::Paragraph& p = *blocks.make_mut(blocks.size() - 1).para();
  const doc::CharProps props = p.runs.empty() ? doc::CharProps{} : p.runs.back().props;
  for (doc::InlineObject& mark : marks) {
    p.text += doc::kObjectPlaceholder;
    p.objects.push_back(std::move(mark));
    p.runs.push_back(doc::Run{doc::kObjectPlaceholder.size(), props});
  }
  p.normalize_runs();
  p.touch();
}

std::optional<std::uint32_t> read_text_box_story(ReadContext& ctx, std::uint32_t level,
                                                 const XmlElement& txbx, Rels rels) {
  StoryState state;
  state.text_box_level = level + 1;
  doc::Blocks blocks;
  read_blocks(ctx, state, txbx, rels, blocks, 0);
  flush_pending_marks(state, blocks);
  const auto id = ctx.doc.add_part(doc::PartKind::TextBox, std::move(blocks));
  if (!id) return std::nullopt;
  return *id;
}

}  // namespace docx::read
