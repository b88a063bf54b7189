// How the faces of a font file are named: family, style and legacy family from the "name"
// table, and one record per named instance of a variable face.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/face.h"
#include "fonts/sfnt.h"

namespace fonts::fontdb {

struct FaceRecord {
  std::string family;
  std::string style;
  std::optional<std::string> legacy_family;
  std::vector<VariationSetting> settings;  // a named instance's coordinates, in axis order
  std::uint32_t index = 0;
};

struct FaceNames {
  std::string family;
  std::string style;
  std::optional<std::string> legacy_family;
};

// The first non-empty string among the name ids, in the order given. Of the records of one
// id, US English is preferred, then other English, then the first record.
std::optional<std::string> read_name(const sfnt::FaceView& face, std::initializer_list<std::uint16_t> ids);

// Typographic family (else family), style (else "Regular") and the legacy family;
// nullopt when the face names no family.
std::optional<FaceNames> face_names(const sfnt::FaceView& face);

// The family with the style's words other than bold, italic, normal, oblique and regular:
// ("Source Sans 3", "Semibold Italic") → "Source Sans 3 Semibold".
std::string legacy_family(std::string_view family, std::string_view style);

// One record per named instance of a variable face (duplicate styles skipped), else one
// record for the face.
std::vector<FaceRecord> face_records(const sfnt::FaceView& face, std::uint32_t index);

// The records of every face of a font file, in index order.
std::vector<FaceRecord> file_records(std::span<const std::uint8_t> file);

}  // namespace fonts::fontdb
