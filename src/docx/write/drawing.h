// DrawingML of the story parts: the drawing run of pictures, charts, diagrams, shapes and
// groups (w:drawing > wp:inline or wp:anchor > a:graphic), pictures, shape transforms, and the
// word-processing shapes and groups inside the frame.
//
// Lengths are English Metric Units (12700 per point), angles 60000ths of a degree and
// percentages thousandths of a percent. Nothing here fails: numbers out of range are clamped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "docx/write/context.h"
#include "docx/write/rels.h"
#include "docx/xml.h"

namespace docx::write {

inline constexpr double kEmuPerPoint = 12700;
inline constexpr float kMaxExtent = 14400;    // points, extents and offsets
inline constexpr float kMaxWrapDistance = 1584;
inline constexpr std::size_t kMaxGroupChildren = 1000;

// Points as EMU: NaN is 0, the product is rounded half away from zero and saturated.
std::int64_t emu(double points);
// The value clamped to [lo, hi] as EMU text.
std::string emu_text(float value, float lo, float hi);
// Four EMU texts, non-finite values as 0, no clamp.
std::array<std::string, 4> emu_texts(float left, float top, float right, float bottom);

// The rotation reduced into [0, 360); 0 when not finite or out of range.
float reduced_rotation(float rot);
// The margins (left, top, right, bottom, points) that the placement's effect sides and the
// rotated bounding box of width by height add around a drawing.
doc::Sides effect_margins(const doc::Float& placement, float width, float height);

// (name, value) pairs that own their values.
using OwnedAttrs = std::vector<std::pair<std::string_view, std::string>>;
std::vector<xml::WriteAttr> attr_view(const OwnedAttrs& attrs);

// The tool's word in the names of ink drawings ("Pen", "Pencil", "Highlighter").
std::string_view ink_word(doc::InkTool tool);

// "rot" (only when not 0), "flipH" and "flipV" (only when set) of an "a:xfrm" start tag.
OwnedAttrs xfrm_attrs(float rotation, bool flip_h, bool flip_v);
// "a:xfrm" with "a:off" and "a:ext".
void write_xfrm(std::string& out, float x, float y, float width, float height, float rotation,
                bool flip_h, bool flip_v);

// The start of wp:inline (inline wrap) or wp:anchor and its children up to wp:docPr; the
// caller writes the graphic and closes the element. Anchored drawings take the next
// relativeHeight.
void write_drawing_head(WriteContext& ctx, std::string& out, const doc::Float& placement,
                        float width, float height, std::string_view id, std::string_view name,
                        std::string_view descr);

// pic:pic for the picture stored under `file_name`, related from the part; marks its media
// in use.
void write_picture(WriteContext& ctx, std::string& out, Relationships& rels,
                   const doc::InlineObject::Image& image, std::string_view file_name, float x,
                   float y);

// The drawing run of a picture, chart or diagram, shape or group, with the run properties
// of `props`; nothing at all when the object cannot be written.
void write_drawing_object(WriteContext& ctx, std::string& out, const doc::InlineObject& object,
                          const doc::CharProps& props, Relationships& rels, std::uint32_t depth);

// ---- Shapes and groups ----

// wps:wsp at the offset (x, y). Group children pass their id (they have no wp:docPr of their
// own); `depth` is the block depth of the paragraph holding the shape.
void write_shape(WriteContext& ctx, std::string& out, Relationships& rels,
                 const doc::InlineObject::Shape& shape, std::optional<std::string_view> id, float x,
                 float y, std::uint32_t depth);
// wpg:wgp with the first 1000 pictures and shapes among the children.
void write_group(WriteContext& ctx, std::string& out, Relationships& rels,
                 const doc::InlineObject::Group& group, std::uint32_t depth);
// a:effectLst of the sanitised effects, or nothing when none is present.
void write_effects(std::string& out, const doc::ShapeEffects& effects);
// a:srgbClr holding a:alpha for the transparency in percent.
void write_color(std::string& out, doc::Rgb color, float transparency);
// a:custGeom of the freeform's paths for a shape of width by height.
void write_custom_geometry(std::string& out, const doc::Freeform& freeform, float width,
                           float height);
// The named element holding a:pt.
void write_path_point(std::string& out, std::string_view name, const doc::FreePoint& point);

}  // namespace docx::write
