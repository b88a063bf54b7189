#include "docx/read/chart.h"

namespace docx::read {

// Chart and diagram geometry is not converted yet: frames come in with their embedded
// record and no items, which the frame readers handle like a part that draws nothing.

std::vector<doc::GraphicItem> read_chart(const XmlElement&, ThemeColors, float, float) {
  return {};
}

std::vector<doc::GraphicItem> read_diagram_drawing(const XmlElement&, ThemeColors, float, float,
                                                   const PictureLoader&) {
  return {};
}

}  // namespace docx::read
