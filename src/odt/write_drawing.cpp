// Drawings in the text: pictures as frames with their stored image, shapes (rectangles,
// ellipses, lines, arrows, freeforms and the other presets) with their fill, outline and
// shadow, text boxes as frames holding their story, groups, charts and diagrams as groups of
// their drawn items, and equations as formula objects holding their MathML. Each stands in
// the line or floats by its anchor, position and wrap.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "doc/document.h"
#include "formats/model.h"
#include "layout/math/equation_inline.h"
#include "odt/mathml_write.h"
#include "odt/write_body.h"
#include "odt/write_props.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

using O = doc::InlineObject;

// Inside and outside margins are written as the start and end margin areas, just as left and right
// are; a relation without a case of its own counts from the paragraph.
std::string_view horizontal_rel(doc::RelativeTo rel) {
  switch (rel) {
    case doc::RelativeTo::Margin: return "page-content";
    case doc::RelativeTo::Page: return "page";
    case doc::RelativeTo::LeftMargin:
    case doc::RelativeTo::InsideMargin: return "page-start-margin";
    case doc::RelativeTo::RightMargin:
    case doc::RelativeTo::OutsideMargin: return "page-end-margin";
    case doc::RelativeTo::Character: return "char";
    default: return "paragraph";
  }
}

// Unlike the horizontal relations, the top and bottom margins have no area of their own here and
// count from the page.
std::string_view vertical_rel(doc::RelativeTo rel) {
  switch (rel) {
    case doc::RelativeTo::Margin: return "page-content";
    case doc::RelativeTo::Page:
    case doc::RelativeTo::TopMargin:
    case doc::RelativeTo::BottomMargin: return "page";
    case doc::RelativeTo::Line: return "line";
    case doc::RelativeTo::Character: return "char";
    default: return "paragraph";
  }
}

// The anchor has to suit the relations placement() writes: "char" and "line" refer to the
// character a drawing is anchored to, so one such relation on either axis is enough for a
// character anchor. Inline is tested first and wins whatever the relations say.
std::string_view anchor_type(const doc::Float& f) {
  if (f.wrap == doc::Wrap::Inline) return "as-char";
  if (f.hRel == doc::RelativeTo::Character || f.vRel == doc::RelativeTo::Character || f.vRel == doc::RelativeTo::Line)
    return "char";
  return "paragraph";
}

// Where a drawing stands and how the text runs round it, as graphic properties.
std::string placement(const doc::Float& f) {
  std::string out;
  // Wrap, margins and alignment concern floating drawings alone, so an inline one returns before
  // them.
  if (f.wrap == doc::Wrap::Inline) {
    attr(out, "style:vertical-pos", "top");
    attr(out, "style:vertical-rel", "baseline");
    return out;
  }
  // Tight is written as Square is, with text on both sides. Wraps not listed let the text run
  // through with the drawing in front of it.
  switch (f.wrap) {
    case doc::Wrap::Square:
    case doc::Wrap::Tight: attr(out, "style:wrap", "parallel"); break;
    case doc::Wrap::TopAndBottom: attr(out, "style:wrap", "none"); break;
    case doc::Wrap::BehindText:
      attr(out, "style:wrap", "run-through");
      attr(out, "style:run-through", "background");
      break;
    default:
      attr(out, "style:wrap", "run-through");
      attr(out, "style:run-through", "foreground");
      break;
  }
  attr(out, "fo:margin-left", pt(f.dist));
  attr(out, "fo:margin-right", pt(f.dist));
  attr(out, "fo:margin-top", pt(f.distTop));
  attr(out, "fo:margin-bottom", pt(f.distBottom));
  // "from-left", like "from-top" below, tells the reader to take the position from svg:x or svg:y.
  // anchor_attributes() writes those under the same condition, a missing alignment, so the two
  // functions must change together.
  std::string_view h = "from-left";
  if (f.hAlign) {
    switch (*f.hAlign) {
      case doc::FloatAlign::Start: h = "left"; break;
      case doc::FloatAlign::Center: h = "center"; break;
      case doc::FloatAlign::End: h = "right"; break;
      case doc::FloatAlign::Inside: h = "inside"; break;
      case doc::FloatAlign::Outside: h = "outside"; break;
    }
  }
  std::string_view v = "from-top";
  if (f.vAlign) {
    switch (*f.vAlign) {
      case doc::FloatAlign::Start: v = "top"; break;
      case doc::FloatAlign::Center: v = "middle"; break;
      default: v = "bottom"; break;
    }
  }
  attr(out, "style:horizontal-pos", h);
  attr(out, "style:horizontal-rel", horizontal_rel(f.hRel));
  attr(out, "style:vertical-pos", v);
  attr(out, "style:vertical-rel", vertical_rel(f.vRel));
  if (f.flipH) attr(out, "style:mirror", "horizontal");
  return out;
}

