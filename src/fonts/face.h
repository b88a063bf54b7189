// A loaded font face: the font bytes, its names, variation settings and metrics, and the
// shaper's prepared data. Faces are immutable once made (the character-coverage set is built
// on first use) and shared by counted reference.
#pragma once

#include <hb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/sfnt.h"

namespace fonts::fontdb {

// The bytes of a font file: either data compiled into the program (lives for the process) or
// a buffer or file mapping shared by every face read from one file.
class FontData {
 public:
  FontData() = default;
  static FontData borrowed(std::span<const std::uint8_t> bytes);
  static FontData owned(std::vector<std::uint8_t> bytes);
  // Bytes that `owner` keeps alive (a file mapping).
  static FontData held(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> bytes() const { return view_; }
  // A HarfBuzz blob over the bytes that keeps them alive; the caller owns the reference.
  hb_blob_t* make_blob() const;

 private:
  std::shared_ptr<const void> owner_;
  std::span<const std::uint8_t> view_;
};

struct VariationSetting {
  sfnt::Tag tag{};
  float value = 0;
  friend bool operator==(const VariationSetting&, const VariationSetting&) = default;
};

class OutlineReader;

class Face {
 public:
  // Makes a face; nullptr when the bytes do not open as a font at `index`. Each face made
  // takes the next process-unique identifier (the first is 1).
  static std::shared_ptr<const Face> parse(FontData data, std::uint32_t index, std::string family,
                                           std::string style, std::optional<std::string> legacy_family,
                                           std::vector<VariationSetting> settings);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // The glyph the character map gives `c`; 0 when unmapped or without a character map.
  std::uint32_t glyph_id(std::uint32_t c) const;
  // Whether the character map maps `c` to a glyph other than 0 (a bit test in the Basic
  // Multilingual Plane once the coverage set is built).
  bool has_char(std::uint32_t c) const;
  // Horizontal advance in font units at the face's coordinates; units_per_em × 0.5 for a
  // glyph the font does not have.
  double advance(std::uint32_t glyph) const;
  // Every mapped character (Unicode scalar values only) with its glyph, by code point.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> covered_chars() const;

  // The shaper's data: the face, and a font at the face's variation coordinates (the
  // variation instance when `settings` is not empty).
  hb_face_t* shaper_face() const { return hb_face_; }
  hb_font_t* shaper_font() const { return hb_font_; }

  // fontdb::style_key of `style`, computed once.
  const std::string& style_key() const { return style_key_; }

  FontData data;
  std::uint32_t index = 0;
  std::string family;
  std::string style;  // exactly as passed in, variation settings included
  std::optional<std::string> legacy_family;
  std::vector<VariationSetting> settings;
  std::vector<int> coords;  // normalised 2.14 coordinates; empty for the default instance
  double units_per_em = 1;
  double ascent = 0;
  double descent = 0;  // positive distance below the baseline
  double cap_height = 0;
  double x_height = 0;
  std::uint32_t id = 0;
  float weight = 400;
  bool italic = false;

 private:
  Face() = default;
  void build_coverage() const;
  friend class OutlineReader;

  hb_face_t* hb_face_ = nullptr;
  hb_font_t* hb_font_ = nullptr;
  bool has_cmap_ = false;
  std::string style_key_;

  mutable std::once_flag coverage_once_;
  mutable std::unique_ptr<std::array<std::uint64_t, 1024>> coverage_;

  // FreeType's view of the face for outlines, opened on first use.
  mutable std::mutex outline_mutex_;
  mutable std::shared_ptr<OutlineReader> outline_reader_;
};

// A reference to the face that stays valid until the process ends: the face is kept in a
// process-wide registry by identifier. Never null.
const Face* shared_face(const std::shared_ptr<const Face>& face);

// The style words: lower-cased letters and digits of a style name ("Semi Bold" → "semibold"),
// and the weight and slant they name.
std::string style_key(std::string_view style);
float weight_from_style(std::string_view style);
bool italic_from_style(std::string_view style);

}  // namespace fonts::fontdb
