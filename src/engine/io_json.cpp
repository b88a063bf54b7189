// The JSON document form as the routing reads and writes it.
#include "engine/io_internal.h"
#include "engine/json/doc_document.h"
#include "engine/json/text_source.h"

namespace engine::io::detail {

base::Result<doc::Document> read_json_document(ByteView bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  json::Result<doc::Document> read = json::from_text(text, json::document_record());
  if (!read) return base::fail(read.error().failure());
  return std::move(*read);
}

std::string write_json_document(const doc::Document& doc) {
  base::PrettyWriter w;
  json::write_document(w, doc);
  return w.take();
}

}  // namespace engine::io::detail
