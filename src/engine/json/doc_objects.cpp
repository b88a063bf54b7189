#include "engine/json/doc_objects.h"

#include "engine/json/doc_drawings.h"
#include "engine/json/doc_math.h"
#include "engine/json/write.h"

namespace json {

namespace {

using doc::InlineObject;

bool is_set(const doc::ShapeEffects& e) { return e.shadow || e.glow || e.softEdge; }

// The placement of an object read without "float": inline, measured from the column.
template <class O>
void inline_placement(O& o) {
  o.float_.vRel = doc::RelativeTo::Column;
}

// ---- The variants' fields --------------------------------------------------------------------

const Record<InlineObject::Image>& image_record() {
  using I = InlineObject::Image;
  static const Record<I> r{"variant InlineObject::Image",
                           {
                               {"media", &I::media, text},
                               {"w", &I::w, f32},
                               {"h", &I::h, f32},
                               {"alt", &I::alt, text, kDef},
                               {"float", &I::float_, record(float_record), kDef},
                               {"crop", &I::crop, array<4>(f32), kDef},
                           },
                           &inline_placement<I>};
  return r;
}

const Record<InlineObject::Graphic>& graphic_object_record() {
  using G = InlineObject::Graphic;
  static const Record<G> r{"variant InlineObject::Graphic",
                           {
                               {"w", &G::w, f32},
                               {"h", &G::h, f32},
                               {"alt", &G::alt, text, kDef},
                               {"float", &G::float_, record(float_record), kDef},
                               {"graphic", &G::graphic, shared_or_default(record(graphic_record))},
                           },
                           &inline_placement<G>};
  return r;
}

const Record<InlineObject::Shape>& shape_record() {
  using S = InlineObject::Shape;
  static const Record<S> r{
      "variant InlineObject::Shape",
      {
          {"kind", &S::kind, named<doc::ShapeKind>()},
          {"w", &S::w, f32},
          {"h", &S::h, f32},
          {"fill", &S::fill, rgb, kNeeded},
          {"stroke", &S::stroke, rgb, kNeeded},
          {"stroke_width", &S::stroke_width, f32, kDef},
          {"float", &S::float_, record(float_record), kDef},
          {"story", &S::story, u32, kOpt},
          {"freeform", &S::freeform, shared(record(freeform_record)), kOpt, kUnset},
          shown("effects", &S::effects, record(shape_effects_record), is_set),
      },
      &inline_placement<S>};
  return r;
}

const Record<InlineObject::Group>& group_record() {
  using G = InlineObject::Group;
  static const Record<G> r{"variant InlineObject::Group",
                           {
                               {"w", &G::w, f32},
                               {"h", &G::h, f32},
                               {"float", &G::float_, record(float_record), kDef},
                               {"ch_w", &G::ch_w, f32},
                               {"ch_h", &G::ch_h, f32},
                               {"children", &G::children, list(record(group_child_record))},
                           },
                           &inline_placement<G>};
  return r;
}

const Record<InlineObject::Field>& field_record() {
  using F = InlineObject::Field;
  static const Record<F> r{"variant InlineObject::Field",
                           {
                               {"instr", &F::instr, text},
                               {"result", &F::result, text, kDef},
                               {"locked", &F::locked, boolean, kDef},
                           }};
  return r;
}

const Record<InlineObject::FieldStart>& field_start_record() {
  using F = InlineObject::FieldStart;
  static const Record<F> r{"variant InlineObject::FieldStart",
                           {
                               {"instr", &F::instr, text},
                               {"locked", &F::locked, boolean, kDef},
                           }};
  return r;
}

const Record<InlineObject::NoteRef>& note_ref_record() {
  using N = InlineObject::NoteRef;
  static const Record<N> r{"variant InlineObject::NoteRef",
                           {
                               {"kind", &N::kind, named<doc::NoteKind>()},
                               {"id", &N::id, u32},
                               {"custom", &N::custom, text, kDef},
                           }};
  return r;
}

template <class M>
const Record<M>& named_mark_record(const char* name) {
  static const Record<M> r{name, {{"name", &M::name, text}}};
  return r;
}
const Record<InlineObject::BookmarkStart>& bookmark_start_record() {
  return named_mark_record<InlineObject::BookmarkStart>("variant InlineObject::BookmarkStart");
}
const Record<InlineObject::BookmarkEnd>& bookmark_end_record() {
  return named_mark_record<InlineObject::BookmarkEnd>("variant InlineObject::BookmarkEnd");
}

template <class M>
const Record<M>& id_mark_record(const char* name) {
  static const Record<M> r{name, {{"id", &M::id, u32}}};
  return r;
}
const Record<InlineObject::CommentStart>& comment_start_record() {
  return id_mark_record<InlineObject::CommentStart>("variant InlineObject::CommentStart");
}
const Record<InlineObject::CommentEnd>& comment_end_record() {
  return id_mark_record<InlineObject::CommentEnd>("variant InlineObject::CommentEnd");
}

const Record<InlineObject::Equation>& equation_record() {
  using E = InlineObject::Equation;
  using L = Lens<doc::Math>;
  static const Record<E> r{
      "variant InlineObject::Equation",
      {
          {"linear", &E::linear, text},
          {"display", &E::display, boolean, kDef},
          // Written only when the tree has nodes; absent, the equation has no tree.
          {"math", LensKind<Ref<Record<doc::Math>>>{record(math_record)},
           [](const E& e) -> L {
             return e.math && !e.math->nodes.empty() ? L{e.math.get(), std::nullopt} : L{};
           },
           [](E& e, L&& l) { e.math.set(std::move(*l.value)); }, kDef, kUnset},
      }};
  return r;
}

const Record<InlineObject::Opaque>& opaque_record() {
  using O = InlineObject::Opaque;
  static const Record<O> r{"variant InlineObject::Opaque",
                           {
                               {"format", &O::format, text},
                               {"xml", &O::xml, text},
                               {"text", &O::text, text, kDef},
                           }};
  return r;
}

const Record<InlineObject::Rule>& rule_record() {
  using R = InlineObject::Rule;
  static const Record<R> r{"variant InlineObject::Rule",
                           {
                               {"w", &R::w, f32, kDef},
                               {"percent", &R::percent, f32, kDef},
                               {"h", &R::h, f32, kDef},
                               {"color", &R::color, rgb, kOpt, kUnset},
                               {"align", &R::align, named<doc::FloatAlign>(), kDef},
                               {"solid", &R::solid, boolean, kDef},
                           }};
  return r;
}

}  // namespace

// ---- Descriptors -----------------------------------------------------------------------------

const InlineObjectTagged& inline_object_tagged() {
  using T = InlineObjectTagged;
  using O = InlineObject;
  static const T t{"InlineObject",
                   "type",
                   {
                       T::fields<O::Image>("image", &image_record),
                       T::fields<O::Graphic>("graphic", &graphic_object_record),
                       T::fields<O::Shape>("shape", &shape_record),
                       T::fields<O::Group>("group", &group_record),
                       T::fields<O::Field>("field", &field_record),
                       T::fields<O::FieldStart>("fieldStart", &field_start_record),
                       T::empty<O::FieldEnd>("fieldEnd"),
                       T::fields<O::NoteRef>("noteRef", &note_ref_record),
                       T::fields<O::BookmarkStart>("bookmarkStart", &bookmark_start_record),
                       T::fields<O::BookmarkEnd>("bookmarkEnd", &bookmark_end_record),
                       T::fields<O::CommentStart>("commentStart", &comment_start_record),
                       T::fields<O::CommentEnd>("commentEnd", &comment_end_record),
                       T::fields<O::Equation>("equation", &equation_record),
                       T::fields<O::Opaque>("opaque", &opaque_record),
                       T::fields<O::Rule>("rule", &rule_record),
                   }};
  return t;
}

const Record<doc::Float>& float_record() {
  using F = doc::Float;
  static const Record<F> r{"Float",
                           {
                               {"wrap", &F::wrap, named<doc::Wrap>(), kDef},
                               {"hRel", &F::hRel, named<doc::RelativeTo>(), kDef},
                               {"vRel", &F::vRel, named<doc::RelativeTo>(), kDef},
                               {"x", &F::x, f32, kDef},
                               {"y", &F::y, f32, kDef},
                               {"hAlign", &F::hAlign, named<doc::FloatAlign>(), kOpt, kUnset},
                               {"vAlign", &F::vAlign, named<doc::FloatAlign>(), kOpt, kUnset},
                               {"dist", &F::dist, f32, kDef},
                               {"distTop", &F::distTop, f32, kDef},
                               {"distBottom", &F::distBottom, f32, kDef},
                               {"effect", &F::effect, array<4>(f32), kDef},
                               // 0 and -0 are left out; a NaN is not 0 and is written.
                               shown("rot", &F::rot, f32, [](const float& r) { return !(r == 0); }),
                               shown("flipH", &F::flipH, boolean, is_true),
                               shown("flipV", &F::flipV, boolean, is_true),
                               shown("layoutInCell", &F::layoutInCell, boolean, is_false),
                           },
                           [](F& f) { f.vRel = doc::RelativeTo::Column; }};
  return r;
}

const Record<doc::GroupChild>& group_child_record() {
  using C = doc::GroupChild;
  static const Record<C> r{"GroupChild",
                           {
                               {"x", &C::x, f32},
                               {"y", &C::y, f32},
                               {"obj", &C::obj, inline_object},
                           }};
  return r;
}

const Record<doc::ShapeEffects>& shape_effects_record() {
  using E = doc::ShapeEffects;
  static const Record<E> r{"ShapeEffects",
                           {
                               {"shadow", &E::shadow, record(shadow_record), kOpt, kUnset},
                               {"glow", &E::glow, record(glow_record), kOpt, kUnset},
                               {"softEdge", &E::softEdge, f32, kOpt, kUnset},
                           }};
  return r;
}

const Record<doc::Shadow>& shadow_record() {
  using S = doc::Shadow;
  static const Record<S> r{"Shadow",
                           {
                               {"color", &S::color, rgb, kDef},
                               {"transparency", &S::transparency, f32, kDef},
                               {"blur", &S::blur, f32, kDef},
                               {"distance", &S::distance, f32, kDef},
                               {"angle", &S::angle, f32, kDef},
                               {"rotWithShape", &S::rotWithShape, boolean, kDef},
                           }};
  return r;
}

const Record<doc::Glow>& glow_record() {
  using G = doc::Glow;
  static constexpr float kSize = 5;
  static const Record<G> r{"Glow",
                           {
                               {"color", &G::color, rgb, kDef},
                               {"size", &G::size, f32_or(kSize), kDef},
                               {"transparency", &G::transparency, f32, kDef},
                           },
                           [](G& g) {
                             g.color = doc::Rgb{21, 96, 130};
                             g.size = kSize;
                           }};
  return r;
}

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_inline_object(const InlineObject& o) { return to_value(o, inline_object); }
base::Json to_value_vec_inline_object(const std::vector<InlineObject>& objects) {
  return to_value(objects, list(inline_object));
}
base::Json to_value_option_inline_object(const InlineObject* o) {
  return o != nullptr ? to_value_inline_object(*o) : base::Json(nullptr);
}
base::Json to_value_group_child(const doc::GroupChild& c) {
  return to_value(c, group_child_record());
}
base::Json to_value_vec_group_child(const std::vector<doc::GroupChild>& children) {
  return to_value(children, list(record(group_child_record)));
}
base::Json to_value_float(const doc::Float& f) { return to_value(f, float_record()); }
base::Json to_value_shape_effects(const doc::ShapeEffects& e) {
  return to_value(e, shape_effects_record());
}
base::Json to_value_shadow(const doc::Shadow& s) { return to_value(s, shadow_record()); }
base::Json to_value_glow(const doc::Glow& g) { return to_value(g, glow_record()); }
base::Json to_value_wrap(doc::Wrap w) { return to_value(w, named<doc::Wrap>()); }
base::Json to_value_relative_to(doc::RelativeTo r) { return to_value(r, named<doc::RelativeTo>()); }
base::Json to_value_float_align(doc::FloatAlign a) { return to_value(a, named<doc::FloatAlign>()); }
base::Json to_value_note_kind(doc::NoteKind k) { return to_value(k, named<doc::NoteKind>()); }

}  // namespace json
