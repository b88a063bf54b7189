// DrawingML shapes (wps:wsp), groups (wpg:wgp) and chart or diagram frames, read into
// shape, group and graphic objects. Charts and diagrams become static drawing items, once per
// part and size, with the frame's markup kept as an embedded record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/inline_object.h"
#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

inline constexpr std::size_t kMaxGroupChildren = 1'000;
inline constexpr std::uint32_t kMaxGroupNesting = 8;

// Maps a group element's child coordinates into the top group's child space.
struct GroupTransform {
  float ox = 0;
  float oy = 0;
  float sx = 1;
  float sy = 1;
};

// A wps:wsp of size w by h with its placement (rotation and flips filled in here).
doc::InlineObject read_wsp_shape(ReadContext& ctx, std::uint32_t level, const XmlElement& wsp,
                                 Rels rels, float w, float h, doc::Float placement);
// The wpg:wgp of graphic data as a group; none when no child can be read.
std::optional<doc::InlineObject> read_group(ReadContext& ctx, std::uint32_t level,
                                            const XmlElement& wgp, Rels rels, float w, float h,
                                            doc::Float placement);
// Appends the shapes and pictures of a group element (nested groups flattened) until the
// list holds 1,000 children.
void read_group_children(ReadContext& ctx, std::uint32_t level, const XmlElement& group,
                         Rels rels, const GroupTransform& transform, std::uint32_t nesting,
                         std::vector<doc::GroupChild>& out);
// A chart or diagram frame: a:graphic and its a:graphicData.
doc::InlineObject read_graphic_frame(ReadContext& ctx, const XmlElement& graphic,
                                     const XmlElement& data, Rels rels, doc::GraphicKind kind,
                                     float w, float h, std::string alt, doc::Float placement);
// A locked canvas (the element below a:graphicData of the locked-canvas uri) as a static
// drawing of its shapes: a Graphic of kind diagram. Its markup is in a namespace the element
// tree does not name, so it keeps no markup to be written back.
doc::InlineObject read_canvas_frame(ReadContext& ctx, const XmlElement& canvas, Rels rels, float w, float h,
                                    std::string alt, doc::Float placement);
// The ASCII digits of a text.
std::string digits_only(std::string_view text);

}  // namespace docx::read
