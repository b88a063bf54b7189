// Bringing the kept markup of an embedded object up to date before it is written again: the
// picture may have been resized, rotated, flipped or moved since the markup was read, and
// every drawing needs an id that is unique in the new package.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/inline_object.h"
#include "docx/write/context.h"
#include "docx/xml.h"

namespace docx::write {

// Adjusts the element and (except inside a:xfrm) its descendants in place, 256 levels down:
// extents, transforms, the style of v:shape, fresh wp:docPr ids and the effect margins.
// New texts are stored in `arena`, the arena of the element's tree.
void adjust_kept_drawing(WriteContext& ctx, XmlArena& arena, XmlElement& element, float width,
                         float height, const doc::Float& placement, int depth);

// The style of a legacy drawing shape with its size, rotation, flips and (for an absolute
// position) its place replaced.
std::string rewrite_vml_style(std::string_view style, float width, float height,
                              const doc::Float& placement);
// Clamped to -14400..14400 (non-finite as 0), two decimals at most, trailing zeros dropped.
std::string vml_number(float value);
// The trimmed declarations of the style that stay when it is rewritten.
std::vector<std::string_view> kept_style_declarations(std::string_view style, bool absolute);
bool style_declaration_kept(std::string_view declaration, bool absolute);

// Tree helpers.
// Replaces the values of the existing "cx" and "cy" attributes with the clamped EMU sizes.
void set_extent(XmlElement& element, XmlArena& arena, float width, float height);
// Removes every "rot", "flipH" and "flipV" attribute.
void remove_xfrm_attrs(XmlElement& element);
// Removes every "l", "t", "r" and "b" attribute.
void remove_side_attrs(XmlElement& element);
// The index in the child list of the first child element named "wp:extent".
std::optional<std::size_t> position_of_extent(const XmlElement& element);
bool has_effect_extent(const XmlElement& element);

// Leaves out, 256 levels down, the elements and attributes whose prefix the story parts'
// root element does not declare, so that the written markup stays well-formed there.
void drop_unbound_names(XmlElement& element);

}  // namespace docx::write
