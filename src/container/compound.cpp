/*
 * Reads streams out of compound files and writes new ones, through libgsf. Opening checks the root
 * entry, then wraps the caller's bytes in a libgsf input and keeps the root storage. Lookups walk
 * a slash-separated path from that root, and the size and read calls work on the stream they find.
 * Writing goes the other way: storages and streams are created under a root that writes into
 * memory, then closed from the innermost outwards before the bytes are copied out. Failures come
 * back as text in the `expected` results.
 */
#include "container/compound.h"

#include <fmt/format.h>
#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include "base/ascii.h"
#include "base/spdlog.h"

namespace container {
namespace {

// The compound-file library reports damaged files on standard error; its messages go to the
// debug log instead, since every failure also reaches the caller as an error.
void library_message(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
  // Called from C code, through which an exception must not pass, so a failure to log is
  // swallowed.
  try {
    spdlog::debug("{}: {}", domain ? domain : "", message ? message : "");
  } catch (...) {
  }
}

// Both entry points, open and write_compound, call this first. The once_flag makes repeated and
// concurrent calls run the setup a single time, and later callers wait until it is done.
void init_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                                    G_LOG_LEVEL_DEBUG);
    for (const char* domain : {"libgsf", "libgsf:msole"})
      g_log_set_handler(domain, levels, library_message, nullptr);
  });
}

// Gives back one GObject reference, so a GPtr owns exactly one reference and must be built from a
// pointer whose reference the caller holds.
struct Unref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, Unref>;

// Empty segments vanish, so "/A//B/" gives "A" and "B", and an empty path gives none. The results
// are views into `path` and are valid no longer than its characters.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Copies the message, so the caller may free the error afterwards. A missing or empty message
// gives the fallback.
std::string error_text(const GError* error, std::string_view fallback) {
  if (error && error->message && *error->message) return std::string(error->message);
  return std::string(fallback);
}

// The child of that name, asked of the storage's own class so that a damaged child gives no
// message of its own (the caller reports it).
GsfInput* child_by_name(GsfInfile* dir, const char* name) {
  // Calling through the class skips the public wrapper; the wrapper is used just where the class
  // has no such method.
  auto* cls = GSF_INFILE_CLASS(G_OBJECT_GET_CLASS(dir));
  if (!cls || !cls->child_by_name) return gsf_infile_child_by_name(dir, name);
  GError* error = nullptr;
  GsfInput* child = cls->child_by_name(dir, name, &error);
  // The error is freed and dropped. A null result then leads to the comparison without case, and a
  // child that can't be opened ends as null.
  if (error) g_error_free(error);
  if (child) return child;
  // Entry names compare without regard to case in the format; the library compares exactly.
  const std::string_view wanted(name);
  const int count = gsf_infile_num_children(dir);
  for (int i = 0; i < count; ++i) {
    const char* candidate = gsf_infile_name_by_index(dir, i);
    if (!candidate) continue;
    const std::string_view have(candidate);
    if (!base::ascii_iequals(have, wanted)) {
      continue;
    }
    // The first name that matches decides: its child is returned even when it is null, and later
    // entries aren't tried.
    if (!cls || !cls->child_by_index) return gsf_infile_child_by_index(dir, i);
    GError* index_error = nullptr;
    GsfInput* found = cls->child_by_index(dir, i, &index_error);
    if (index_error) g_error_free(index_error);
    return found;
  }
  return nullptr;
}

// Little-endian and independent of the host's byte order. Indexes aren't checked, so the caller
// must make sure that `at + 3` lies inside the span.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The root entry (the first of the directory) must have no siblings. The library reads the
// siblings of a root as more roots and loses them, a leak per file; such a file is refused
// before the library sees it. Headers the library itself refuses are left to it.
bool root_has_siblings(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeader = 512, kEntry = 128, kLeft = 0x44, kRight = 0x48;
  constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
  // Also covers the fixed header reads below. Here and in the next two checks, false means that
  // this test can't judge the file and the library is to decide.
  if (bytes.size() < kHeader) return false;
  const unsigned shift = static_cast<unsigned>(bytes[0x1E]) | static_cast<unsigned>(bytes[0x1F]) << 8;
  // Sectors of 512 or 4096 bytes (1 << 9 and 1 << 12); other shifts are left to the library.
  if (shift != 9 && shift != 12) return false;
  const std::uint64_t first_directory_sector = le32(bytes, 0x30);
  // The header takes up the first sector's place, hence the + 1: with 512-byte sectors, directory
  // sector 0 starts at byte 512 and sector 2 at 1536. In 64 bits the largest sector number can't
  // overflow the shift.
  const std::uint64_t at = (first_directory_sector + 1) << shift;
  // The first comparison has to come first, because it keeps the subtraction from wrapping around.
  if (at > bytes.size() || bytes.size() - at < kEntry) return false;
  const auto entry = static_cast<std::size_t>(at);
  return le32(bytes, entry + kLeft) != kNoStream || le32(bytes, entry + kRight) != kNoStream;
}

}  // namespace