// The frame's anchor and place: its anchor type, and its offset where no alignment places it.
std::string anchor_attributes(const doc::Float& f) {
  std::string out;
  attr(out, "text:anchor-type", anchor_type(f));
  // An axis with an alignment gets no offset, and an inline drawing gets neither. write_shape()
  // searches this text for "svg:x" to learn whether a turned shape has a horizontal offset, so the
  // attribute name matters beyond the output.
  if (f.wrap != doc::Wrap::Inline) {
    if (!f.hAlign) attr(out, "svg:x", pt(f.x));
    if (!f.vAlign) attr(out, "svg:y", pt(f.y));
  }
  return out;
}

// A missing fill or stroke is stated as "none" instead of being left out, because a property left
// out is inherited from the parent or default graphic style and could bring back a fill or line.
std::string fill_and_stroke(const std::optional<doc::Rgb>& fill, const std::optional<doc::Rgb>& stroke, float width) {
  std::string out;
  if (fill) {
    attr(out, "draw:fill", "solid");
    attr(out, "draw:fill-color", color(*fill));
  } else {
    attr(out, "draw:fill", "none");
  }
  if (stroke) {
    attr(out, "draw:stroke", "solid");
    attr(out, "svg:stroke-color", color(*stroke));
    attr(out, "svg:stroke-width", pt(width));
  } else {
    attr(out, "draw:stroke", "none");
  }
  return out;
}

// Gives an empty string when there is no shadow, so callers can append the result unconditionally.
std::string shadow(const doc::ShapeEffects& effects) {
  std::string out;
  if (!effects.shadow) return out;
  const auto [dx, dy] = effects.shadow->offset();
  attr(out, "draw:shadow", "visible");
  attr(out, "draw:shadow-offset-x", pt(dx));
  attr(out, "draw:shadow-offset-y", pt(dy));
  attr(out, "draw:shadow-color", color(effects.shadow->color));
  // The model holds transparency in percent and ODF wants opacity: a transparency of 30 is written
  // as 70%. The clamp keeps values outside 0 to 100 from giving an impossible percentage.
  attr(out, "draw:shadow-opacity", number(std::clamp(100 - effects.shadow->transparency, 0.0f, 100.0f)) + "%");
  return out;
}

// Files the style with whichever part is being written, through ctx.automatic, and returns a copy
// of its name, which stays valid when further styles are added. The properties are joined straight
// onto the element name, so a non-empty string has to begin with a blank.
std::string graphic_style(WriteContext& ctx, std::string_view properties) {
  return ctx.automatic->name(Family::graphic, {}, "<style:graphic-properties" + std::string(properties) + "/>");
}

// The package path of a stored picture, stored once per media name; empty for a name the
// document does not hold.
std::string picture_path(WriteContext& ctx, const std::string& media) {
  if (const auto found = ctx.picture_paths.find(media); found != ctx.picture_paths.end()) return found->second;
  const auto stored = ctx.document.media.find(media);
  // A name that is unknown or has no bytes yields an empty path and is not remembered;
  // write_image() takes the empty path as its sign to write nothing.
  if (stored == ctx.document.media.end() || !stored->second) return {};
  std::string format = formats::model::stored_picture_format(media, *stored->second);
  std::string extension;
  // Only lower-case letters and digits reach the file name, so no character of the format can
  // disturb the package path: "svg+xml" would become "svgxml". If nothing is left, the extension
  // is "bin".
  for (const char c : format == "jpeg" ? std::string("jpg") : format)
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) extension.push_back(c);
  if (extension.empty()) extension = "bin";
  // Numbered before the picture is added: with two pictures stored, the next is image3. The number
  // runs over all formats together, so a path is unique even without its extension.
  std::string path = "Pictures/image" + std::to_string(ctx.pictures.size() + 1) + "." + extension;
  ctx.pictures.push_back({path, stored->second, std::string(formats::model::picture_media_type(format))});
  ctx.picture_paths.emplace(media, path);
  return path;
}

