// The drawing containers of a run: w:drawing (DrawingML), w:pict (VML) and w:object (an
// embedded object shown through its preview), each turned into at most one inline object,
// and the way picture parts enter the document's media store. Nothing here reports: what
// cannot be read gives none and the container is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/inline_object.h"
#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

// Text boxes are read only in stories below this text-box level.
inline constexpr std::uint32_t kMaxTextBoxLevel = 4;
inline constexpr float kMaxObjectSize = 14'400;

// A w:drawing: its wp:inline (preferred) or wp:anchor frame as a picture, shape, group,
// chart or diagram.
std::optional<doc::InlineObject> read_drawing(ReadContext& ctx, std::uint32_t level,
                                              const XmlElement& drawing, Rels rels);
// A w:pict or w:object: its first VML shape as a picture or a text box.
std::optional<doc::InlineObject> read_vml(ReadContext& ctx, std::uint32_t level,
                                          const XmlElement& container, Rels rels);
// A w:object: its VML or DrawingML preview; a picture carries the object's embedded record.
std::optional<doc::InlineObject> read_object(ReadContext& ctx, std::uint32_t level,
                                             const XmlElement& object, Rels rels);
// The first a:blip below a:graphicData or pic:pic as a picture of the given size, text and
// placement (its rotation and flips filled in), with its source-rectangle crop.
std::optional<doc::InlineObject> read_picture(ReadContext& ctx, const XmlElement& e, Rels rels,
                                              float w, float h, std::string alt,
                                              doc::Float placement);
// Stores the picture part a relationship names in the media store, once per part, under a
// unique name, and answers that name; none for a missing or external relationship or part.
std::optional<std::string> load_media(ReadContext& ctx, Rels rels, std::string_view id);
// The ASCII letters, digits, '-', '.' and '_' of a text.
std::string media_file_name(std::string_view text);

}  // namespace docx::read
