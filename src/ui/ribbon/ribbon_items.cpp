/*
 * Draws the ribbon's groups from their item tables, deciding each frame what a control shows,
 * whether it is selected and which menu it opens. `frame_values` gathers the state a tab needs,
 * `group_content` wraps a group's items as a drawing function, and that function runs
 * `draw_items`, which lays the items out and passes them to `draw_item`. There the item's kind
 * picks the widget and its rule adjusts the selection, label, command or parameters; a body goes
 * on to `body_width`, which chooses by name. Menus live in one shared map that is looked up again
 * whenever a drop-down or split button is drawn, so a menu installed late still appears.
 */
#include "ui/ribbon/ribbon_items.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "base/json_parse.h"
#include "commands/command_kit.h"
#include "commands/command_kit_headers.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/copy_out.h"
#include "ui/ribbon/equation_gallery.h"
#include "ui/ribbon/galleries.h"
#include "ui/ribbon/ribbon_fields.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

// The size of the small controls' labels.
constexpr float kTextSize = 11.5F;

// The map is a local static, so it exists from the first call on, even if that call comes during
// static initialisation. The transparent comparison lets `menu` search by `string_view` without
// building a string. There is no lock.
std::map<std::string, MenuBody, std::less<>>& installed_menus() {
  static std::map<std::string, MenuBody, std::less<>> menus;
  return menus;
}

// Stands in for a menu that is not installed, so the drop-down and split buttons can be handed a
// callable body in every case.
Point empty_menu(toolkit::Context&, App&, Point) { return Point{0, 0}; }

// The selected state an item's rule gives this frame.
bool selected_by(const Item& item, const App& app, const FrameValues& values) {
  using engine::session::DrawMode;
  const DrawMode ink = values.view.draw.mode;
  switch (item.rule) {
    case ItemRule::FormatPainter: return app.session.format_painter.has_value();
    case ItemRule::InkSelect: return ink == DrawMode::Select;
    case ItemRule::InkEraser: return ink == DrawMode::Eraser;
    case ItemRule::InkPen: return ink == DrawMode::Pen;
    case ItemRule::InkPencil: return ink == DrawMode::Pencil;
    case ItemRule::InkHighlighter: return ink == DrawMode::Highlighter;
    case ItemRule::HideInk: return values.view.hideInk;
    case ItemRule::FitOnePage: return values.view.fit == "onePage";
    case ItemRule::MultiPage: return values.view.multiPage;
    case ItemRule::FitPageWidth: return values.view.fit == "pageWidth";
    case ItemRule::TableGridlines: return values.view.tableGridlines;
    case ItemRule::TablePenDraw: return app.canvas.table_tool == table_pen::TableTool::Pen;
    case ItemRule::TablePenErase: return app.canvas.table_tool == table_pen::TableTool::Eraser;
    case ItemRule::Ruler: return values.view.ruler;
    case ItemRule::Gridlines: return values.view.gridlines;
    case ItemRule::NavPane: return values.view.navPane;
    // This and the two header and footer rules below ask the live session, not the frame's copy,
    // so a command run earlier in the same frame already shows here.
    case ItemRule::DifferentFirstPage: return commands::page_layout::section_at_caret(app.session).titlePage;
    case ItemRule::DifferentOddEven: return app.session.doc.settings.evenOddHeaders;
    // When the focus is in neither a header nor a footer, `footer` is empty and the question is
    // asked as for a header.
    case ItemRule::LinkToPrevious: {
      const std::optional<bool> footer =
          commands::header_footer::footer_story(app.session, app.session.selection.focus.story);
      return commands::header_footer::linked_to_previous(app.session, footer.value_or(false));
    }
    // The remaining rules change a label, a command, parameters or a hover text and have no
    // selected state.
    default: return false;
  }
}

// The label an item shows this frame (English, before translation where it has no value).
std::string label_of(const Item& item, const App& app, const FrameValues& values) {
  switch (item.rule) {
    case ItemRule::CitationStyle:
      // The label is translated before the style's name is filled in, because the text with its
      // placeholder is what the translation is looked up by. Callers must not translate the result
      // again, which is why `labelled_width` and the drop-down case test for this rule.
      return i18n::fill(i18n::tr(item.label), {{"style", app.session.citation_style}});
    case ItemRule::Markup: return values.view.showMarkup ? "All Markup" : "No Markup";
    case ItemRule::TrackChanges:
      // The text with the check mark is a translation key of its own, separate from the plain
      // label.
      return app.session.doc.settings.trackChanges ? i18n::key("Track\nChanges \u2713") : std::string(item.label);
    default: return std::string(item.label);
  }
}