// A negative side is written as zero.
void size_attributes(std::string& out, float w, float h) {
  attr(out, "svg:width", pt(std::max(w, 0.0f)));
  attr(out, "svg:height", pt(std::max(h, 0.0f)));
}

void description(std::string& out, std::string_view alt) {
  if (!alt.empty()) out += "<svg:desc>" + escape(alt) + "</svg:desc>";
}

// x and y are the top left corner of the unturned box. The result goes into draw:transform and
// carries both the turn and the position, so it replaces svg:x and svg:y.
std::string rotation(float degrees, float x, float y, float w, float h) {
  // Turned about the drawing's centre: OpenDocument turns about its top left corner,
  // anticlockwise.
  const double a = -static_cast<double>(doc::normalize_rotation(degrees)) * std::numbers::pi / 180.0;
  const double cx = x + w / 2.0;
  const double cy = y + h / 2.0;
  // The centre less the turned half diagonal gives the place where the top left corner ends up.
  // For a box of 100 by 50 at 0,0 turned by 90 degrees, a is -pi/2, the cosine 0 and the sine -1:
  // ox = 50 + 25 = 75 and oy = 25 - 50 = -25, and the centre stays at 50,25.
  const double ox = cx - (std::cos(a) * w / 2.0 + std::sin(a) * h / 2.0);
  const double oy = cy - (-std::sin(a) * w / 2.0 + std::cos(a) * h / 2.0);
  return "rotate (" + std::to_string(a) + ") translate (" + pt(static_cast<float>(ox)) + " " +
         pt(static_cast<float>(oy)) + ")";
}

// write_shape() deals with text boxes, lines and freeforms that have a path before it asks for a
// preset. Any kind without a case becomes a rectangle, which includes a freeform without a path.
std::string_view preset(doc::ShapeKind kind) {
  switch (kind) {
    case doc::ShapeKind::RoundedRectangle: return "round-rectangle";
    case doc::ShapeKind::Ellipse: return "ellipse";
    case doc::ShapeKind::Triangle: return "isosceles-triangle";
    case doc::ShapeKind::Diamond: return "diamond";
    case doc::ShapeKind::Arrow: return "right-arrow";
    case doc::ShapeKind::Star: return "star5";
    case doc::ShapeKind::Heart: return "heart";
    default: return "rectangle";
  }
}

// A freeform's paths as svg:d in hundredths of a point.
std::string path_data(const doc::Freeform& f) {
  std::string out;
  for (const doc::FreePath& path : f.paths) {
    // Each path opens with its own M, so separate outlines are not joined. The points 0,0 and
    // 10,5.25 of a closed path give "M 0 0 L 1000 525 Z"; a path without points adds nothing, not
    // even its Z.
    for (std::size_t k = 0; k < path.pts.size(); ++k) {
      out += k == 0 ? (out.empty() ? "M " : " M ") : " L ";
      out += std::to_string(std::lround(path.pts[k].x * 100)) + " " + std::to_string(std::lround(path.pts[k].y * 100));
    }
    if (path.closed && !path.pts.empty()) out += " Z";
  }
  return out;
}

// A place and size in points. In a group the place is already scaled and moved to the outermost
// coordinates, not counted from the group's corner.
struct Box {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

// Appends one drawing, with everything nested in it, to the output. It holds only references, so
// the context, the output and the place must outlive it. An empty anchor means "member of a group"
// throughout, and each method chooses between box and anchor by it.
class DrawingWriter {
 public:
  DrawingWriter(WriteContext& ctx, std::string& out, const Place& place) : ctx_(ctx), out_(out), place_(place) {}

