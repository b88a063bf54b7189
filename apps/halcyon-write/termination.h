// What the program does when it is told to end (SIGTERM, as a session manager does at log-out):
// unlike a closed window it does not ask about unsaved changes, as nobody may be there to
// answer. It keeps them instead, then closes: AutoSave's save when AutoSave may write the
// document's own file, else a copy in "Recovery" in the settings folder, which the next start
// offers back; when that folder cannot take it, a copy beside the document or in a private
// folder of the temporary folder, named on standard error. The signal handler
// only sets a flag (and hands the signal on to the window layer's, which wakes the loop); the
// interface thread does the rest in its next frame.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "ui/shell/app.h"

namespace halcyon_write::termination {

// Sets the flag on SIGTERM, after the window layer installed its own handler.
void install_handler();
// Whether SIGTERM came.
bool requested();

// "{stem} (recovered YYYY-MM-DD HH-MM-SS){.ext}" of a save name at an ISO 8601 UTC time, the
// stem kept to a file name's worth of characters that name no folder.
std::string recovery_name(std::string_view save_name, std::string_view iso_time);

// Keeps the unsaved changes as said above; the path written, or why nothing was (each place
// tried, in order). `settings_folder` none: no copy goes to "Recovery".
base::Result<std::filesystem::path> keep_work(ui::App& app, const std::optional<std::filesystem::path>& settings_folder);

}  // namespace halcyon_write::termination