// Holds the libgsf objects behind an open file. Members are destroyed in reverse order, so the
// root is released before the input it was built on.
struct CompoundFile::Impl {
  GPtr<GsfInput> input;
  GPtr<GsfInfile> root;

  // The entry at the path, with its own reference; null when it is missing.
  GPtr<GsfInput> find(std::string_view path) const {
    // Stays null when the path has no segments, so an empty path finds nothing, not the root.
    GPtr<GsfInput> current;
    GsfInfile* dir = root.get();
    for (std::string_view seg : segments(path)) {
      if (!dir) return nullptr;
      const std::string name(seg);
      GPtr<GsfInput> child(child_by_name(dir, name.c_str()));
      if (!child) return nullptr;
      current = std::move(child);
      // The type test alone isn't enough, since libgsf uses the same class for a stream inside a
      // compound file and reports a negative child count for it. With `dir` null, a path that goes
      // on below a stream finds nothing. `dir` is borrowed from `current`, so both change
      // together.
      dir = GSF_IS_INFILE(current.get()) && gsf_infile_num_children(GSF_INFILE(current.get())) >= 0
                ? GSF_INFILE(current.get())
                : nullptr;
    }
    return current;
  }

  // Accepts streams alone: a storage at the path gives null, the same as a missing entry.
  GPtr<GsfInput> find_stream(std::string_view path) const {
    GPtr<GsfInput> entry = find(path);
    if (!entry) return nullptr;
    if (GSF_IS_INFILE(entry.get()) && gsf_infile_num_children(GSF_INFILE(entry.get())) >= 0)
      return nullptr;
    return entry;
  }
};

CompoundFile::CompoundFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted below the definition of Impl, because destroying the owned pointer needs the complete
// type. A moved-from object has no Impl and its lookups don't check for that, so it may just be
// assigned to or destroyed.
CompoundFile::CompoundFile(CompoundFile&&) noexcept = default;
CompoundFile& CompoundFile::operator=(CompoundFile&&) noexcept = default;
CompoundFile::~CompoundFile() = default;

