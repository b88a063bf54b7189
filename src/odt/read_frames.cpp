// Frames and drawing shapes: a frame's picture, equation or text box, a shape with its text,
// each placed as its anchor and graphic style say (in the line, or floating against the
// paragraph, the character or the page with its wrap).
#include <algorithm>
#include <cmath>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/math.h"
#include "doc/walk.h"
#include "formats/model.h"
#include "metafile/metafile.h"
#include "odt/mathml_read.h"
#include "odt/read_story.h"

namespace odt::read {
namespace {

// In points, 22 inches. side() holds widths and heights to it, while length() lets a read value
// reach ten times it in either direction.
constexpr float kMaxSide = 1584;

// None for an absent, unreadable or infinite length, so that callers can tell it from a stated
// zero and choose their own fallback. Negative values stay, as a position may lie left of or above
// its origin; 20000 points comes back as 15840.
std::optional<float> length(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const auto points = parse_length(*text);
  if (!points || !std::isfinite(*points)) return std::nullopt;
  return std::clamp(*points, -kMaxSide * 10, kMaxSide * 10);
}

// The fallback serves only an absent or non-finite value. A stated zero is kept and raised to 1,
// so a flat line still has a side to draw.
float side(std::optional<float> value, float fallback) {
  const float v = value.value_or(fallback);
  return std::clamp(std::isfinite(v) ? v : fallback, 1.0f, kMaxSide);
}

// A stated relation wins over the anchor, even one not known here, which gives Column; the anchor
// decides only when the style states none. The paragraph's start and end margins share the results
// of the page's.
doc::RelativeTo horizontal_relation(const std::optional<std::string>& rel, std::string_view anchor) {
  if (rel) {
    const std::string_view r = *rel;
    if (r == "page") return doc::RelativeTo::Page;
    if (r == "page-content") return doc::RelativeTo::Margin;
    if (r == "page-start-margin") return doc::RelativeTo::LeftMargin;
    if (r == "page-end-margin") return doc::RelativeTo::RightMargin;
    if (r == "paragraph-start-margin") return doc::RelativeTo::LeftMargin;
    if (r == "paragraph-end-margin") return doc::RelativeTo::RightMargin;
    if (r == "char") return doc::RelativeTo::Character;
    return doc::RelativeTo::Column;
  }
  if (anchor == "page") return doc::RelativeTo::Page;
  if (anchor == "char") return doc::RelativeTo::Character;
  return doc::RelativeTo::Column;
}

// Follows the order of horizontal_relation, with Paragraph as the last resort. The four text-bound
// relations come together as Line, and so does a character anchor without a stated relation.
doc::RelativeTo vertical_relation(const std::optional<std::string>& rel, std::string_view anchor) {
  if (rel) {
    const std::string_view r = *rel;
    if (r == "page") return doc::RelativeTo::Page;
    if (r == "page-content") return doc::RelativeTo::Margin;
    if (r == "char" || r == "line" || r == "baseline" || r == "text") return doc::RelativeTo::Line;
    return doc::RelativeTo::Paragraph;
  }
  if (anchor == "page") return doc::RelativeTo::Page;
  if (anchor == "char") return doc::RelativeTo::Line;
  return doc::RelativeTo::Paragraph;
}

// None for the other values, such as from-left, where the position is an offset; placement() fills
// in the offset whether or not there is an alignment.
std::optional<doc::FloatAlign> horizontal_align(const std::optional<std::string>& pos) {
  if (!pos) return std::nullopt;
  if (*pos == "left") return doc::FloatAlign::Start;
  if (*pos == "center") return doc::FloatAlign::Center;
  if (*pos == "right") return doc::FloatAlign::End;
  if (*pos == "inside") return doc::FloatAlign::Inside;
  if (*pos == "outside") return doc::FloatAlign::Outside;
  return std::nullopt;
}

std::optional<doc::FloatAlign> vertical_align(const std::optional<std::string>& pos) {
  if (!pos) return std::nullopt;
  if (*pos == "top") return doc::FloatAlign::Start;
  if (*pos == "middle" || *pos == "center") return doc::FloatAlign::Center;
  if (*pos == "bottom") return doc::FloatAlign::End;
  return std::nullopt;
}

// The combining accent a MathML-like over mark stands for; the drawing shapes' kinds by the
// geometry types of the file.
doc::ShapeKind kind_of_geometry(std::string_view type) {
  if (type == "rectangle" || type == "mso-spt1") return doc::ShapeKind::Rectangle;
  if (type == "round-rectangle" || type == "mso-spt2") return doc::ShapeKind::RoundedRectangle;
  if (type == "ellipse" || type == "circle") return doc::ShapeKind::Ellipse;
  if (type == "isosceles-triangle" || type == "right-triangle") return doc::ShapeKind::Triangle;
  if (type == "diamond") return doc::ShapeKind::Diamond;
  if (type == "right-arrow" || type == "left-arrow" || type == "up-arrow" || type == "down-arrow" ||
      type == "left-right-arrow")
    return doc::ShapeKind::Arrow;
  // A prefix test, so star5 and star24 give the same kind.
  if (type.starts_with("star")) return doc::ShapeKind::Star;
  if (type == "heart") return doc::ShapeKind::Heart;
  // An unknown geometry still gives a shape, so its text, fill and place are not lost with its
  // outline.
  return doc::ShapeKind::Rectangle;
}

// An as-char frame returns before the style is looked at: it keeps the default Float, with no
// offsets, distances or flips.
doc::Float placement(const ContentReader::Frame& frame, const GraphicLook& look) {
  doc::Float out;
  if (frame.anchor == "as-char") return out;
  out.wrap = look.wrap.value_or(doc::Wrap::TopAndBottom);
  out.hRel = horizontal_relation(look.hrel, frame.anchor);
  out.vRel = vertical_relation(look.vrel, frame.anchor);
  out.hAlign = horizontal_align(look.hpos);
  out.vAlign = vertical_align(look.vpos);
  out.x = frame.x.value_or(0);
  out.y = frame.y.value_or(0);
  // The margins run left, top, right, bottom. The model has one distance for both sides, so the
  // larger is taken: 4 at the left and 9 at the right give 9.
  if (look.margins) {
    const doc::Sides& m = *look.margins;
    out.dist = std::max(m[0], m[2]);
    out.distTop = m[1];
    out.distBottom = m[3];
  }
  out.flipH = look.flip_h;
  out.flipV = look.flip_v;
  return out;
}

}  // namespace

// Merges a style's chain into one look and keeps it by name, so many frames of one style walk the
// chain once. The map's nodes do not move, so a returned reference outlives later additions.
const GraphicLook& ContentReader::graphic_look(std::string_view name) {
  if (const auto it = graphic_looks_.find(name); it != graphic_looks_.end()) return it->second;
  GraphicLook look;
  const std::vector<const Style*> chain = ctx_.styles.chain(Family::graphic, name);
  // Laid on from the chain's last style to its first, each stated value replacing what is there,
  // so the first style has the last word.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GraphicLook& own = (*it)->look().graphic;
    if (own.wrap) look.wrap = own.wrap;
    if (own.hpos) look.hpos = own.hpos;
    if (own.hrel) look.hrel = own.hrel;
    if (own.vpos) look.vpos = own.vpos;
    if (own.vrel) look.vrel = own.vrel;
    if (own.margins) look.margins = own.margins;
    if (own.fill) look.fill = own.fill;
    // A style that states a colour also clears an inherited no_fill, and one that states neither
    // leaves both as they were. An inherited colour may remain beside no_fill, which is why
    // end_frame tests no_fill first. The stroke works alike.
    if (own.fill || own.no_fill) look.no_fill = own.no_fill;
    if (own.stroke) look.stroke = own.stroke;
    if (own.stroke || own.no_stroke) look.no_stroke = own.no_stroke;
    if (own.stroke_width) look.stroke_width = own.stroke_width;
    // Flips only add up: a plain bool cannot say that a style turns off the flip it inherits.
    look.flip_h = own.flip_h || look.flip_h;
    look.flip_v = own.flip_v || look.flip_v;
  }
  return graphic_looks_.emplace(std::string(name), std::move(look)).first->second;
}

