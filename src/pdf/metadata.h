// The document information of an exported PDF: creator and producer, title, authors,
// subject, keywords, language and creation date, from the export options and the
// document's core properties.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "pdf/export.h"
#include "pdf/gen/types.h"

namespace pdf {

// The date of a core "created" value (year, month and day required, time optional), or
// none when year, month or day cannot be read or is out of range.
std::optional<gen::DateTime> parse_created(std::string_view text);
// The UTC date and time of a system-clock instant.
gen::DateTime utc_date(std::chrono::system_clock::time_point t);
// The keywords: split at "," and ";", trimmed, empty pieces dropped.
std::vector<std::string> split_keywords(std::string_view text);

gen::Metadata document_metadata(const doc::Document& document, const PdfExportOptions& options,
                                std::chrono::system_clock::time_point now);

}  // namespace pdf
