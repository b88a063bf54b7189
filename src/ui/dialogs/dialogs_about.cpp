/*
 * Builds the text lines of the product information; `version_line` gets its build part from
 * `build_text`.
 */
#include "ui/dialogs/dialogs_about.h"

#include <algorithm>

#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs_about {

std::string build_text(std::string_view build_id) {
  // True for an empty id as well, since `all_of` holds on an empty range.
  const bool unknown = std::all_of(build_id.begin(), build_id.end(), [](char c) { return c == '0'; });
  if (unknown) return i18n::tr("development build");
  return std::string(build_id.substr(0, 8));
}

std::string version_line(const BrandInfo& product) {
  return i18n::fill(i18n::tr("Version {version} ({build})"),
                    {{"version", product.version}, {"build", build_text(product.build_id)}});
}

std::string source_line(std::string_view url) {
  // Drops the scheme: with `https` the separator is found at 5, so 8 characters go. An address
  // without one stays whole.
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return i18n::fill(i18n::tr("Source code: {address}"), {{"address", url}});
}

std::string licence_line() {
  return i18n::tr(
      "Copyright © the Halcyon Dovud authors. This program's source repository declares no licence; the libraries "
      "it uses keep their own, listed under Credits & Licenses.");
}

}  // namespace ui::dialogs_about
