#include "engine/json/doc_math.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/json/write.h"

namespace json {

namespace {

using doc::MRun;

// Node lists, lists of them (delimiter elements, equation-array rows) and matrix rows.
constexpr auto kNodes = list(mnode);
constexpr auto kNodeLists = list(kNodes);
constexpr auto kRows = list(kNodeLists);

template <class N>
using NodeRecord = const Record<N>& (*)();

const Record<doc::MFrac>& frac_record() {
  using N = doc::MFrac;
  static const Record<N> r{"variant MNode::Frac",
                           {
                               {"kind", &N::kind, named<doc::FracKind>(), kDef},
                               {"num", &N::num, kNodes},
                               {"den", &N::den, kNodes},
                           }};
  return r;
}

const Record<doc::MScript>& script_record() {
  using N = doc::MScript;
  static const Record<N> r{"variant MNode::Script",
                           {
                               {"kind", &N::kind, named<doc::ScriptKind>()},
                               {"base", &N::base, kNodes},
                               {"sub", &N::sub, kNodes, kDef},
                               {"sup", &N::sup, kNodes, kDef},
                           }};
  return r;
}

const Record<doc::MRad>& rad_record() {
  using N = doc::MRad;
  static const Record<N> r{"variant MNode::Rad",
                           {
                               {"deg", &N::deg, kNodes, kDef},
                               {"deg_hide", &N::deg_hide, boolean, kDef},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MNary>& nary_record() {
  using N = doc::MNary;
  static const Record<N> r{"variant MNode::Nary",
                           {
                               {"chr", &N::chr, character},
                               {"lim_loc", &N::lim_loc, named<doc::LimLoc>(), kOpt},
                               {"grow", &N::grow, boolean, kDef},
                               {"sub_hide", &N::sub_hide, boolean, kDef},
                               {"sup_hide", &N::sup_hide, boolean, kDef},
                               {"sub", &N::sub, kNodes, kDef},
                               {"sup", &N::sup, kNodes, kDef},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MDelim>& delim_record() {
  using N = doc::MDelim;
  static const Record<N> r{"variant MNode::Delim",
                           {
                               {"beg", &N::beg, character, kNeeded},
                               {"end", &N::end, character, kNeeded},
                               {"sep", &N::sep, character, kOpt},
                               {"grow", &N::grow, boolean, kDef},
                               {"shp_match", &N::shp_match, boolean, kDef},
                               {"elems", &N::elems, kNodeLists},
                           }};
  return r;
}

const Record<doc::MFunc>& func_record() {
  using N = doc::MFunc;
  static const Record<N> r{"variant MNode::Func",
                           {
                               {"name", &N::name, kNodes},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MLim>& lim_record() {
  using N = doc::MLim;
  static const Record<N> r{"variant MNode::Lim",
                           {
                               {"upper", &N::upper, boolean},
                               {"e", &N::e, kNodes},
                               {"lim", &N::lim, kNodes},
                           }};
  return r;
}

const Record<doc::MAcc>& acc_record() {
  using N = doc::MAcc;
  static const Record<N> r{"variant MNode::Acc",
                           {
                               {"chr", &N::chr, character},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MBar>& bar_record() {
  using N = doc::MBar;
  static const Record<N> r{"variant MNode::Bar",
                           {
                               {"top", &N::top, boolean},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MBorderBox>& border_box_record() {
  using N = doc::MBorderBox;
  static const Record<N> r{"variant MNode::BorderBox",
                           {
                               {"hide", &N::hide, array<4>(boolean), kDef},
                               {"strike", &N::strike, array<4>(boolean), kDef},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MBoxed>& boxed_record() {
  using N = doc::MBoxed;
  static const Record<N> r{"variant MNode::Boxed", {{"e", &N::e, kNodes}}};
  return r;
}

const Record<doc::MGroupChr>& group_chr_record() {
  using N = doc::MGroupChr;
  static const Record<N> r{"variant MNode::GroupChr",
                           {
                               {"chr", &N::chr, character},
                               {"top", &N::top, boolean},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

const Record<doc::MEqArr>& eq_arr_record() {
  using N = doc::MEqArr;
  static const Record<N> r{"variant MNode::EqArr", {{"rows", &N::rows, kNodeLists}}};
  return r;
}

const Record<doc::MMatrix>& matrix_record() {
  using N = doc::MMatrix;
  static const Record<N> r{"variant MNode::Matrix",
                           {
                               {"rows", &N::rows, kRows},
                               {"col_jc", &N::col_jc, list(named<doc::ColJc>()), kDef},
                           }};
  return r;
}

const Record<doc::MPhant>& phant_record() {
  using N = doc::MPhant;
  static const Record<N> r{"variant MNode::Phant",
                           {
                               {"show", &N::show, boolean, kDef},
                               {"zero_wid", &N::zero_wid, boolean, kDef},
                               {"zero_asc", &N::zero_asc, boolean, kDef},
                               {"zero_desc", &N::zero_desc, boolean, kDef},
                               {"e", &N::e, kNodes},
                           }};
  return r;
}

// A member of `MathProps` that is always written: its default when unset.
template <class V, WritableKind K>
Field<doc::MathProps> settled(std::string_view key, std::optional<V> doc::MathProps::*m, K kind,
                              V fallback) {
  return Field<doc::MathProps>(
      key, kind,
      [m, fallback](const doc::MathProps& p) { return (p.*m).value_or(fallback); },
      [m](doc::MathProps& p, V&& v) { p.*m = std::move(v); }, kDef);
}

// The steps of a position as [node, child] pairs.
const Record<doc::MathPos>& math_pos_value_record() {
  using Steps = std::vector<std::pair<std::size_t, std::size_t>>;
  static const Record<doc::MathPos> r{"MathPos",
                                      {
                                          {"path", list(pair(usize)),
                                           [](const doc::MathPos& p) {
                                             Steps steps;
                                             steps.reserve(p.path.size());
                                             for (const doc::MathStep& s : p.path)
                                               steps.emplace_back(s.node, s.slot);
                                             return steps;
                                           },
                                           [](doc::MathPos& p, Steps&& steps) {
                                             p.path.clear();
                                             for (const auto& [node, slot] : steps)
                                               p.path.push_back(doc::MathStep{node, slot});
                                           },
                                           kDef},
                                          {"off", &doc::MathPos::off, usize, kDef},
                                      }};
  return r;
}

}  // namespace

// ---- Descriptors -----------------------------------------------------------------------------

const MNodeTagged& mnode_tagged() {
  using T = MNodeTagged;
  static const T t{"MNode",
                   "t",
                   {
                       T::fields<MRun>("run", &mrun_record),
                       T::fields<doc::MFrac>("frac", &frac_record),
                       T::fields<doc::MScript>("script", &script_record),
                       T::fields<doc::MRad>("rad", &rad_record),
                       T::fields<doc::MNary>("nary", &nary_record),
                       T::fields<doc::MDelim>("delim", &delim_record),
                       T::fields<doc::MFunc>("func", &func_record),
                       T::fields<doc::MLim>("lim", &lim_record),
                       T::fields<doc::MAcc>("acc", &acc_record),
                       T::fields<doc::MBar>("bar", &bar_record),
                       T::fields<doc::MBorderBox>("borderBox", &border_box_record),
                       T::fields<doc::MBoxed>("boxed", &boxed_record),
                       T::fields<doc::MGroupChr>("groupChr", &group_chr_record),
                       T::fields<doc::MEqArr>("eqArr", &eq_arr_record),
                       T::fields<doc::MMatrix>("matrix", &matrix_record),
                       T::fields<doc::MPhant>("phant", &phant_record),
                   }};
  return t;
}

const Record<MRun>& mrun_record() {
  static const Record<MRun> r{
      "MRun",
      {
          {"text", &MRun::text, text},
          {"sty", &MRun::sty, named<doc::MathSty>(), kOpt, kUnset},
          shown("scr", &MRun::scr, named<doc::MathScr>(),
                [](const doc::MathScr& s) { return s != doc::MathScr::roman; }),
          shown("nor", &MRun::nor, boolean, is_true),
          shown("lit", &MRun::lit, boolean, is_true),
          {"size", &MRun::size, f32, kOpt, kUnset},
          {"color", &MRun::color, rgb, kOpt, kUnset},
          {"font", &MRun::font, text, kOpt, kUnset},
          {"brk", &MRun::brk, u8, kOpt, kUnset},
      }};
  return r;
}

const Record<doc::Math>& math_record() {
  using M = doc::Math;
  static const Record<M> r{
      "Math",
      {
          {"nodes", &M::nodes, kNodes, kDef, Omit::WhenEmpty},
          {"omml", &M::omml, text, kDef, Omit::WhenEmpty},
          shown("jc", &M::jc, named<doc::MathJc>(),
                [](const doc::MathJc& j) { return j != doc::MathJc::centerGroup; }),
          shown("linear", &M::linear, boolean, is_true),
      }};
  return r;
}

const Record<doc::MathProps>& math_props_record() {
  static constexpr float kWrapIndent = 72;
  static const Record<doc::MathProps> r{
      "MathProps",
      {
          settled("brkBin", &doc::MathProps::brkBin, named<doc::BrkBin>(), doc::BrkBin::before),
          settled("brkBinSub", &doc::MathProps::brkBinSub, named<doc::BrkBinSub>(),
                  doc::BrkBinSub::minusMinus),
          settled("wrapIndent", &doc::MathProps::wrapIndent, f32_or(kWrapIndent), kWrapIndent),
          settled("wrapRight", &doc::MathProps::wrapRight, boolean, false),
      },
      [](doc::MathProps& p) {
        p.brkBin = doc::BrkBin::before;
        p.brkBinSub = doc::BrkBinSub::minusMinus;
        p.wrapIndent = kWrapIndent;
        p.wrapRight = false;
      }};
  return r;
}

// ---- Forms -----------------------------------------------------------------------------------

base::Json to_value_math(const doc::Math& m) { return to_value(m, math_record()); }
base::Json to_value_mnode(const doc::MNode& n) { return to_value(n, mnode); }
base::Json to_value_mnode_list(const doc::MList& nodes) { return to_value(nodes, kNodes); }
base::Json to_value_math_pos(const doc::MathPos& p) { return to_value(p, math_pos_value_record()); }

void write_math(base::PrettyWriter& w, const doc::Math& m) { write_pretty(w, m, math_record()); }
void write_mnode(base::PrettyWriter& w, const doc::MNode& n) { write_pretty(w, n, mnode); }
void write_math_props(base::PrettyWriter& w, const doc::MathProps& p) {
  write_pretty(w, p, math_props_record());
}

}  // namespace json