// Opens a frame on the stack that the picture, object, text box and geometry handlers fill in
// until end_frame turns it into one inline object. A shape also gets a story at once, as its text
// comes directly inside it.
void ContentReader::start_frame(const Event& event) {
  const Attributes& a = event.attributes();
  Frame frame;
  frame.anchor = std::string(a.get("text:anchor-type").value_or(event.element == Element::frame ? "paragraph" : "paragraph"));
  frame.style = std::string(a.get("draw:style-name").value_or(""));
  frame.x = length(a.get("svg:x"));
  frame.y = length(a.get("svg:y"));
  frame.width = length(a.get("svg:width"));
  frame.height = length(a.get("svg:height"));
  switch (event.element) {
    case Element::rect:
      frame.shape = length(a.get("draw:corner-radius")).value_or(0) > 0 ? doc::ShapeKind::RoundedRectangle
                                                                         : doc::ShapeKind::Rectangle;
      break;
    case Element::ellipse: frame.shape = doc::ShapeKind::Ellipse; break;
    // Only a starting kind: shape_geometry replaces it if the geometry inside names a type.
    case Element::custom_shape: frame.shape = doc::ShapeKind::Rectangle; break;
    // A line is given by its two ends, not by a corner and a size. From (100, 50) to (20, 90) it
    // gets x 20, y 50, width 80 and height 40.
    case Element::line: {
      frame.shape = doc::ShapeKind::Line;
      const float x1 = length(a.get("svg:x1")).value_or(0);
      const float y1 = length(a.get("svg:y1")).value_or(0);
      const float x2 = length(a.get("svg:x2")).value_or(0);
      const float y2 = length(a.get("svg:y2")).value_or(0);
      frame.x = std::min(x1, x2);
      frame.y = std::min(y1, y2);
      frame.width = std::abs(x2 - x1);
      frame.height = std::abs(y2 - y1);
      break;
    }
    default: break;
  }
  // Must be taken before the shape's story is pushed: after that, story() is the shape's own and
  // no longer the one the frame stands in.
  frame.in_paragraph = !stories_.empty() && story().paragraph.has_value();
  frames_.push_back(std::move(frame));
  // A shape's text is a text box of its own.
  if (frames_.back().shape && stories_.size() < kMaxStoryDepth) push_story(StoryKind::text_box);
}

