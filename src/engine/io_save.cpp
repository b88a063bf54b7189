// Saving: the bytes of a format chosen by the name's extension, optional encryption, and the
// safe replacement of the target file.
#include <array>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/write_notes.h"
#include "doc/content_kinds.h"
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

// What a save says of each kind of content its format does not hold, in ContentKind's order:
// the kinds left out by name, and how fields and tracked changes were written instead. The
// formatting the text formats carry only in part goes unsaid: every save in them loses some.
constexpr std::array<std::string_view, 10> kLeftOutNames{
    "footnotes and endnotes", "comments", "headers and footers", "text boxes and drawings", "pictures",
    "sections' page layouts", "sections' layout beyond page size and margins",
    "section breaks that keep the page layout", "pages' vertical alignment", "horizontal rules"};
static_assert(kLeftOutNames.size() == static_cast<std::size_t>(doc::ContentKind::Fields));
constexpr std::string_view kFieldsAsText = "fields written as their text";
constexpr std::string_view kChangesAsAccepted = "tracked changes written as accepted";

// One line naming what of the document the format does not hold; empty when it holds all of it.
std::string left_out_text(doc::ContentKinds kinds) {
  std::string left_out;
  for (std::size_t k = 0; k < kLeftOutNames.size(); ++k) {
    if (!kinds.has(static_cast<doc::ContentKind>(k))) continue;
    left_out.append(left_out.empty() ? "left out what the format cannot hold: " : ", ").append(kLeftOutNames[k]);
  }
  std::string out = std::move(left_out);
  const auto add = [&out](std::string_view part) { out.append(out.empty() ? "" : "; ").append(part); };
  if (kinds.has(doc::ContentKind::Fields)) add(kFieldsAsText);
  if (kinds.has(doc::ContentKind::TrackedChanges)) add(kChangesAsAccepted);
  return out;
}

// Notes for whoever saves (base::WriteNotes) what of the document the format does not hold,
// and answers what the file keeps.
Saved note_left_out(const FileFormat& format, const doc::Document& doc) {
  Saved saved = what_a_save_keeps(format, doc);
  const std::string text = left_out_text(saved.left_out);
  if (!text.empty()) base::note_write_change(text);
  return saved;
}

}  // namespace

Saved what_a_save_keeps(const FileFormat& format, const doc::Document& doc) {
  Saved saved;
  if (!format.leaves_out.empty()) saved.left_out = doc::content_kinds(doc) & format.leaves_out;
  saved.whole = format.read != nullptr && format.write != nullptr && saved.left_out.empty();
  return saved;
}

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

namespace {

// The file's bytes in the format, encrypted with the password where the format takes one.
base::Result<Bytes> written_bytes(const FileFormat& format, std::string_view name, const doc::Document& doc,
                                  std::optional<std::string_view> password) {
  base::Result<Bytes> bytes = format.write(doc, name);
  if (!bytes || !password || !format.encrypt) return bytes;
  return format.encrypt(*bytes, *password, kSaveSpinCount);
}

}  // namespace

base::Result<Bytes> save_bytes(const Codecs& codecs, std::string_view name, const doc::Document& doc,
                               std::optional<std::string_view> password) {
  base::Result<const FileFormat*> format = writer_for(codecs, name);
  if (!format) return base::fail(std::move(format.error()));
  note_left_out(**format, doc);
  return written_bytes(**format, name, doc, password);
}

base::Result<Saved> save_path(const Codecs& codecs, const std::filesystem::path& path, const doc::Document& doc,
                              std::optional<std::string_view> password) {
  const std::string shown = path_text(path);
  base::Result<const FileFormat*> format = writer_for(codecs, shown);
  if (!format) return base::fail(std::move(format.error()));
  Saved saved = note_left_out(**format, doc);
  if ((*format)->save) {
    base::Result<std::optional<std::uint64_t>> done = (*format)->save(path, doc);
    if (!done) return base::fail(std::move(done.error()));
    saved.pages = *done;
    return saved;
  }
  base::Result<Bytes> bytes = written_bytes(**format, shown, doc, password);
  if (!bytes) return base::fail(std::move(bytes.error()));
  if (base::Status done = write_path(path, *bytes); !done) return base::fail(std::move(done.error()));
  return saved;
}

base::Status write_path(const std::filesystem::path& path, ByteView bytes) {
  auto replaced = base::replace_file(path, bytes);
  if (!replaced) return base::fail(base::Failure(replaced.error().error).with_prefix(path_text(path)));
  return {};
}

}  // namespace engine::io