  // One drawing: `anchor` holds its anchor attributes, empty inside a group (whose members are
  // placed by `box`).
  void write(const doc::InlineObject& object, const Box& box, std::string_view anchor, std::string_view placing) {
    // An object of any other kind writes nothing. Equations get neither box nor anchor because
    // write_equation() measures and anchors them itself.
    if (const auto* image = object.get_if<O::Image>()) return write_image(*image, box, anchor, placing);
    if (const auto* shape = object.get_if<O::Shape>()) return write_shape(*shape, box, anchor, placing);
    if (const auto* group = object.get_if<O::Group>()) return write_group(*group, box, anchor, placing);
    if (const auto* graphic = object.get_if<O::Graphic>()) return write_graphic(*graphic, box, anchor, placing);
    if (const auto* equation = object.get_if<O::Equation>()) return write_equation(*equation);
  }

 private:
  // One counter serves the whole package, so later drawings stack above earlier ones, and a group,
  // which takes its number before its members, lies below them. Calling this advances the counter:
  // call it once per drawing, after its name is made.
  std::string z() { return std::to_string(ctx_.frames++); }

  // Leaves the start tag open, so that the caller can add attributes of its own and must then
  // close it.
  void frame_start(std::string_view element, std::string_view kind, std::string_view style, const Box& box,
                   std::string_view anchor) {
    out_ += "<";
    out_ += element;
    attr(out_, "draw:style-name", style);
    // Read before z() raises the counter: the very first picture is "Image1" with z-index 0. The
    // number counts drawings of all kinds, so a shape after it is "Shape2".
    attr(out_, "draw:name", std::string(kind) + std::to_string(ctx_.frames + 1));
    if (anchor.empty()) {
      attr(out_, "svg:x", pt(box.x));
      attr(out_, "svg:y", pt(box.y));
    } else {
      out_ += anchor;
    }
    size_attributes(out_, box.w, box.h);
    attr(out_, "draw:z-index", z());
  }

  void write_image(const O::Image& image, const Box& box, std::string_view anchor, std::string_view placing) {
    const std::string path = picture_path(ctx_, image.media);
    // Tested before frame_start(), as a frame once begun could not be taken back; a picture that
    // cannot be stored leaves no trace in the text and no unused style.
    if (path.empty()) return;
    frame_start("draw:frame", "Image", graphic_style(ctx_, std::string(placing) + R"( style:flow-with-text="false")"), box,
                anchor);
    out_ += ">";
    out_ += R"(<draw:image xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad")";
    attr(out_, "xlink:href", path);
    out_ += "/>";
    description(out_, image.alt);
    out_ += "</draw:frame>";
  }

  void write_story(const std::optional<std::uint32_t>& story) {
    const auto part = story ? ctx_.document.parts.find(*story) : ctx_.document.parts.end();
    // The first test also covers a shape without a story, so *story is read only when it is set.
    // If the guard refuses the part, as it may for a story nested in itself, an empty paragraph
    // stands in for the content. leave() must follow each successful enter() and no other.
    if (part == ctx_.document.parts.end() || !ctx_.nest_guard.enter(*story)) {
      out_ += "<text:p/>";
      return;
    }
    // A box inside a header, footer or note keeps that story kind for its own blocks; anywhere
    // else its text counts as that of a frame.
    const Story inner = place_.story == Story::master || place_.story == Story::note ? place_.story : Story::frame;
    write_blocks(ctx_, out_, part->second.blocks, Place{inner});
    ctx_.nest_guard.leave();
  }