void ContentReader::shape_geometry(const Attributes& a) {
  if (frames_.empty() || !frames_.back().shape) return;
  if (auto type = a.get("draw:type")) frames_.back().shape = kind_of_geometry(*type);
}

// Runs for each picture of the frame until one loads; a failure only sets unread_picture, so the
// next can still fill the frame.
void ContentReader::frame_image(const Attributes& a) {
  if (frames_.empty()) return;
  Frame& frame = frames_.back();
  if (frame.content) return;  // an earlier picture, or the object, gave it
  auto href = a.get("xlink:href");
  if (!href) {
    frame.unread_picture = true;  // a picture written into the file as text
    return;
  }
  std::string_view path = *href;
  while (path.starts_with("./")) path.remove_prefix(2);
  std::optional<std::vector<std::uint8_t>> bytes = ctx_.pictures ? ctx_.pictures(path) : std::nullopt;
  if (!bytes) {
    frame.unread_picture = true;
    return;
  }
  // A frame that states its width is shown at it, however wide; a picture sized by its pixels
  // alone is kept to the text's width.
  const float max_width = frame.width ? formats::model::kPictureMaxSide : formats::model::kPictureMaxWidth;
  // A zero or negative side is passed on as not stated, so the loader is not asked for an empty
  // picture.
  const std::optional<float> width = frame.width && *frame.width > 0 ? frame.width : std::nullopt;
  const std::optional<float> height = frame.height && *frame.height > 0 ? frame.height : std::nullopt;
  // The bytes themselves tell a metafile from other pictures, whatever the path's extension. They
  // are moved into the loader, so only `picture` may be used from here on.
  std::optional<formats::model::ModelImage> picture =
      metafile::is_metafile(*bytes) ? formats::model::load_metafile_picture(std::move(*bytes), width, height, "", max_width)
                                    : formats::model::load_picture(std::move(*bytes), width, height, "", max_width);
  if (!picture) {
    // Another form of the same picture may follow (an SVG's stand-in); else it is not read.
    frame.unread_picture = true;
    return;
  }
  doc::InlineObject::Image image;
  image.media = ctx_.doc.add_media(picture->data, picture->format);
  image.w = side(picture->width, 72);
  image.h = side(picture->height, 72);
  frame.content = doc::InlineObject(std::move(image));
  frame.unread_picture = false;
}

