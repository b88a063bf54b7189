// The Picture Format and Shape Format tabs' menus: picture corrections, colour, transparency,
// styles and border; shape fill, outline with its weights, and the shadow, glow and soft-edge
// effects.
#include <string>
#include <utility>

#include "commands/objects/objects.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// The meaning of the two numbers depends on the table: kCorrections holds brightness in first and
// contrast in second, while kSaturations holds the saturation in first and leaves second at 0,
// where nothing reads it.
struct Adjustment {
  std::string_view label;
  double first = 0;
  double second = 0;
};

// Each row moves one value and leaves the other at 0, and both are sent: "Darker" gives
// {"brightness": -20, "contrast": 0}.
constexpr Adjustment kCorrections[] = {{"Brighter +20%", 20, 0},
                                       {"Darker \u221220%", -20, 0},
                                       {"More Contrast +20%", 0, 20},
                                       {"Less Contrast \u221220%", 0, -20}};
constexpr Adjustment kSaturations[] = {
    {"Full Saturation 100%", 100, 0}, {"Muted 50%", 50, 0}, {"Gray 0%", 0, 0}, {"Vivid 200%", 200, 0}};
constexpr double kTransparencies[] = {0, 15, 30, 50, 65, 80, 95};
constexpr std::pair<std::string_view, std::string_view> kPictureStyles[] = {{"Simple Frame", "simpleFrame"},
                                                                            {"Thick Frame", "thickFrame"},
                                                                            {"Rounded", "rounded"},
                                                                            {"Soft Edge", "softEdge"},
                                                                            {"Shadow", "shadow"}};
constexpr std::pair<std::string_view, int> kPictureBorders[] = {{"Thin", 2}, {"Medium", 4}, {"Thick", 8}};

// Widths in points, which serve both as the label and as the number sent, so the two cannot drift
// apart.
constexpr double kOutlineWeights[] = {0.25, 0.5, 0.75, 1, 1.5, 2.25, 3, 4.5, 6};
constexpr double kSoftEdges[] = {1, 2.5, 5, 10, 25, 50};
constexpr double kGlowSizes[] = {5, 8, 11, 18};
// The size used when a glow colour is picked for a shape that has no glow yet. It is also one of
// kGlowSizes, so the result matches an entry of the Glow menu.
constexpr float kDefaultGlowSize = 8;
// Here the parameter value comes first and the label second, the reverse of kPictureStyles.
// shadow_menu unpacks the pairs in this order, and as both halves have the same type, the compiler
// would not notice a swapped row.
constexpr std::pair<std::string_view, std::string_view> kShadows[] = {
    {"offsetBottomRight", "Offset: Bottom Right"}, {"offsetBottom", "Offset: Bottom"},
    {"offsetBottomLeft", "Offset: Bottom Left"},   {"offsetRight", "Offset: Right"},
    {"offsetCenter", "Offset: Center"},           {"offsetLeft", "Offset: Left"},
    {"offsetTopRight", "Offset: Top Right"},       {"offsetTop", "Offset: Top"},
    {"offsetTopLeft", "Offset: Top Left"}};

// An entry whose label is a number of points such as "0.25 pt".
Entry points_entry(double value, std::string_view command, Json params) {
  // points_label has already translated the template and filled in the number, so the finished
  // label must not be looked up again; hence translate is turned off below.
  Entry e = menus::command(points_label(value), command, std::move(params));
  e.translate = false;
  return e;
}

// Looks only at the first selected object: the result is empty when nothing is selected or when
// that object is not a shape, even if a shape follows it. The shape is returned as a copy because
// the list it was found in ends with this call.
std::optional<doc::obj::Shape> selected_shape(const App& app) {
  std::vector<commands::objects::SelectedObject> objects = commands::objects::selected_objects(app.session, 1);
  if (objects.empty()) return std::nullopt;
  const doc::obj::Shape* shape = objects.front().object.get_if<doc::InlineObject::Shape>();
  if (shape == nullptr) return std::nullopt;
  return *shape;
}

// Two upper-case digits for each channel and no leading "#": 255, 128, 0 gives "FF8000". The
// buffer needs seven bytes for this, six digits and the terminator.
std::string hex(const doc::Rgb& c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
  return buffer;
}

}  // namespace

