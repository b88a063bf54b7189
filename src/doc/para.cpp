/*
 * Keeps a paragraph's text, format runs and inline objects in step while it is edited. The edits
 * that can fail check their offsets before they change anything, then alter the text, the run list
 * and, where placeholders are involved, the object list. They finish with normalize_runs, which
 * fits the runs to the text length, and a new stamp from touch. Objects carry no offset of their
 * own: placeholders_before turns a text position into an index, so text and object list have to
 * change together. The reading functions walk the same structures, adding up run lengths or
 * counting placeholders from the start.
 */
#include "doc/para.h"

#include <algorithm>
#include <atomic>

#include "base/utf8.h"

namespace doc {

// ---- Errors and stamps ----

std::string EditError::text() const {
  // One overload per alternative of the variant: a new alternative without its own overload here
  // does not compile.
  struct Visitor {
    std::string operator()(const BadOffset& e) const {
      return "offset " + std::to_string(e.offset) + " is not a character boundary in the paragraph";
    }
    std::string operator()(const NoParagraph& e) const { return "no paragraph at " + e.path; }
    std::string operator()(const NoStory& e) const { return "no story " + e.story.fmt_debug(); }
    std::string operator()(const Message& e) const { return e.text; }
  };
  return std::visit(Visitor{}, value);
}

// Reading and advancing the counter are one atomic step, so two threads cannot draw the same
// number.
std::uint64_t next_change_stamp() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_seq_cst);
}

// ---- Paragraph ----

Paragraph::Paragraph() : stamp(next_change_stamp()) {}
Paragraph::~Paragraph() = default;
Paragraph::Paragraph(const Paragraph&) = default;
Paragraph::Paragraph(Paragraph&&) noexcept = default;
Paragraph& Paragraph::operator=(const Paragraph&) = default;
Paragraph& Paragraph::operator=(Paragraph&&) noexcept = default;

namespace {

// The search resumes behind the whole three-byte placeholder, so neighbouring placeholders just
// add empty pieces.
std::string without_placeholders(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t p = text.find(kObjectPlaceholder, pos);
    if (p == std::string_view::npos) break;
    out.append(text.substr(pos, p - pos));
    pos = p + kObjectPlaceholder.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::unexpected<EditError> bad_offset(std::size_t offset) {
  return std::unexpected(EditError::bad_offset(offset));
}

}  // namespace

std::string strip_object_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(kObjectPlaceholder); at != std::string_view::npos;
       at = text.find(kObjectPlaceholder, from)) {
    out.append(text.substr(from, at - from));
    from = at + kObjectPlaceholder.size();
  }
  out.append(text.substr(from));
  return out;
}

Paragraph Paragraph::from_text(std::string_view text, const CharProps& props) {
  Paragraph p;
  // A U+FFFC copied from plain text would have no object behind it and would shift the index of
  // each object after it.
  p.text = without_placeholders(text);
  if (!p.text.empty()) p.runs.push_back(Run{p.text.size(), props});
  p.mark = props;
  return p;
}

bool Paragraph::is_valid_offset(std::size_t offset) const {
  return offset <= text.size() && base::utf8::is_char_boundary(text, offset);
}

// A placeholder counts only when it ends at or before the offset. With "a", an object, "b", an
// object (8 bytes), offset 4 gives 1, 5 still gives 1 and 8 gives 2. An offset past the end counts
// them all.
std::size_t Paragraph::placeholders_before(std::size_t offset) const {
  const std::string_view head = std::string_view(text).substr(0, std::min(offset, text.size()));
  std::size_t count = 0;
  for (std::size_t p = head.find(kObjectPlaceholder); p != std::string_view::npos;
       p = head.find(kObjectPlaceholder, p + kObjectPlaceholder.size())) {
    ++count;
  }
  return count;
}

EditResult<std::size_t> Paragraph::insert_text(std::size_t offset, std::string_view inserted,
                                               const CharProps& props) {
  if (!is_valid_offset(offset)) return bad_offset(offset);
  std::string clean = without_placeholders(inserted);
  if (clean.empty()) return 0;
  const std::size_t len = clean.size();
  // The text grows before the run goes in: insert_run ends in normalize_runs, which would cut the
  // runs back to the old text length if the order were reversed.
  text.insert(offset, clean);
  insert_run(offset, len, props);
  touch();
  return len;
}