  // Four forms, tried in turn: text box, line, freeform with a path, and a custom shape for all
  // the rest. write_graphic() also calls this with a shape it builds itself and an empty anchor.
  void write_shape(const O::Shape& shape, const Box& box, std::string_view anchor, std::string_view placing) {
    std::string properties(placing);
    if (shape.kind == doc::ShapeKind::TextBox) {
      // A text box is a text frame: its outline is a border, its fill a background.
      if (shape.stroke) {
        // The border is never thinner than 0.25pt, so an outline of width 0 still shows.
        attr(properties, "fo:border", pt(std::max(shape.stroke_width, 0.25f)) + " solid " + color(*shape.stroke));
      } else {
        attr(properties, "fo:border", "none");
      }
      if (shape.fill) {
        // Stated both as a frame background and as a drawing fill, two separate properties in ODF.
        attr(properties, "fo:background-color", color(*shape.fill));
        attr(properties, "draw:fill", "solid");
        attr(properties, "draw:fill-color", color(*shape.fill));
      } else {
        attr(properties, "draw:fill", "none");
      }
      attr(properties, "fo:padding", "3.6pt");
      // The box keeps its size whatever its text.
      attr(properties, "draw:auto-grow-height", "false");
      properties += shadow(shape.effects);
      frame_start("draw:frame", "Frame", graphic_style(ctx_, properties), box, anchor);
      out_ += "><draw:text-box>";
      write_story(shape.story);
      out_ += "</draw:text-box></draw:frame>";
      return;
    }
    properties += fill_and_stroke(shape.fill, shape.stroke, shape.stroke_width);
    properties += shadow(shape.effects);
    const std::string style = graphic_style(ctx_, properties);
    const float rot = shape.float_.rot;
    if (shape.kind == doc::ShapeKind::Line) {
      // A line has end points in place of a corner and a size, so frame_start() does not fit it.
      // For the same reason only the anchor type is taken over: the svg:x and svg:y in `anchor`
      // would mean nothing here.
      out_ += "<draw:line";
      attr(out_, "draw:style-name", style);
      attr(out_, "draw:name", "Shape" + std::to_string(ctx_.frames + 1));
      if (!anchor.empty()) attr(out_, "text:anchor-type", anchor_type(shape.float_));
      // On an aligned axis the style places the line, so its points start from 0. Otherwise, and
      // always in a group, they start from the box.
      const float x0 = anchor.empty() || !shape.float_.hAlign ? box.x : 0;
      const float y0 = anchor.empty() || !shape.float_.vAlign ? box.y : 0;
      const bool flip_h = shape.float_.flipH;
      const bool flip_v = shape.float_.flipV;
      // A flip swaps the ends on its axis. A box at 10,20 of 100 by 50 with flipV runs from 10,70
      // to 110,20, rising to the right; without it, from 10,20 to 110,70.
      attr(out_, "svg:x1", pt(flip_h ? x0 + box.w : x0));
      attr(out_, "svg:y1", pt(flip_v ? y0 + box.h : y0));
      attr(out_, "svg:x2", pt(flip_h ? x0 : x0 + box.w));
      attr(out_, "svg:y2", pt(flip_v ? y0 : y0 + box.h));
      attr(out_, "draw:z-index", z());
      out_ += "><text:p/></draw:line>";
      return;
    }
    if (shape.kind == doc::ShapeKind::Freeform && shape.freeform) {
      frame_start("draw:path", "Shape", style, box, anchor);
      // The viewBox is the freeform's own extent, times 100 to match path_data(), and the reader
      // stretches it to the box: a freeform 50 wide in a box of 100pt has a viewBox width of 5000
      // and is drawn at double width. Without an extent of its own, the box's is used and nothing
      // is stretched.
      const float fw = shape.freeform->w > 0 ? shape.freeform->w : box.w;
      const float fh = shape.freeform->h > 0 ? shape.freeform->h : box.h;
      attr(out_, "svg:viewBox", "0 0 " + std::to_string(std::lround(fw * 100)) + " " + std::to_string(std::lround(fh * 100)));
      attr(out_, "svg:d", path_data(*shape.freeform));
      out_ += "><text:p/></draw:path>";
      return;
    }
    // svg:x is in the anchor only for a floating shape without horizontal alignment. `turned` then
    // takes the anchor's place and omits the offsets, because the transformation already includes
    // them and the shape would otherwise be moved twice. It must not be empty, or frame_start()
    // would add the box's position.
    if (rot != 0 && anchor.find("svg:x") != std::string_view::npos) {
      // A turned shape is placed by its transformation.
      std::string turned;
      attr(turned, "text:anchor-type", anchor_type(shape.float_));
      attr(turned, "draw:transform", rotation(rot, shape.float_.x, shape.float_.y, box.w, box.h));
      frame_start("draw:custom-shape", "Shape", style, box, turned);
    } else {
      frame_start("draw:custom-shape", "Shape", style, box, anchor);
    }
    out_ += ">";
    // The text comes before the geometry, the order the ODF schema sets for the content of a
    // custom shape.
    if (shape.story) write_story(shape.story);
    out_ += R"(<draw:enhanced-geometry svg:viewBox="0 0 21600 21600")";
    attr(out_, "draw:type", preset(shape.kind));
    if (shape.float_.flipH) attr(out_, "draw:mirror-horizontal", "true");
    if (shape.float_.flipV) attr(out_, "draw:mirror-vertical", "true");
    out_ += "/></draw:custom-shape>";
  }