std::expected<CompoundFile, std::string> CompoundFile::open(std::span<const std::uint8_t> bytes) {
  init_library();
  // Has to run before the library parses the bytes, as the leak described above happens during
  // that parsing.
  if (root_has_siblings(bytes)) return std::unexpected(std::string("the root entry has siblings"));
  auto impl = std::make_unique<Impl>();
  // FALSE leaves the ownership of the memory with the caller, and the bytes aren't copied. They
  // must therefore stay alive and unchanged for as long as the CompoundFile is in use.
  impl->input.reset(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
  if (!impl->input) return std::unexpected(std::string("no input"));
  GError* error = nullptr;
  impl->root.reset(gsf_infile_msole_new(impl->input.get(), &error));
  if (!impl->root) {
    // The text is copied out before the error that holds it is freed.
    std::string text = error_text(error, "unreadable compound file");
    if (error) g_error_free(error);
    return std::unexpected(std::move(text));
  }
  if (error) g_error_free(error);
  return CompoundFile(std::move(impl));
}

// False for a storage as well as for a missing entry.
bool CompoundFile::has_stream(std::string_view path) const {
  return impl_->find_stream(path) != nullptr;
}

std::expected<std::uint64_t, std::string> CompoundFile::stream_size(std::string_view path) const {
  const GPtr<GsfInput> stream = impl_->find_stream(path);
  if (!stream) return std::unexpected(std::string("no such stream"));
  const gsf_off_t size = gsf_input_size(stream.get());
  if (size < 0) return std::unexpected(std::string("bad stream size"));
  return static_cast<std::uint64_t>(size);
}

std::expected<std::vector<std::uint8_t>, std::string> CompoundFile::read(std::string_view path,
                                                                        std::uint64_t max) const {
  const GPtr<GsfInput> stream = impl_->find_stream(path);
  if (!stream) return std::unexpected(std::string("no such stream"));
  const gsf_off_t size = gsf_input_size(stream.get());
  if (size < 0) return std::unexpected(std::string("bad stream size"));
  // `max` cuts the result without an error: a stream of 5000 bytes read with max 4096 gives its
  // first 4096. The minimum is taken in 64 bits, before narrowing to size_t. Callers that must
  // notice a cut can compare with stream_size.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), max));
  std::vector<std::uint8_t> out(n);
  if (gsf_input_seek(stream.get(), 0, G_SEEK_SET)) return std::unexpected(std::string("seek failed"));
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // Reads in pieces of at most 1 MiB, so 2.5 MiB takes three reads, the last of half a MiB. With n
  // at 0 no read is made and the result is an empty vector.
  for (std::size_t at = 0; at < n; at += kChunk) {
    const std::size_t len = std::min(kChunk, n - at);
    if (!gsf_input_read(stream.get(), len, out.data() + at))
      return std::unexpected(std::string("short read"));
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> write_compound(
    std::span<const StreamToWrite> streams) {
  init_library();
  // Declared before the root and the storages, so it is released after them on each way out.
  GPtr<GsfOutput> sink(gsf_output_memory_new());
  if (!sink) return std::unexpected(std::string("no memory output"));
  // Block sizes of the new file: 512 bytes for the normal sectors and 64 for the small ones.
  GPtr<GsfOutfile> root(gsf_outfile_msole_new_full(sink.get(), 512, 64));
  if (!root) return std::unexpected(error_text(gsf_output_error(sink.get()), "no compound file"));

  // Storages by path, in the order they were made: parents before their children.
  std::vector<std::pair<std::string, GPtr<GsfOutfile>>> storages;
  // A linear search with exact comparison, so "A/x" and "a/y" ask for two separate storages here,
  // although lookups ignore case.
  auto storage = [&](const std::string& path) -> GsfOutfile* {
    for (auto& [p, s] : storages)
      if (p == path) return s.get();
    return nullptr;
  };
  std::string failure;
  for (const StreamToWrite& s : streams) {
    const std::vector<std::string_view> segs = segments(s.path);
    if (segs.empty()) return std::unexpected(std::string("empty stream path"));
    GsfOutfile* parent = root.get();
    std::string prefix;
    // Walks the segments before the last, which names the stream. For "A/B/C" it makes the
    // storages "/A" and "/A/B"; a later "A/B/D" finds both and makes none.
    for (std::size_t i = 0; i + 1 < segs.size(); ++i) {
      prefix.append("/").append(segs[i]);
      if (GsfOutfile* existing = storage(prefix)) {
        parent = existing;
        continue;
      }
      const std::string name(segs[i]);
      GsfOutput* made = gsf_outfile_new_child(parent, name.c_str(), TRUE);
      if (!made) return std::unexpected(fmt::format("can't create storage {}", prefix));
      storages.emplace_back(prefix, GPtr<GsfOutfile>(GSF_OUTFILE(made)));
      // Points at the libgsf object and not at the vector's element, so it stays valid when the
      // vector grows.
      parent = storages.back().second.get();
    }
    const std::string name(segs.back());
    GPtr<GsfOutput> stream(gsf_outfile_new_child(parent, name.c_str(), FALSE));
    if (!stream) return std::unexpected(fmt::format("can't create stream {}", s.path));
    // An empty stream is still created, but the write is skipped, since its data pointer may be
    // null.
    const bool written = s.bytes.empty() || gsf_output_write(stream.get(), s.bytes.size(), s.bytes.data());
    if (!written) failure = error_text(gsf_output_error(stream.get()), "write failed");
    // The stream is closed even after a failed write, and the message of the first failure is the
    // one kept.
    if (!gsf_output_close(stream.get()) && failure.empty())
      failure = error_text(gsf_output_error(stream.get()), "close failed");
    if (!failure.empty()) return std::unexpected(std::move(failure));
  }
  // In reverse order of creation, children close before their parents. The streams were closed in
  // the loop above, so by now the storages are all that is open below the root.
  for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
    if (!gsf_output_close(GSF_OUTPUT(it->second.get())))
      return std::unexpected(error_text(gsf_output_error(GSF_OUTPUT(it->second.get())), "close failed"));
  }
  // Closing the root completes the file in the sink, so the size and bytes below may be read no
  // earlier.
  if (!gsf_output_close(GSF_OUTPUT(root.get())))
    return std::unexpected(error_text(gsf_output_error(GSF_OUTPUT(root.get())), "close failed"));
  const gsf_off_t size = gsf_output_size(sink.get());
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
  if (size < 0 || (size > 0 && !data)) return std::unexpected(std::string("no output bytes"));
  // Copied, because the buffer belongs to the sink, which is released on return.
  return std::vector<std::uint8_t>(data, data + size);
}

}  // namespace container