// The pen kind of the Draw tab: the ink tool when it is a pen, else the pen.
std::pair<std::string_view, const engine::session::PenStyle*> pen_kind(const FrameValues& values) {
  using engine::session::DrawMode;
  const engine::session::DrawSettings& draw = values.view.draw;
  if (draw.mode == DrawMode::Pencil) return {"draw.pencil", &draw.pencil};
  if (draw.mode == DrawMode::Highlighter) return {"draw.highlighter", &draw.highlighter};
  // Select and eraser modes end up here too, so the split button shows the pen while no pen tool
  // is active. The returned pointer refers into `values` and is good for as long as that is.
  return {"draw.pen", &draw.pen};
}

float body_width(toolkit::Context& ctx, App& app, Point at, std::string_view name, const FrameValues& values);

// Draws one item at `at`; the size it took.
// The width a small button or drop-down of a column takes with its label.
float labelled_width(toolkit::Context& ctx, const App& app, const Item& item, const FrameValues& values) {
  const std::string label = label_of(item, app, values);
  // Without a label nothing is saved by hiding it, and 0 loses against the drawn width in
  // `draw_items`.
  if (label.empty()) return 0;
  const bool translate = item.rule != ItemRule::CitationStyle;
  const float text = ctx.painter().text_width(translate ? std::string_view(i18n::tr(label)) : std::string_view(label),
                                              kTextSize, toolkit::FontFamily::Proportional);
  // The additions stand for everything in the control besides its text: a label 50 wide gives 80
  // for a button and 90 for a drop-down. They have to follow the widgets' real layout, or
  // `unlabelled` drifts from the space the labels need.
  if (item.kind == ItemKind::SmallButton) return text + 30;
  if (item.kind == ItemKind::SmallDropdown) return text + 40;
  return 0;
}

// Both draws the control and handles its input; the returned point is a size, not a position. With
// `bare` the visible label is dropped while the hover label stays, so the control can still be
// identified.
Point draw_item(toolkit::Context& ctx, App& app, Point at, const Item& item, const FrameValues& values,
                bool bare = false) {
  const std::string label = bare ? std::string() : label_of(item, app, values);
  // No value means icon only. The view points into `label`, which must therefore stay alive until
  // the widget call returns.
  const std::optional<std::string_view> shown =
      label.empty() ? std::nullopt : std::optional<std::string_view>(label);
  const std::string hover = item.hover_label();
  const bool selected = selected_by(item, app, values);
  switch (item.kind) {
    case ItemKind::LargeButton: {
      // The value is the state to switch to: with the comments pane open the button sends false.
      base::Json params = item.rule == ItemRule::ShowComments ? base::Json{{"value", !values.view.commentsPane}}
                                                                : item.parameters();
      const widgets::Response r =
          large_button(ctx, app, at, item.icon, label, item.command, std::move(params), selected, item.hover);
      return Point{r.rect.width(), r.rect.height()};
    }
    case ItemKind::SmallButton: {
      // Copy and Cut hand the text they stored to the system clipboard in the same frame.
      const bool enabled = item.rule == ItemRule::ToClipboard && command_enabled(app, item.command);
      const widgets::Response r =
          small_button(ctx, app, at, item.icon, shown, hover, item.command, item.parameters(), selected);
      // An empty stored text leaves the system clipboard as it was.
      if (r.clicked && enabled && !app.session.clipboard_text.empty()) ctx.copy_content(copy_out::copied_content(app.session));
      return Point{r.rect.width(), r.rect.height()};
    }
    case ItemKind::LargeDropdown:
    case ItemKind::SmallDropdown: {
      const std::string shortcut = item.rule == ItemRule::WithShortcut ? app.shortcut_text(item.command) : "";
      // The citation style's label holds the style's name, filled in after translation.
      const widgets::Response r =
          dropdown_button(ctx, app, at, item.icon, shown, hover, item.kind == ItemKind::LargeDropdown,
                          menu(item.menu_id()), item.rule != ItemRule::CitationStyle, shortcut);
      return Point{r.rect.width(), r.rect.height()};
    }
    case ItemKind::Split: {
      std::string_view command = item.command;
      base::Json params = item.parameters();
      std::optional<toolkit::Color> bar;
      // The command and the bar follow the current ink tool, while the parameters stay those of
      // the item. With the pencil active the main part runs "draw.pencil" and the bar has the
      // pencil's colour, drawn opaque.
      if (item.rule == ItemRule::PenKind) {
        const auto [kind, style] = pen_kind(values);
        command = kind;
        bar = toolkit::Color{style->color.r, style->color.g, style->color.b, 255};
      } else if (item.rule == ItemRule::ShadingColour) {
        params = base::Json{{"color", app.canvas.shading_color}};
      }
      const auto [main, arrow] = split_colour_button(ctx, app, at, item.icon, hover, command, std::move(params),
                                                     selected, bar, menu(item.menu_id()));
      // Measured from edge to edge, so a gap between the two parts counts: a main part from 100 to
      // 124 and an arrow from 125 to 137 give 37.
      return Point{arrow.rect.right - main.rect.left, main.rect.height()};
    }
    case ItemKind::Check: {
      float width = 0;
      // The box has a value to return just in the frame it is toggled. What it shows comes from
      // `selected_by`, not from the click, so if the command changes nothing the box returns to
      // its old state in the next frame.
      if (const std::optional<bool> now = check_box(ctx, Point{at.x, at.y + 2}, item.label, selected, &width)) {
        (void)app.run_command(item.command, base::Json{{"value", *now}});
      }
      return Point{width, 22};
    }
    case ItemKind::Body: {
      // The record navigation is one row of a column; the other bodies fill the band.
      const float height = item.command == "recordNavigation" ? 22.0F : 66.0F;
      return Point{body_width(ctx, app, at, item.command, values), height};
    }
  }
  // Every kind returns from the switch; this covers a value outside the enumeration.
  return Point{0, 0};
}

