/*
 * Supplies an empty list of compiled interface faces, whichever value the argument has.
 */
#include "fonts/builtin_fonts.h"

namespace fonts::fontdb {

std::span<const CompiledUiFace> compiled_ui_faces(bool /*simplified_chinese*/) { return {}; }

}  // namespace fonts::fontdb
