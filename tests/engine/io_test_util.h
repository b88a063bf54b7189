// A scratch folder and codec fakes for the open and save routing tests.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/io.h"
#include "engine/session_layout.h"

// The laid-out document as the fake layout engines of the engine's tests make it: the
// engine only passes layouts on, so the tests stand in their own (the same definition as in
// the session tests).
namespace layout {
struct DocumentLayout {
  std::uint64_t serial = 0;
};
}  // namespace layout

namespace io_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) {
    path_ = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Installs codecs for the length of a test and puts an empty table back afterwards.
struct CodecScope {
  explicit CodecScope(engine::io::Codecs c) { engine::io::install_codecs(std::move(c)); }
  ~CodecScope() { engine::io::install_codecs(engine::io::Codecs{}); }
};

// A layout engine whose documents have pages of the sizes in `sizes`, read back through the
// `summarize_layout` codec below.
struct PagesEngine : engine::session::LayoutEngine {
  static inline std::vector<std::pair<float, float>> sizes;
  engine::session::SharedLayout lay_out(const doc::Document&, const engine::session::LayoutSettings&) override {
    return std::make_shared<const layout::DocumentLayout>();
  }
  void clear_cache() override {}
};

inline engine::io::LayoutSummary summarize_sizes(const layout::DocumentLayout&) {
  engine::io::LayoutSummary out;
  for (auto [w, h] : PagesEngine::sizes) {
    engine::io::PageInfo page;
    page.width = w;
    page.height = h;
    out.pages.push_back(page);
  }
  return out;
}

// Installs the pages engine for the length of a test.
struct LayoutScope {
  explicit LayoutScope(std::vector<std::pair<float, float>> sizes) {
    PagesEngine::sizes = std::move(sizes);
    engine::session::install_layout_engine(
        [] -> std::unique_ptr<engine::session::LayoutEngine> { return std::make_unique<PagesEngine>(); });
  }
  ~LayoutScope() { engine::session::install_layout_engine(nullptr); }
};

// A document of one paragraph holding the text.
inline doc::Document doc_with_text(std::string_view text) { return doc::Document::from_text(text); }

}  // namespace io_test
