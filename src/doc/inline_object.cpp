/*
 * Answers questions about an inline object from the kind its variant holds, and computes the room
 * that effects and rotation need. A separate group of functions reads field instructions:
 * field_keyword builds on the words that field_words splits off, while the two tests scan the text
 * themselves. All of them work from their arguments alone and keep no state.
 */
#include "doc/inline_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <unicode/uchar.h>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/white_space.h"

namespace doc {

static_assert(std::is_nothrow_move_constructible_v<InlineObject::Value> &&
              std::is_nothrow_move_assignable_v<InlineObject::Value>);
DOC_DEFAULT_MEMBERS(InlineObject);
bool operator==(const InlineObject& a, const InlineObject& b) { return a.value == b.value; }

// The variant's index selects the name, so both lists must keep the same order; the header's
// assertion compares only their lengths.
std::string_view InlineObject::type_name() const { return kInlineObjectTypes[value.index()]; }

namespace {

// One body serves const and mutable objects. The return type is spelled out because plain auto
// could not reconcile a Float pointer with nullptr.
template <class Self>
auto placement_of(Self& self) -> decltype(&self.template get_if<InlineObject::Image>()->float_) {
  if (auto* o = self.template get_if<InlineObject::Image>()) return &o->float_;
  if (auto* o = self.template get_if<InlineObject::Graphic>()) return &o->float_;
  if (auto* o = self.template get_if<InlineObject::Shape>()) return &o->float_;
  if (auto* o = self.template get_if<InlineObject::Group>()) return &o->float_;
  return nullptr;
}

}  // namespace

const Float* InlineObject::placement() const { return placement_of(*this); }
Float* InlineObject::placement() { return placement_of(*this); }

std::optional<std::pair<float, float>> InlineObject::size() const {
  if (auto* o = get_if<Image>()) return std::pair{o->w, o->h};
  if (auto* o = get_if<Graphic>()) return std::pair{o->w, o->h};
  if (auto* o = get_if<Shape>()) return std::pair{o->w, o->h};
  if (auto* o = get_if<Group>()) return std::pair{o->w, o->h};
  return std::nullopt;
}

// The view points into the object's own string, so it must not outlive the object or a change to
// that string.
std::string_view InlineObject::plain_text() const {
  if (auto* o = get_if<Field>()) return o->result;
  if (auto* o = get_if<Equation>()) return o->linear;
  if (auto* o = get_if<Opaque>()) return o->text;
  return {};
}

Sides clamp_margins(const Float& f) {
  Sides out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float v = f.effect[i];
    // Infinity becomes 0 here, not the upper limit.
    out[i] = std::isfinite(v) ? std::clamp(v, 0.0f, 1584.0f) : 0.0f;
  }
  return out;
}

std::pair<float, float> rotation_extents(const Float& f, float width, float height) {
  float deg = 0;
  if (std::isfinite(f.rot)) {
    deg = std::fmod(f.rot, 360.0f);
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which this turns back into
    // 0.
    if (!(deg >= 0 && deg < 360.0f)) deg = 0;
  }
  const double rad = static_cast<double>(deg) * std::numbers::pi / 180.0;
  const auto size = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 4000.0f) : 0.0f; };
  const double w = size(width);
  const double h = size(height);
  // Absolute values make the box the same for mirrored angles, such as 30 and 150 degrees.
  const double s = std::abs(std::sin(rad));
  const double c = std::abs(std::cos(rad));
  // An object of 200 by 100 turned by 90 degrees gives (-50, 50): narrower by 50 at each side,
  // taller by 50 at top and bottom.
  return {static_cast<float>((w * c + h * s - w) / 2), static_cast<float>((w * s + h * c - h) / 2)};
}

float normalize_rotation(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  // The remainder keeps the sign of its input: -450 leaves -90, which the next step makes 270.
  float r = std::fmod(degrees, 360.0F);
  if (r < 0) r += 360.0F;
  return r >= 0 && r < 360.0F ? r : 0.0F;
}

// The words are views into the instruction, so its text must outlive them.
std::vector<std::string_view> field_words(std::string_view instruction) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < instruction.size();) {
    // Stepping by whole decoded characters lets multi-byte white space separate words and never
    // cuts a character apart.
    const base::utf8::Decoded d = base::utf8::decode_lossy(instruction, i);
    const bool space = u_hasBinaryProperty(static_cast<UChar32>(d.scalar), UCHAR_WHITE_SPACE) != 0;
    if (space && in_word) {
      out.push_back(instruction.substr(start, i - start));
      in_word = false;
    } else if (!space && !in_word) {
      start = i;
      in_word = true;
    }
    i += d.length;
  }
  // A word that runs to the end has no space after it to close it.
  if (in_word) out.push_back(instruction.substr(start));
  return out;
}

std::string field_keyword(std::string_view instruction) {
  const std::vector<std::string_view> words = field_words(instruction);
  if (words.empty()) return {};
  std::string_view w = words.front();
  while (!w.empty() && w.front() == '=') w.remove_prefix(1);
  // An instruction of "=sum(a1)" gives "SUM(A1)", while a first word of only "=" gives an empty
  // keyword even when more words follow.
  std::string out(w);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_toc_instruction(std::string_view instruction) {
  return base::ascii_istarts_with(base::trim_white_space(instruction), "toc");
}

bool has_caption_switch(std::string_view instruction) {
  std::size_t i = 0;
  while (i < instruction.size()) {
    while (i < instruction.size() && base::is_ascii_space(instruction[i])) ++i;
    const std::size_t start = i;
    while (i < instruction.size() && !base::is_ascii_space(instruction[i])) ++i;
    const std::string_view word = instruction.substr(start, i - start);
    // The length test comes first because trailing white space yields an empty word; it also keeps
    // longer words such as "\caption" from matching.
    if (word.size() == 2 && word[0] == '\\' && (word[1] == 'c' || word[1] == 'C')) return true;
  }
  return false;
}

}  // namespace doc