// Tries an embedded object as an equation. On success the content is set, and frame_image then
// passes over the replacement picture; on failure the frame is untouched and that picture can
// serve.
void ContentReader::frame_object(const Attributes& a) {
  if (frames_.empty() || frames_.back().content || !ctx_.entries) return;
  auto href = a.get("xlink:href");
  if (!href) return;
  std::string_view folder = *href;
  while (folder.starts_with("./")) folder.remove_prefix(2);
  while (folder.ends_with('/')) folder.remove_suffix(1);
  // An empty folder would lead to "/content.xml", which is no object's part. Two dots are refused
  // anywhere in the path, so it cannot climb out of its folder.
  if (folder.empty() || folder.find("..") != std::string_view::npos) return;
  const std::optional<std::vector<std::uint8_t>> part = ctx_.entries(std::string(folder) + "/content.xml");
  if (!part) return;
  std::optional<doc::Math> math = read_mathml(*part);
  if (!math) return;  // a chart or another object: its picture follows
  doc::InlineObject::Equation equation;
  // The linear form is made first, since the next line moves the nodes away.
  equation.linear = doc::MNode::to_linear(math->nodes);
  equation.math = std::move(*math);
  frames_.back().content = doc::InlineObject(std::move(equation));
}

// A shape already has its story from start_frame, so a box inside one opens no second.
void ContentReader::start_text_box(const Attributes& a) {
  if (frames_.empty() || frames_.back().shape || stories_.size() >= kMaxStoryDepth) return;
  // Serves in end_frame only when the frame states no height of its own.
  frames_.back().min_height = length(a.get("fo:min-height"));
  push_story(StoryKind::text_box);
}

// Turns the box's story into a part. The size test keeps the bottom story from being popped. If no
// part can be added, frame.story stays none and end_frame falls back to the frame's picture, if it
// has one.
void ContentReader::end_text_box() {
  if (frames_.empty() || frames_.back().shape || stories_.size() < 2 || story().kind != StoryKind::text_box) return;
  doc::Blocks blocks = pop_story();
  frames_.back().story = ctx_.add_part(doc::PartKind::TextBox, std::move(blocks));
}

void ContentReader::end_frame() {
  if (frames_.empty()) return;
  // Moved off the stack first, so the work below no longer depends on frames_.
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  if (frame.shape && stories_.size() > 1 && story().kind == StoryKind::text_box) {
    doc::Blocks blocks = pop_story();
    // A table counts as text even when its cells are empty; paragraphs count only when they hold
    // something. A shape with nothing but empty paragraphs is drawn without a story and uses up no
    // part.
    const bool text = std::ranges::any_of(blocks, [](const doc::BlockPtr& b) {
      return b && (!b->is_para() || !b->para()->text.empty());
    });
    if (text) frame.story = ctx_.add_part(doc::PartKind::TextBox, std::move(blocks));
  }
  const GraphicLook& look = graphic_look(frame.style);
  const doc::Float place = placement(frame, look);
  std::optional<doc::InlineObject> object;
  // A shape or a text box comes before a picture: the frame gives one object, so content read
  // beside them is not placed.
  if (frame.shape || frame.story) {
    doc::InlineObject::Shape shape;
    shape.kind = frame.shape.value_or(doc::ShapeKind::TextBox);
    shape.w = side(frame.width, 72);
    // The stated height, else the least height, else 36 points: a box with only a least height of
    // 50 starts at 50.
    shape.h = side(frame.height ? frame.height : frame.min_height, 36);
    // A text box of a least height grows with its text (once the styles give its lines).
    if (!frame.height && frame.story && !frame.shape) ctx_.growing_boxes.emplace(*frame.story, shape.h);
    // no_fill beats any colour. Without either, a shape gets a default blue, while a text box
    // stays unfilled.
    if (!look.no_fill) shape.fill = look.fill ? look.fill : (frame.shape ? std::optional(doc::Rgb{0x72, 0x9f, 0xcf}) : std::nullopt);
    // A text box is outlined only when its style gives a stroke colour; a shape is outlined unless
    // no_stroke says otherwise, with the default colour and width where none is stated.
    if (!look.no_stroke && (look.stroke || frame.shape)) {
      shape.stroke = look.stroke.value_or(doc::Rgb{0x34, 0x65, 0xa4});
      shape.stroke_width = look.stroke_width.value_or(0.75f);
    }
    shape.float_ = place;
    shape.story = frame.story;
    object = doc::InlineObject(std::move(shape));
  } else if (frame.content) {
    // Only an image takes the description and the place; an equation goes on as it was read.
    if (auto* image = frame.content->get_if<doc::InlineObject::Image>()) {
      image->alt = std::string(base::trim_ascii_space(frame.alt, base::kXmlSpace));
      image->float_ = place;
    }
    object = std::move(frame.content);
  } else {
    if (frame.unread_picture) ctx_.note_not_kept(doc::NotKept::UnreadPictures);
    return;
  }
  if (stories_.empty()) return;
  // A frame opened outside a paragraph may still find one open in its story now; failing that, the
  // object is put in the story's waiting list. Plain properties are passed so that the surrounding
  // text's formatting does not apply to it.
  if (frame.in_paragraph || story().paragraph) {
    push_object(std::move(*object), doc::CharProps{});
  } else {
    story().waiting.push_back(std::move(*object));
  }
}

