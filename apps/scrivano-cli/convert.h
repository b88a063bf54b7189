// The convert sub-command in its three forms: one file into another (`convert IN OUT`, either
// of them standard input or output as `-`), and many files in one call (`convert --to FORMAT
// FILE…`), each beside its input or in a folder, converted side by side on every core.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli.h"
#include "subcommands.h"

namespace cli {

inline constexpr std::array<OptionSpec, 8> kConvertOptions{{{"--to", true},
                                                             {"--from", true},
                                                             {"--outdir", true},
                                                             {"--recursive", false},
                                                             {"--jobs", true},
                                                             {"--overwrite", false},
                                                             {"--json", false},
                                                             {"--quiet", false}}};

// The most files converted at once.
inline constexpr unsigned kMaxJobs = 1024;

// Many files converted in one call.
struct BatchCall {
  std::vector<std::string> inputs;  // files, and folders with `recursive`
  std::string to;                   // the extension of the format written
  std::optional<std::filesystem::path> outdir;
  bool recursive = false;
  bool overwrite = false;
  bool json = false;
  bool quiet = false;
  unsigned jobs = 1;
};

// A convert call read from its arguments: one file (`output` set, `-` for standard output;
// `input` `-` for standard input) or a batch.
struct ConvertCall {
  std::string input;
  std::optional<std::string> output;
  std::optional<std::string> from;  // the format of standard input, by extension
  std::optional<std::string> to;    // the format written, by extension
  BatchCall batch;
};

// The call's form and values; a failure names what the call gets wrong (a usage error).
base::Result<ConvertCall> read_convert_call(const Services& services, Rest rest);

// The call's rules beside its table (see SubCommand::check).
base::Status check_convert(const Services& services, Rest rest);

// The files of a batch converted, `jobs` at a time; each that fails or is skipped is named on
// `err` with its reason and the others still convert. With `json` a line per file goes to
// `out`; with `progress` one line on `err` says how far the batch has come, rewritten in place.
// Fails with "convert: N of M files not converted" when any was not.
base::Status convert_batch(const Services& services, const BatchCall& call, std::ostream& out, std::ostream& err,
                           bool progress);

}  // namespace cli
