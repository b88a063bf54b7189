// Equations as Office Math markup: m:oMath in the text line, wrapped in m:oMathPara for a
// display equation. The kept markup an equation was read with is written back unchanged while
// it is still well-formed; otherwise the equation is written from its tree (or from its
// linear text when the tree is empty).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "doc/inline_object.h"
#include "doc/math.h"
#include "docx/write/context.h"

namespace docx::write {

void write_equation(WriteContext& ctx, std::string& out, const doc::InlineObject::Equation& equation);

// A display equation that is one equation array: every row holding a number sign takes the
// next equation number, and a row ending in its sign gets "(n)" appended. The changed copy,
// or none when no row got a number.
std::optional<doc::Math> number_equation_rows(const doc::Math& math, bool display, WriteContext& ctx);

// The nodes of one argument list; nothing for an empty list or past 64 levels.
void write_math_nodes(std::string& out, const doc::MList& nodes, int depth);
// An empty element whose m:val is the character (empty when there is none).
void write_math_chr(std::string& out, std::string_view name, std::optional<char32_t> chr);
// m:ctrlPr, the last child of every structure's property element.
void write_ctrl_pr(std::string& out);

}  // namespace docx::write
