// Paragraph formatting commands.
#pragma once

#include "engine/cmd/mod.h"

namespace engine::cmd::para {

// Increase and Decrease Indent over the selected paragraphs: a list item moves one level
// deeper or shallower (0 to 8); any other paragraph moves its left indent to the next or
// previous stop of the default tab grid. Answer the selection reply.
Reply indent(Session& s, const base::Json& params);
Reply outdent(Session& s, const base::Json& params);

}  // namespace engine::cmd::para