  void write_group(const O::Group& group, const Box& box, std::string_view anchor, std::string_view placing) {
    out_ += "<draw:g";
    // The placement belongs to the group as a whole; its members are written with empty placing
    // and anchor.
    attr(out_, "draw:style-name", graphic_style(ctx_, placing));
    if (!anchor.empty()) attr(out_, "text:anchor-type", anchor_type(group.float_));
    attr(out_, "draw:z-index", z());
    out_ += ">";
    // Scales from the group's inner coordinates to the size it is shown at. With an inner width of
    // 200 in a box of 100, sx is 0.5 and a member at x 40 stands 20pt from the group's left edge.
    // An inner extent of zero gives scale 1 and avoids a division by zero.
    const float sx = group.ch_w > 0 ? box.w / group.ch_w : 1;
    const float sy = group.ch_h > 0 ? box.h / group.ch_h : 1;
    // Members stand where the group does: at its offset when it floats, else at its anchor.
    const float ox = anchor.empty() || !group.float_.hAlign ? box.x : 0;
    const float oy = anchor.empty() || !group.float_.vAlign ? box.y : 0;
    for (const doc::GroupChild& child : group.children) {
      const std::optional<std::pair<float, float>> size = child.obj.size();
      // A member that reports no size cannot be given a box and is left out.
      if (!size) continue;
      const Box member{ox + child.x * sx, oy + child.y * sy, size->first * sx, size->second * sy};
      // Nested groups come back through write() with a box that is already scaled, so their own
      // scale builds on this one.
      write(child.obj, member, {}, {});
    }
    out_ += "</draw:g>";
  }

  void write_graphic(const O::Graphic& graphic, const Box& box, std::string_view anchor, std::string_view placing) {
    // Nothing has been written yet, so a drawing without its items leaves no empty group behind.
    if (!graphic.graphic) return;
    out_ += "<draw:g";
    attr(out_, "draw:style-name", graphic_style(ctx_, placing));
    if (!anchor.empty()) attr(out_, "text:anchor-type", anchor_type(graphic.float_));
    attr(out_, "draw:z-index", z());
    out_ += ">";
    if (!graphic.alt.empty()) out_ += "<svg:desc>" + escape(graphic.alt) + "</svg:desc>";
    // As in write_group(), the items' coordinates are scaled from the graphic's own extent to the
    // box, with scale 1 where that extent is zero.
    const float sx = graphic.graphic->w > 0 ? box.w / graphic.graphic->w : 1;
    const float sy = graphic.graphic->h > 0 ? box.h / graphic.graphic->h : 1;
    const float ox = anchor.empty() || !graphic.float_.hAlign ? box.x : 0;
    const float oy = anchor.empty() || !graphic.float_.vAlign ? box.y : 0;
    // A rectangle is x, y, width and height. With ox 100, oy 0 and both scales 0.5, the rectangle
    // 10,20,40,30 becomes 105,10,20,15.
    const auto place = [&](const doc::GraphicRect& r) { return Box{ox + r[0] * sx, oy + r[1] * sy, r[2] * sx, r[3] * sy}; };
    for (const doc::GraphicItem& item : graphic.graphic->items) {
      if (const auto* s = std::get_if<doc::GraphicItem::Shape>(&item.value)) {
        // A temporary shape carries the item through write_shape(), so fills and outlines come out
        // as they do for shapes in the text. The image item below does the same with
        // write_image().
        O::Shape shape;
        shape.kind = s->kind;
        shape.fill = s->fill;
        shape.stroke = s->stroke;
        shape.stroke_width = s->stroke_width;
        write_shape(shape, place(s->rect), {}, {});
      } else if (const auto* p = std::get_if<doc::GraphicItem::Path>(&item.value)) {
        write_graphic_path(*p, ox, oy, sx, sy);
      } else if (const auto* t = std::get_if<doc::GraphicItem::Text>(&item.value)) {
        write_graphic_text(*t, place(t->rect));
      } else if (const auto* i = std::get_if<doc::GraphicItem::Image>(&item.value)) {
        O::Image image;
        image.media = i->media;
        write_image(image, place(i->rect), {}, {});
      }
    }
    out_ += "</draw:g>";
  }

