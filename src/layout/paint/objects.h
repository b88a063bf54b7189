// Painting of objects: pictures, drawn shapes, ink and freeform paths, drawing groups, charts
// and diagrams, and laid-out equations. The same functions serve floating objects (page items)
// and objects that stand in a line of text.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "doc/color.h"
#include "doc/effects.h"
#include "doc/freeform.h"
#include "doc/graphic.h"
#include "doc/inline_object.h"
#include "layout/display_list.h"
#include "layout/math/box.h"
#include "layout/result.h"

namespace layout {

// Whether the transform turns the object: a finite rotation whose remainder by 360 (made
// non-negative) lies strictly between 0 and 360.
bool is_turned(float rotation);

// Moves `items` into `out`: as they are when the transform neither turns nor mirrors, else
// inside one TransformedGroup about the rectangle's centre.
void push_transformed(const ItemTransform& transform, const ItemRect& rect, DisplayList&& items, DisplayList& out);

// The effects with the shadow angle corrected so that a shadow that does not rotate with its
// shape keeps pointing the same way on the page when the shape is turned or mirrored.
doc::ShapeEffects compensate_shadow(const ItemTransform& transform, const doc::ShapeEffects& effects);

// An image, shape, drawing group or rule in the rectangle; any other kind draws nothing. `parent` is
// the combined transform of the group the object belongs to (none at the top level).
void paint_object(const doc::InlineObject& object, const ItemRect& rect, const std::optional<ItemTransform>& parent,
                  float alpha, bool hide_ink, DisplayList& out);

// A horizontal rule in the rectangle of its line: its length (its own, or its share of the
// rectangle's width) placed by its alignment, as tall as the rectangle.
void paint_rule(const doc::InlineObject::Rule& rule, const ItemRect& rect, float alpha, DisplayList& out);

// One drawn shape: a preset shape, or the paths of its freeform data scaled into the rectangle.
// Freeforms drawn with an ink tool are left out when `hide_ink` is set.
void paint_drawing(const ItemRect& rect, doc::ShapeKind kind, const std::optional<doc::Rgb>& fill,
                   const std::optional<doc::Rgb>& stroke, float stroke_width, const doc::ShapeEffects& effects,
                   const doc::Freeform* freeform, bool hide_ink, DisplayList& out);

// A chart or diagram scaled into the rectangle; text items without a font use `default_font`.
void paint_graphic(std::string_view default_font, const doc::Graphic& graphic, const ItemRect& rect, float alpha,
                   DisplayList& out);

// The items of an equation box whose baseline origin is at (x, y) on the page; editing-only
// items are drawn only when `interactive` is set.
void paint_math_items(std::span<const MathItem> items, float x, float y, float alpha, bool interactive,
                      DisplayList& out);

}  // namespace layout
