/*
 * Reads m:mathPr by looking up a child per setting and mapping its m:val; an absent or unknown
 * value falls through to the last branch of the choice.
 */
#include "docx/read/math_props.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/white_space.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

constexpr float kDefaultWrapIndent = 72;
constexpr float kMaxWrapIndent = 1'584;

std::optional<std::string_view> val_of(const XmlElement& e, std::string_view child) {
  // A missing child and a missing m:val both give none, which compares unequal to every string, so
  // callers need no separate test.
  const XmlElement* c = e.child(child);
  return c ? c->attr("m:val") : std::nullopt;
}

// On without m:val; off for "0", "off", "false", "False" and "FALSE" (trimmed).
bool math_switch(const XmlElement& e) {
  const auto v = e.attr("m:val");
  if (!v) return true;
  const std::string_view t = base::trim_white_space(*v);
  return !(t == "0" || t == "off" || t == "false" || t == "False" || t == "FALSE");
}

}  // namespace

doc::MathProps read_math_props(const XmlElement& math_pr) {
  doc::MathProps p;
  const auto brk_bin = val_of(math_pr, "m:brkBin");
  p.brkBin = brk_bin == "repeat" ? doc::BrkBin::repeat
             : brk_bin == "after" ? doc::BrkBin::after
                                  : doc::BrkBin::before;
  const auto sub = val_of(math_pr, "m:brkBinSub");
  p.brkBinSub = sub == "-+"   ? doc::BrkBinSub::minusPlus
                : sub == "+-" ? doc::BrkBinSub::plusMinus
                              : doc::BrkBinSub::minusMinus;
  p.wrapIndent = kDefaultWrapIndent;
  if (const auto indent = val_of(math_pr, "m:wrapIndent")) {
    // A parsed 2000 becomes 1584 and 0 is kept; a negative, non-finite or unparsed value leaves
    // the 72 set above.
    if (const auto v = parse_length(*indent, 20); v && std::isfinite(*v) && *v >= 0)
      p.wrapIndent = std::min(*v, kMaxWrapIndent);
  }
  const XmlElement* wrap_right = math_pr.child("m:wrapRight");
  // An absent m:wrapRight is off, but one present without m:val is on.
  p.wrapRight = wrap_right && math_switch(*wrap_right);
  return p;
}

}  // namespace docx::read
