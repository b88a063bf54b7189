/*
 * Keeps the automatic styles of one XML part without duplicates. name() joins family, attributes
 * and content into one key and either finds the entry behind it or adds one with the next number
 * of its family; write() then emits the entries in insertion order.
 */
#include "odt/write_context.h"

#include "odt/write_xml.h"

namespace odt::write {
namespace {

// Indexed by the value of Family, as is kPrefixes: both must keep the order of its enumerators.
constexpr std::string_view kFamilies[] = {"paragraph", "text", "graphic", "table",
                                          "table-column", "table-row", "table-cell", "section"};
constexpr std::string_view kPrefixes[] = {"P", "T", "fr", "Table", "Col", "Row", "Cell", "Sect"};

}  // namespace

const std::string& AutomaticStyles::name(Family family, std::string_view attributes, std::string_view content) {
  const auto f = static_cast<std::size_t>(family);
  std::string key;
  key.reserve(attributes.size() + content.size() + 2);
  key.push_back(static_cast<char>('0' + f));
  key.append(attributes);
  key.push_back('\n');
  key.append(content);
  const auto [it, added] = index_.try_emplace(std::move(key), entries_.size());
  if (added) {
    entries_.push_back({family, prefix_ + std::string(kPrefixes[f]) + std::to_string(++counts_[f]), std::string(attributes),
                        std::string(content)});
  }
  // Refers into entries_, which the next new style may reallocate: copy the name before calling
  // again.
  return entries_[it->second].name;
}

void AutomaticStyles::write(std::string& out) const {
  for (const Entry& e : entries_) {
    out += "<style:style";
    attr(out, "style:name", e.name);
    attr(out, "style:family", kFamilies[static_cast<std::size_t>(e.family)]);
    out += e.attributes;
    if (e.content.empty()) {
      out += "/>";
    } else {
      out += ">" + e.content + "</style:style>";
    }
  }
}

}  // namespace odt::write
