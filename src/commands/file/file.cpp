// The file command table and the document life-cycle commands: new, open, templates, save,
// encryption, export and the requests that only the host can answer.
#include "commands/file/file.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "base/base64.h"
#include "base/utf8.h"
#include "base/write_notes.h"
#include "doc/paths.h"
#include "commands/file/info.h"
#include "engine/io.h"
#include "engine/sample.h"
#include "engine/session_layout.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"

namespace commands::file {
namespace {

// Builds the table of file and document commands and carries out those that create, open, save,
// encrypt and export. A handler reads its parameters, does its work through the session's codecs
// and the io functions, and then updates the session's document, path, password and dirty flag. A
// new document is put into the session only after it has been read in full, so a failed read
// leaves the old one in place. When a target is missing or the task belongs to the host, the
// handler queues an entry in `ui_requests` and still answers with success.
constexpr std::uint64_t kTemplateLimit = 67108864;        // bytes of package
// Four Base64 characters carry three bytes, so this many characters can hold up to 70778880 bytes.
// That is more than kTemplateLimit, which leaves room for line breaks in the text but means the
// decoded size has to be checked as well.
constexpr std::size_t kTemplateBase64Limit = 94371840;    // characters of Base64 text
constexpr float kPngDefaultScale = 2.0F;

// Puts the arguments into the field order of CommandSpec and marks the command as available at any
// time. Without `facts` the row has the default ones, so it is not exempt from protection.
CommandSpec row(std::string id, std::string label, std::string group, std::string shortcut, std::string params,
                CommandHandler handler, bool edits = false, session::CommandFacts facts = {}) {
  return CommandSpec{std::move(id),     std::move(label), std::move(group),    std::move(shortcut),
                     std::move(params), always_available, std::move(handler), edits,
                     facts};
}

// A row of the file commands, which protection never refuses.
CommandSpec file_row(std::string id, std::string label, std::string group, std::string shortcut,
                     std::string params, CommandHandler handler, bool edits = false) {
  return row(std::move(id), std::move(label), std::move(group), std::move(shortcut), std::move(params),
             std::move(handler), edits, kProtectionExempt);
}

// Makes an object with a single member, such as {"open": "save"}, in the form that the handlers
// queue in `ui_requests`.
base::Json request(std::string_view key, base::Json value) {
  base::Json r = base::Json::object();
  r[std::string(key)] = std::move(value);
  return r;
}

// The format of the extension takes a save password.
bool takes_password(const Session& s, std::string_view ext) {
  // An extension without a known format gives false as well, so callers needn't check for that
  // first.
  const io::FileFormat* format = io::file_format(*s.services().codecs, ext);
  return format && format->encrypt;
}

// Why a save password is refused, or none.
std::optional<std::string> password_problem(const Session& s, std::string_view password) {
  base::Status ok = s.services().codecs->check_password(password);
  if (!ok) return ok.error().text;
  return std::nullopt;
}

}  // namespace

// Loads a .dotx package for two purposes. With `editing` the template itself is the open file: the
// session takes its path and starts out clean. Without it the template is just the source of a new
// document, which has no path and counts as unsaved, so a later save without a path asks for a
// target instead of overwriting the template.
Reply template_flow(Session& s, const base::Json& params, bool editing) {
  const std::optional<std::string> path = optional_str(params, "path");
  if (!path) {
    s.ui_requests.push_back(request("open", "editTemplate"));
    return selection_reply(s);
  }
  // The extension is checked even when "data" brings the bytes, because `path` is then the only
  // thing that names the format.
  if (io::extension_of(*path) != "dotx") {
    return fail(CommandError::bad_params("this template workflow supports .dotx only; .hwtx is reserved, not enabled"));
  }
  const auto too_large = [] { return fail(CommandError::bad_params("template input exceeds 64 MiB limit")); };
  std::vector<std::uint8_t> package;
  if (const std::optional<std::string> data = optional_str(params, "data")) {
    // Counted before decoding, so an oversized text is turned away without allocating its bytes.
    if (base::utf8::scalar_count(*data) > kTemplateBase64Limit) return too_large();
    std::optional<std::vector<std::uint8_t>> decoded = base::base64_decode_lenient(*data, base::Base64Padding::Skipped);
    if (!decoded) return fail(CommandError::bad_params("bad base64"));
    package = std::move(*decoded);
  } else {
    // The limit is passed to the reader, which reports `too_large` separately from a read error,
    // so the two cases get different messages.
    base::Result<io::BoundedRead> read = io::read_bounded(std::filesystem::path(*path), *path, kTemplateLimit);
    if (!read) return fail(CommandError::failed(std::move(read.error().text)));
    if (read->too_large) return too_large();
    package = std::move(read->bytes);
  }
  // Still needed after decoding, since a text within the character limit can decode to more than
  // 64 MiB.
  if (package.size() > kTemplateLimit) return too_large();

  // The package is checked and read into a separate document first; each error return lies before
  // replace_document, so a bad template doesn't cost the user the open document.
  base::Result<doc::Document> read = s.services().codecs->check_template_package(package);
  if (!read) return fail(CommandError::failed(std::move(read.error().text)));
  s.replace_document(std::move(*read));
  if (editing) {
    s.path = std::filesystem::path(*path);
    s.dirty = false;
  } else {
    s.path.reset();
    s.dirty = true;
  }
  return selection_reply(s);
}

namespace {

// The page number of file.exportPng: 1 unless a number of at least 1 is given.
std::uint64_t png_page(const base::Json& params) {
  const base::Json* v = param(params, "page");
  if (v == nullptr || !v->is_number()) return 1;
  // Unsigned, signed and floating-point numbers are read by their own types, so large whole
  // numbers don't lose digits by a detour through double. Zero and negative values become page 1.
  if (v->is_number_unsigned()) return std::max<std::uint64_t>(v->get<std::uint64_t>(), 1);
  if (v->is_number_integer()) return std::max<std::int64_t>(v->get<std::int64_t>(), 1);
  // A fraction is cut off before the range test: 2.9 gives page 2, and 0.9 becomes 0 and then page
  // 1.
  const double d = std::trunc(v->get<double>());
  if (!std::isfinite(d) || d < 1) return 1;
  // The literal rounds to 2 to the power of 64 as a double, the first value that doesn't fit.
  // Converting it or anything larger would be undefined, so the largest integer is returned
  // instead.
  if (d >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

float png_scale(const base::Json& params) {
  float scale = kPngDefaultScale;
  const base::Json* v = param(params, "scale");
  if (v != nullptr && v->is_number()) {
    const double d = v->get<double>();
    // A double beyond the range of float is turned into infinity on purpose, and the next test
    // then keeps the default. So 1e39 gives 2.0, whereas 100 is a usable float and is clamped to
    // 8.0.
    const float f = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()
                        ? static_cast<float>(d)
                        : std::numeric_limits<float>::infinity();
    if (std::isfinite(f)) scale = f;
  }
  return std::clamp(scale, 0.1F, 8.0F);
}

// What reading or writing a file changed to fit: in the reply's "warnings" and as the
// session's status, so that the user hears of it.
void tell_warnings(Session& s, const std::vector<std::string>& warnings, base::Json& reply) {
  // Without warnings both the reply and the session's status stay untouched, so an earlier status
  // isn't wiped. Two warnings "a" and "b" become the list ["a", "b"] and the status "a; b".
  if (warnings.empty()) return;
  base::Json list = base::Json::array();
  std::string status;
  for (const std::string& warning : warnings) {
    list.push_back(warning);
    status.append(status.empty() ? "" : "; ").append(warning);
  }
  reply["warnings"] = std::move(list);
  s.status = std::move(status);
}

// file.save with a target; `params` supplies the password.
Reply save_to(Session& s, const std::string& target, const base::Json& params) {
  // The extension of the target, not that of the open file, decides whether a password can be
  // used.
  const std::string layer_ext = io::extension_of(target);
  // A missing or null password means "no change" here, and the session's own password, if there is
  // one, still applies. Removing it is left to encrypt(), which is why an empty string is an
  // error.
  if (const base::Json* pw = param(params, "password"); pw != nullptr && !pw->is_null()) {
    if (!pw->is_string() || pw->get_ref<const std::string&>().empty()) {
      return fail(CommandError::bad_params("`password` must be a non-empty string (file.encrypt removes a password)"));
    }
    if (!takes_password(s, layer_ext)) {
      return fail(CommandError::bad_params("only Word documents (.docx, .docm, .dotx, .dotm) can be saved with a password"));
    }
    const std::string& given = pw->get_ref<const std::string&>();
    if (std::optional<std::string> problem = password_problem(s, given)) {
      return fail(CommandError::bad_params(std::move(*problem)));
    }
    // Kept in the session and not just used for this write, so later saves without a "password"
    // parameter are encrypted too.
    s.password = session::SecretText(given);
  }
  // Has to run before the write, so that the properties it stamps are part of the saved file.
  s.stamp_save_properties();
  std::optional<std::string_view> password;
  // This is a view into the session's password, so `s.password` must not be changed until
  // save_path has returned.
  if (s.password) password = s.password->view();
  // The writer isn't handed this object; it gathers notes while it exists. It must therefore be
  // created before save_path and still be alive when changes() is read below.
  const base::WriteNotes notes;
  base::Result<io::Saved> saved = io::save_path(*s.services().codecs, std::filesystem::path(target), s.doc, password);
  if (!saved) return fail(CommandError::failed(std::move(saved.error().text)));

  // Both conditions count: a session with a password that saves to a format without encryption
  // reports false.
  const bool encrypted = s.password.has_value() && takes_password(s, layer_ext);
  // Only a file that holds the whole document becomes its home; after a save that left
  // something out the document still holds unsaved work.
  if (saved->whole) {
    s.path = std::filesystem::path(target);
    s.dirty = false;
  }
  base::Json reply = base::Json::object();
  reply["encrypted"] = encrypted;
  reply["path"] = target;
  reply["saved"] = true;
  if (saved->pages) reply["pages"] = base::json_u64(*saved->pages);
  // What the format's writer changed to fit it.
  tell_warnings(s, notes.changes(), reply);
  return reply;
}

// The reply for a save that is waiting for the host to ask for a target. It is a success with
// "saved" false, so a caller must look at that member and not just at the absence of an error.
base::Json not_saved() {
  base::Json reply = base::Json::object();
  reply["saved"] = false;
  return reply;
}

// The document checks, inspection, protection, versions, templates, AutoSave and sharing.
constexpr CommandRow kInfoRows[] = {
    {"file.accessibility", "Check Accessibility", "Review › Accessibility", "", "{}", nullptr,
     &check_accessibility, false, kProtectionExempt},
    {"file.inspect", "Inspect Document", "File › Info", "",
     R"({"remove"?: ["comments", "revisions", "properties", "hidden", "headers"]})", nullptr,
     &inspect_document, true, kProtectionExempt},
    {"file.protect", "Protect Document", "File › Info", "",
     R"({"mode": "none|readOnly|comments|trackedChanges"})", nullptr, &protect_document, true, kProtectionExempt},
    {"file.versions", "Version History", "File › Info", "",
     R"({"save"?: label, "restore"?: index})", nullptr, &versions, false, kProtectionExempt},
    {"file.recover", "Recover Unsaved Documents", "File › Info", "", "{}", nullptr, &recover,
     false, kProtectionExempt},
    {"file.newFromTemplate", "New from Template", "File › New", "", R"({"path": string})",
     nullptr, &new_from_template, false, kProtectionExempt},
    {"file.saveTemplate", "Save as Template", "File › Save As", "", R"({"path": string})",
     nullptr, &save_template, false, kProtectionExempt},
    {"file.autosave", "AutoSave", "Quick Access Toolbar", "", "{}", nullptr, &autosave, false, kProtectionExempt},
    {"file.compatibility", "Check Compatibility", "File › Info", "", "{}", nullptr,
     &check_compatibility, false, kProtectionExempt},
    {"file.share", "Share", "File", "", "{}", nullptr, &share, false, kProtectionExempt},
};

}  // namespace

// Lists the rows written out here first, then those of kInfoRows. The ids are what callers use to
// reach a command, and the parameter strings are descriptions for the reader, so a handler that
// takes a new parameter needs its string changed by hand.
std::vector<CommandSpec> commands() {
  std::vector<CommandSpec> out;
  // The 20 is the number of rows pushed one by one below. A count that is off costs at most a
  // reallocation or some spare room.
  out.reserve(20 + std::size(kInfoRows));
  out.push_back(file_row("file.new", "New", "File", "Mod+N", R"({"template"?: "blank|sample|letter|resume|report"})",
                    new_document));
  out.push_back(file_row("file.editTemplate", "Edit Template", "File", "", R"({"path": string})", edit_template));
  out.push_back(file_row("file.open", "Open", "File", "Mod+O",
                    R"({"path": string, "data"?: base64 (the file's bytes; `path` then only names it), "password"?: string (for a password-protected Word document)})",
                    open));
  out.push_back(file_row("file.save", "Save", "File", "Mod+S",
                    R"({"path"?: string, "password"?: string (encrypt this and later saves with it, as file.encrypt does)})",
                    save));
  out.push_back(file_row("file.saveAs", "Save As", "File", "F12", R"({"path": string, "password"?: string})", save_as));
  out.push_back(file_row("file.encrypt", "Encrypt with Password", "File \u203A Info \u203A Protect Document", "",
                    R"({"password": string (Word documents are saved encrypted with it) | null or "" (saved unencrypted)})",
                    encrypt));
  out.push_back(file_row("file.exportPdf", "Export PDF", "File \u203A Export", "", R"({"path": string})", export_pdf));
  out.push_back(file_row("file.exportPng", "Export Page as PNG", "File \u203A Export", "",
                    R"({"path": string, "page"?: n (1-based), "scale"?: px per pt})", export_png));
  out.push_back(file_row("file.print", "Print", "File", "Mod+P", "{}", print));
  out.push_back(file_row("file.close", "Close", "File", "Mod+W", "{}", close));
  out.push_back(file_row("file.properties", "Properties", "File \u203A Info", "",
                    R"({"title"?, "subject"?, "author"?, "keywords"?, "comments"?, "category"?, "custom"?: {name: string | null (removes)}})",
                    properties, true));
  out.push_back(file_row("file.info", "Info", "File", "", "{}", info));
  out.push_back(file_row("file.options", "Options", "File", "", "{}", options));
  out.push_back(file_row("file.setAuthor", "User Name", "File \u203A Options \u203A General", "",
                    R"({"name": string (author of new tracked changes and comments)})", set_author));
  // The document rows use row() and not file_row(), so they don't get the protection exemption. Of
  // these, only "document.setText" is marked as an edit.
  out.push_back(row("document.inspect", "Inspect Document", "Agents", "", R"({"text"?: bool, "offset"?: block index, "limit"?: 1-2000, "partOffset"?: part index, "partLimit"?: 1-200})", inspect));
  out.push_back(row("document.text", "Document Text", "Agents", "", "{}", text));
  out.push_back(row("document.paragraph", "Paragraph Details", "Agents", "", R"({"path": [n], "story"?: Story})",
                    paragraph));
  out.push_back(row("document.selection", "Selection", "Agents", "", "{}", selection));
  out.push_back(row("document.layout", "Layout Summary", "Agents", "", "{}", layout));
  out.push_back(row("document.setText", "Replace Document Text", "Agents", "", R"({"text": string})", set_text, true));
  for (CommandSpec& spec : specs_of(kInfoRows)) out.push_back(std::move(spec));
  return out;
}

// An unknown template name isn't an error: like "blank" or no name at all, it falls through to an
// empty document.
Reply new_document(Session& s, const base::Json& params) {
  const std::optional<std::string> name = optional_str(params, "template");
  doc::Document made;
  if (name == "sample") {
    made = engine::sample::handbook();
  } else if (name == "letter") {
    made = engine::sample::letter();
  } else if (name == "resume") {
    made = engine::sample::resume();
  } else if (name == "report") {
    made = engine::sample::report();
  } else {
    made = doc::Document::create();
  }
  s.replace_document(std::move(made));
  // Without a path, the next plain save asks for a target and can't overwrite the file that was
  // open before.
  s.path.reset();
  return selection_reply(s);
}

Reply edit_template(Session& s, const base::Json& params) { return template_flow(s, params, true); }

Reply open(Session& s, const base::Json& params) {
  const std::optional<std::string> path = optional_str(params, "path");
  if (!path) {
    s.ui_requests.push_back(request("open", "openFile"));
    return selection_reply(s);
  }
  // Templates branch off before the password is read, and come in as a new unsaved document.
  if (io::extension_of(*path) == "dotx") return template_flow(s, params, false);

  const std::optional<std::string> password = optional_str(params, "password");
  std::optional<std::string_view> pw;
  // `pw` is a view into `password`, which must stay in scope until the file has been opened.
  if (password) pw = *password;
  base::Result<io::OpenedFile> opened;
  if (const std::optional<std::string> data = optional_str(params, "data")) {
    std::optional<std::vector<std::uint8_t>> bytes = base::base64_decode_lenient(*data, base::Base64Padding::Skipped);
    if (!bytes) return fail(CommandError::bad_params("bad base64"));
    // With "data" the bytes come from the caller and nothing is read from disk; the path still
    // goes along as the name of the file.
    opened = io::open_bytes(*s.services().codecs, *path, *bytes, pw);
  } else {
    opened = io::open_path(*s.services().codecs, std::filesystem::path(*path), pw);
  }
  if (!opened) return fail(CommandError::failed(std::move(opened.error().text)));

  // Copied out for use below. Moving `doc` out of `opened` in the next step doesn't touch its
  // other members, so the warnings can still be read afterwards.
  const bool encrypted = opened->encrypted;
  s.replace_document(std::move(opened->doc));
  s.path = std::filesystem::path(*path);
  // A password that was given for an unencrypted file is not taken into the session, so it can't
  // make a later save encrypted by surprise.
  if (encrypted && password) s.password = session::SecretText(*password);

  base::Json reply = base::Json::object();
  reply["encrypted"] = encrypted;
  // Counted on the session's document, because the one in `opened` has been moved from by now.
  reply["paragraphs"] = base::json_u64(doc::para_count(s.doc.body));
  reply["path"] = *path;
  // What reading changed to keep the file's content within the model's limits.
  tell_warnings(s, opened->warnings, reply);
  reply["words"] = base::json_u64(s.doc.word_count());
  return reply;
}

// An explicit "path" wins over the session's own path, and only if both are missing is the host
// asked for one.
Reply save(Session& s, const base::Json& params) {
  std::optional<std::string> target = optional_str(params, "path");
  if (!target && s.path) target = io::path_text(*s.path);
  if (!target) {
    s.ui_requests.push_back(request("open", "save"));
    return not_saved();
  }
  return save_to(s, *target, params);
}

// Unlike save(), this doesn't fall back to the session's path, so without a "path" the host is
// asked even when the document already has a file.
Reply save_as(Session& s, const base::Json& params) {
  const std::optional<std::string> target = optional_str(params, "path");
  if (!target) {
    s.ui_requests.push_back(request("open", "save"));
    return not_saved();
  }
  return save_to(s, *target, params);
}

// Sets or removes the password that later saves use; no file is written here. A non-empty string
// sets it, null or "" removes it, and a missing value or one of another type is an error, so
// leaving out the parameter can't remove a password by accident.
Reply encrypt(Session& s, const base::Json& params) {
  const base::Json* pw = param(params, "password");
  if (pw != nullptr && pw->is_string() && !pw->get_ref<const std::string&>().empty()) {
    const std::string& given = pw->get_ref<const std::string&>();
    if (std::optional<std::string> problem = password_problem(s, given)) {
      return fail(CommandError::bad_params(std::move(*problem)));
    }
    // The document becomes dirty only when the password really changes, because the file on disk
    // then no longer matches it. Giving the same password again, or removing one that isn't there,
    // leaves the flag alone.
    if (!s.password || s.password->view() != given) {
      s.password = session::SecretText(given);
      s.dirty = true;
    }
  } else if (pw != nullptr && (pw->is_null() || pw->is_string())) {
    if (s.password) {
      s.password.reset();
      s.dirty = true;
    }
  } else {
    return fail(CommandError::bad_params("`password` must be a string, or null to remove the password"));
  }
  base::Json reply = base::Json::object();
  reply["encrypted"] = s.password.has_value();
  return reply;
}

// Writes a copy and leaves the session's path and dirty flag alone, so an export doesn't count as
// a save. The session's password isn't passed on either.
Reply export_pdf(Session& s, const base::Json& params) {
  CommandResult<std::string> path = require_str(params, "path");
  if (!path) return fail(std::move(path.error()));
  std::string target = *path;
  std::string lower = target;
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  // The path is all that tells save_path the format, so the ending has to be there. "Report.PDF"
  // is kept, since the comparison ignores case, while "report.docx" becomes "report.docx.pdf". The
  // reply gives the path with the ending added.
  if (!lower.ends_with(".pdf")) target += ".pdf";
  base::Result<io::Saved> saved = io::save_path(*s.services().codecs, std::filesystem::path(target), s.doc, std::nullopt);
  if (!saved) return fail(CommandError::failed(std::move(saved.error().text)));
  base::Json reply = base::Json::object();
  reply["path"] = target;
  if (saved->pages) reply["pages"] = base::json_u64(*saved->pages);
  return reply;
}

// Renders one page into memory and writes it out at the end, so a missing page or a failed
// rendering leaves an existing file at the target untouched.
Reply export_png(Session& s, const base::Json& params) {
  CommandResult<std::string> path = require_str(params, "path");
  if (!path) return fail(std::move(path.error()));
  const std::uint64_t page = png_page(params);
  const float scale = png_scale(params);
  // Comes before the layout, so a document that doesn't pass is turned away before that work is
  // done.
  if (base::Status fits = io::check_layout_size(*path, s.doc); !fits) {
    return fail(CommandError::failed(std::move(fits.error().text)));
  }

  // Callers count pages from 1 and the layout from 0. png_page() gives at least 1, so the
  // subtraction can't wrap around.
  const std::optional<layout::PageLayout> laid_out = layout::page_once(s.doc, static_cast<std::size_t>(page - 1));
  if (!laid_out) return fail(CommandError::bad_params("no page " + std::to_string(page)));
  const std::uint32_t width = io::pixel_side(laid_out->width, scale);
  const std::uint32_t height = io::pixel_side(laid_out->height, scale);
  base::Result<std::vector<std::uint8_t>> png =
      s.services().codecs->render_page_png(s.doc, *laid_out, width, height, scale);
  if (!png) return fail(CommandError::failed(std::move(png.error().text)));
  if (base::Status written = io::write_path(std::filesystem::path(*path), *png); !written) {
    return fail(CommandError::failed(std::move(written.error().text)));
  }

  base::Json reply = base::Json::object();
  reply["bytes"] = base::json_u64(png->size());
  reply["height"] = base::json_u64(height);
  reply["path"] = *path;
  reply["width"] = base::json_u64(width);
  return reply;
}

// Only queues the request; the printing itself is up to the host, so the reply says nothing about
// whether it took place.
Reply print(Session& s, const base::Json&) {
  s.ui_requests.push_back(request("open", "print"));
  return selection_reply(s);
}

Reply close(Session& s, const base::Json&) {
  // The key is "close" with the value true, not "open" with the name of a dialog. The session and
  // its document are left as they are, and unsaved work isn't looked at here.
  s.ui_requests.push_back(request("close", true));
  return selection_reply(s);
}

Reply options(Session& s, const base::Json&) {
  s.ui_requests.push_back(request("open", "options"));
  return selection_reply(s);
}

}  // namespace commands::file
