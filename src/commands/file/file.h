// The file commands and the agent queries: new documents from the built-in templates,
// opening, saving, encryption, PDF and PNG export, host requests (print, close, options,
// dialogs), document properties, file information, the user name, and the structure, text,
// paragraph, selection and layout queries that agents use.
//
// The table's handlers live in file.cpp (document life cycle), file_props.cpp (properties,
// information, user name), agent.cpp (queries), and the files that info.h lists (the checks,
// inspection, protection, versions and templates of the Info and New pages).
#pragma once

#include <vector>

#include "base/json.h"
#include "commands/command_kit.h"

namespace engine::cmd::file {

// The 30 rows of the file command table, in table order.
std::vector<CommandSpec> commands();

// file.*: life cycle.
Reply new_document(Session& s, const base::Json& params);
Reply edit_template(Session& s, const base::Json& params);
// A .dotx template from "path" (or base64 "data"): as a new untitled document with unsaved
// changes (editing off), or as the template itself under its path (editing on).
Reply template_flow(Session& s, const base::Json& params, bool editing);
Reply open(Session& s, const base::Json& params);
Reply save(Session& s, const base::Json& params);
Reply save_as(Session& s, const base::Json& params);
Reply encrypt(Session& s, const base::Json& params);
Reply export_pdf(Session& s, const base::Json& params);
Reply export_png(Session& s, const base::Json& params);
Reply print(Session& s, const base::Json& params);
Reply close(Session& s, const base::Json& params);
Reply options(Session& s, const base::Json& params);

// file.*: description.
Reply properties(Session& s, const base::Json& params);
Reply info(Session& s, const base::Json& params);
Reply set_author(Session& s, const base::Json& params);

// document.*: agent queries.
Reply inspect(Session& s, const base::Json& params);
Reply text(Session& s, const base::Json& params);
Reply paragraph(Session& s, const base::Json& params);
Reply selection(Session& s, const base::Json& params);
Reply layout(Session& s, const base::Json& params);
Reply set_text(Session& s, const base::Json& params);

// Shared by the handlers.

}  // namespace engine::cmd::file
