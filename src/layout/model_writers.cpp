/*
 * Ties the compact JSON functions of the document model to the layout key's writer slots; each
 * writer returns true after its call.
 */
#include "layout/model_writers.h"

#include "engine/json/compact_text.h"

namespace layout {

ModelJsonWriters model_json_writers() {
  ModelJsonWriters w;
  w.style_sheet = [](const doc::StyleSheet& s, std::string& out) {
    json::compact_style_sheet(out, s);
    return true;
  };
  w.numbering = [](const doc::Numbering& n, std::string& out) {
    json::compact_numbering(out, n);
    return true;
  };
  return w;
}

}  // namespace layout
