// The typing commands: typed text, Enter and the breaks, Tab and Shift+Tab, Backspace and
// Delete by character and by word, and the fixed special characters. Each answers the
// selection reply.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::text {

// The 14 rows of the text table, in table order.
std::vector<CommandSpec> commands();

Reply insert(Session& s, const base::Json& params);
Reply new_paragraph(Session& s, const base::Json& params);
Reply line_break(Session& s, const base::Json& params);
Reply page_break(Session& s, const base::Json& params);
Reply column_break(Session& s, const base::Json& params);
Reply tab(Session& s, const base::Json& params);
Reply back_tab(Session& s, const base::Json& params);
Reply backspace(Session& s, const base::Json& params);
Reply delete_(Session& s, const base::Json& params);
Reply delete_word_back(Session& s, const base::Json& params);
Reply delete_word_forward(Session& s, const base::Json& params);
Reply nbsp(Session& s, const base::Json& params);
Reply nb_hyphen(Session& s, const base::Json& params);
Reply optional_hyphen(Session& s, const base::Json& params);

}  // namespace engine::cmd::text