namespace {

// The height a story takes at `width`: each paragraph's spacing and lines, the objects in the
// line laid side by side while they fit, the text as lines of about half its size a character.
float story_height(const doc::Document& d, const doc::Blocks& blocks, float width) {
  float total = 0;
  for (const doc::BlockPtr& block : blocks) {
    if (!block) continue;
    const doc::Paragraph* p = block->para();
    if (!p) {
      // A row is as tall as its tallest cell, each cell measured at the full width given, not at
      // its column's.
      for (const doc::Row& row : block->table()->rows) {
        float tallest = 0;
        for (const doc::Cell& cell : row.cells) tallest = std::max(tallest, story_height(d, cell.blocks, width));
        total += tallest;
      }
      continue;
    }
    const doc::EffectiveParaFormat format = d.styles.resolve_para(p->props);
    // Starting from the paragraph mark gives an empty paragraph a height too. The largest run then
    // sets the size for the whole paragraph.
    float size = d.styles.resolve_char(format.style, nullptr, p->mark).size;
    for (const doc::Run& run : p->runs) size = std::max(size, d.styles.resolve_char(format.style, nullptr, run.props).size);
    // At 12 points a line is 14.04; a multiple of 1.5 makes it 21.06. The multiple is held between
    // 0.5 and 5, an exact spacing replaces the line's height, and a least one can only raise it.
    float line = size * 1.17f;
    if (format.lineSpacing.rule == doc::LineSpacingRule::Multiple) line *= std::clamp(format.lineSpacing.value, 0.5f, 5.0f);
    if (format.lineSpacing.rule == doc::LineSpacingRule::Exactly) line = format.lineSpacing.value;
    if (format.lineSpacing.rule == doc::LineSpacingRule::AtLeast) line = std::max(line, format.lineSpacing.value);
    // `height` sums the lines already closed; `x` and `tallest` describe the open one, which is
    // added only at the end.
    float height = 0;
    float x = 0;
    float tallest = 0;
    for (const doc::InlineObject& object : p->objects) {
      const doc::Float* place = object.placement();
      const auto size_of = object.size();
      // Floating objects and those without a size take no room in the lines.
      if (!size_of || (place && place->wrap != doc::Wrap::Inline)) continue;
      // The test on x keeps an object wider than the story from closing an empty line. At width
      // 100, objects of 60 by 20 and 50 by 30 take two lines: height 20 is closed, and the open
      // line has x 50 and tallest 30.
      if (x > 0 && x + size_of->first > width) {
        height += tallest;
        x = 0;
        tallest = 0;
      }
      x += size_of->first;
      tallest = std::max(tallest, size_of->second);
    }
    // The objects' placeholder characters are taken out, as their widths are already counted in x.
    const float text = static_cast<float>(base::utf8::scalar_count(doc::strip_object_chars(p->text))) * size * 0.5f;
    // With neither text nor objects in the line this still runs, so an empty paragraph takes one
    // line.
    if (text > 0 || tallest == 0) {
      // Text starts in what the objects leave of their line. At width 200 without objects, 100
      // characters of 12 points are 600 long: 200 fill the first line and 400 make two more, 42.12
      // in all.
      const float room = std::max(1.0f, width - x);
      if (text <= room) {
        tallest = std::max(tallest, line);
      } else {
        height += std::max(tallest, line);
        tallest = 0;
        height += std::ceil((text - room) / std::max(1.0f, width)) * line;
      }
    }
    total += format.spaceBefore + height + tallest + format.spaceAfter;
  }
  return total;
}

}  // namespace

