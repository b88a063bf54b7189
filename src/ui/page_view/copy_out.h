// What a copy from the page offers other programs: the copied text, and the copied content as
// HTML and as RTF, written by the codec table's writers when another program first asks for
// them, so that a table or formatted text pastes with its form into a word processor or a mail
// program. Interface thread; the forms are written on the clipboard's own thread, from a
// document of the copy's own.
#pragma once

#include <string>

#include "engine/session.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::copy_out {

// The clipboard's content after "edit.copy" or "edit.cut": the session's copied text with its
// fragment in the other forms; the text alone when there is no fragment.
toolkit::CopiedContent copied_content(const engine::session::Session& session);

// Runs the copy or cut command and puts what it copied on the system clipboard; nothing when
// it copied no text.
void copy_or_cut(App& app, toolkit::Context& ctx, std::string_view command);

}  // namespace ui::copy_out
