// The "My Templates" part of the file view's New page: its heading, buttons and status line,
// the stored templates' cards and each card's "Rename / Remove…" menu.
#include "ui/backstage/backstage.h"
#include "ui/backstage/backstage_controls.h"
#include "ui/backstage/template_gallery.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::template_gallery {
namespace {

using base::Json;

// Both texts are kept as untranslated keys and go through i18n::tr when they are drawn.
constexpr std::string_view kEmptyText = i18n::key("Add a .dotx template to reuse it here. Your original file stays unchanged.");
constexpr std::string_view kRemovalNote = i18n::key("Removes only Halcyon Dovud\xE2\x80\x99s imported copy.");

// Draws a button at `x` on the flow's current line and leaves flow.y alone, so that several can
// stand side by side; the caller moves the flow on from the returned rectangle.
widgets::Response flow_button(backstage::Flow& flow, float x, std::string_view text) {
  const float width = backstage::button_width(flow.ctx.painter(), text, 12.5F, FontFamily::Proportional);
  return backstage::button(flow.ctx, Rect{x, flow.y, x + width, flow.y + 26}, text, 12.5F, FontFamily::Proportional);
}

}  // namespace

void draw_my_templates(App& app, backstage::Flow& flow) {
  if (!app.templates.folder) return;
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  backstage::heading(flow, i18n::tr("My Templates"), 18, FontFamily::Proportional);
  flow.space(4);
  const std::string add = i18n::tr("Add Template\xE2\x80\xA6");
  const widgets::Response add_r = flow_button(flow, flow.left, add);
  // Placed from the right edge of the first button, so a longer translation of "Add Template"
  // pushes it along instead of being covered.
  const widgets::Response refresh_r = flow_button(flow, add_r.rect.right + 8, i18n::tr("Refresh"));
  flow.y = add_r.rect.bottom + 6;
  if (app.templates.status) backstage::label(flow, *app.templates.status, 12.5F, palette.text);
  // The commands run after the status line is drawn, so a status they change shows from the next
  // frame.
  if (add_r.clicked) (void)app.run_command("ui.addTemplateDialog", Json::object());
  if (refresh_r.clicked) (void)app.run_command("ui.templates.refresh", Json::object());
}

void draw_user_templates(App& app, backstage::Flow& flow, std::string_view search) {
  if (!app.templates.folder) return;
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  // Runs on every draw; the cached listing keeps that from reading the folder each time. A failed
  // scan shows its error text in place of the cards.
  base::Result<std::vector<TemplateEntry>> listed = templates(app.templates);
  if (!listed) {
    backstage::label(flow, listed.error().text, 12.5F, palette.text);
    return;
  }
  // Tests the whole listing before the search is applied, so a search without a match does not
  // bring up the hint for an empty store.
  if (listed->empty()) {
    backstage::label(flow, i18n::tr(kEmptyText), 12.5F, palette.text_secondary);
    return;
  }
  // A copy of the matching entries. A card's menu can rename or remove a template while the rows
  // are still being drawn, and the remaining cards must not depend on the gallery's own listing.
  const std::vector<TemplateEntry> kept = filter_templates(*listed, search);
  backstage::card_rows(flow, kept.size(), [&](std::size_t i, Point at, float width) {
    return user_template_card(app, flow.ctx, at, width, kept[i]);
  });
}

float user_template_card(App& app, toolkit::Context& ctx, Point at, float width, const TemplateEntry& entry) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // A fixed shape whatever the template's page size: 150 wide gives 194 high, 300 wide gives 388.
  // Previews in cards of one width therefore end at the same height.
  const Rect preview{at.x, at.y, at.x + width, at.y + width * 194 / 150};
  painter.rounded_rect(preview, 2, toolkit::Color{255, 255, 255, 255}, {});
  backstage::Flow flow{ctx, at.x, at.x + width, preview.bottom + 4};
  // Only a card on screen renders its preview.
  const Rect screen = ctx.screen_rect();
  // A preview not yet cached means opening, laying out and painting a template within this frame,
  // so the cost is put off until the card scrolls into view. A card that merely touches the
  // screen's edge does not count.
  if (preview.bottom > screen.top && preview.top < screen.bottom) {
    const std::variant<toolkit::TextureHandle, std::string> outcome = render_preview(app.templates, app.session.services(), ctx, entry.id);
    if (const auto* texture = std::get_if<toolkit::TextureHandle>(&outcome)) {
      // Inset by 1 on each side, which leaves a white rim of the rectangle below it.
      painter.image(*texture, Rect{preview.left + 1, preview.top + 1, preview.right - 1, preview.bottom - 1});
    } else {
      // The full error text appears only on hovering over the preview; the card itself carries the
      // short label.
      const widgets::Response hover = widgets::interact(ctx, preview, toolkit::memory_id("my-template:" + entry.id));
      widgets::hover_text(ctx, hover, {std::get<std::string>(outcome)});
      backstage::label(flow, i18n::tr("Preview unavailable"), 12, palette.text_secondary);
    }
  }
  widgets::record(ctx, "templateCard", entry.name, preview, entry.id);
  backstage::label(flow, entry.name, 12.5F, palette.text);

  const std::string use = i18n::tr("Use Template");
  // As wide as its text but at most as wide as the card, so a long translation cannot reach into
  // the next card.
  const widgets::Response use_r = backstage::button(
      ctx, Rect{flow.left, flow.y, flow.left + std::min(width, backstage::button_width(painter, use, 12.5F, FontFamily::Proportional)), flow.y + 24},
      use, 12.5F, FontFamily::Proportional);
  flow.y = use_r.rect.bottom + 4;
  const std::string menu = i18n::tr("Rename / Remove\xE2\x80\xA6");
  const Rect menu_rect{flow.left, flow.y,
                       flow.left + std::min(width, backstage::button_width(painter, menu, 12.5F, FontFamily::Proportional)),
                       flow.y + 24};
  // Derived from the template's id, so each card has its own popup state. A renamed template has a
  // new id and with it a new state.
  const std::uint64_t menu_id = toolkit::memory_id("template_card_menu:" + entry.id);
  const widgets::Response menu_r = backstage::button(ctx, menu_rect, menu, 12.5F, FontFamily::Proportional, true,
                                                     widgets::popup_open(ctx, menu_id));
  flow.y = menu_rect.bottom;
  if (menu_r.clicked) widgets::toggle_popup(ctx, menu_id);
  // The callback holds its own copy of the entry but only a reference to the app, which must
  // outlive it.
  widgets::show_popup(ctx, menu_id, menu_rect, menu, [&app, entry, menu_id](toolkit::Context& c, Point origin) {
    return card_menu(c, app, origin, entry, menu_id);
  });

  if (use_r.clicked) {
    const UiResult used = app.run_command("ui.templates.use", Json{{"id", entry.id}});
    if (used) {
      // Success leaves the file view and asks for the focus to return to the canvas. On an error
      // the view stays open, and the text goes to a notice because this command does not set the
      // gallery's status.
      app.ui.backstage = false;
      app.canvas.canvas_focus_request = true;
    } else {
      app.set_notice(used.error().text);
    }
  }
  return flow.y - at.y;
}

