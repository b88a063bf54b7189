// Document protection, versions kept in memory, templates, the AutoSave switch and sharing.
#include <filesystem>
#include <string>
#include <utility>

#include "commands/file/file.h"
#include "commands/file/info.h"
#include "engine/io.h"

namespace commands::file {

// Handles protection, in-memory versions, templates, the AutoSave switch and sharing, mostly by
// passing work on to another command or helper. Protection forwards its mode to the review
// command, with "readOnly" when none is given. Versions are whole document copies held in the
// session, and both version commands answer with the same list of entries.
Reply protect_document(Session& s, const base::Json& params) {
  base::Json nested = base::Json::object();
  nested["mode"] = optional_str(params, "mode").value_or("readOnly");
  return s.execute("review.restrict", nested);
}

base::Json version_entry(std::size_t index, const session::VersionEntry& version) {
  base::Json entry = base::Json::object();
  entry["index"] = index;
  entry["label"] = version.label;
  entry["date"] = version.time;
  return entry;
}

// An index is a position in the list, so it shifts down by one whenever the oldest version is
// dropped.
base::Json version_entries(const std::deque<session::VersionEntry>& versions) {
  base::Json out = base::Json::array();
  for (std::size_t i = 0; i < versions.size(); ++i) out.push_back(version_entry(i, versions[i]));
  return out;
}

Reply versions(Session& s, const base::Json& params) {
  // Saving precedes restoring, so with both in one call the restore index refers to the list after
  // the save. If the list was full, index 0 is then the version that used to be 1.
  if (std::optional<std::string> label = optional_str(params, "save")) {
    s.versions.push_back(session::VersionEntry{std::move(*label), now_iso8601(), s.doc});
    while (s.versions.size() > Session::kMaxVersions) s.versions.pop_front();
  }
  const base::Json* restore = param(params, "restore");
  if (restore != nullptr && restore->is_number()) {
    if (std::optional<std::uint64_t> index = optional_count(params, "restore")) {
      if (*index >= s.versions.size()) return fail(CommandError::bad_params("no such version"));
      // Must come before the assignment, while s.doc still holds the document being replaced.
      s.push_undo("Restore Version");
      // Copies the version, so it stays in the list and can be restored again.
      s.doc = s.versions[*index].doc;
      ++s.revision;
      s.dirty = true;
      s.normalize_selection();
    }
  }
  return version_entries(s.versions);
}

Reply recover(Session& s, const base::Json&) { return version_entries(s.versions); }

Reply new_from_template(Session& s, const base::Json& params) {
  // template_flow also accepts base64 "data", but this command insists on a path.
  if (CommandResult<std::string> path = require_str(params, "path"); !path) {
    return fail(std::move(path.error()));
  }
  return file::template_flow(s, params, false);
}

Reply save_template(Session& s, const base::Json& params) {
  CommandResult<std::string> path = require_str(params, "path");
  if (!path) return fail(std::move(path.error()));
  std::string target = std::move(*path);
  // The test is case-sensitive and adds rather than replaces: "a.docx" becomes "a.docx.dotx".
  if (!target.ends_with(".dotx")) target += ".dotx";
  if (base::Result<io::Saved> saved = io::save_path(*s.services().codecs, std::filesystem::path(target), s.doc, std::nullopt); !saved) {
    return fail(CommandError::failed(std::move(saved.error().text)));
  }
  base::Json reply = base::Json::object();
  // Returns the final path with any added ending; the session's own path and dirty flag are left
  // alone.
  reply["path"] = target;
  return reply;
}

Reply autosave(Session& s, const base::Json& params) {
  const std::optional<bool> value = optional_bool(params, "value");
  // An explicit value makes repeated calls harmless, whereas leaving it out flips the switch each
  // time.
  s.autosave = value ? *value : !s.autosave;
  base::Json reply = base::Json::object();
  reply["value"] = s.autosave;
  return reply;
}

Reply share(Session& s, const base::Json&) {
  base::Json request = base::Json::object();
  request["open"] = "saveAs";
  // Only queues the request; nothing is saved or sent here.
  s.ui_requests.push_back(std::move(request));
  base::Json reply = base::Json::object();
  reply["hint"] = "Save or export a copy (PDF, Word document) to share it.";
  return reply;
}

}  // namespace commands::file
