// The About dialog: the texts of its About tab and its page (the tab row, the About card and
// the credits views of the other tabs).
#include "ui/dialogs/about.h"

#include <algorithm>
#include <span>

#include "ui/dialogs/credits.h"
#include "ui/dialogs/credits_data.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/crystal.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

std::string build_text(std::string_view build_id) {
  const bool unknown = std::all_of(build_id.begin(), build_id.end(), [](char c) { return c == '0'; });
  if (unknown) return i18n::tr("development build");
  return std::string(build_id.substr(0, 8));
}

std::string version_line(const BrandInfo& product) {
  return i18n::fill(i18n::tr("Version {version} ({build})"),
                    {{"version", product.version}, {"build", build_text(product.build_id)}});
}

std::string source_line(std::string_view url) {
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return i18n::fill(i18n::tr("Source code: {address}"), {{"address", url}});
}

std::string licence_line() {
  return i18n::tr(
      "Copyright © the Halcyon Dovud authors. This program's source repository declares no licence; the libraries "
      "it uses keep their own, listed under Credits & Licenses.");
}

}  // namespace ui::dialogs

namespace ui::dialogs {

namespace {

constexpr float kCardRadius = 12;
constexpr float kCardMargin = 16;

// A text painted by the page itself, listed in the frame's widget read-out like a label.
void record_label(toolkit::Context& ctx, std::string text, const toolkit::Rect& rect, std::string_view group) {
  toolkit::Widget widget;
  widget.kind = "label";
  widget.label = std::move(text);
  widget.rect = rect;
  widget.area = "dialog";
  widget.group = std::string(group);
  ctx.record_widget(std::move(widget));
}

// The heading card: emblem, product name, motto and maker line, none of them translated.
void about_card(App& app, toolkit::Ui& ui, float width) {
  toolkit::Context& ctx = ui.context();
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const toolkit::Rect card = ui.allocate(width, crystal::kAboutEmblemSide + 2 * kCardMargin);
  toolkit::Painter& painter = ui.painter();
  painter.rounded_rect(card, kCardRadius, palette.card, toolkit::Stroke{1, palette.border});
  crystal::top_edge_highlight(ctx, card);
  const toolkit::Point emblem{card.left + kCardMargin, card.top + kCardMargin};
  crystal::about_emblem(ctx, emblem);
  const float left = emblem.x + crystal::kAboutEmblemSide + 12;
  const BrandInfo& brand = app.host.product;
  const std::string maker = i18n::tr("An Ameliant Application");
  struct Line {
    std::string_view text;
    float size;
    toolkit::FontFamily family;
    toolkit::Color color;
    float top;
  };
  const Line lines[] = {
      {brand.name, 25, toolkit::FontFamily::Semibold, palette.text, emblem.y + 2},
      {brand.tagline, 12.5F, toolkit::FontFamily::Proportional, palette.accent_text, emblem.y + 38},
      {maker, 12.5F, toolkit::FontFamily::Proportional, palette.text_secondary, emblem.y + 57},
  };
  for (const Line& line : lines) {
    painter.text(toolkit::Point{left, line.top}, toolkit::Align::Min, toolkit::Align::Min, line.text, line.size,
                 line.family, line.color);
    const float w = painter.text_width(line.text, line.size, line.family);
    record_label(ctx, std::string(line.text), toolkit::Rect{left, line.top, left + w, line.top + line.size * 1.3F},
                 i18n::tr(brand.about_title));
  }
}

bool frost_theme(toolkit::Context& ctx) {
  const std::optional<theme::ThemeChoice> choice = ui_memory::theme_choice(ctx);
  return choice == theme::ThemeChoice::FrostDay || choice == theme::ThemeChoice::FrostNight;
}

void about_tab(App& app, toolkit::Ui& ui, float width) {
  const BrandInfo& brand = app.host.product;
  if (brand.upstream_edition) {
    ui.label(brand.name, 22, toolkit::FontFamily::Semibold);
  } else {
    about_card(app, ui, width - 2 * kCardMargin);
  }
  ui.add_space(10);
  ui.label(dialogs::version_line(brand));
  ui.label(i18n::tr(brand.description));
  if (brand.upstream_edition && !brand.tagline.empty() && !frost_theme(ui.context())) ui.label(brand.tagline);
  ui.add_space(6);
  // The upstream edition names no maker's page in this build, so it shows no link there.
  if (!brand.upstream_edition) ui.label(i18n::tr("Based on Scrivano by the Velmora team and contributors."));
  const std::string_view url = credits::source_url();
  if (url.empty()) {
    ui.label(i18n::tr("Source code: no address was recorded in this build."), 0, toolkit::FontFamily::Proportional,
             true);
  } else if (ui.selectable(dialogs::source_line(url), false)) {
    ui.context().open_url(std::string(url));
  }
  ui.add_space(6);
  ui.wrapped_label(dialogs::licence_line(), true);
}

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, AboutDialog& about) {
  const bool upstream = app.host.product.upstream_edition;
  // Without the upstream branding there are two tabs, the second the credits and licences.
  if (!upstream && about.tab != 0) about.tab = 1;
  if (upstream && about.tab > 2) about.tab = 2;
  const float width = about.tab == 0 ? 656 : 660;
  ui.set_width(width);
  static constexpr std::string_view kOwnTabs[] = {"About", "Credits & Licenses"};
  static constexpr std::string_view kUpstreamTabs[] = {"About", "Contributors", "Models"};
  const std::span<const std::string_view> tabs = upstream ? std::span<const std::string_view>(kUpstreamTabs)
                                                          : std::span<const std::string_view>(kOwnTabs);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (i > 0) ui.same_line();
    const std::string label = i18n::tr(tabs[i]);
    const float tab_width = ui.painter().text_width(label, 12.5F, toolkit::FontFamily::Proportional) + 16;
    if (ui.selectable(label, about.tab == i, tab_width)) about.tab = static_cast<std::uint8_t>(i);
  }
  ui.separator();
  if (about.tab == 0) {
    about_tab(app, ui, width);
  } else if (!upstream) {
    credits::draw_licenses(ui);
  } else if (about.tab == 1) {
    credits::draw_credits_view(ui);
  } else {
    credits::draw_models_view(ui);
  }
  const bool closed = close_row(ui);
  return closed || ui_input::enter_pressed(ui.context());
}

}  // namespace ui::dialogs
