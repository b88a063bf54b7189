// The face an equation is set in, and the MATH tables of faces.
#include <array>

#include "base/ascii.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {

namespace {

// Tried after the requested family, in this order.
constexpr std::array<std::string_view, 10> kMathFamilies{
    "Cambria Math",         "STIX Two Math",         "XITS Math",         "Libertinus Math",      "TeX Gyre Termes Math",
    "TeX Gyre Pagella Math", "Latin Modern Math", "DejaVu Math TeX Gyre", "Asana Math", "Noto Sans Math"};

}  // namespace

// The answer is cached under the name exactly as given, so spellings that differ in case get
// separate entries. The lock is released during the search, which calls into other caches; threads
// asking at once may repeat the work.
MathFace FontDb::math_face(std::string_view family) {
  {
    std::lock_guard lock(math_face_mutex_);
    if (auto it = math_faces_.find(std::string(family)); it != math_faces_.end()) return it->second;
  }
  std::optional<MathFace> answer;
  auto try_family = [&](std::string_view candidate) {
    if (!has_family(candidate)) return false;
    auto f = face(candidate, "Regular");
    // face() falls back to built-in faces instead of failing, so a returned face may belong to
    // another family. Without this comparison a substitute's table could be credited to the
    // candidate.
    if (!base::ascii_iequals(f->family, candidate)) return false;
    auto table = math_table(*f);
    if (!table) return false;
    // MathFace holds a raw pointer, so it takes the lasting face from shared_face rather than a
    // pointer tied to the local f.
    answer = MathFace{shared_face(f), std::move(table)};
    return true;
  };
  if (!try_family(family)) {
    for (std::string_view candidate : kMathFamilies) {
      if (try_family(candidate)) break;
    }
  }
  if (!answer) answer = MathFace{resolve_family(family, false, false).face, nullptr};
  std::lock_guard lock(math_face_mutex_);
  math_faces_.insert_or_assign(std::string(family), *answer);
  return *answer;
}

std::shared_ptr<const MathTable> FontDb::math_table(const Face& face) {
  {
    std::lock_guard lock(math_table_mutex_);
    if (auto it = math_tables_.find(face.id); it != math_tables_.end()) return it->second;
  }
  // A null table is cached as well, so a face without a usable one is parsed only once.
  std::shared_ptr<const MathTable> table;
  if (auto view = sfnt::FaceView::open(face.data.bytes(), face.index)) {
    if (auto parsed = MathTable::parse(view->table(sfnt::tag("MATH")))) {
      table = std::make_shared<const MathTable>(std::move(*parsed));
    }
  }
  std::lock_guard lock(math_table_mutex_);
  math_tables_.insert_or_assign(face.id, table);
  return table;
}

MathFace math_face(std::string_view family) { return FontDb::global().math_face(family); }

std::shared_ptr<const MathTable> math_table(const Face& face) { return FontDb::global().math_table(face); }

}  // namespace fonts::fontdb
