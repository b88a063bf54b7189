// The geometry of grouping and ungrouping: where a child of a rotated, mirrored group really
// stands, and the conversions between group members and standalone floating objects.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/objects/objects.h"

namespace commands::objects {

namespace {

using doc::normalize_rotation;
using Object = doc::InlineObject;

// Lower size limits that ungroup_child puts on a child as it becomes an object of its own; the
// higher one applies when the shape has a story.
constexpr float kTextShapeMinimum = 18;  // points, a shape with a text-box story
constexpr float kObjectMinimum = 4;
constexpr float kPositionLimit = 4000;

// The rotation and flips of a picture, graphic, shape or group; none for other kinds.
Placement own_placement(const Object& o) {
  const doc::Float* f = o.placement();
  if (f == nullptr) return {};
  return Placement{normalize_rotation(f->rot), f->flipH, f->flipV};
}

void set_size(Object& o, float w, float h) {
  std::visit(
      [&](auto& v) {
        // Alternatives of the variant that lack a width, a height or a `float_` member are left as
        // they are, without an error.
        if constexpr (requires { v.w; v.h; v.float_; }) {
          v.w = w;
          v.h = h;
        }
      },
      o.value);
}

void set_placement(doc::Float& f, const Placement& p) {
  f.rot = normalize_rotation(p.rot);
  f.flipH = p.flipH;
  f.flipV = p.flipV;
}

// The size raised to the minimum; NaN stays NaN.
float at_least(float v, float minimum) { return std::isnan(v) ? v : std::max(v, minimum); }

}  // namespace

std::vector<PlacedChild> place_group_children(std::span<const PlacedChild> children, std::pair<float, float> centre,
                                              const Placement& group) {
  const float group_rot = normalize_rotation(group.rot);
  const float radians = group_rot * (std::numbers::pi_v<float> / 180.0F);
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float mx = group.flipH ? -1.0F : 1.0F;
  const float my = group.flipV ? -1.0F : 1.0F;
  // One flip reverses the sense of rotation, while two flips together equal a half turn and leave
  // it alone. So a child's own 30 degrees in a group turned by 90 gives 60 with one flip and 120
  // with none or both.
  const bool mirrored = group.flipH != group.flipV;
  const auto [cx, cy] = centre;

  std::vector<PlacedChild> out;
  out.reserve(children.size());
  for (const PlacedChild& child : children) {
    const Placement own = own_placement(child.object);
    PlacedChild placed = child;
    placed.placement.rot = normalize_rotation(group_rot + (mirrored ? -own.rot : own.rot));
    placed.placement.flipH = own.flipH != group.flipH;
    placed.placement.flipV = own.flipV != group.flipV;
    // The child's centre is taken relative to the group's centre, mirrored first and turned
    // second. With the centre at (100, 100), a turn of 90 and a 20 x 10 child centred on (150,
    // 100), the offset (50, 0) becomes (0, 50), so x is 90 and y is 145. Width and height stay
    // unturned, as the rotation is kept in the placement.
    const float dx = child.x + child.w / 2 - cx;
    const float dy = child.y + child.h / 2 - cy;
    const float rx = mx * dx * c - my * dy * s;
    const float ry = mx * dx * s + my * dy * c;
    placed.x = cx + rx - child.w / 2;
    placed.y = cy + ry - child.h / 2;
    out.push_back(std::move(placed));
  }
  return out;
}

Object ungroup_child(const PlacedChild& child, const doc::Float& group) {
  Object out = child.object;
  if (out.placement() == nullptr) return out;
  const auto* shape = out.get_if<Object::Shape>();
  const float minimum = shape != nullptr && shape->story ? kTextShapeMinimum : kObjectMinimum;
  const float w = at_least(child.w, minimum);
  const float h = at_least(child.h, minimum);
  set_size(out, w, h);
  // Half of any growth is taken off the position below, so the child keeps its centre: a text
  // shape 10 wide becomes 18 and moves 4 to the left. A size that isn't finite counts as no
  // growth, which keeps NaN out of the offsets.
  const float grow_x = std::isfinite(child.w) ? w - child.w : 0.0F;
  const float grow_y = std::isfinite(child.h) ? h - child.h : 0.0F;
  // Starting from the group's own float hands its wrap and reference frames on to the child;
  // offsets, rotation and flips are then replaced.
  doc::Float placed = group;
  placed.x = std::clamp(group.x + child.x - grow_x / 2, -kPositionLimit, kPositionLimit);
  placed.y = std::clamp(group.y + child.y - grow_y / 2, -kPositionLimit, kPositionLimit);
  set_placement(placed, child.placement);
  *out.placement() = placed;
  return out;
}

doc::GroupChild group_child(const PlacedChild& child, std::pair<float, float> origin) {
  Object member = child.object;
  set_size(member, child.w, child.h);
  // Inside a group the position lives in the GroupChild, so the member's former offsets, alignment
  // and wrap are dropped and its rotation and flips alone are written back.
  if (doc::Float* f = member.placement()) {
    *f = doc::Float{};
    set_placement(*f, child.placement);
  }
  return doc::GroupChild{child.x - origin.first, child.y - origin.second, std::move(member)};
}

}  // namespace commands::objects
