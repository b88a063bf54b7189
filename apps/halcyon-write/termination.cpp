#include "termination.h"

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include <atomic>

#include "base/dates.h"
#include "base/settings_folder.h"
#include "base/utf8.h"
#include "engine/io.h"
#include "ui/shell/paths.h"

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

namespace {

// The stem without the " (recovered YYYY-MM-DD HH-MM-SS)" a copy's name ends in: work opened
// from a copy and kept again is named after the document, not after the copy.
std::string_view without_recovered_time(std::string_view stem) {
  static constexpr std::string_view kOpen = " (recovered ";
  static constexpr std::size_t kTime = 19;  // YYYY-MM-DD HH-MM-SS
  if (stem.size() < kOpen.size() + kTime + 1 || !stem.ends_with(')')) return stem;
  const std::string_view rest = stem.substr(stem.size() - kOpen.size() - kTime - 1);
  if (!rest.starts_with(kOpen)) return stem;
  const std::string_view when = rest.substr(kOpen.size(), kTime);
  for (std::size_t i = 0; i < kTime; ++i) {
    const bool dash = i == 4 || i == 7 || i == 13 || i == 16;
    if (i == 10 ? when[i] != ' ' : dash ? when[i] != '-' : (when[i] < '0' || when[i] > '9')) return stem;
  }
  return stem.substr(0, stem.size() - rest.size());
}

}  // namespace

std::string recovery_name(std::string_view save_name, std::string_view iso_time) {
  const std::string_view named = engine::io::without_extension(save_name);
  const std::string_view extension = save_name.substr(named.size());  // with its full stop
  std::string stem(without_recovered_time(named));
  for (char& c : stem) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (stem.size() > kStemBytes) stem.resize(base::utf8::prev_boundary(stem, kStemBytes + 1));
  if (stem.empty() || stem == "." || stem == "..") stem = "Document";
  std::string when(iso_time.substr(0, 19));  // YYYY-MM-DDTHH:MM:SS
  for (char& c : when) c = c == 'T' ? ' ' : c == ':' ? '-' : c;
  return stem + " (recovered " + when + ")" + std::string(extension);
}

namespace {

// A folder of its own in the temporary folder, made afresh with mode 0700, so that nobody else
// can have placed it or read the copy in it.
base::Result<std::filesystem::path> private_temporary_folder() {
  std::error_code no_temp;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(no_temp);
  if (no_temp) return base::fail("no temporary folder: " + no_temp.message());
  std::string pattern = (temp / "halcyon-write-recovery-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return base::fail(base::Failure(std::strerror(errno)).with_prefix(temp.string()));
  }
  return std::filesystem::path(pattern);
}

}  // namespace

base::Result<std::filesystem::path> keep_work(ui::App& app, const std::optional<std::filesystem::path>& settings_folder) {
  if (app.autosave_on && !app.autosave_blocker() && app.session.path &&
      ui::paths::save_keeps_whole(*app.session.services().codecs, *app.session.path, app.session.doc)) {
    if (engine::session::Reply saved = app.session.execute("file.save", base::Json::object()); saved) {
      return *app.session.path;
    }
  }
  // Where a copy may go, in this order: "Recovery" in the settings folder (offered at the next
  // start), beside the document, a private folder in the temporary folder.
  const std::string name = recovery_name(app.default_save_name(), base::now_iso8601());
  const std::optional<std::string_view> password =
      app.session.password ? std::optional(app.session.password->view()) : std::nullopt;
  std::string failures;
  const auto note = [&](std::string text) {
    if (!failures.empty()) failures += "; ";
    failures += text;
  };
  const auto write_in = [&](const base::Result<std::filesystem::path>& folder) -> std::optional<std::filesystem::path> {
    if (!folder) {
      note(folder.error().text);
      return std::nullopt;
    }
    const std::filesystem::path path = *folder / name;
    if (base::Result<engine::io::Saved> written = engine::io::save_path(*app.session.services().codecs, path, app.session.doc, password);
        !written) {
      note(written.error().text);
      return std::nullopt;
    }
    return path;
  };
  if (settings_folder) {
    const std::filesystem::path folder = *settings_folder / "Recovery";
    base::Result<std::filesystem::path> made = folder;
    if (base::Status created = base::create_private_folder(folder); !created) made = base::fail(std::move(created.error()));
    if (std::optional<std::filesystem::path> kept = write_in(made)) return *kept;
  }
  if (app.session.path) {
    const std::filesystem::path beside = app.session.path->parent_path();
    if (std::optional<std::filesystem::path> kept = write_in(beside.empty() ? std::filesystem::path(".") : beside)) {
      return *kept;
    }
  }
  if (std::optional<std::filesystem::path> kept = write_in(private_temporary_folder())) return *kept;
  return base::fail(failures.empty() ? std::string("nowhere to write a copy") : failures);
}

}  // namespace halcyon_write::termination