// Finds the run that strictly contains the offset and splits it; at a run boundary nothing is
// split. Inserting 3 bytes at 2 into a single run of 5 gives runs of 2, 3 and 3, which
// normalize_runs merges into one of 8 if the properties are equal. An offset past the last run
// appends. No stamp is drawn here, that is left to the caller.
void Paragraph::insert_run(std::size_t offset, std::size_t length, CharProps props) {
  std::size_t start = 0;
  std::size_t i = 0;
  for (; i < runs.size(); ++i) {
    if (start >= offset) break;
    const std::size_t end = start + runs[i].len;
    if (end > offset) {
      Run tail{end - offset, runs[i].props};
      runs[i].len = offset - start;
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      ++i;
      break;
    }
    start = end;
  }
  runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i), Run{length, std::move(props)});
  normalize_runs();
}

EditStatus Paragraph::remove_range(std::size_t a, std::size_t b) {
  const std::size_t from = std::min(a, b);
  const std::size_t to = std::max(a, b);
  if (!is_valid_offset(from)) return bad_offset(from);
  if (!is_valid_offset(to)) return bad_offset(to);
  if (from == to) return {};

  // This has to come before the runs shrink, since normalize_runs drops the emptied runs and their
  // format with them.
  if (from == 0 && to == text.size()) {
    const auto first = std::find_if(runs.begin(), runs.end(), [](const Run& r) { return r.len != 0; });
    // The emptied paragraph's mark takes the text's format; its own tracked changes stay.
    if (first != runs.end()) {
      CharProps format = first->props;
      format.ins = mark.ins;
      format.del = mark.del;
      format.fmtChange = std::move(mark.fmtChange);
      mark = std::move(format);
    }
  }
  // Both indices are counted while the placeholders are still in the text; after the erase they
  // could no longer be told apart.
  const std::size_t i = placeholders_before(from);
  const std::size_t j = placeholders_before(to);
  if (i < j && objects.size() >= j) {
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i),
                  objects.begin() + static_cast<std::ptrdiff_t>(j));
  }
  text.erase(from, to - from);

  std::size_t start = 0;
  // Each run loses its overlap with [from, to). Removing [2, 6) from runs of 4 and 4 leaves 2 and
  // 2. `end` is taken before the run shrinks, so `start` stays in the old offsets, as `from` and
  // `to` are.
  for (Run& r : runs) {
    const std::size_t end = start + r.len;
    const std::size_t lo = std::max(start, from);
    const std::size_t hi = std::min(end, to);
    if (hi > lo) r.len -= hi - lo;
    start = end;
  }
  normalize_runs();
  touch();
  return {};
}

EditResult<Paragraph> Paragraph::split_off(std::size_t offset) {
  if (!is_valid_offset(offset)) return bad_offset(offset);
  // The tail's mark is worked out while text, runs and objects are still whole, because
  // typing_props reads all three. A cut at 0 of a paragraph with text moves all of that text, so
  // the tail gets the present mark unchanged.
  const bool was_empty = text.empty();
  // The tail's mark takes what text typed at the cut would take.
  const CharProps continued = offset == 0 && !was_empty ? mark : typing_props(offset).continuation();
  Paragraph tail;  // draws its stamp before this paragraph is touched

  // Counted before the text is cut; objects from this index on belong to placeholders in the tail.
  const std::size_t i = placeholders_before(offset);
  tail.text = text.substr(offset);
  text.resize(offset);
  if (objects.size() >= i) {
    tail.objects.assign(std::make_move_iterator(objects.begin() + static_cast<std::ptrdiff_t>(i)),
                        std::make_move_iterator(objects.end()));
    objects.resize(i);
  }

  std::vector<Run> kept;
  std::size_t start = 0;
  // With runs of 4 and 4 and a cut at 6, the first run stays and the second is divided into 2 kept
  // and 2 for the tail. A cut on a run boundary divides nothing.
  for (Run& r : runs) {
    const std::size_t end = start + r.len;
    if (end <= offset) {
      kept.push_back(std::move(r));
    } else if (start >= offset) {
      tail.runs.push_back(std::move(r));
    } else {
      tail.runs.push_back(Run{end - offset, r.props});
      r.len = offset - start;
      kept.push_back(std::move(r));
    }
    start = end;
  }
  runs = std::move(kept);

  tail.props = props;
  tail.mark = continued;
  // A section break belongs to the paragraph's end, which now lies in the tail, so this half must
  // be left without one.
  tail.section = std::move(section);
  section.reset();

  tail.normalize_runs();
  normalize_runs();
  touch();
  return tail;
}

