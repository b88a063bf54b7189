#include "termination.h"

#include <signal.h>

#include <atomic>

#include "base/dates.h"
#include "base/settings_folder.h"
#include "base/utf8.h"
#include "engine/io.h"

namespace halcyon_write::termination {
namespace {

std::atomic<bool> flag{false};
struct sigaction handed_on{};

// Only async-signal-safe work: an atomic store and the window layer's own handler.
void on_terminate(int signal_number) {
  flag.store(true);
  if (!(handed_on.sa_flags & SA_SIGINFO) && handed_on.sa_handler != SIG_DFL && handed_on.sa_handler != SIG_IGN &&
      handed_on.sa_handler != nullptr) {
    handed_on.sa_handler(signal_number);
  }
}

constexpr std::size_t kStemBytes = 120;

}  // namespace

void install_handler() {
  struct sigaction action{};
  action.sa_handler = on_terminate;
  sigemptyset(&action.sa_mask);
  (void)::sigaction(SIGTERM, &action, &handed_on);
}

bool requested() { return flag.load(); }

std::string recovery_name(std::string_view save_name, std::string_view iso_time) {
  std::string stem(engine::io::without_extension(save_name));
  const std::string_view extension = save_name.substr(stem.size());  // with its full stop
  for (char& c : stem) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (stem.size() > kStemBytes) stem.resize(base::utf8::prev_boundary(stem, kStemBytes + 1));
  if (stem.empty() || stem == "." || stem == "..") stem = "Document";
  std::string when(iso_time.substr(0, 19));  // YYYY-MM-DDTHH:MM:SS
  for (char& c : when) c = c == 'T' ? ' ' : c == ':' ? '-' : c;
  return stem + " (recovered " + when + ")" + std::string(extension);
}

base::Result<std::filesystem::path> keep_work(ui::App& app, const std::optional<std::filesystem::path>& settings_folder) {
  if (app.autosave_on && !app.autosave_blocker() && app.session.path) {
    if (engine::session::Reply saved = app.session.execute("file.save", base::Json::object()); saved) {
      return *app.session.path;
    }
  }
  std::error_code no_temp;
  const std::filesystem::path folder =
      settings_folder ? *settings_folder / "Recovery" : std::filesystem::temp_directory_path(no_temp);
  if (!settings_folder && no_temp) return base::fail("no folder for a recovery copy: " + no_temp.message());
  if (base::Status made = base::create_private_folder(folder); !made) return base::fail(std::move(made.error()));
  const std::filesystem::path path = folder / recovery_name(app.default_save_name(), base::now_iso8601());
  const std::optional<std::string_view> password =
      app.session.password ? std::optional(app.session.password->view()) : std::nullopt;
  if (base::Status written = engine::io::save_path(*app.session.services().codecs, path, app.session.doc, password);
      !written) {
    return base::fail(std::move(written.error()));
  }
  return path;
}

}  // namespace halcyon_write::termination
