// Builders and a compact text dump of equation trees for the equation tests.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "base/utf8.h"
#include "doc/math.h"

namespace doc::mtest {

// A run with nothing but text set. dump_node compares against the same from_text result to decide
// whether a run is plain.
inline MNode R(std::string text) { return MRun::from_text(std::move(text)); }
// A list of one plain run.
inline MList T(std::string text) {
  MList out;
  out.push_back(R(std::move(text)));
  return out;
}
// Accepts exact MNode arguments only, so an MRun or MBoxed has to be wrapped in MNode(...) by the
// caller. The nodes are taken by value and moved in, in argument order.
template <class... N>
  requires(std::same_as<N, MNode> && ...)
MList L(N... nodes) {
  MList out;
  (out.push_back(std::move(nodes)), ...);
  return out;
}

inline MNode Frac(MList num, MList den, FracKind k = FracKind::bar) {
  return MFrac{k, std::move(num), std::move(den)};
}
// Stores all three lists whatever the kind, so a test can place content in a slot that the kind
// does not show.
inline MNode Script(ScriptKind k, MList base, MList sub, MList sup) {
  return MScript{k, std::move(base), std::move(sub), std::move(sup)};
}
inline MNode Sup(MList base, MList sup) { return Script(ScriptKind::sup, std::move(base), {}, std::move(sup)); }
inline MNode Sub(MList base, MList sub) { return Script(ScriptKind::sub, std::move(base), std::move(sub), {}); }
inline MNode Rad(MList deg, MList e, bool hide = false) { return MRad{std::move(deg), hide, std::move(e)}; }
inline MNode Delim(std::optional<char32_t> beg, std::optional<char32_t> end,
                   std::vector<MList> elems) {
  MDelim d;
  d.beg = beg;
  d.end = end;
  // The separator is set for two or more elements only, so Paren has none. The size must be read
  // before elems is moved away below.
  if (elems.size() >= 2) d.sep = U'|';
  d.elems = std::move(elems);
  return d;
}
inline MNode Paren(MList inner) {
  // Built with push_back because a braced list would copy the element instead of moving it.
  std::vector<MList> e;
  e.push_back(std::move(inner));
  return Delim(U'(', U')', std::move(e));
}

inline std::string utf8(char32_t c) {
  std::string s;
  base::utf8::append(s, c);
  return s;
}

// Declared ahead because dump_node and dump call each other.
inline std::string dump(const MList& list);

inline std::string dump_node(const MNode& n) {
  // Joins the dumps of the node's arguments with ';' behind the given head. Hidden slots are
  // written too, and an empty list leaves nothing between the separators: a fraction with two
  // empty slots reads "frac:bar(;)".
  auto lists = [&](std::string head) {
    head += '(';
    bool first = true;
    n.for_each_arg([&](const MList& l) {
      if (!first) head += ';';
      first = false;
      head += dump(l);
    });
    return head + ')';
  };
  // "~" stands for an absent delimiter, which keeps it apart from a present one.
  auto opt = [](std::optional<char32_t> c) { return c ? utf8(*c) : std::string("~"); };
  switch (n.kind()) {
    case MKind::run: {
      const MRun& r = *n.run();
      // A '*' tells that some property differs from a plain run, not which: a bold x reads 'x'*.
      // Tests that care about the property compare the runs themselves.
      const bool plain = r == MRun::from_text(r.text);
      return "'" + r.text + "'" + (plain ? "" : "*");
    }
    case MKind::frac:
      return lists("frac:" + std::string(enum_name(std::get<MFrac>(n).kind)));
    case MKind::script:
      return lists("script:" + std::string(enum_name(std::get<MScript>(n).kind)));
    case MKind::rad: return lists(std::get<MRad>(n).deg_hide ? "rad:hide" : "rad");
    case MKind::nary: {
      const auto& k = std::get<MNary>(n);
      std::string h = "nary:" + utf8(k.chr);
      if (k.sub_hide) h += "-sub";
      if (k.sup_hide) h += "-sup";
      if (k.grow) h += "+grow";
      if (k.lim_loc) h += "@" + std::string(enum_name(*k.lim_loc));
      return lists(h);
    }
    case MKind::delim: {
      const auto& d = std::get<MDelim>(n);
      std::string h = "delim:" + opt(d.beg) + opt(d.end);
      if (d.sep) h += "sep" + utf8(*d.sep);
      // Growing is the default for delimiters, so only its absence is written; the nary case
      // writes its presence instead.
      if (!d.grow) h += "-grow";
      if (d.shp_match) h += "+match";
      return lists(h);
    }
    case MKind::func: return lists("func");
    case MKind::lim: return lists(std::get<MLim>(n).upper ? "lim:over" : "lim:under");
    case MKind::acc: return lists("acc:" + utf8(std::get<MAcc>(n).chr));
    case MKind::bar: return lists(std::get<MBar>(n).top ? "bar:top" : "bar:bot");
    case MKind::borderBox: return lists("borderBox");
    case MKind::boxed: return lists("boxed");
    case MKind::groupChr: {
      const auto& g = std::get<MGroupChr>(n);
      return lists("groupChr:" + utf8(g.chr) + (g.top ? "top" : "bot"));
    }
    case MKind::eqArr: return lists("eqArr");
    case MKind::matrix: {
      // Does not use lists, which would lose the rows. Cells are joined with ',' and rows with
      // ';', so an empty row shows as ";;".
      std::string h = "matrix(";
      const auto& m = std::get<MMatrix>(n);
      for (std::size_t i = 0; i < m.rows.size(); ++i) {
        if (i > 0) h += ';';
        for (std::size_t j = 0; j < m.rows[i].size(); ++j) {
          if (j > 0) h += ',';
          h += dump(m.rows[i][j]);
        }
      }
      return h + ')';
    }
    case MKind::phant: {
      const auto& p = std::get<MPhant>(n);
      std::string h = "phant:";
      // Four digits in this fixed order; a phantom with show alone set reads "1000".
      for (bool b : {p.show, p.zero_wid, p.zero_asc, p.zero_desc}) h += b ? '1' : '0';
      return lists(h);
    }
  }
  // Not reached for the kinds handled above. With no default label, a compiler can warn when a new
  // kind has no case.
  return "?";
}

inline std::string dump(const MList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ' ';
    out += dump_node(list[i]);
  }
  return out;
}

}  // namespace doc::mtest
