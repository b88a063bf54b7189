// Field results written into the body's paragraphs: the last step of every field refresh,
// shared by the field update and the citation refresh.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "doc/paths.h"
#include "commands/command_kit.h"

namespace commands::references {

// New field results of one body paragraph: (object index, text) pairs.
struct FieldResults {
  doc::Path path;
  std::vector<std::pair<std::size_t, std::string>> results;
};

// Writes the results into the paragraphs' field objects (copy on write) and renews the stamps
// of those paragraphs so that layout measures them again.
CommandResult<void> write_field_results(Session& s, std::vector<FieldResults> changes);

}  // namespace commands::references