// Empty both for a selection without a shape and for a shape without an outline; callers cannot
// tell the two apart and supply their own default.
std::optional<std::string> selected_outline_colour(const App& app) {
  const std::optional<doc::obj::Shape> shape = selected_shape(app);
  if (!shape || !shape->stroke) return std::nullopt;
  return hex(*shape->stroke);
}

// Works as selected_outline_colour does, with the glow in place of the stroke.
std::optional<float> selected_glow_size(const App& app) {
  const std::optional<doc::obj::Shape> shape = selected_shape(app);
  if (!shape || !shape->effects.glow) return std::nullopt;
  return shape->effects.glow->size;
}

// The entries above the separator send brightness and contrast together. Those below send only
// "sharpen", whose sign tells the two apart: 40 sharpens and -40 softens.
Menu picture_corrections_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const Adjustment& a : kCorrections) {
    entries.push_back(menus::command(a.label, "picture.corrections",
                                     Json{{"brightness", a.first}, {"contrast", a.second}}));
  }
  entries.push_back(menus::separator());
  entries.push_back(menus::command("Sharpen", "picture.corrections", one_member("sharpen", 40.0)));
  entries.push_back(menus::command("Soften", "picture.corrections", one_member("sharpen", -40.0)));
  return menu_of(std::move(entries));
}

// The command has two forms: the saturation entries send the mode together with a number, such as
// {"mode": "saturation", "saturation": 50}, while the recolouring entries send the mode alone.
Menu picture_color_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const Adjustment& a : kSaturations) {
    entries.push_back(menus::command(a.label, "picture.color", Json{{"mode", "saturation"}, {"saturation", a.first}}));
  }
  entries.push_back(menus::separator());
  for (const std::string_view mode : {"grayscale", "sepia", "washout"}) {
    // The last branch takes whatever is neither grayscale nor sepia, so a mode added to the list
    // needs a branch of its own or it will be labelled "Washout".
    const std::string_view label = mode == "grayscale" ? i18n::key("Grayscale")
                                   : mode == "sepia"   ? i18n::key("Sepia")
                                                       : i18n::key("Washout");
    entries.push_back(menus::command(label, "picture.color", one_member("mode", std::string(mode))));
  }
  return menu_of(std::move(entries));
}

// The number in the label is also the parameter: 15 is shown as "15%" and sent as {"percent": 15}.
Menu picture_transparency_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const double p : kTransparencies) {
    Entry e = menus::command(number_label(p, "") + "%", "picture.transparency", one_member("percent", p));
    e.translate = false;  // a number
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

Menu picture_styles_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const auto& [label, style] : kPictureStyles) {
    entries.push_back(menus::command(label, "picture.style", one_member("style", std::string(style))));
  }
  return menu_of(std::move(entries));
}

// The width is an int and reaches the command as a JSON number: "Medium" sends {"width": 4}.
Menu picture_border_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const auto& [label, width] : kPictureBorders) {
    entries.push_back(menus::command(label, "picture.border", one_member("width", width)));
  }
  return menu_of(std::move(entries));
}

// "No Color" sends a JSON null under the same "color" member that otherwise holds the picked
// colour as text. The grid's callback captures nothing and gets the App as an argument, since the
// menu is built from a const App that cannot run commands. The command's result is dropped on
// purpose.
Menu shape_fill_menu(const App& app, const Json&) {
  return menu_of({menus::command("No Color", "shape.fill", one_member("color", nullptr)),
                     menus::colour_grid(document_theme_colours(app), [](App& a, const std::string& rgb) {
                       (void)a.run_command("shape.fill", one_member("color", rgb));
                     })});
}

// Colours work as in shape_fill_menu. "Weight" opens outline_weight_menu, which is found through
// its row in object_menus(), so the two names must agree.
Menu shape_outline_menu(const App& app, const Json&) {
  return menu_of({menus::command("No Color", "shape.outline", one_member("color", nullptr)),
                     menus::colour_grid(document_theme_colours(app), [](App& a, const std::string& rgb) {
                       (void)a.run_command("shape.outline", one_member("color", rgb));
                     }),
                     menus::separator(), menus::submenu("Weight", "Weight")});
}