// The first selected object, if any.
std::optional<doc::InlineObject> selected_object(const App& app) {
  std::vector<commands::objects::SelectedObject> objects = commands::objects::selected_objects(app.session, 1);
  if (objects.empty()) return std::nullopt;
  return std::move(objects.front().object);
}

// Without a selected picture the size and crop rows are still drawn, with zeros and a default
// crop, and the alternative text row is left out.
float picture_size_body(toolkit::Context& ctx, App& app, Point origin) {
  float width = 0, height = 0;
  Crop crop;
  std::optional<doc::InlineObject> object = selected_object(app);
  // Points into `object`, the local copy of the selected object, so it must not outlive this
  // function.
  const doc::InlineObject::Image* image = object ? object->get_if<doc::InlineObject::Image>() : nullptr;
  if (image != nullptr) {
    width = image->w;
    height = image->h;
    crop = Crop{image->crop[0], image->crop[1], image->crop[2], image->crop[3]};
  }
  const float size_row = picture_size_fields(ctx, app, origin, width, height);
  const float crop_row = picture_crop_fields(ctx, app, Point{origin.x, origin.y + 18 + 2}, crop);
  float alt_row = 0;
  if (image != nullptr) {
    if (const std::optional<std::string> picture = app.selected_picture()) {
      // The third row starts 40 below the origin, as rows are 18 high with 2 between them.
      alt_row = picture_alt_text_field(ctx, app, Point{origin.x, origin.y + 2 * (18 + 2)}, *picture, image->alt);
    }
  }
  return std::max({size_row, crop_row, alt_row});
}

float shape_size_body(toolkit::Context& ctx, App& app, Point origin) {
  float width = 0, height = 0;
  if (const std::optional<doc::InlineObject> object = selected_object(app)) {
    std::visit(
        [&](const auto& o) {
          // Checked at compile time for each type the object can hold. A type needs both a width
          // and a `float_` member to count as a shape here; for the others the fields show 0.
          if constexpr (requires { o.w; o.float_; }) {
            width = o.w;
            height = o.h;
          }
        },
        object->value);
  }
  const float size_row = shape_size_fields(ctx, app, origin, width, height);
  const float rotation_row = shape_rotation_row(ctx, app, Point{origin.x, origin.y + 18 + 2});
  return std::max(size_row, rotation_row);
}

