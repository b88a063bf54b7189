// The pieces of the diagram drawing reader (entry: read_diagram_drawing in chart.h): shape
// collection through group transforms, preset outlines and shape text laid out in lines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/graphic.h"
#include "docx/read/chart.h"
#include "docx/xml.h"

namespace docx::read {

// Maps a child coordinate c to sx·c + ox across and sy·c + oy down.
struct DiagramTransform {
  double sx = 1, ox = 0, sy = 1, oy = 0;
};

// x, y, cx, cy of an a:xfrm-like element, EMU.
struct DiagramBox {
  double x = 0, y = 0, cx = 0, cy = 0;
};

struct DiagramShape {
  const XmlElement* sp = nullptr;
  DiagramTransform transform;
};

// The element names of one kind of shape-tree markup: a SmartArt drawing part names its
// shapes in the diagram drawing namespace, a locked canvas in the main DrawingML one (its
// shape text inside a:txSp).
struct ShapeTreeNames {
  std::string_view shape;
  std::string_view group;
  std::string_view group_props;
  std::string_view shape_props;
  std::string_view style;
  std::string_view text_holder;  // the text body's parent below the shape, empty for the shape itself
  std::string_view text_body;
  std::string_view text_box;  // the text's own box, empty when the markup has none
  // The text stands where its a:bodyPr "anchor" says (top, centre or bottom of its box);
  // otherwise it is centred.
  bool text_anchor = false;
};

inline constexpr ShapeTreeNames kDiagramNames{
    .shape = "dsp:sp",
    .group = "dsp:grpSp",
    .group_props = "dsp:grpSpPr",
    .shape_props = "dsp:spPr",
    .style = "dsp:style",
    .text_holder = "",
    .text_body = "dsp:txBody",
    .text_box = "dsp:txXfrm",
    .text_anchor = false,
};
inline constexpr ShapeTreeNames kCanvasNames{
    .shape = "a:sp",
    .group = "a:grpSp",
    .group_props = "a:grpSpPr",
    .shape_props = "a:spPr",
    .style = "a:style",
    .text_holder = "a:txSp",
    .text_body = "a:txBody",
    .text_box = "",
    .text_anchor = true,
};

inline constexpr std::size_t kMaxDiagramShapes = 10'000;
inline constexpr std::size_t kMaxDiagramItems = 50'000;
inline constexpr int kMaxDiagramGroupDepth = 8;

// Appends the shape children of `e`, following groups to depth 8.
void collect_diagram_shapes(const XmlElement& e, const DiagramTransform& transform, int depth,
                            std::vector<DiagramShape>& shapes, const ShapeTreeNames& names = kDiagramNames);
// The mapping an a:xfrm with a child offset and extent makes of its children's coordinates;
// the identity without one.
DiagramTransform group_transform(const XmlElement* xfrm);
// The box of an a:off / a:ext pair; none when any of the four numbers is missing.
std::optional<DiagramBox> read_diagram_xfrm(const XmlElement& xfrm);
// Appends the outline (shape, path or image) and text items of one shape; the transform maps
// EMU of the shape to points of the drawing.
void read_diagram_shape(const XmlElement& sp, const DiagramTransform& transform, const DiagramBox& box,
                        ThemeColors theme, double text_scale, const PictureLoader& load_picture,
                        std::vector<doc::GraphicItem>& items, const ShapeTreeNames& names = kDiagramNames);
// The shape kind drawing a preset, or none when the preset is drawn as a path.
std::optional<doc::ShapeKind> preset_shape_kind(std::string_view preset);
// The "val n" value of the named guide of an a:prstGeom, else the default.
double preset_adjust(const XmlElement* preset_geometry, std::string_view guide, double fallback);
// A right-pointing block arrow in a box `length` long and `thickness` across: seven points
// (along, across).
std::array<std::pair<double, double>, 7> arrow_polygon(double length, double thickness,
                                                       double shaft_ratio, double head_ratio);
// The text of the runs of a paragraph, control characters blanked, trimmed.
std::string paragraph_run_text(const XmlElement& paragraph);

}  // namespace docx::read