Menu outline_weight_menu(const App& app, const Json&) {
  // Colour and width are sent together, so the present colour is read first and passed along. With
  // an outline of FF0000, picking 2.25 sends {"color": "FF0000", "width": 2.25}; without an
  // outline the colour sent is black.
  const std::string colour = selected_outline_colour(app).value_or("000000");
  std::vector<Entry> entries;
  for (const double w : kOutlineWeights) {
    entries.push_back(points_entry(w, "shape.outline", Json{{"color", colour}, {"width", w}}));
  }
  // A minimum width of 0 lets the submenu be as narrow as its short labels allow.
  return menu_of(std::move(entries), 0);
}

// Holds only submenus, each of which must have a row of the same name in object_menus().
Menu shape_effects_menu(const App&, const Json&) {
  return menu_of({menus::submenu("Shadow", "Shadow"), menus::submenu("Glow", "Glow"),
                     menus::submenu("Soft Edges", "Soft Edges")});
}

// A null shadow stands for none; otherwise the first half of a kShadows pair is sent, such as
// {"shadow": "offsetBottom"}.
Menu shadow_menu(const App&, const Json&) {
  std::vector<Entry> entries = {menus::command("No Shadow", "shape.effects", one_member("shadow", nullptr)),
                                menus::separator()};
  for (const auto& [value, label] : kShadows) {
    entries.push_back(menus::command(label, "shape.effects", one_member("shadow", std::string(value))));
  }
  return menu_of(std::move(entries), 0);
}

// The "glow" member takes three forms: null for no glow, a plain number for a size, and, from
// glow_colors_menu, an object with colour and size. A change to shape.effects has to keep
// accepting all three.
Menu glow_menu(const App&, const Json&) {
  std::vector<Entry> entries = {menus::command("No Glow", "shape.effects", one_member("glow", nullptr)), menus::separator()};
  for (const double s : kGlowSizes) entries.push_back(points_entry(s, "shape.effects", one_member("glow", s)));
  entries.push_back(menus::separator());
  entries.push_back(menus::submenu("Glow Colors", "Glow Colors"));
  return menu_of(std::move(entries), 0);
}

Menu glow_colors_menu(const App& app, const Json&) {
  return menu_of({menus::colour_grid(document_theme_colours(app), [](App& a, const std::string& rgb) {
    // The size is read when a colour is picked, not when the menu is built, so it belongs to the
    // shape selected at that moment. A glow of 11 points keeps its size and changes colour; a
    // shape without a glow gets 8 points.
    const double size = selected_glow_size(a).value_or(kDefaultGlowSize);
    (void)a.run_command("shape.effects", one_member("glow", Json{{"color", rgb}, {"size", size}}));
  })},
                 0);
}

// Follows the pattern of the other effects: null removes the effect, and a number of points such
// as 2.5 sets it.
Menu soft_edges_menu(const App&, const Json&) {
  std::vector<Entry> entries = {menus::command("No Soft Edges", "shape.effects", one_member("softEdge", nullptr)),
                                menus::separator()};
  for (const double n : kSoftEdges) entries.push_back(points_entry(n, "shape.effects", one_member("softEdge", n)));
  return menu_of(std::move(entries), 0);
}

// This order lets one catalog text serve all sizes: "{n} pt" is looked up and 0.25 filled in
// afterwards. Filling first would ask the catalog for "0.25 pt".
std::string points_label(double value) {
  // The template is translated first, then the number filled in.
  return i18n::fill(i18n::tr("{n} pt"), {{"n", number_label(value, "")}});
}

}  // namespace ui::ribbon

namespace ui::menus {

// Submenus are listed beside the menus that open them, because "Weight", "Shadow", "Glow", "Glow
// Colors" and "Soft Edges" are found by these names too. The array is static so that the returned
// span stays valid.
std::span<const MenuDef> object_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Brightness, contrast and sharpness", ribbon::picture_corrections_menu},
      {"Saturation and recolor", ribbon::picture_color_menu},
      {"Picture transparency", ribbon::picture_transparency_menu},
      {"Frames and effects", ribbon::picture_styles_menu},
      {"Picture border", ribbon::picture_border_menu},
      {"Shape Fill", ribbon::shape_fill_menu},
      {"Shape Outline", ribbon::shape_outline_menu},
      {"Weight", ribbon::outline_weight_menu},
      {"Shadow, glow and soft edges", ribbon::shape_effects_menu},
      {"Shadow", ribbon::shadow_menu},
      {"Glow", ribbon::glow_menu},
      {"Glow Colors", ribbon::glow_colors_menu},
      {"Soft Edges", ribbon::soft_edges_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
