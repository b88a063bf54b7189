// The shell's side of file dialogs: `NativeDialogs` takes the interface's queued requests on
// the interface thread and shows each as a `zenity` dialog on a "file dialog" thread of its
// own, sending the chosen path back and asking for a repaint so the interface collects it in
// the next frame without input. When HALCYON_WRITE_DIALOG_ANSWERS names a file, no dialog is
// shown: each request takes that file's next line as its answer (an empty line, or no line
// left, is a cancel). The runner is owned by the `DesktopApp`; `pump` runs on the interface
// thread, the dialogs on theirs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io_codecs.h"
#include "ui/shell/file_dialogs.h"
#include "ui/toolkit/toolkit.h"

namespace halcyon_write::file_dialogs {

inline constexpr const char* kAnswersVariable = "HALCYON_WRITE_DIALOG_ANSWERS";

// One file-type filter of an open dialog: its name and extensions ("*" for every file).
struct Filter {
  std::string_view name;
  std::vector<std::string_view> extensions;
};

// The filters an open dialog shows for a purpose, in order; purposes compare exactly. The
// document filters list the formats of the program's format table.
std::vector<Filter> filters_for(const engine::io::Codecs& codecs, std::string_view purpose);

// The zenity arguments for a request, owned by the window with that X11 id when known. The
// dialog is titled as the program's windows are: "Open" or "Save As" (translated), " - " and
// the product name.
std::vector<std::string> dialog_arguments(const engine::io::Codecs& codecs,
                                          const ui::file_dialogs::FileDialogRequest& request,
                                          std::optional<std::uint64_t> owner_window, std::string_view product);

// Runs zenity with the arguments and waits for the user: the chosen path (invalid UTF-8
// replaced by U+FFFD), or none for a cancel, a failure or a zenity that cannot start.
std::optional<std::string> show_dialog(const std::vector<std::string>& arguments);

// The next scripted answer when the answers file is set: the path, or none for a cancel;
// nothing (the outer none) when no answers file is set.
std::optional<std::optional<std::string>> scripted_answer();

class NativeDialogs {
 public:
  // The interface's end and the runner, which wakes the window through `waker`, titles its
  // dialogs with `product` and filters documents by the formats of `codecs`.
  static std::pair<ui::file_dialogs::DialogHost, NativeDialogs> create(std::shared_ptr<ui::toolkit::Waker> waker,
                                                                       std::string product,
                                                                       std::shared_ptr<const engine::io::Codecs> codecs);

  // Starts a dialog thread for every queued request. Called in both halves of every frame.
  void pump(ui::toolkit::Context& ctx);

 private:
  NativeDialogs(ui::file_dialogs::JobReceiver jobs, std::shared_ptr<ui::toolkit::Waker> waker, std::string product,
                std::shared_ptr<const engine::io::Codecs> codecs)
      : jobs_(std::move(jobs)), waker_(std::move(waker)), product_(std::move(product)), codecs_(std::move(codecs)) {}

  ui::file_dialogs::JobReceiver jobs_;
  std::shared_ptr<ui::toolkit::Waker> waker_;
  std::string product_;
  std::shared_ptr<const engine::io::Codecs> codecs_;
};

// The body of one "file dialog" thread: shows the dialog, sends its answer and asks for a
// repaint.
void run_dialog(std::vector<std::string> arguments, ui::file_dialogs::AnswerSender reply,
                std::shared_ptr<ui::toolkit::Waker> waker);

}  // namespace halcyon_write::file_dialogs
