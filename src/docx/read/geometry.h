// DrawingML colours, fills, effects and free geometry of shape properties, read into model
// values. Pure functions of the element tree: a missing or unreadable value gives no colour,
// the default or none; nothing fails.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "doc/color.h"
#include "doc/effects.h"
#include "doc/freeform.h"
#include "docx/xml.h"

namespace docx::read {

// Theme colours in the order dk1, lt1, dk2, lt2, accent1..accent6, hlink, folHlink; a
// position past the end has no colour.
using ThemeColors = std::span<const doc::Rgb>;

// The colour of an a:srgbClr, a:sysClr or a:schemeClr (the element itself or its first
// child of those names) with its tint, shade and luminance modifiers applied.
std::optional<doc::Rgb> read_color(const XmlElement& e, ThemeColors theme);
// The colour a fill element paints with: none for a:noFill and a:blipFill, the first stop
// of a gradient, the foreground of a pattern, else read_color of the element.
std::optional<doc::Rgb> fill_color(const XmlElement& fill, ThemeColors theme);
// fill_color of the element's first solid, gradient or pattern fill child.
std::optional<doc::Rgb> first_fill_color(const XmlElement& e, ThemeColors theme);
// Hue, saturation and lightness, each 0..1.
doc::Rgb hsl_to_rgb(double hue, double saturation, double lightness);
// The opacity (0..1) of the a:alpha of the colour of the element's first a:solidFill; 1
// when any of these is missing.
float read_fill_alpha(const XmlElement* e);
// The colour of an effect element's first colour child (preset colours included) and the
// transparency percent of its a:alpha.
std::pair<std::optional<doc::Rgb>, float> read_effect_color(const XmlElement& effect);
// Outer shadow, glow and soft edge of an a:effectLst, sanitized.
doc::ShapeEffects read_effects(const XmlElement& effect_list);
// The paths of the a:custGeom of shape properties scaled into a width by height box (points);
// none without custom geometry or when no path survives.
std::optional<doc::Freeform> read_custom_geometry(const XmlElement& props, float width,
                                                  float height);
// "Ink" followed by a tool name ("Ink pencil 3" is the pencil); none otherwise.
std::optional<doc::InkTool> ink_tool_from_words(std::string_view text);

}  // namespace docx::read
