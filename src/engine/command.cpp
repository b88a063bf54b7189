#include "engine/command.h"

namespace engine::session {

std::string CommandError::fmt() const {
  switch (kind) {
    case Kind::Unknown:
      return "unknown command `" + text + "`";
    case Kind::BadParams:
      return "bad parameters: " + text;
    case Kind::Unavailable:
      return "not available: " + text;
    case Kind::Failed:
      break;
  }
  return text;
}

}  // namespace engine::session
