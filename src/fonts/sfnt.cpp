/*
 * Turns font file bytes into a view of one face's tables, checking offsets against the file size
 * before reading. Opening finds where the face starts, in the collection's offset list or at 0,
 * then checks the version and that the whole directory fits before it collects the tables. A view
 * holds spans, not copies, so the file's bytes must outlive it.
 */
#include "fonts/sfnt.h"

namespace fonts::sfnt {

bool is_sfnt_version(Bytes b, std::size_t at) {
  auto v = tag_at(b, at);
  if (!v) return false;
  const Tag t = *v;
  return t == Tag{'\0', '\1', '\0', '\0'} || t == tag("OTTO") || t == tag("true");
}

std::uint32_t face_count(Bytes file) {
  if (file.size() <= 11) return 0;
  if (is_collection(file)) {
    const std::uint32_t n = *u32(file, 8);
    // Computed in 64 bits, since four times a large count would wrap in 32.
    if (file.size() < 12 + 4 * std::uint64_t{n}) return 0;
    return n;
  }
  return FaceView::open(file, 0) ? 1 : 0;
}

std::optional<FaceView> FaceView::open(Bytes file, std::uint32_t index) {
  std::size_t offset = 0;
  if (is_collection(file)) {
    auto n = u32(file, 8);
    if (!n || index >= *n) return std::nullopt;
    auto o = u32(file, 12 + 4 * std::size_t{index});
    if (!o) return std::nullopt;
    offset = *o;
  } else if (index != 0) {
    return std::nullopt;
  }
  if (!is_sfnt_version(file, offset)) return std::nullopt;
  auto count = u16(file, std::size_t{offset} + 4);
  if (!count) return std::nullopt;
  const std::size_t records = std::size_t{offset} + 12;
  if (slice(file, records, 16 * std::size_t{*count}).size() != 16 * std::size_t{*count}) {
    return std::nullopt;
  }
  FaceView view;
  view.tables_.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t r = records + 16 * i;
    // The directory was checked as a whole above, so these reads always have a value.
    const std::uint32_t at = *u32(file, r + 8);
    const std::uint32_t len = *u32(file, r + 12);
    // A table that runs past the end of the file counts as absent.
    view.tables_.emplace_back(*tag_at(file, r), slice(file, at, len));
  }
  return view;
}

FaceView FaceView::from_tables(std::vector<std::pair<Tag, Bytes>> tables) {
  FaceView view;
  view.tables_ = std::move(tables);
  return view;
}

Bytes FaceView::table(Tag t) const {
  for (const auto& [tag, bytes] : tables_) {
    if (tag == t) return bytes;
  }
  return {};
}

}  // namespace fonts::sfnt
