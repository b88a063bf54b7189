// The convert sub-command: its call read into one of its forms, one file converted (from and
// to files or the standard streams), and the batch handed to convert_batch.
#include "convert.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>
#include <utility>

#include "base/ascii.h"
#include "base/json_text.h"
#include "base/write_notes.h"
#include "engine/io.h"

namespace cli {
namespace {

using engine::session::Session;

// Only an argument that is exactly this text means a stream, so a file of that name can still be
// given as `./-`.
constexpr std::string_view kStream = "-";

// The whole argument must match: `--to=pdf` does not count as `--to`.
bool has_flag(Rest rest, std::string_view flag) {
  for (const std::string& arg : rest) {
    if (arg == flag) return true;
  }
  return false;
}

// The format named by `--to` or `--from` ("pdf", ".md", "DOCX"), as its extension; it must
// write (`--to`) or read (`--from`).
base::Result<std::string> format_option(const Services& services, Rest rest, std::string_view option, bool writes) {
  const std::optional<std::string> value = option_value(rest, option);
  // An option without its value becomes empty text here, which names no format and so ends in the
  // same failure as an unknown one. ".PDF" is lowered to ".pdf", then loses its dot and is looked
  // up as "pdf".
  std::string ext = base::ascii_lowered(value.value_or(""));
  if (ext.starts_with('.')) ext.erase(0, 1);
  const engine::io::FileFormat* format = ext.empty() ? nullptr : engine::io::file_format(*services.codecs, ext);
  // A format can be known and still go one way only: its `write` or `read` is null then, and the
  // call is refused before any file is opened.
  if (format == nullptr || (writes ? format->write == nullptr : format->read == nullptr)) {
    std::string text = "convert: ";
    text.append(option).append(writes ? " names no format this program writes" : " names no format this program reads");
    text.append(value ? ": `" + clip(*value) + "`" : ", and it has no value");
    return base::fail(std::move(text));
  }
  return ext;
}

base::Result<unsigned> jobs_option(Rest rest) {
  if (!has_flag(rest, "--jobs")) {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is not known; the clamp makes that 1,
    // leaves 8 as 8 and cuts 2000 to 1024.
    return std::clamp(cores, 1u, kMaxJobs);
  }
  const std::optional<std::string> value = option_value(rest, "--jobs");
  // read_unsigned gives none for text that is no number and for one above kMaxJobs, such as 1025.
  // 0 does read, so it is tested for on its own below.
  const std::optional<std::uint64_t> jobs = value ? read_unsigned(*value, kMaxJobs) : std::nullopt;
  if (!jobs || *jobs == 0) {
    return base::fail("bad parameters: --jobs must be a number of files at once from 1 to " + std::to_string(kMaxJobs) +
                      (value ? ", not `" + clip(*value) + "`" : ", and it has no value"));
  }
  return static_cast<unsigned>(*jobs);
}

// The options that only a batch takes, the first given.
std::optional<std::string_view> batch_option(Rest rest) {
  // The order of this list, not of the call, decides which option is named: `--json --outdir x`
  // gives `--outdir`. `--quiet` is not in the list, so a single conversion accepts it.
  for (const std::string_view option : {"--outdir", "--recursive", "--jobs", "--overwrite", "--json"}) {
    if (has_flag(rest, option)) return option;
  }
  return std::nullopt;
}

// The document written to standard output in the format of the extension, and nothing else.
base::Status write_standard_output(const Services& services, const Session& s, const std::string& to,
                                   std::ostream& out, std::ostream& err) {
  const base::WriteNotes notes;
  // The whole document is built in memory before the first byte goes out, so a failed save leaves
  // `out` untouched. The made-up file name is there for its extension, which carries the format.
  base::Result<engine::io::Bytes> bytes =
      engine::io::save_bytes(*services.codecs, "standard output." + to, s.doc, std::nullopt);
  if (!bytes) return base::fail(std::move(bytes.error()));
  for (const std::string& change : notes.changes()) err << "standard output: " << change << '\n';
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // Buffered bytes may fail only when they are flushed, so the stream is tested after this;
  // otherwise a full disk could pass for success.
  out.flush();
  if (!out) return base::fail("standard output: the document could not be written");
  return {};
}

// One file converted: from a path or standard input, to a path or standard output.
base::Status convert_one(const Services& services, const ConvertCall& call, std::ostream& out, std::ostream& err) {
  base::Result<Session> s = open_session(services, call.input, err, call.from);
  if (!s) return base::fail(std::move(s.error()));
  base::Status done;
  // Both dereferences rest on read_convert_call: convert comes here only with `output` set, and an
  // output of `-` is refused there without `--to`.
  if (*call.output == kStream) {
    done = write_standard_output(services, *s, *call.to, out, err);
  } else {
    base::Json params = base::Json::object();
    const bool picture = is_page_picture(services, *call.output);
    // A picture holds one page, so the export is given page 1, the first.
    if (picture) params["page"] = base::json_u64(1);
    done = save_with(*s, *call.output, std::move(params), picture ? "file.exportPng" : "file.save", err);
  }
  // The session's document is gone after this, so it follows the save; the outcome is already held
  // in `done`.
  release_at_exit(*s);
  return done;
}

}  // namespace

base::Result<ConvertCall> read_convert_call(const Services& services, Rest rest) {
  ConvertCall call;
  // Option values are left out, so `--to pdf a.docx` counts as one file. The number of files
  // decides the form below.
  const std::vector<std::string> files = positionals(rest, kConvertOptions);
  if (files.empty()) return base::fail(with_usage("missing argument"));
  if (has_flag(rest, "--to")) {
    base::Result<std::string> to = format_option(services, rest, "--to", true);
    if (!to) return base::fail(std::move(to.error()));
    call.to = std::move(*to);
  }
  const bool reads_standard_input = files.front() == kStream;
  if (has_flag(rest, "--from")) {
    if (!reads_standard_input) return base::fail("convert: --from names the format of standard input (-), which the call does not read");
    base::Result<std::string> from = format_option(services, rest, "--from", false);
    if (!from) return base::fail(std::move(from.error()));
    call.from = std::move(*from);
  }

  // One file into another: `IN OUT`, with `--to` also `IN -` and `-` alone.
  const bool to_output = files.size() == 2 && files[1] == kStream;
  const bool stream_alone = files.size() == 1 && reads_standard_input;
  // `a.docx b.pdf` comes in here for want of `--to`, `--to pdf a.docx -` by its output and `--to
  // pdf -` by its input; `--to pdf a.docx b.docx` goes on to the batch.
  if (!call.to || to_output || stream_alone) {
    if (!call.to && files.size() < 2) return base::fail(with_usage("missing argument"));
    if (files.size() > 2) return base::fail(with_usage("convert: unexpected argument `" + clip(files[2]) + "`"));
    if (const std::optional<std::string_view> option = batch_option(rest)) {
      return base::fail("convert: " + std::string(*option) +
                        (call.to ? " goes with files converted in a batch, not with standard output"
                                 : " goes with --to FORMAT, which converts many files in one call"));
    }
    call.input = files[0];
    // Unless the stream stands alone there are exactly two files by now, as the checks above
    // turned away one or three, so files[1] exists.
    call.output = stream_alone ? std::string(kStream) : files[1];
    // A path tells the format by its extension; a stream has none.
    if (*call.output == kStream && !call.to) return base::fail("convert: standard output (-) needs --to FORMAT");
    return call;
  }

  // Many files: each beside its input or in the folder.
  for (const std::string& file : files) {
    if (file == kStream) {
      return base::fail("convert: standard input (-) is converted alone (`convert - OUT`, or `convert --to FORMAT -`)");
    }
  }
  base::Result<unsigned> jobs = jobs_option(rest);
  if (!jobs) return base::fail(std::move(jobs.error()));
  call.batch = BatchCall{.inputs = files,
                         .to = *call.to,
                         .outdir = std::nullopt,
                         .recursive = has_flag(rest, "--recursive"),
                         .overwrite = has_flag(rest, "--overwrite"),
                         .json = has_flag(rest, "--json"),
                         .quiet = has_flag(rest, "--quiet"),
                         .jobs = *jobs};
  if (has_flag(rest, "--outdir")) {
    const std::optional<std::string> outdir = option_value(rest, "--outdir");
    // An option right after `--outdir` is taken as a forgotten folder: `--outdir --json` fails
    // instead of creating a folder called `--json`.
    if (!outdir || outdir->empty() || outdir->starts_with("--")) return base::fail("convert: --outdir needs a folder");
    call.batch.outdir = std::filesystem::path(*outdir);
  }
  return call;
}

// Reads the whole call and drops the result; convert reads it again from the same arguments, so
// both apply the same rules.
base::Status check_convert(const Services& services, Rest rest) {
  base::Result<ConvertCall> call = read_convert_call(services, rest);
  if (!call) return base::fail(std::move(call.error()));
  return {};
}

base::Status convert(const Services& services, Rest rest, std::ostream& out, std::ostream& err) {
  base::Result<ConvertCall> call = read_convert_call(services, rest);
  if (!call) return base::fail(std::move(call.error()));
  // A set `output` marks the single conversion; read_convert_call leaves it empty for a batch.
  if (call->output) return convert_one(services, *call, out, err);
  // A progress line only where a person watches: standard error on a terminal.
  const bool progress = !call->batch.quiet && &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  return convert_batch(services, call->batch, out, err, progress);
}

}  // namespace cli
