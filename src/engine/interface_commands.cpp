// The listing of the desktop program's own commands, in the order the listings show them.
#include "engine/interface_commands.h"

#include <array>

namespace engine::interface_commands {
namespace {

constexpr std::size_t kZoteroCount = std::size(kZoteroCommands);

// The length is deduced, so a new row needs no count changed; a constant declared in the header
// but not added to a group here stays unlisted.
constexpr std::array kOthers{
    kTab, kBackstage, kCollapseRibbon, kDark, kTheme, kCrystal, kLanguage, kInterfaceSize, kDialog, kCloseDialog,
    kSaveChanges, kPrint, kPrintPreview, kOpenFileDialog, kChangePicture, kOpenRecipientList,
    kTemplatesList, kTemplatesUse, kTemplatesAdd, kTemplatesRename, kTemplatesRemove, kTemplatesRefresh,
    kAddTemplateDialog,
};

constexpr std::array kChannelMethods{
    kKey, kText, kMove, kPress, kRelease, kClick, kDrag, kClickText, kFocus, kResize, kQuit, kRender,
    kScreenshot, kInspect, kParity, kCommands, kWidgets, kTypeParagraphs, kExecute, kCommand,
};

// Built at compile time, 23 + 8 + 20 = 51 rows: Zotero's start at index 23, the channel's at 31. A
// further group needs both its size in the sum and its own loop; with the size alone, empty rows
// would end the listing.
constexpr auto kListing = [] {
  std::array<InterfaceCommand, kOthers.size() + kZoteroCount + kChannelMethods.size()> all{};
  std::size_t at = 0;
  for (const InterfaceCommand& command : kOthers) all[at++] = command;
  for (const InterfaceCommand& command : kZoteroCommands) all[at++] = command;
  for (const InterfaceCommand& command : kChannelMethods) all[at++] = command;
  return all;
}();

}  // namespace

// The span views static storage, so callers may keep it.
std::span<const InterfaceCommand> listing() { return kListing; }

}  // namespace engine::interface_commands