// The appended placeholders follow all the present ones, so adding the objects in the same order
// keeps the k-th object with the k-th placeholder. This paragraph keeps its own properties and
// mark; those of `other` are dropped.
void Paragraph::append(Paragraph other) {
  text += other.text;
  runs.insert(runs.end(), std::make_move_iterator(other.runs.begin()),
              std::make_move_iterator(other.runs.end()));
  objects.insert(objects.end(), std::make_move_iterator(other.objects.begin()),
                 std::make_move_iterator(other.objects.end()));
  if (other.section) section = std::move(other.section);
  normalize_runs();
  touch();
}

EditStatus Paragraph::format_range(std::size_t a, std::size_t b,
                                   const std::function<void(CharProps&)>& edit) {
  const std::size_t from = std::min(a, b);
  const std::size_t to = std::max(a, b);
  if (!is_valid_offset(from)) return bad_offset(from);
  if (!is_valid_offset(to)) return bad_offset(to);
  if (from == to) return {};

  std::vector<Run> out;
  // Each end of the range can split at most one run, so two extra entries are enough.
  out.reserve(runs.size() + 2);
  std::size_t start = 0;
  for (Run& r : runs) {
    const std::size_t end = start + r.len;
    // Clamping the range to the run gives up to three pieces: before, inside and after. For runs
    // of 5 and 5 and the range [3, 7), the first gives 3 unedited and 2 edited, the second 2
    // edited and 3 unedited. A run outside the range comes through whole as a before or an after
    // piece.
    const std::size_t c1 = std::max(start, std::min(from, end));
    const std::size_t c2 = std::max(start, std::min(to, end));
    if (c1 > start) out.push_back(Run{c1 - start, r.props});
    if (c2 > c1) {
      Run inside{c2 - c1, r.props};
      edit(inside.props);
      out.push_back(std::move(inside));
    }
    if (end > c2) out.push_back(Run{end - c2, std::move(r.props)});
    start = end;
  }
  runs = std::move(out);
  normalize_runs();
  touch();
  return {};
}

void Paragraph::normalize_runs() {
  // In place: runs[0, kept) are the normalised runs so far.
  std::size_t kept = 0;
  std::size_t sum = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Run& r = runs[i];
    if (r.len == 0) continue;
    sum += r.len;
    // Compares with the last run kept, not the last one read, so equal runs merge across an empty
    // one: lengths 3, 0, 2 with the same properties become 5.
    if (kept > 0 && runs[kept - 1].props == r.props) {
      runs[kept - 1].len += r.len;
    } else {
      if (kept != i) runs[kept] = std::move(r);
      ++kept;
    }
  }
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(kept), runs.end());
  const std::size_t n = text.size();
  if (sum < n) {
    // Not merged now even when equal to the last run: the next normalisation merges it.
    CharProps props = runs.empty() ? mark : runs.back().props;
    runs.push_back(Run{n - sum, std::move(props)});
  } else if (sum > n) {
    // The runs are too long for the text, so the excess is cut from the end: 5 and 4 over 7 bytes
    // become 5 and 2, over 4 bytes just 4.
    std::size_t left = n;
    for (Run& r : runs) {
      r.len = std::min<std::uint64_t>(r.len, left);
      left -= r.len;
    }
    std::erase_if(runs, [](const Run& r) { return r.len == 0; });
  }
}

// With runs of 3 and 2, offsets 0 to 3 give the first run, 4 and 5 the second, and anything beyond
// gives the mark. The reference points into this paragraph, so copy it before changing the runs or
// the mark.
const CharProps& Paragraph::run_at(std::size_t offset) const {
  if (offset == 0) return runs.empty() ? mark : runs.front().props;
  std::size_t start = 0;
  for (const Run& r : runs) {
    const std::size_t end = start + r.len;
    if (offset < end || (end == offset && start < offset)) return r.props;
    start = end;
  }
  return mark;
}