Point card_menu(toolkit::Context& ctx, App& app, Point origin, const TemplateEntry& entry, std::uint64_t menu_id) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  constexpr float kWidth = 260;
  // Leaves 8 points free on either side, so the controls have 244 of the 260 points.
  backstage::Flow flow{ctx, origin.x + 8, origin.x + kWidth - 8, origin.y + 8};

  // Mixing in the menu's id gives each card its own draft of the new name.
  const std::uint64_t rename_id = menu_id ^ toolkit::memory_id("rename");
  // The menu is rebuilt on each draw, so typed text lives in the interface memory between frames.
  // Until something is typed, the field shows the current name.
  std::string name = ui_memory::get_string(ctx, rename_id).value_or(entry.name);
  backstage::label(flow, i18n::tr("Name"), 12.5F, palette.text);
  if (backstage::text_field(ctx, Rect{flow.left, flow.y, flow.right, flow.y + 24}, "template_rename:" + entry.id, name,
                            {}, i18n::tr("Name"))
          .changed) {
    ui_memory::set_string(ctx, rename_id, name);
  }
  flow.y += 30;
  const widgets::Response rename_r = flow_button(flow, flow.left, i18n::tr("Rename"));
  flow.y = rename_r.rect.bottom + 8;
  ctx.painter().fill_rect(Rect{flow.left, flow.y, flow.right, flow.y + 1}, palette.separator);
  flow.y += 8;
  backstage::label(flow, i18n::tr(kRemovalNote), 12, palette.text_secondary);

  const std::uint64_t confirm_id = menu_id ^ toolkit::memory_id("confirmRemove");
  bool confirmed = ui_memory::get_bool(ctx, confirm_id).value_or(false);
  // The mark is flipped here and then read by the button below, so that button follows it within
  // the same frame.
  if (backstage::checkbox(ctx, Point{flow.left, flow.y}, i18n::tr("Confirm removal"), confirmed)) {
    confirmed = !confirmed;
    ui_memory::set_bool(ctx, confirm_id, confirmed);
  }
  flow.y += 24;
  const std::string remove = i18n::tr("Remove from Gallery");
  const float remove_width = backstage::button_width(ctx.painter(), remove, 12.5F, FontFamily::Proportional);
  // Receives the mark as its last argument, and the click is checked against it once more below:
  // nothing is removed unless the box is ticked.
  const widgets::Response remove_r = backstage::button(ctx, Rect{flow.left, flow.y, flow.left + remove_width, flow.y + 26},
                                                       remove, 12.5F, FontFamily::Proportional, confirmed);
  flow.y = remove_r.rect.bottom + 8;

  if (rename_r.clicked) {
    (void)app.run_command("ui.templates.rename", Json{{"id", entry.id}, {"name", name}});
    // Closes whether or not the rename worked; the outcome, good or bad, is in the gallery's
    // status line.
    widgets::close_innermost(ctx);
  } else if (remove_r.clicked && confirmed) {
    // Forgets the mark before the file goes, so that a template stored later under the same id
    // starts unconfirmed.
    ui_memory::remove_bool(ctx, confirm_id);
    (void)app.run_command("ui.templates.remove", Json{{"id", entry.id}});
    widgets::close_innermost(ctx);
  }
  // The width is fixed, while the height follows from what was drawn, including the 8 points below
  // the last button.
  return Point{kWidth, flow.y - origin.y};
}

}  // namespace ui::template_gallery
