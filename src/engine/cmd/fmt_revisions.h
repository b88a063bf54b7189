// Tracked formatting changes of runs, resolved when the review commands accept or reject
// them.
#pragma once

#include "doc/char_props.h"

namespace engine::cmd::fmt_revisions {

// Takes the tracked formatting change out of `props`; nothing happens without one.
// Accepting keeps every other field. Rejecting puts back the properties the change recorded,
// except that the current "link", "ins" and "del" stay; "fmtChange" then holds whatever
// change the recorded properties themselves held.
void resolve_char_change(doc::CharProps& props, bool accept);

}  // namespace engine::cmd::fmt_revisions
