// The JSON document form as the routing reads and writes it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/table_fit.h"
#include "engine/io.h"
#include "engine/json/doc_document.h"
#include "engine/json/doc_reader.h"

namespace engine::io {
namespace {

// The part id above the largest that `Document::add_part` gives; layout keeps it for the
// labels of line numbers.
constexpr std::uint32_t kReservedPartId = doc::Document::kMaxPartId + 1;
static_assert(kReservedPartId == std::numeric_limits<std::uint32_t>::max());

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Run lengths from a file may end inside a character: each boundary moves on to the next
// character (lengths past the text are cut at its end), then the runs are normalised.
void settle_runs(doc::Paragraph& p) {
  const std::size_t n = p.text.size();
  std::size_t start = 0;       // where this run starts after moving
  std::uint64_t given_end = 0;  // where it ended as read, capped at n
  for (doc::Run& r : p.runs) {
    given_end = std::min<std::uint64_t>(n, given_end + std::min<std::uint64_t>(r.len, n));
    std::size_t end = std::max(start, static_cast<std::size_t>(given_end));
    while (end < n && is_continuation(p.text[end])) ++end;
    r.len = end - start;
    start = end;
  }
  // A tail that no run covered is added unmerged; the second pass merges it.
  p.normalize_runs();
  if (start < n) p.normalize_runs();
}

void settle_blocks(doc::Blocks& blocks);

void settle_block(doc::Block& block) {
  if (doc::Paragraph* p = block.para()) {
    settle_runs(*p);
    return;
  }
  if (doc::Table* t = block.table()) {
    for (doc::Row& row : t->rows) {
      for (doc::Cell& cell : row.cells) settle_blocks(cell.blocks);
    }
  }
}

// Every table level, however deep the reader's nesting limit let it go.
void settle_blocks(doc::Blocks& blocks) {
  for (doc::BlockPtr& b : blocks) {
    if (b) settle_block(doc::make_mut(b));
  }
}

base::Result<OpenedFile> read_json_file(const FileToRead& file) {
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  const base::ReadBudget budget;
  json::Result<doc::Document> read = json::from_text_document(text);
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  if (!read) return base::fail(read.error().failure().with_prefix(file.name));
  doc::Document& d = *read;
  if (d.parts.contains(kReservedPartId)) {
    return base::fail(base::Failure("part id 4294967295 is reserved").with_prefix(file.name));
  }
  settle_blocks(d.body);
  d.parts.change_all([](std::uint32_t, doc::Part& part) { settle_blocks(part.blocks); });
  // Tables longer, wider or deeper than the model keeps are fitted, keeping what they hold.
  doc::fit_tables(d);
  return OpenedFile{std::move(d), false};
}

// Whether the bytes open as a JSON object does: "{" and then a member name or the closing
// "}", after white space.
bool holds_json(ByteView bytes) {
  const auto is_space = [](std::uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; };
  auto at = std::find_if_not(bytes.begin(), bytes.end(), is_space);
  if (at == bytes.end() || *at != '{') return false;
  at = std::find_if_not(at + 1, bytes.end(), is_space);
  return at != bytes.end() && (*at == '"' || *at == '}');
}

base::Result<Bytes> write_json_file(const doc::Document& doc, std::string_view) {
  base::PrettyWriter w;
  json::write_document(w, doc);
  const std::string text = w.take();
  return Bytes(text.begin(), text.end());
}

}  // namespace

FileFormat json_format() {
  static const FileFormat kJson{
      .extensions = {"json"}, .read = &read_json_file, .write = &write_json_file,
      .holds = &holds_json};
  return kJson;
}

}  // namespace engine::io
