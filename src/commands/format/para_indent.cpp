// The Increase Indent and Decrease Indent commands, over the kit's indent step.
#include "commands/format/para.h"

namespace engine::cmd::para {

Reply indent(Session& s, const base::Json&) { return step_indent(s, +1); }
Reply outdent(Session& s, const base::Json&) { return step_indent(s, -1); }

}  // namespace engine::cmd::para
