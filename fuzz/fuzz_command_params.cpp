// One command on a session over the sample document. The input up to the first newline
// picks the command: a registered identifier names itself, any other text is hashed onto
// the registry; the rest is the parameters as JSON text. Commands that read or write files by a path taken
// from their parameters are left out: the fuzzer must never touch the file system.
// Dictionary: json
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_parse.h"
#include "engine/registry.h"
#include "engine/sample.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

constexpr std::array<std::string_view, 6> kTouchFiles = {"file.open",      "file.save",      "file.saveAs",
                                                         "file.exportPdf", "file.exportPng", "file.editTemplate"};
// Commands that read or write a file only when given "path": they run without it.
constexpr std::array<std::string_view, 2> kPathOptional = {"mailings.recipients", "mailings.finish"};

struct Fixture {
  std::vector<std::string> ids;
  doc::Document sample;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture made;
    for (const auto& spec : program_services().registry->specs) {
      bool skip = false;
      for (std::string_view id : kTouchFiles) skip = skip || spec.id == id;
      if (!skip) made.ids.emplace_back(spec.id);
    }
    made.sample = engine::sample::handbook();
    return made;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Fixture& f = fixture();
  if (f.ids.empty()) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view head = input.substr(0, newline);
  std::size_t pick = 0;
  for (char c : head) pick = pick * 31 + static_cast<unsigned char>(c);
  std::string_view id = f.ids[pick % f.ids.size()];
  for (const std::string& known : f.ids) {
    if (known == head) id = known;
  }

  base::Json params = base::Json::object();
  if (newline != std::string_view::npos) {
    auto parsed = base::parse_json(input.substr(newline + 1));
    if (!parsed) return 0;
    params = std::move(*parsed);
  }
  for (std::string_view path_id : kPathOptional) {
    if (id == path_id && params.is_object()) params.erase("path");
  }
  engine::session::Session session(f.sample, program_services());
  (void)session.execute(id, params);
  // The state the command left must still serve a second, reading command.
  (void)session.execute("document.selection", base::Json::object());
  return 0;
}
