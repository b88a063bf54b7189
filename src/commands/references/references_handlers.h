// The handlers of the references commands, one per table row; the tables in references.cpp
// and citations.cpp point at them.
#pragma once

#include "base/json.h"
#include "commands/command_kit.h"

namespace commands::references {

Reply toc(Session& s, const base::Json& params);
Reply update_toc_command(Session& s, const base::Json& params);
Reply remove_toc(Session& s, const base::Json& params);
Reply add_text(Session& s, const base::Json& params);
Reply caption(Session& s, const base::Json& params);
Reply update_fields_command(Session& s, const base::Json& params);
Reply footnote(Session& s, const base::Json& params);
Reply endnote(Session& s, const base::Json& params);
Reply next_footnote(Session& s, const base::Json& params);
Reply notes(Session& s, const base::Json& params);

}  // namespace commands::references

namespace commands::references {

Reply note_options(Session& s, const base::Json& params);
Reply sources(Session& s, const base::Json& params);
Reply citation(Session& s, const base::Json& params);
Reply citation_style(Session& s, const base::Json& params);
Reply bibliography(Session& s, const base::Json& params);
Reply researcher(Session& s, const base::Json& params);
Reply mark_entry(Session& s, const base::Json& params);
Reply mark_citation(Session& s, const base::Json& params);
Reply index(Session& s, const base::Json& params);
Reply table_of_authorities(Session& s, const base::Json& params);
Reply table_of_figures(Session& s, const base::Json& params);
// "references.updateIndex" and "references.updateFigures": rebuild every generated list.
Reply update_lists(Session& s, const base::Json& params);
// "insert.crossReference": lists the targets, or inserts a REF or PAGEREF field to one.
Reply cross_reference(Session& s, const base::Json& params);

}  // namespace commands::references