// Works in two steps: first finds the shape of each growing box, making its blocks writable, then
// sets the heights through the pointers kept. Nothing in between may replace those blocks or their
// objects.
void grow_text_boxes(doc::Document& document, const std::map<std::uint32_t, float>& growing) {
  if (growing.empty()) return;
  const auto grows = [&](const doc::InlineObject& object) {
    const auto* shape = object.get_if<doc::InlineObject::Shape>();
    return shape && shape->story && growing.contains(*shape->story);
  };
  // Looks without changing anything, so that blocks holding no growing box are not made writable
  // and can stay shared.
  const auto holds_growing = [&](const doc::Block& block) {
    bool found = false;
    doc::visit_paragraphs(block, 0, [&](const doc::Paragraph& p) { found = found || std::ranges::any_of(p.objects, grows); });
    return found;
  };
  // The shapes that show them, made their stories' own (only the blocks that hold one).
  std::map<std::uint32_t, doc::InlineObject::Shape*> shapes;
  // Takes itself as `self` to go down through nested tables' cells, since a lambda cannot name
  // itself.
  const auto find = [&](auto& self, doc::Blocks& blocks) -> void {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (!blocks[i] || !holds_growing(*blocks[i])) continue;
      doc::Block& block = blocks.make_mut(i);
      if (doc::Paragraph* p = block.para()) {
        for (doc::InlineObject& object : p->objects)
          if (grows(object)) shapes.emplace(*object.get_if<doc::InlineObject::Shape>()->story, object.get_if<doc::InlineObject::Shape>());
        p->touch();
        continue;
      }
      for (doc::Row& row : block.table()->rows)
        for (doc::Cell& cell : row.cells.mut()) self(self, cell.blocks);
    }
  };
  // The body first, then the parts, as a box may stand in a note, a header or another box.
  find(find, document.body);
  document.parts.change_where(
      [&](std::uint32_t, const doc::Part& part) {
        return std::ranges::any_of(part.blocks, [&](const doc::BlockPtr& b) { return b && holds_growing(*b); });
      },
      [&](std::uint32_t, doc::Part& part) { find(find, part.blocks); });
  // A box's part comes after the parts of the boxes inside it: theirs are grown first.
  for (const auto& [part, least] : growing) {
    // The map runs by rising part number, which is what puts inner boxes first: an outer box then
    // measures an inline inner one at its new height.
    const auto shape = shapes.find(part);
    const auto story = document.parts.find(part);
    // A part may have no shape in the document, for one if its frame was never placed; there is
    // then nothing to grow.
    if (shape == shapes.end() || story == document.parts.end()) continue;
    // The text box's own margins: 7.2 points at the sides, 3.6 above and below.
    doc::InlineObject::Shape& box = *shape->second;
    // The sides take 14.4 together and top and bottom 7.2: a box 100 wide measures its text at
    // 85.6. The floor of 12 keeps a very narrow box from being measured at a zero or negative
    // width.
    const float text = story_height(document, story->second.blocks, std::max(12.0f, box.w - 14.4f)) + 7.2f;
    // Text only raises the least height: with a least of 36, a total of 49.32 gives 49.32 and one
    // of 21.24 gives 36.
    box.h = std::clamp(std::max(least, text), 1.0f, kMaxSide);
  }
}

}  // namespace odt::read
