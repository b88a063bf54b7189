#include "ui/dialogs/font.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/utf8.h"
#include "doc/char_props.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"

namespace ui::dialogs {

namespace {

constexpr float kSampleDefault = 12;
constexpr float kSampleMin = 6;
constexpr float kSampleMax = 72;
constexpr float kSampleMaxWidth = 400;
constexpr float kSpacingLimit = 20;

// The whole text read as a number; none when anything else is in it.
template <class T>
std::optional<T> read_number(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return std::nullopt;
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::string upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    base::utf8::append(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(d.scalar))));
  }
  return out;
}

// The sample text fitted to `width`: cut with "…" when it overflows.
std::string fitted(toolkit::Painter& painter, std::string text, float size, toolkit::FontFamily family, float width) {
  if (painter.text_width(text, size, family) <= width) return text;
  const std::string ellipsis = "\xE2\x80\xA6";
  while (!text.empty()) {
    std::size_t cut = text.size() - 1;
    while (cut > 0 && base::utf8::is_continuation(static_cast<unsigned char>(text[cut]))) --cut;
    text.resize(cut);
    if (painter.text_width(text + ellipsis, size, family) <= width) break;
  }
  return text + ellipsis;
}

void draw_sample(toolkit::Ui& ui, const FontDialog& font) {
  toolkit::Context& ctx = ui.context();
  const float size = sample_size(font);
  const toolkit::FontFamily family = font.bold ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional;
  std::string text = i18n::tr("AaBbYyZz");
  if (font.caps) text = upper_case(text);
  const float width = std::min(ui.available_width(), kSampleMaxWidth);
  text = fitted(ui.painter(), std::move(text), size, family, width);
  toolkit::Color colour = theme::interface_palette(ctx).text;
  if (const std::optional<doc::Rgb> rgb = doc::parse_hex_color(font.color)) colour = {rgb->r, rgb->g, rgb->b, 0xFF};
  const float text_width = ui.painter().text_width(text, size, family);
  const toolkit::Rect r = ui.allocate(width, size * 1.3F);
  const toolkit::Point at{r.left, r.top};
  ui.painter().text(at, toolkit::Align::Min, toolkit::Align::Min, text, size, family, colour);
  const toolkit::Stroke line{1, colour};
  if (font.underline) {
    const std::array<toolkit::Point, 2> under{toolkit::Point{r.left, r.top + size * 1.1F},
                                             toolkit::Point{r.left + text_width, r.top + size * 1.1F}};
    ui.painter().path(under, false, toolkit::Color{0, 0, 0, 0}, line);
  }
  if (font.strike) {
    const std::array<toolkit::Point, 2> strike{toolkit::Point{r.left, r.top + size * 0.6F},
                                              toolkit::Point{r.left + text_width, r.top + size * 0.6F}};
    ui.painter().path(strike, false, toolkit::Color{0, 0, 0, 0}, line);
  }
}

}  // namespace

FontDialog open_font(const base::Json& f) {
  FontDialog font;
  font.font = json_text(f, "font");
  if (f.is_object() && f.contains("size") && f["size"].is_number()) {
    font.size = number_text(f["size"].get<double>());
  }
  font.bold = json_flag(f, "bold").value_or(false);
  font.italic = json_flag(f, "italic").value_or(false);
  font.underline = json_flag(f, "underline").value_or(false);
  font.strike = json_flag(f, "strike").value_or(false);
  font.sup = json_flag(f, "superscript").value_or(false);
  font.sub = json_flag(f, "subscript").value_or(false);
  font.color = json_text(f, "color");
  return font;
}

float sample_size(const FontDialog& dialog) {
  const std::optional<float> size = read_number<float>(dialog.size);
  if (!size || !std::isfinite(*size)) return kSampleDefault;
  return std::clamp(*size, kSampleMin, kSampleMax);
}

base::Json font_props(const FontDialog& dialog) {
  base::Json props{{"bold", dialog.bold},
                   {"italic", dialog.italic},
                   {"strike", dialog.strike},
                   {"underline", dialog.underline ? "single" : "none"},
                   {"vertAlign", dialog.sup ? "superscript" : dialog.sub ? "subscript" : "baseline"},
                   {"smallCaps", dialog.small_caps},
                   {"caps", dialog.caps},
                   {"hidden", dialog.hidden},
                   {"spacing", base::json_f32(dialog.spacing)}};
  if (const std::string_view font = trimmed(dialog.font); !font.empty()) props["font"] = std::string(font);
  if (const std::optional<double> size = read_number<double>(dialog.size)) props["size"] = base::json_f64(*size);
  if (const std::optional<doc::Rgb> rgb = doc::parse_hex_color(dialog.color)) {
    props["color"] = base::Json{{"Rgb", base::Json::array({rgb->r, rgb->g, rgb->b})}};
  }
  return props;
}

bool draw_page(App& app, toolkit::Ui& ui, FontDialog& font) {
  ui.begin_grid("fontdlg", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Font:"));
  (void)ui.text_field("font", font.font);
  ui.end_grid_row();
  ui.label(i18n::tr("Size:"));
  (void)ui.text_field("size", font.size);
  ui.end_grid_row();
  ui.label(i18n::tr("Font color:"));
  (void)ui.text_field("color", font.color);
  ui.end_grid_row();
  ui.label(i18n::tr("Spacing (pt):"));
  (void)ui.drag_float("spacing", font.spacing, 0.1F, -kSpacingLimit, kSpacingLimit, {}, 1);
  ui.end_grid_row();
  ui.end_grid();
  ui.separator();
  ui.label(i18n::tr("Effects"), 12.5F, toolkit::FontFamily::Semibold);
  ui.begin_grid("fx", 2, toolkit::Point{8, 4});
  const std::pair<const char*, bool*> kBoxes[] = {
      {"Bold", &font.bold},           {"Italic", &font.italic},     {"Underline", &font.underline},
      {"Strikethrough", &font.strike}, {"Superscript", &font.sup},  {"Subscript", &font.sub},
      {"Small caps", &font.small_caps}, {"All caps", &font.caps},   {"Hidden", &font.hidden},
  };
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    (void)ui.checkbox(i18n::tr(kBoxes[i].first), *kBoxes[i].second);
    if (i % 2 == 1) ui.end_grid_row();
  }
  ui.end_grid_row();
  ui.end_grid();
  ui.separator();
  ui.label(i18n::tr("Preview"), 0, toolkit::FontFamily::Proportional, true);
  draw_sample(ui, font);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("format.set", base::Json{{"props", font_props(font)}});
  return true;
}

}  // namespace ui::dialogs
