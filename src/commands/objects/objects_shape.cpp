// Shape formatting: fill, outline, kind and the shadow, glow and soft edge of shapes.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "doc/char_props.h"
#include "doc/effects.h"
#include "commands/objects/objects.h"
#include "engine/json/doc_objects.h"
#include "engine/json/pos.h"

namespace commands::objects {

namespace {

using Object = doc::InlineObject;

constexpr float kMaxOutlineWidth = 72;
constexpr float kMaxGlowSize = 150;
constexpr float kDefaultGlowSize = 5;
constexpr float kDefaultTransparency = 60;
constexpr doc::Rgb kGlowColor{0x15, 0x60, 0x82};
// Upper bound on how many selected objects are collected for one effects change.
constexpr std::size_t kEffectsLimit = 10000;

// The colour under "color": none when missing, not text or unreadable.
std::optional<doc::Rgb> color_param(const base::Json& params) {
  const std::optional<std::string> text = optional_str(params, "color");
  return text ? doc::parse_hex_color(*text) : std::nullopt;
}

// The finite number of a JSON value, read through a double.
std::optional<float> finite_f32(const base::Json& v) {
  if (!v.is_number()) return std::nullopt;
  const auto f = static_cast<float>(v.get<double>());
  // A double too large for a float, such as 1e300, becomes infinite in the conversion and is
  // rejected here.
  return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
}

// One effect read from the parameters: absent (leave it), or the new value (none removes it).
template <typename T>
using EffectChange = std::optional<std::optional<T>>;

CommandResult<doc::Shadow> named_shadow(const std::string& name) {
  std::optional<doc::Shadow> preset = doc::Shadow::preset(name);
  if (!preset) return fail(CommandError::bad_params("unknown shadow preset `" + name + "`"));
  return *preset;
}

CommandResult<EffectChange<doc::Shadow>> read_shadow(const base::Json& params) {
  const base::Json* v = param(params, "shadow");
  // The outer optional stays empty, which tells the caller to leave the present shadow alone. The
  // next return fills the outer one with an empty inner one, which removes the shadow.
  if (v == nullptr) return EffectChange<doc::Shadow>{};
  if (v->is_null() || (v->is_boolean() && !v->get<bool>()) || (v->is_string() && v->get<std::string>() == "none")) {
    return EffectChange<doc::Shadow>{std::optional<doc::Shadow>{}};
  }
  // Only true gets this far, since false was handled as removal. It asks for the default shadow.
  if (v->is_boolean()) return EffectChange<doc::Shadow>{doc::Shadow{}};
  if (v->is_string()) {
    CommandResult<doc::Shadow> preset = named_shadow(v->get<std::string>());
    if (!preset) return fail(std::move(preset.error()));
    return EffectChange<doc::Shadow>{*preset};
  }
  if (!v->is_object()) return fail(CommandError::bad_params("`shadow`: a preset name, an object or null"));
  // The object form starts from the defaults, or from the preset if one is named, and the single
  // keys are applied afterwards. This order lets {"preset": ..., "blur": 8} keep the preset and
  // change just its blur.
  doc::Shadow shadow;
  if (const std::optional<std::string> name = optional_str(*v, "preset")) {
    CommandResult<doc::Shadow> preset = named_shadow(*name);
    if (!preset) return fail(std::move(preset.error()));
    shadow = *preset;
  }
  if (const std::optional<doc::Rgb> color = color_param(*v)) shadow.color = *color;
  const auto number = [&](const char* key, float& field) {
    if (const base::Json* n = param(*v, key)) {
      // A value that is not a finite number leaves the field at its default or preset value.
      if (const std::optional<float> f = finite_f32(*n)) field = *f;
    }
  };
  number("transparency", shadow.transparency);
  number("blur", shadow.blur);
  number("distance", shadow.distance);
  number("angle", shadow.angle);
  // Set after the preset is copied, so it overrides whatever the preset holds.
  shadow.rotWithShape = false;
  // Clamped as the effects record keeps it.
  doc::ShapeEffects ranged;
  // The shadow is wrapped in an effects record just to pass through sanitize(), so its ranges are
  // kept in one place.
  ranged.shadow = shadow;
  return EffectChange<doc::Shadow>{ranged.sanitize().shadow};
}

CommandResult<EffectChange<doc::Glow>> read_glow(const base::Json& params) {
  const base::Json* v = param(params, "glow");
  if (v == nullptr) return EffectChange<doc::Glow>{};
  // Null and "none" remove the glow. Unlike for the shadow, true and false are not accepted and
  // end in the error below.
  if (v->is_null() || (v->is_string() && v->get<std::string>() == "none")) {
    return EffectChange<doc::Glow>{std::optional<doc::Glow>{}};
  }
  doc::Glow glow{kGlowColor, 0, kDefaultTransparency};
  if (v->is_number()) {
    // A bare number sets just the size and keeps the default colour and transparency. One that
    // does not fit a float counts as 0.
    glow.size = finite_f32(*v).value_or(0);
  } else if (v->is_object()) {
    if (const std::optional<doc::Rgb> color = color_param(*v)) glow.color = *color;
    const base::Json* size = param(*v, "size");
    // A missing or unreadable size falls back to 5. {"size": 200} ends as size 150 with
    // transparency 60 after the clamps.
    glow.size = size != nullptr ? finite_f32(*size).value_or(kDefaultGlowSize) : kDefaultGlowSize;
    const base::Json* transparency = param(*v, "transparency");
    glow.transparency =
        transparency != nullptr ? finite_f32(*transparency).value_or(kDefaultTransparency) : kDefaultTransparency;
    glow.transparency = std::clamp(glow.transparency, 0.0F, 100.0F);
  } else {
    return fail(CommandError::bad_params("`glow`: a size in points, an object or null"));
  }
  glow.size = std::clamp(glow.size, 0.0F, kMaxGlowSize);
  return EffectChange<doc::Glow>{glow};
}

CommandResult<EffectChange<float>> read_soft_edge(const base::Json& params) {
  const base::Json* v = param(params, "softEdge");
  if (v == nullptr) return EffectChange<float>{};
  if (v->is_null()) return EffectChange<float>{std::optional<float>{}};
  if (!v->is_number()) return fail(CommandError::bad_params("`softEdge`: a radius in points or null"));
  // Passed on as read; the value goes through sanitize() with the other effects when it is
  // applied.
  return EffectChange<float>{static_cast<float>(v->get<double>())};
}

bool holds_shape(const Session& s, const doc::Pos& pos) {
  const doc::Paragraph* p = s.doc.para_at(pos.story, pos.path);
  if (p == nullptr) return false;
  const Object* o = p->object_at(static_cast<std::size_t>(pos.off));
  return o != nullptr && o->is<Object::Shape>();
}

}  // namespace

Reply shape_fill(Session& s, const base::Json& params) {
  const std::optional<doc::Rgb> color = color_param(params);
  return edit_selected_object(s, [&](Object& o) {
    // Without a readable colour this stores none, which clears the fill.
    if (auto* shape = o.get_if<Object::Shape>()) shape->fill = color;
  });
}

Reply shape_outline(Session& s, const base::Json& params) {
  const std::optional<doc::Rgb> color = color_param(params);
  const std::optional<float> width = optional_f32(params, "width");
  return edit_selected_object(s, [&](Object& o) {
    auto* shape = o.get_if<Object::Shape>();
    if (shape == nullptr) return;
    // The colour is replaced even when none was given, which clears the outline, while a missing
    // width keeps the present one. A width of 100 is stored as 72.
    shape->stroke = color;
    if (width) shape->stroke_width = std::clamp(*width, 0.0F, kMaxOutlineWidth);
  });
}

Reply change_shape(Session& s, const base::Json& params) {
  doc::ShapeKind kind = doc::ShapeKind::Rectangle;
  if (const base::Json* given = param(params, "kind")) {
    json::Result<doc::ShapeKind> read = json::from_value_shape_kind(*given);
    // The kind is checked before any edit starts, so a bad name leaves the shapes unchanged. A
    // missing kind means a rectangle.
    if (!read) return fail(CommandError::bad_params(read.error().message));
    kind = *read;
  }
  return edit_selected_object(s, [&](Object& o) {
    if (auto* shape = o.get_if<Object::Shape>()) shape->kind = kind;
  });
}

Reply shape_effects(Session& s, const base::Json& params) {
  // Every key is read before anything changes.
  CommandResult<EffectChange<doc::Shadow>> shadow = read_shadow(params);
  if (!shadow) return fail(std::move(shadow.error()));
  CommandResult<EffectChange<doc::Glow>> glow = read_glow(params);
  if (!glow) return fail(std::move(glow.error()));
  CommandResult<EffectChange<float>> soft_edge = read_soft_edge(params);
  if (!soft_edge) return fail(std::move(soft_edge.error()));

  std::vector<doc::Pos> targets;
  // Two sources are merged: shapes found in the selection, then those of the object selection. The
  // search by position keeps a shape that is in both from being edited and counted twice.
  for (const SelectedObject& found : selected_objects(s, kEffectsLimit)) {
    if (found.object.is<Object::Shape>()) targets.push_back(found.pos);
  }
  for (const doc::Pos& pos : object_selection(s)) {
    if (std::find(targets.begin(), targets.end(), pos) == targets.end() && holds_shape(s, pos)) targets.push_back(pos);
  }
  if (targets.empty()) return fail(CommandError::unavailable("no shape selected"));

  doc::ShapeEffects last;
  for (const doc::Pos& pos : targets) {
    // Positions were collected first and are resolved one by one here. The loop changes only shape
    // properties and no text, so the remaining offsets stay valid.
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(pos.story, pos.path);
    if (!p) return edit_failed(p.error());
    Object* object = (*p)->object_at_mut(static_cast<std::size_t>(pos.off));
    if (object == nullptr) return fail(CommandError::failed("object vanished"));
    if (auto* shape = object->get_if<Object::Shape>()) {
      doc::ShapeEffects effects = shape->effects;
      // The test looks at the outer optional, whether the key was given; the assignment copies the
      // inner one, which may be none. {"glow": null} clears the glow and keeps the shadow and soft
      // edge.
      if (*shadow) effects.shadow = **shadow;
      if (*glow) effects.glow = **glow;
      if (*soft_edge) effects.softEdge = **soft_edge;
      shape->effects = effects.sanitize();
      // Computed from the sanitized effects, so the space reserved around the shape matches what
      // is stored. It has to be updated with every change of the effects.
      const doc::EffectExtent reach = shape->effects.extent();
      shape->float_.effect = {reach.left, reach.top, reach.right, reach.bottom};
      last = shape->effects;
    }
    (*p)->touch();
  }
  base::Json reply = base::Json::object();
  // Counts all the shapes addressed, while the effects in the reply are those of the last one
  // changed. Shapes that differed before can still differ in effects that were not given.
  reply["shapes"] = targets.size();
  reply["effects"] = json::to_value_shape_effects(last);
  return reply;
}

}  // namespace commands::objects