  // Goes over the segments twice: first to find the box of the scaled points, then to write them
  // relative to its corner, which is not known until all have been seen.
  void write_graphic_path(const doc::GraphicItem::Path& path, float ox, float oy, float sx, float sy) {
    // The path's box is that of its points; its coordinates are written from the box's corner
    // in hundredths of a point.
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    const auto see = [&](float x, float y) {
      x = ox + x * sx;
      y = oy + y * sy;
      // The first point sets all four sides. Without this the starting zeros would count as a
      // point and stretch the box to the origin.
      if (!any) {
        left = right = x;
        top = bottom = y;
        any = true;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    };
    for (const doc::PathSeg& seg : path.segs) {
      if (const auto* m = std::get_if<doc::PathSeg::Move>(&seg.value)) see(m->x, m->y);
      else if (const auto* l = std::get_if<doc::PathSeg::Line>(&seg.value)) see(l->x, l->y);
      else if (const auto* c = std::get_if<doc::PathSeg::Cubic>(&seg.value)) {
        // Control points are counted too. A cubic curve lies within the hull of its four points,
        // so the box is sure to hold it, though it may be larger than the visible curve.
        see(c->x1, c->y1);
        see(c->x2, c->y2);
        see(c->x, c->y);
      }
    }
    // With no points, as in a path that only closes, there is no box to write.
    if (!any) return;
    // Scaled exactly as in the first pass, then taken from the corner: with ox 10, sx 0.5 and left
    // 20, an x of 40 gives (10 + 20 - 20) * 100 = 1000.
    const auto point = [&](float x, float y) {
      return std::to_string(std::lround((ox + x * sx - left) * 100)) + " " +
             std::to_string(std::lround((oy + y * sy - top) * 100));
    };
    std::string d;
    for (const doc::PathSeg& seg : path.segs) {
      if (const auto* m = std::get_if<doc::PathSeg::Move>(&seg.value)) d += " M " + point(m->x, m->y);
      else if (const auto* l = std::get_if<doc::PathSeg::Line>(&seg.value)) d += " L " + point(l->x, l->y);
      else if (const auto* c = std::get_if<doc::PathSeg::Cubic>(&seg.value))
        d += " C " + point(c->x1, c->y1) + " " + point(c->x2, c->y2) + " " + point(c->x, c->y);
      else d += " Z";
    }
    // A straight line has no extent across it: its box gets a point, so that its length is
    // not scaled to fill the other side.
    const Box box{left, top, std::max(right - left, 1.0f), std::max(bottom - top, 1.0f)};
    frame_start("draw:path", "Shape", graphic_style(ctx_, fill_and_stroke(path.fill, path.stroke, path.stroke_width)), box, {});
    attr(out_, "svg:viewBox",
         "0 0 " + std::to_string(std::lround(box.w * 100)) + " " + std::to_string(std::lround(box.h * 100)));
    // Drops the blank that each command begins with. At least one point was seen, so d is not
    // empty here.
    attr(out_, "svg:d", d.substr(1));
    out_ += "><text:p/></draw:path>";
  }

  // The text belongs to no story, so the paragraph, its span and its frame are built here from the
  // item's own values.
  void write_graphic_text(const doc::GraphicItem::Text& text, const Box& box) {
    doc::CharProps props;
    if (text.size > 0) props.size = text.size;
    props.color = doc::TextColor::of(text.color);
    if (text.bold) props.bold = true;
    if (text.font) props.font = *text.font;
    doc::ParaProps para;
    para.align = text.align == doc::GraphicTextAlign::Center  ? doc::Align::Center
                 : text.align == doc::GraphicTextAlign::Right ? doc::Align::Right
                                                              : doc::Align::Left;
    // Set to zero explicitly, so that no inherited paragraph spacing moves the text within its
    // box.
    para.spaceAfter = 0;
    para.spaceBefore = 0;
    // Kept as a copy, because graphic_style() below may add to the same styles and move the name
    // that was returned.
    const std::string style = ctx_.automatic->name(Family::paragraph, {}, style_content(paragraph_properties(para), {}));
    frame_start("draw:frame", "Frame",
                graphic_style(ctx_, R"( fo:border="none" draw:stroke="none" draw:fill="none" fo:padding="0pt" fo:wrap-option="no-wrap")"),
                box, {});
    out_ += "><draw:text-box><text:p";
    attr(out_, "text:style-name", style);
    out_ += "><text:span";
    // An item without a size sets none in its properties and passes 11 as the size to
    // text_style().
    attr(out_, "text:style-name", text_style(ctx_, props, text.size > 0 ? text.size : 11));
    out_ += ">" + escape(text.text) + "</text:span></text:p></draw:text-box></draw:frame>";
  }

  // Stands in the line whatever the object says, display equations included. Its size comes from
  // laying it out here, since the frame needs one before any reader has rendered the MathML.
  void write_equation(const O::Equation& equation) {
    if (!equation.math) return;
    // No style and no direct formatting are passed, so the equation is measured with the
    // document's default characters, not those of the text around it.
    const doc::EffectiveCharFormat format = ctx_.styles.resolve_char(std::nullopt, nullptr, doc::CharProps{});
    // Starts at zero for each equation and is dropped afterwards, so measuring leaves nothing
    // behind in the context.
    std::uint32_t counter = 0;
    const layout::MathBox measured = layout::layout_paragraph_equation(
        *equation.math, equation.linear, format, equation.display, 468,
        layout::MathSettings::of(ctx_.document.settings.math), counter);
    // Numbered before the formula is added, so the first is "Object 1". The href below is built
    // from the same name and has to match the folder the formula is stored in.
    const std::string name = "Object " + std::to_string(ctx_.formulas.size() + 1);
    ctx_.formulas.push_back({name, mathml(*equation.math, equation.display)});
    // At least one point each way, so that an equation that measures as nothing still has a frame.
    // The position is unused because the anchor below is not empty.
    const Box box{0, 0, std::max(measured.width, 1.0f), std::max(measured.ascent + measured.descent, 1.0f)};
    std::string anchor;
    attr(anchor, "text:anchor-type", "as-char");
    frame_start("draw:frame", "Formula",
                graphic_style(ctx_, R"( style:vertical-pos="middle" style:vertical-rel="text" draw:ole-draw-aspect="1")"), box,
                anchor);
    out_ += "><draw:object";
    attr(out_, "xlink:href", "./" + name);
    out_ += R"( xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/>)";
    // The equation's linear form serves as the description, as the alternative text does for
    // pictures.
    description(out_, equation.linear);
    out_ += "</draw:frame>";
  }

  WriteContext& ctx_;
  std::string& out_;
  const Place& place_;
};

}  // namespace

void write_drawing(WriteContext& ctx, std::string& out, const doc::InlineObject& object, const Place& place) {
  // Equations are taken out first, as the test below would drop one that reports no placement or
  // size, neither of which it needs.
  if (object.is<O::Equation>()) {
    DrawingWriter(ctx, out, place).write(object, {}, {}, {});
    return;
  }
  const doc::Float* f = object.placement();
  const std::optional<std::pair<float, float>> size = object.size();
  // Any other drawing needs both a placement and a size; if either is missing, nothing is written.
  if (!f || !size) return;
  const Box box{f->x, f->y, size->first, size->second};
  DrawingWriter(ctx, out, place).write(object, box, anchor_attributes(*f), placement(*f));
}

}  // namespace odt::write