CharProps Paragraph::typing_props(std::size_t offset) const {
  constexpr std::size_t kWidth = kObjectPlaceholder.size();
  const auto note_reference_before = [&](std::size_t at) {
    if (at < kWidth || std::string_view(text).substr(at - kWidth, kWidth) != kObjectPlaceholder) return false;
    const InlineObject* o = object_at(at - kWidth);
    return o != nullptr && o->is<obj::NoteRef>();
  };
  if (offset > text.size() || !note_reference_before(offset)) return run_at(offset);
  // Steps back over adjacent note references to the text before them. Reaching 0 means that the
  // paragraph starts with references and the format must come from what follows.
  std::size_t before = offset;
  while (note_reference_before(before)) before -= kWidth;
  if (before > 0) return run_at(before);
  const CharProps& reference = run_at(offset);
  // run_at looks at the character before its offset, so offset + 1 yields the run of the character
  // that starts at `offset`.
  CharProps out = offset < text.size() ? run_at(offset + 1) : mark;
  // Style and vertical alignment are cleared only where they equal the reference's, so following
  // text with a different style keeps it.
  if (out.style == reference.style) out.style.reset();
  if (out.vertAlign == reference.vertAlign) out.vertAlign.reset();
  return out;
}

std::string Paragraph::plain_text() const {
  std::string out;
  out.reserve(text.size());
  std::size_t k = 0;
  std::size_t pos = 0;
  const std::string_view t = text;
  for (std::size_t p = t.find(kObjectPlaceholder); p != std::string_view::npos;
       p = t.find(kObjectPlaceholder, pos)) {
    out.append(t.substr(pos, p - pos));
    // A placeholder without an object adds nothing, but is still counted.
    if (k < objects.size()) out.append(objects[k].plain_text());
    ++k;
    pos = p + kObjectPlaceholder.size();
  }
  out.append(t.substr(pos));
  return out;
}

std::string Paragraph::plain_text_without(
    std::span<const std::pair<std::size_t, std::size_t>> ranges) const {
  std::vector<std::pair<std::size_t, std::size_t>> sorted(ranges.begin(), ranges.end());
  // Sorting by start lets one forward pass take up the ranges as it reaches them. Since the
  // largest end is kept, ranges may overlap or nest: with [0, 10) and [2, 4), offset 5 is still
  // left out.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::string out;
  out.reserve(text.size());
  const std::string_view t = text;
  std::size_t next_range = 0;
  std::size_t covered_to = 0;  // largest end of the ranges that start at or before the offset
  std::size_t k = 0;
  for (std::size_t o = 0; o < t.size();) {
    while (next_range < sorted.size() && sorted[next_range].first <= o) {
      covered_to = std::max(covered_to, sorted[next_range].second);
      ++next_range;
    }
    const bool left_out = o < covered_to;
    if (t.compare(o, kObjectPlaceholder.size(), kObjectPlaceholder) == 0) {
      if (!left_out && k < objects.size()) out.append(objects[k].plain_text());
      // Counted even when the placeholder is left out, otherwise later placeholders would take the
      // wrong object's text.
      ++k;
      o += kObjectPlaceholder.size();
      continue;
    }
    const std::size_t next = base::utf8::next_boundary(t, o);
    if (!left_out) out.append(t.substr(o, next - o));
    o = next;
  }
  return out;
}

EditStatus Paragraph::insert_object(std::size_t offset, InlineObject object,
                                    const CharProps& props) {
  if (!is_valid_offset(offset)) return bad_offset(offset);
  // The count is the new object's index: objects whose placeholders lie at or after the offset
  // move up by one, just as their placeholders do.
  const std::size_t i = placeholders_before(offset);
  text.insert(offset, kObjectPlaceholder);
  if (i <= objects.size()) {
    objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(i), std::move(object));
  } else {
    objects.push_back(std::move(object));
  }
  insert_run(offset, kObjectPlaceholder.size(), props);
  touch();
  return {};
}

const InlineObject* Paragraph::object_at(std::size_t offset) const {
  // The validity check comes first because it rules out an offset past the end, for which the
  // unsigned subtraction would wrap.
  if (!is_valid_offset(offset) || text.size() - offset < kObjectPlaceholder.size()) return nullptr;
  if (text.compare(offset, kObjectPlaceholder.size(), kObjectPlaceholder) != 0) return nullptr;
  const std::size_t i = placeholders_before(offset);
  return i < objects.size() ? &objects[i] : nullptr;
}

InlineObject* Paragraph::object_at_mut(std::size_t offset) {
  // The cast only removes the const added by as_const; this paragraph itself is not const here.
  return const_cast<InlineObject*>(std::as_const(*this).object_at(offset));
}

bool operator==(const Paragraph& a, const Paragraph& b) {
  return a.text == b.text && a.runs == b.runs && a.props == b.props && a.mark == b.mark &&
         a.objects == b.objects && a.section == b.section;
}

}  // namespace doc
