// What the package benchmarks share: the opening of a generated main part, up to its body.
#pragma once

#include <string_view>

namespace docx_bench {

// The declaration and the document element with the namespaces real files declare, then the
// body's start tag.
inline constexpr std::string_view kMainPartOpening =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "mc:Ignorable=\"w14\"><w:body>";

}  // namespace docx_bench
