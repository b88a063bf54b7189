// Tree utilities: run merging and tidying, the equation-number test, splitting at a caret
// offset, taking a structure apart and restyling runs.
#include <utility>

#include "base/utf8.h"
#include "doc/math.h"
#include "doc/math_edit.h"

namespace doc {

namespace {

// Appends `node` to `out`, joining it to a run in front of it of equal properties unless it
// starts a line of its own.
void push_merged(MList& out, MNode&& node) {
  // A run with `brk` set is not joined to the one before it, yet later runs may still join it if
  // their properties are equal. After a join `node` is dropped, as its text has been copied.
  if (MRun* r = node.run(); r && !r->brk && !out.empty()) {
    if (MRun* last = out.back().run(); last && last->same_props(*r)) {
      last->text += r->text;
      return;
    }
  }
  out.push_back(std::move(node));
}

MList merge_at(MList list, int depth) {
  MList out;
  out.reserve(list.size());
  for (MNode& node : list) {
    switch (node.kind()) {
      case MKind::frac:
      case MKind::script:
      case MKind::rad:
      case MKind::nary:
      case MKind::func:
      case MKind::delim:
        // Trees nested deeper than any reader builds keep their deep lists as they are.
        if (depth < kMathMaxDepth) {
          // The arguments are merged before the node is moved into `out`. Kinds not listed above
          // are moved over with their inner lists untouched.
          node.for_each_arg([&](MList& l) { l = merge_at(std::move(l), depth + 1); });
        }
        break;
      default:
        break;
    }
    push_merged(out, std::move(node));
  }
  return out;
}

}  // namespace

MList MNode::merge_runs(MList list) { return merge_at(std::move(list), 0); }

MList MNode::merge_top_runs(MList list) {
  MList out;
  out.reserve(list.size());
  for (MNode& node : list) push_merged(out, std::move(node));
  return out;
}

// Compacts the list in place: `r` reads, `w` is the number of nodes kept so far and never passes
// `r`. Unlike merge_runs it also drops empty runs and descends into every kind of node.
void MNode::tidy(MList& list, int depth) {
  if (depth > kMathMaxDepth) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (MRun* run = list[r].run()) {
      if (run->text.empty()) continue;
      if (w > 0) {
        // Compares with the last node kept, not the last one read, so "a", "" and "b" of equal
        // properties become one run "ab".
        if (MRun* prev = list[w - 1].run(); prev && prev->same_props(*run)) {
          prev->text += run->text;
          continue;
        }
      }
    }
    // Skipped when nothing has been dropped yet, as it would move a node onto itself.
    if (w != r) list[w] = std::move(list[r]);
    ++w;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(w), list.end());
  for (MNode& node : list) node.for_each_arg([&](MList& l) { tidy(l, depth + 1); });
}

// Looks at the runs of this list only, not inside structures, and a "#" in a literal run does not
// count.
bool MNode::has_hash(const MList& list) {
  for (const MNode& node : list) {
    const MRun* r = node.run();
    if (r && !r->lit && r->text.find('#') != std::string::npos) return true;
  }
  return false;
}

// Returns the index where a node can be inserted at `offset`. A run counts one per code point, a
// structure counts one. With "abc" and a fraction, offset 2 splits the run and returns 1, offset 3
// returns 1 without a split, and 4 or more returns 2.
std::size_t MNode::split_at(MList& list, std::size_t offset) {
  std::size_t u = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (offset == u) return i;
    const MRun* r = list[i].run();
    const std::size_t len = r ? base::utf8::scalar_count(r->text) : 1;
    if (offset < u + len) {
      // The node must be a run here: `offset` is greater than `u` by now, so a structure of length
      // 1 cannot satisfy the test.
      MRun& run = *list[i].run();
      const std::size_t cut = math_edit::char_to_byte(run.text, offset - u);
      // The text is moved out first so that copying the run does not copy it too. `run` must not
      // be used after the insertion, which may reallocate the list.
      std::string text = std::move(run.text);
      MRun rest = run;  // every other field copied
      rest.text = text.substr(cut);
      text.resize(cut);
      run.text = std::move(text);
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, MNode(std::move(rest)));
      return i + 1;
    }
    u += len;
  }
  return list.size();
}

// Joins the contents of the argument slots into one list in slot order; the structure's own marks
// are lost.
MList MNode::take_contents(MNode node) {
  MList out;
  for (std::size_t s : node.slot_order()) {
    MList* l = node.arg_mut(s);
    if (!l) continue;
    out.insert(out.end(), std::make_move_iterator(l->begin()), std::make_move_iterator(l->end()));
  }
  return out;
}

MList MNode::restyle_runs(MList nodes, std::optional<MathSty> style, MathScr alphabet,
                          bool normal) {
  for (MNode& node : nodes) {
    if (MRun* r = node.run()) {
      // No style and the roman alphabet both mean "leave as it is", and `normal` can switch the
      // flag on but not off.
      if (style) r->sty = style;
      if (alphabet != MathScr::roman) r->scr = alphabet;
      r->nor = r->nor || normal;
    } else {
      node = map_args(std::move(node), [&](MList l) {
        return restyle_runs(std::move(l), style, alphabet, normal);
      });
    }
  }
  return nodes;
}

}  // namespace doc
