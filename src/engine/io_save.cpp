// Saving: the bytes of a format chosen by the name's extension, optional encryption, and the
// safe replacement of the target file.
#include <string>

#include "base/atomic_file.h"
#include "doc/walk.h"
#include "engine/io.h"
#include "engine/io_internal.h"

namespace engine::io {
namespace {

std::uint64_t text_bytes(const doc::Blocks& blocks) {
  std::uint64_t total = 0;
  for (const doc::BlockPtr& block : blocks) {
    if (block) doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) { total += p.text.size(); });
  }
  return total;
}

// The writer of the name's format, or the can't-save message.
base::Result<const FileFormat*> writer_for(const Codecs& codecs, std::string_view name) {
  const std::string ext = extension_of(name);
  const FileFormat* format = file_format(codecs, ext);
  if (!format || !format->write) return base::fail(detail::cannot_save_as(name, ext));
  return format;
}

}  // namespace

base::Status check_layout_size(std::string_view name, const doc::Document& doc) {
  std::uint64_t total = text_bytes(doc.body);
  for (const auto& [id, part] : doc.parts) total += text_bytes(part.blocks);
  if (total <= kMaxLayoutTextBytes) return {};
  return base::fail(base::Failure("the document's text is longer than the 64 MiB that can be laid out").with_prefix(name));
}

base::Result<Bytes> serialize(const Codecs& codecs, std::string_view name, const doc::Document& doc) {
  base::Result<const FileFormat*> format = writer_for(codecs, name);
  if (!format) return base::fail(std::move(format.error()));
  return (*format)->write(doc, name);
}

base::Result<Bytes> save_bytes(const Codecs& codecs, std::string_view name, const doc::Document& doc,
                               std::optional<std::string_view> password) {
  base::Result<const FileFormat*> format = writer_for(codecs, name);
  if (!format) return base::fail(std::move(format.error()));
  base::Result<Bytes> bytes = (*format)->write(doc, name);
  if (!bytes || !password || !(*format)->encrypt) return bytes;
  return (*format)->encrypt(*bytes, *password, kSaveSpinCount);
}

base::Status save_path(const Codecs& codecs, const std::filesystem::path& path, const doc::Document& doc,
                       std::optional<std::string_view> password) {
  const std::string shown = path_text(path);
  if (const FileFormat* format = file_format(codecs, extension_of(shown)); format && format->save) {
    return format->save(path, doc);
  }
  base::Result<Bytes> bytes = save_bytes(codecs, shown, doc, password);
  if (!bytes) return base::fail(std::move(bytes.error()));
  return write_path(path, *bytes);
}

base::Status write_path(const std::filesystem::path& path, ByteView bytes) {
  auto replaced = base::replace_file(path, bytes);
  if (!replaced) return base::fail(base::Failure(replaced.error().error).with_prefix(path_text(path)));
  return {};
}

}  // namespace engine::io
