// Caret and selection commands: caret motions by character, word, line, paragraph, page and
// story, placing the caret at a position or a point, and the select.* commands. None edits
// the document; each answers the selection reply.
//
// Motions over lines and pages ask the session's layout (layout/query); a session whose
// layout engine lays nothing out fails them with a plain error.
#pragma once

#include <vector>

#include "commands/command_kit.h"

namespace engine::cmd::caret {

// The 23 rows of the caret and selection table, in table order.
std::vector<CommandSpec> commands();

// Maps a position to where a motion takes it.
using StopFn = doc::Pos (*)(const Session&, const doc::Pos&);

doc::Pos next_position(const Session& s, const doc::Pos& at);
doc::Pos prev_position(const Session& s, const doc::Pos& at);
doc::Pos next_word_position(const Session& s, const doc::Pos& at);
doc::Pos prev_word_position(const Session& s, const doc::Pos& at);
doc::Pos para_up_position(const Session& s, const doc::Pos& at);
doc::Pos para_down_position(const Session& s, const doc::Pos& at);

// Reads "extend", clears the goal x, moves the focus to the stop and answers.
Reply move_by(Session& s, const base::Json& params, StopFn stop);
// Whether the paragraph at the focus runs right to left.
bool focus_para_is_rtl(const Session& s);

Reply set(Session& s, const base::Json& params);

}  // namespace engine::cmd::caret

namespace engine::cmd::select {

Reply all(Session& s, const base::Json& params);
Reply range(Session& s, const base::Json& params);
Reply word(Session& s, const base::Json& params);
Reply sentence(Session& s, const base::Json& params);
Reply paragraph(Session& s, const base::Json& params);
Reply line(Session& s, const base::Json& params);
Reply text(Session& s, const base::Json& params);
Reply collapse(Session& s, const base::Json& params);

}  // namespace engine::cmd::select
