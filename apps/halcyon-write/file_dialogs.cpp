/*
 * Turns each queued file dialog request into a zenity command line and answers it from a detached
 * thread, so the interface thread does not wait for the user. `pump` builds the arguments and
 * hands them, with the reply sender, to `run_dialog`, which takes a scripted answer or runs the
 * program, sends the result and then requests a repaint. The dialog threads share the count of
 * scripted answers taken, which a mutex guards. An empty answer means a cancel, and a dialog that
 * could not run looks the same to the receiver.
 */
#include "file_dialogs.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/thread.h"
#include "base/utf8.h"
#include "engine/io_codecs.h"
#include "process.h"
#include "ui/i18n/i18n.h"

namespace halcyon_write::file_dialogs {
namespace {

using ui::file_dialogs::AnswerSender;
using ui::file_dialogs::FileDialogRequest;
using ui::file_dialogs::OpenRequest;
using ui::file_dialogs::SaveRequest;

// Filters hold views and own no text, so names and extensions must outlive them; the string
// literals here last as long as the process.
const std::vector<Filter> kRecipientFilters = {
    {"Recipient lists", {"csv", "tsv", "txt"}},
    {"All files", {"*"}},
};
const std::vector<Filter> kTemplateFilters = {
    {"Word template", {"dotx"}},
};
const std::vector<Filter> kPictureFilters = {
    {"Pictures", {"png", "jpg", "jpeg", "gif", "webp", "bmp"}},
};

// "Documents": every extension of every format the table reads, in its order.
std::vector<Filter> document_filters(const engine::io::Codecs& codecs) {
  Filter documents{"Documents", {}};
  for (const engine::io::FileFormat& format : codecs.formats) {
    // Formats that cannot be read are left out, since an open dialog would offer files the program
    // cannot load.
    if (format.read)
      documents.extensions.insert(documents.extensions.end(), format.extensions.begin(), format.extensions.end());
  }
  return {std::move(documents), {"Word document", {"docx"}}, {"All files", {"*"}}};
}

// Swallows whatever the logger throws: in `run_dialog` an escaping exception would skip the reply,
// and in `pump` it would leave the catch handler with requests still queued.
void log_error(const std::string& text) {
  try {
    base::target_logger("halcyon_write::file_dialogs")->error("{}", text);
  } catch (...) {
  }
}

// True when PATH names an executable file of that name (what the dialog runner looks up).
bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    // An empty element of PATH means the current folder, so "/usr/bin::/bin" is searched as
    // "/usr/bin", "." and "/bin".
    if (folder.empty()) folder = ".";
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// The answers file's next line to hand out; the file is read afresh for every request.
std::mutex answers_mutex;
std::size_t answers_taken = 0;

}  // namespace

std::vector<Filter> filters_for(const engine::io::Codecs& codecs, std::string_view purpose) {
  if (purpose == "recipients") return kRecipientFilters;
  if (purpose == "template") return kTemplateFilters;
  if (purpose == "picture") return kPictureFilters;
  // An unknown or empty purpose falls back to the document filters instead of failing.
  return document_filters(codecs);
}

std::vector<std::string> dialog_arguments(const engine::io::Codecs& codecs, const FileDialogRequest& request,
                                          std::optional<std::uint64_t> owner_window, std::string_view product) {
  const bool saving = std::holds_alternative<SaveRequest>(request);
  std::vector<std::string> args = {"zenity", "--file-selection",
                                   "--title=" + std::string(ui::i18n::tr(saving ? "Save As" : "Open")) + " - " + std::string(product)};
  if (const auto* save = std::get_if<SaveRequest>(&request)) {
    // The request's name is only a proposal the user can change; a save dialog gets no file
    // filters.
    args.insert(args.end(), {"--save", "--confirm-overwrite", "--filename=" + save->name});
  } else {
    for (const Filter& filter : filters_for(codecs, std::get<OpenRequest>(request).purpose)) {
      // The picture row becomes "--file-filter=Pictures | *.png *.jpg *.jpeg *.gif *.webp *.bmp",
      // while the extension "*" is written bare, giving "All files | *".
      std::string arg = "--file-filter=" + std::string(filter.name) + " |";
      for (const std::string_view ext : filter.extensions) arg += ext == "*" ? std::string(" *") : " *." + std::string(ext);
      args.push_back(std::move(arg));
    }
  }
  if (owner_window) args.push_back("--attach=" + std::to_string(*owner_window));
  return args;
}

std::optional<std::string> show_dialog(const std::vector<std::string>& arguments) {
  std::optional<std::string> out = process::capture_output(arguments, std::nullopt);
  if (!out) return std::nullopt;
  // The program ends its output with one newline; just that one goes, so a file name that itself
  // ends in a newline keeps it.
  if (out->ends_with('\n')) out->pop_back();
  if (out->empty()) return std::nullopt;
  return base::utf8::lossy(*out);
}

std::optional<std::optional<std::string>> scripted_answer() {
  const char* file = std::getenv(kAnswersVariable);
  if (file == nullptr || *file == '\0') return std::nullopt;
  const std::lock_guard lock(answers_mutex);
  // Counted under the lock so two dialog threads cannot take the same line. The count also rises
  // past the end of the file, where requests read as cancels.
  const std::size_t wanted = answers_taken++;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // Reads from the top and keeps the last line read: the third request has `wanted` 2 and reads
  // three lines. A file that cannot be opened fails the first read and gives a cancel.
  for (std::size_t i = 0; i <= wanted; ++i) {
    if (!std::getline(in, line)) return std::optional<std::string>();
  }
  if (line.ends_with('\r')) line.pop_back();
  if (line.empty()) return std::optional<std::string>();
  return std::optional<std::string>(base::utf8::lossy(line));
}

void run_dialog(std::vector<std::string> arguments, AnswerSender reply, std::shared_ptr<ui::toolkit::Waker> waker) {
  std::optional<std::optional<std::string>> scripted = scripted_answer();
  // Checked only when no answer is scripted, so scripted runs do not need the program installed.
  if (!scripted && !arguments.empty() && !on_path(arguments.front())) {
    // Without it every dialog would look cancelled: say what is missing.
    log_error("file dialogs need " + arguments.front() + ", which is not installed (Debian package " +
              arguments.front() + "; scripts/setup installs it)");
  }
  std::optional<std::string> path = scripted ? std::move(*scripted) : show_dialog(arguments);
  (void)reply.send(std::move(path));
  // Must follow the send: a frame drawn before the answer is in the channel would not find it, and
  // nothing here would ask for another.
  if (waker) waker->request_repaint();
}

std::pair<ui::file_dialogs::DialogHost, NativeDialogs> NativeDialogs::create(
    std::shared_ptr<ui::toolkit::Waker> waker, std::string product, std::shared_ptr<const engine::io::Codecs> codecs) {
  auto [host, jobs] = ui::file_dialogs::make_dialog_channel();
  return {std::move(host), NativeDialogs(std::move(jobs), std::move(waker), std::move(product), std::move(codecs))};
}

void NativeDialogs::pump(ui::toolkit::Context& ctx) {
  while (std::optional<ui::file_dialogs::DialogJob> job = jobs_.try_receive()) {
    std::vector<std::string> arguments = dialog_arguments(*codecs_, job->request, ctx.native_window_id(), product_);
    // Held by shared pointer so the lambda can be copied even if the sender can only be moved.
    auto reply = std::make_shared<AnswerSender>(std::move(job->reply));
    try {
      // The waker is copied because later requests need it too; the arguments belong to this
      // dialog alone and are moved.
      base::start_thread("file dialog", [arguments = std::move(arguments), reply, waker = waker_]() mutable {
        run_dialog(std::move(arguments), std::move(*reply), std::move(waker));
      }).detach();
    } catch (const std::system_error& e) {
      // The job is dropped: the interface sees its channel close, as for a cancel.
      log_error(std::string("couldn't wait for the file dialog: ") + e.what());
    }
  }
}

}  // namespace halcyon_write::file_dialogs
