#include "ui/page_view/copy_out.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/io_codecs.h"
#include "ui/shell/app.h"

namespace ui::copy_out {

namespace {

// The forms beside the text, by MIME type, and the extension of the format that writes each.
struct Form {
  std::string_view mime;
  std::string_view extension;
};
constexpr std::array<Form, 2> kForms{{{"text/html", "html"}, {"text/rtf", "rtf"}}};

}  // namespace

toolkit::CopiedContent copied_content(const engine::session::Session& session) {
  toolkit::CopiedContent content{session.clipboard_text, {}, nullptr};
  const std::shared_ptr<const engine::io::Codecs> codecs = session.services().codecs;
  if (!session.clipboard || !codecs) return content;
  // The copy as a document of its own: its blocks and text boxes with the styles, lists,
  // pictures and page of the document they came from. Its blocks are shared with the session's
  // document, which copies a block before it changes it.
  auto copy = std::make_shared<doc::Document>();
  copy->styles = session.doc.styles;
  copy->numbering = session.doc.numbering;
  copy->settings = session.doc.settings;
  copy->media = session.doc.media;
  copy->lastSection = session.doc.lastSection;
  for (const doc::Block& block : session.clipboard->blocks) copy->body.push_back(doc::share_block(block));
  copy->parts = session.clipboard->parts;
  if (copy->body.empty()) return content;
  for (const Form& form : kForms) {
    const engine::io::FileFormat* format = engine::io::file_format(*codecs, form.extension);
    if (format != nullptr && format->write != nullptr) content.forms.emplace_back(form.mime);
  }
  content.make = [copy, codecs](std::string_view mime) -> std::optional<std::string> {
    for (const Form& form : kForms) {
      if (form.mime != mime) continue;
      const engine::io::FileFormat* format = engine::io::file_format(*codecs, form.extension);
      if (format == nullptr || format->write == nullptr) return std::nullopt;
      const std::string name = "clipboard." + std::string(form.extension);
      base::Result<engine::io::Bytes> written = format->write(*copy, name);
      if (!written) return std::nullopt;
      return std::string(written->begin(), written->end());
    }
    return std::nullopt;
  };
  return content;
}

void copy_or_cut(App& app, toolkit::Context& ctx, std::string_view command) {
  const UiResult reply = app.run_command(command, base::Json::object());
  if (!reply || !reply->is_object()) return;
  const auto text = reply->find("text");
  if (text == reply->end() || !text->is_string() || text->get_ref<const std::string&>().empty()) return;
  toolkit::CopiedContent content = copied_content(app.session);
  // The reply's text is what the command copied, whatever the session kept of it.
  content.text = text->get<std::string>();
  ctx.copy_content(std::move(content));
}

}  // namespace ui::copy_out
