#include "engine/cmd/fmt_revisions.h"

#include <utility>

namespace engine::cmd::fmt_revisions {

// Works in place on one run's properties, taking the recorded change out before either outcome is
// applied.
void resolve_char_change(doc::CharProps& props, bool accept) {
  if (!props.fmtChange) return;
  // The record lives inside `props`, so it must be moved out before `props` is overwritten.
  doc::PropChange<doc::CharProps> change = std::move(*props.fmtChange);
  props.fmtChange.reset();
  if (accept) return;
  std::optional<std::string> link = std::move(props.link);
  const std::optional<std::uint32_t> ins = props.ins;
  const std::optional<std::uint32_t> del = props.del;
  props = std::move(change.old);
  props.link = std::move(link);
  props.ins = ins;
  props.del = del;
}

}  // namespace engine::cmd::fmt_revisions
