// Plain text files: the engine's own reader and writer.
#include <algorithm>
#include <string>

#include "base/read_budget.h"
#include "base/text_decode.h"
#include "doc/walk.h"
#include "engine/io.h"

namespace engine::io {

std::string decode_text(ByteView bytes) { return base::decode_text(bytes); }

std::string text_file_lines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (out.ends_with('\n')) out.pop_back();
  return out;
}

namespace {

base::Result<OpenedFile> read_text_file(const FileToRead& file) {
  const std::string text = text_file_lines(decode_text(file.bytes));
  const auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!base::spend_blocks(lines) || !base::spend_runs(lines) || !base::spend_text(text.size()))
    return base::fail(base::budget_limit_message());
  return OpenedFile{doc::Document::from_text(text), false};
}

base::Result<Bytes> write_text_file(const doc::Document& doc, std::string_view) {
  std::string plain;
  doc::write_text(doc.body, plain, 0);
  // Every paragraph ends with a line feed; the last one's goes, unless the last paragraph
  // is empty and follows another (a reader takes a final line end as ending the line
  // before it, so the empty paragraph needs a line end of its own).
  if (plain.ends_with('\n') && !plain.ends_with("\n\n")) plain.pop_back();
  Bytes out;
  out.reserve(plain.size() + plain.size() / 16);
  for (char ch : plain) {
    if (ch == '\n') out.push_back('\r');
    out.push_back(static_cast<std::uint8_t>(ch));
  }
  return out;
}

}  // namespace

FileFormat plain_text_format() {
  static const FileFormat kPlainText{
      .extensions = {"txt", "text"}, .label = "Plain text (*.txt)", .read = &read_text_file, .write = &write_text_file};
  return kPlainText;
}

}  // namespace engine::io
