// The equation galleries: structure templates (in groups and sections), symbol palettes and
// built-in equations. Constant tables, read by the equation commands and "equation.gallery".
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "doc/math.h"

namespace commands::equation {

struct StructureTemplate {
  std::string_view id;      // dotted, unique over the catalogue
  std::string_view label;
  std::string_view linear;  // linear format; U+2B1A marks an empty argument
  std::optional<doc::LimLoc> lim_loc;  // given to the template's n-ary operators
};

struct StructureSection {
  std::string_view label;
  std::span<const StructureTemplate> templates;
};

struct StructureGroup {
  std::string_view id;
  std::string_view label;  // a two-line label holds a line feed
  std::span<const StructureSection> sections;
};

struct SymbolGroup {
  std::string_view name;
  std::string_view chars;  // in palette order
};

struct BuiltinEquation {
  std::string_view id;
  std::string_view label;
  std::string_view linear;
};

std::span<const StructureGroup> structure_groups();
std::span<const SymbolGroup> symbol_groups();
std::span<const BuiltinEquation> builtin_equations();

// The template or built-in with exactly that identifier; null when none.
const StructureTemplate* find_template(std::string_view id);
const BuiltinEquation* find_builtin(std::string_view id);

}  // namespace commands::equation
