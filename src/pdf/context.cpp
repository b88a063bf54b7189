/*
 * Makes fonts, glyph texts and pictures on first request and gives later requests for the same key
 * the same object. The mutex covers only the map lookups; the slow making runs under the slot's
 * own once flag, so work on one key does not hold up another.
 */
#include "pdf/context.h"

#include <hb.h>

#include "pdf/picture.h"
#include "pdf/text_ranges.h"

namespace pdf {

template <class Key, class Value>
SharedResources::Slot<Value>& SharedResources::slot(std::unordered_map<Key, std::unique_ptr<Slot<Value>>>& slots,
                                                    const Key& key) {
  const std::lock_guard lock(mutex_);
  std::unique_ptr<Slot<Value>>& made = slots[key];
  // The map holds pointers, so a rehash moves only those and references to slots stay valid.
  if (!made) made = std::make_unique<Slot<Value>>();
  return *made;
}

const std::shared_ptr<gen::EmbeddedFont>& SharedResources::font(const fonts::fontdb::Face& face) {
  Slot<FontSlot>& s = slot(fonts_, face.id);
  tbb::collaborative_call_once(s.once, [&] {
    gen::FontSource source;
    source.data = face.data.bytes();
    source.index = face.index;
    for (const fonts::fontdb::VariationSetting& v : face.settings) {
      source.variations.emplace_back(HB_TAG(v.tag[0], v.tag[1], v.tag[2], v.tag[3]), v.value);
    }
    // Only the pointer is kept, so the face must outlive its use here. It is set before opening,
    // so face() can still name a face whose font came out null.
    s.value.face = &face;
    s.value.font = gen::EmbeddedFont::open(source);
  });
  return s.value.font;
}

const fonts::fontdb::Face* SharedResources::face(std::uint32_t face_id) {
  const std::lock_guard lock(mutex_);
  const auto found = fonts_.find(face_id);
  return found == fonts_.end() ? nullptr : found->second->value.face;
}

const GlyphTextMap& SharedResources::glyph_text_map(const fonts::fontdb::Face& face) {
  Slot<GlyphTextMap>& s = slot(glyph_texts_, face.id);
  tbb::collaborative_call_once(s.once, [&] { s.value = build_glyph_text_map(face); });
  return s.value;
}

const PreparedPicture& SharedResources::picture(const std::string& media) {
  Slot<PreparedPicture>& s = slot(pictures_, media);
  tbb::collaborative_call_once(s.once, [&] { s.value = prepare_picture(document_, media); });
  return s.value;
}

}  // namespace pdf
