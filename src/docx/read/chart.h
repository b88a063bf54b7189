// Chart parts, SmartArt drawing parts and locked canvases converted into static drawing items
// that fill a width by height box (points).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/graphic.h"
#include "docx/read/geometry.h"
#include "docx/xml.h"

namespace docx::read {

// Answers the media name of the picture a relationship id of the drawing part names, or none.
using PictureLoader = std::function<std::optional<std::string>(std::string_view rel_id)>;

// The items drawing a chart part's root; an empty list when nothing can be drawn. Never fails.
std::vector<doc::GraphicItem> read_chart(const XmlElement& root, ThemeColors theme, float width,
                                         float height);
// The items drawing a diagram drawing part's root; an empty list when nothing can be drawn.
std::vector<doc::GraphicItem> read_diagram_drawing(const XmlElement& root, ThemeColors theme,
                                                   float width, float height,
                                                   const PictureLoader& load_picture);
// The items drawing a locked canvas (the shapes of its a:sp and a:grpSp children, in the
// canvas's own coordinates), the same way; an empty list when nothing can be drawn.
std::vector<doc::GraphicItem> read_canvas_drawing(const XmlElement& canvas, ThemeColors theme, float width,
                                                  float height, const PictureLoader& load_picture);

}  // namespace docx::read