// Draws the named body and returns its width. An unknown name draws nothing and takes no width, so
// a new body needs a branch here as well as an item.
float body_width(toolkit::Context& ctx, App& app, Point at, std::string_view name, const FrameValues& values) {
  // An empty value for the style gallery, which takes a reference and cannot be given the null
  // `format_state`.
  static const base::Json kNoState;
  if (name == "font") return font_group(ctx, app, at, values.format_state);
  if (name == "paragraph") {
    const float upper = paragraph_list_row(ctx, app, at);
    const float lower = paragraph_align_row(ctx, app, Point{at.x, at.y + 22 + 3}, values.paragraph.shown_alignment,
                                            values.paragraph.right_to_left);
    return std::max(upper, lower);
  }
  if (name == "styles") {
    return previews::style_gallery(app, ctx, toolkit::Rect{at.x, at.y, at.x + values.styles_width, at.y + 66},
                                   values.format_state != nullptr ? *values.format_state : kNoState);
  }
  if (name == "styleSets") {
    previews::style_set_gallery(app, ctx, toolkit::Rect{at.x, at.y, at.x + 392, at.y + 66});
    // The gallery fills the fixed rectangle above, so the width is that rectangle's, not a
    // measured one.
    return 392;
  }
  if (name == "layoutParagraph") return layout_paragraph_body(ctx, app, at, values.paragraph);
  if (name == "recordNavigation") return record_navigation(ctx, app, at);
  if (name == "tableLook") return table_style_options_body(ctx, app, at, values.look);
  if (name == "tableStyles") return table_style_gallery(ctx, app, at);
  if (name == "cellSize") {
    cell_size_fields(ctx, app, at);
    return 48 + 1 + 72;
  }
  if (name == "cellAlign") return cell_alignment_body(ctx, app, at);
  if (name == "insertEquation") return insert_equation_button(ctx, app, at).x;
  if (name == "pictureSize") return picture_size_body(ctx, app, at);
  if (name == "shapeSize") return shape_size_body(ctx, app, at);
  return 0;
}

// A two-line label with its break as a blank.
std::string on_one_line(std::string_view label) {
  std::string text(label);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

std::string Item::hover_label() const { return !hover.empty() ? std::string(hover) : on_one_line(label); }

// The condition reads as (hover tip or no label), then the choice. It uses the fixed label and not
// `label_of`, so the letters stay the same while a label such as Track Changes gains its check
// mark.
std::string Item::tip_label() const {
  return tip == KeyTip::Hover || label.empty() ? hover_label() : on_one_line(label);
}

// The label is returned as written, line break included: a drop-down labelled "Page\nBreak" with
// neither menu nor hover text needs its menu installed under exactly that text.
std::string_view Item::menu_id() const {
  if (!menu.empty()) return menu;
  return !hover.empty() ? hover : label;
}

base::Json Item::parameters() const {
  if (params.empty()) return base::Json::object();
  // Text that does not parse gives the same empty object as no text, so a slip in an item table
  // shows as a command run without its parameters, not as an error.
  base::Result<base::Json> parsed = base::parse_json(params);
  return parsed ? std::move(*parsed) : base::Json::object();
}

void install_menu(std::string_view id, MenuBody body) {
  installed_menus().insert_or_assign(std::string(id), std::move(body));
}

MenuBody menu(std::string_view id) {
  const auto& menus = installed_menus();
  const auto it = menus.find(id);
  // Returns a copy, so installing another menu under the id does not disturb one already handed
  // out. An id installed with an empty body counts as not installed.
  return it != menus.end() && it->second ? it->second : MenuBody(empty_menu);
}

std::uint8_t shown_alignment(doc::Align align, bool right_to_left) {
  switch (align) {
    case doc::Align::Left: return right_to_left ? 2 : 0;
    case doc::Align::Right: return right_to_left ? 0 : 2;
    case doc::Align::Center: return 1;
    case doc::Align::Justify: return 3;
    default: return 4;
  }
}

ParagraphView paragraph_view(const engine::session::Session& session) {
  ParagraphView view;
  const doc::Pos& focus = session.selection.focus;
  const doc::Paragraph* paragraph = session.doc.para_at(focus.story, focus.path);
  // The default view has no lengths, and that absence is what marks a missing paragraph; its
  // alignment of 0 looks the same as a left-aligned one.
  if (paragraph == nullptr) return view;
  const doc::EffectiveParaFormat format = session.doc.styles.resolve_para(paragraph->props);
  view.right_to_left = format.bidi;
  view.shown_alignment = shown_alignment(format.align, format.bidi);
  view.lengths = ParagraphView::Lengths{format.indentLeft, format.indentRight, format.spaceBefore, format.spaceAfter};
  return view;
}

FrameValues frame_values(App& app, std::string_view tab, const base::Json* format_state) {
  FrameValues values;
  values.format_state = format_state;
  // Copied so that the items drawn in one frame agree on the view settings even if a click on one
  // of them changes the session midway.
  values.view = app.session.view;
  if (tab == "Home" || tab == "Layout") values.paragraph = paragraph_view(app.session);
  if (tab == "Table Design") {
    const doc::Pos& focus = app.session.selection.focus;
    if (doc::in_table(focus.path)) {
      // The last three steps of the path lead from the table to the paragraph in its cell, so a
      // path of 7 steps gives the table at the first 4, the innermost one. The `in_table` test has
      // to come first: the size is unsigned, and subtracting from a shorter path would wrap round.
      const doc::PathView table_path(focus.path.data(), focus.path.size() - 3);
      if (const doc::Table* table = app.session.doc.table_at(focus.story, table_path)) values.look = table->props.look;
    }
  }
  return values;
}

// Finds the first run of neighbours with the caption, so a group's items must stand together in
// the table: for groups A, A, B, A, asking for A gives the first two. An unknown caption gives an
// empty span. The span views the tab's table and owns nothing.
std::span<const Item> group_items(std::string_view tab, std::string_view caption) {
  const std::span<const Item> items = tab_items(tab);
  const auto first = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.group == caption; });
  const auto last = std::find_if(first, items.end(), [&](const Item& i) { return i.group != caption; });
  return items.subspan(static_cast<std::size_t>(first - items.begin()), static_cast<std::size_t>(last - first));
}

