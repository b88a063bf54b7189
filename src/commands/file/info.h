// The File tab's Info and New pages beyond the document itself: the accessibility and
// compatibility checks (checks.cpp), Inspect Document (inspect_document.cpp), and protection,
// saved versions, templates, AutoSave and sharing (protect.cpp). Their rows are in the file
// table (file.h).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "base/json.h"
#include "doc/document.h"
#include "doc/paths.h"
#include "commands/command_kit.h"
#include "engine/session_state.h"

namespace commands::file {

// ---- Checks ----

// The paths of the body's paragraphs in document order, table cells entered.
std::vector<doc::Path> body_para_paths(const doc::Document& d);
// The accessibility issues of the body, the top-level tables and the title, in report order:
// each {"kind", "issue", "where"?, "fix"?}.
base::Json accessibility_issues(const doc::Document& d);
// "file.accessibility": {"issues", "ok"}.
Reply check_accessibility(Session& s, const base::Json& params);
// The compatibility messages of a document, in report order.
std::vector<std::string> compatibility_issues(const doc::Document& d);
// "file.compatibility": {"issues": [message, …]}.
Reply check_compatibility(Session& s, const base::Json& params);

// ---- Inspection ----

// {"comments", "revisions", "properties", "hiddenText", "headers"} of the document.
base::Json inspection_report(const doc::Document& d);
// "file.inspect": the report taken first, then each "remove" request in order ->
// {"found", "removed"}.
Reply inspect_document(Session& s, const base::Json& params);

// ---- Protection, versions and file extras ----

// "file.protect": "review.restrict" run through the dispatcher with the same mode.
Reply protect_document(Session& s, const base::Json& params);
// {"index", "label", "date"} of a saved version; the index is what "restore" takes.
base::Json version_entry(std::size_t index, const session::VersionEntry& version);
// One entry per version in list order, oldest first.
base::Json version_entries(const std::deque<session::VersionEntry>& versions);
// "file.versions": "save" appends (the newest 50 kept), then "restore" -> the entries.
Reply versions(Session& s, const base::Json& params);
// "file.recover": the version entries.
Reply recover(Session& s, const base::Json& params);
// "file.newFromTemplate": a .dotx as a new untitled document.
Reply new_from_template(Session& s, const base::Json& params);
// "file.saveTemplate": writes the document as a template, ".dotx" added unless the path ends
// in it -> {"path"}.
Reply save_template(Session& s, const base::Json& params);
// "file.autosave": sets "value" or toggles -> {"value"}.
Reply autosave(Session& s, const base::Json& params);
// "file.share": asks the interface for Save As -> {"hint"}.
Reply share(Session& s, const base::Json& params);

}  // namespace commands::file
