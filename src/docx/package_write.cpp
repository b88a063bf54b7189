// Writing a package: the parts as a ZIP archive, pictures stored and everything else
// compressed, so that the bytes depend only on the parts.
#include "base/ascii.h"
#include "container/zip.h"
#include "docx/package.h"

namespace docx::package {
namespace {

// Only the last five characters are lowered, enough for the longest suffixes tested, ".jpeg" and
// ".webp". These formats are already compressed, so deflating them would gain little.
bool stored(std::string_view name) {
  const std::string lower = base::ascii_lowered(name.substr(name.size() > 5 ? name.size() - 5 : 0));
  const std::string_view l = lower;
  return l.ends_with(".png") || l.ends_with(".jpg") || l.ends_with(".jpeg") ||
         l.ends_with(".gif") || l.ends_with(".webp");
}

}  // namespace

DocxResult<std::vector<std::uint8_t>> write_package(std::span<const PartToWrite> parts) {
  std::vector<container::zip::EntryToWrite> entries;
  entries.reserve(parts.size());
  // The entries borrow names and bytes, so the caller's parts must stay alive until the archive is
  // written.
  for (const PartToWrite& part : parts) entries.push_back({part.name, part.bytes, !stored(part.name)});
  auto archive = container::zip::write_archive(entries);
  if (!archive) return docx_fail(DocxError::Zip{std::move(archive.error().text)});
  return std::move(*archive);
}

// From "word/charts/chart1.xml" to "word/media/image1.png" the shared prefix is "word"; one ".."
// leaves "charts" and the result is "../media/image1.png".
std::string relative_target(std::string_view source, std::string_view target) {
  auto split = [](std::string_view s) {
    std::vector<std::string_view> segs;
    std::size_t start = 0;
    while (start <= s.size()) {
      const auto end = std::min(s.find('/', start), s.size());
      if (end > start) segs.push_back(s.substr(start, end - start));
      start = end + 1;
    }
    return segs;
  };
  const auto S = split(source);
  const auto T = split(target);
  std::size_t i = 0;
  if (!S.empty() && !T.empty()) {
    // Leaving out the last segments keeps file names out of the shared prefix, so a part pointing
    // at itself gives its file name, not an empty target.
    const std::size_t limit = std::min(S.size() - 1, T.size() - 1);
    while (i < limit && S[i] == T[i]) ++i;
  }
  std::string out;
  auto add = [&](std::string_view seg) {
    if (!out.empty()) out.push_back('/');
    out.append(seg);
  };
  if (!S.empty())
    for (std::size_t k = i + 1; k < S.size(); ++k) add("..");
  for (std::size_t k = i; k < T.size(); ++k) add(T[k]);
  const auto first_end = out.find('/');
  // A colon in the first segment would read as a URI scheme, so "a:b.png" becomes "./a:b.png";
  // resolve_target drops the dot again.
  if (out.substr(0, first_end).find(':') != std::string::npos) out.insert(0, "./");
  return out;
}

}  // namespace docx::package