float draw_items(toolkit::Context& ctx, App& app, Point origin, std::span<const Item> items, const FrameValues& values) {
  float x = origin.x;
  // Kept apart from `x`, which already includes the gap of 1 after the last item. Two items 40 and
  // 50 wide end at 91, while `x` stands at 92.
  float right = origin.x;
  std::size_t i = 0;
  while (i < items.size()) {
    if (items[i].column == 0) {
      const Point size = draw_item(ctx, app, Point{x, origin.y}, items[i], values);
      right = std::max(right, x + size.x);
      x += size.x + 1;
      ++i;
      continue;
    }
    // A column: its controls stack with no gap; the widest sets where the next item starts.
    const std::uint8_t column = items[i].column;
    // Two columns side by side need different numbers, or they would be drawn as one tall column.
    float y = origin.y;
    float widest = 0;
    float labelled = 0;
    for (; i < items.size() && items[i].column == column; ++i) {
      const Item& item = items[i];
      // Check boxes and bodies in a column keep their full look in a compact row.
      const bool bare = values.compact && (item.kind == ItemKind::SmallButton || item.kind == ItemKind::SmallDropdown);
      const Point size = draw_item(ctx, app, Point{x, y}, item, values, bare);
      widest = std::max(widest, size.x);
      // Taking the larger of the two widths keeps the saving from going below zero.
      labelled = std::max(labelled, bare ? std::max(size.x, labelled_width(ctx, app, item, values)) : size.x);
      y += size.y;
    }
    // What counts is the column's width, not the sum over its controls: two bare buttons 24 wide
    // that need 70 and 90 with labels add 66. The value is added to and not reset here, so the
    // caller has to clear it before each group it wants measured.
    values.unlabelled += labelled - widest;
    right = std::max(right, x + widest);
    x += widest + 1;
  }
  return right - origin.x;
}

GroupContent group_content(std::string_view tab, std::string_view caption, const FrameValues& values) {
  const std::span<const Item> items = group_items(tab, caption);
  if (items.empty()) return {};
  // The items are captured as a span and `values` by reference, so a change to `compact` or
  // `styles_width` made after this call still takes effect when the group is drawn.
  return [items, &values](toolkit::Context& ctx, App& app, Point origin) {
    return draw_items(ctx, app, origin, items, values);
  };
}

}  // namespace ui::ribbon
