#include "ui/shell/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <string_view>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "render/picture.h"
#include "ui/toolkit/dialog_ui_imgui.h"
#include "ui/shell/clipboard_owner.h"
#include "ui/shell/program_icon.h"
#include "ui/shell/system_appearance.h"
#include "ui/toolkit/font_atlas.h"

namespace ui::toolkit {

// In a file of its own: the X11 headers' macros clash with our names.
std::optional<std::uint64_t> x11_window_id(SDL_Window* window);
bool x11_start_window_move(SDL_Window* window, int root_x, int root_y);
// The frame the window manager put around the window (left, right, top, bottom), and the work
// area it reports for the current desktop (x, y, width, height); none where it says nothing.
std::optional<std::array<int, 4>> x11_frame_extents(SDL_Window* window);
std::optional<std::array<int, 4>> x11_work_area(SDL_Window* window);

namespace {

using SteadyClock = std::chrono::steady_clock;

// How many frames held typing waits for a text field to take the keyboard: frames, not time,
// so that a busy machine that draws slowly does not lose it.
constexpr int kHoldTypingFrames = 60;

// Wakes the loop through an SDL user event; remembers the earliest delayed repaint.
class SdlWaker : public Waker {
 public:
  explicit SdlWaker(std::uint32_t event_type) : event_type_(event_type) {}

  void request_repaint() override { request_repaint_after(0); }
  void request_repaint_after(double ms) override {
    const SteadyClock::time_point due =
        SteadyClock::now() + std::chrono::microseconds(static_cast<std::int64_t>(std::max(0.0, ms) * 1000));
    {
      const std::lock_guard lock(mutex_);
      if (!due_ || due < *due_) due_ = due;
    }
    SDL_Event e{};
    e.type = event_type_;
    SDL_PushEvent(&e);
  }
  // The earliest requested repaint, cleared.
  std::optional<SteadyClock::time_point> take_due() {
    const std::lock_guard lock(mutex_);
    return std::exchange(due_, std::nullopt);
  }
  void put_back(SteadyClock::time_point due) {
    const std::lock_guard lock(mutex_);
    if (!due_ || due < *due_) due_ = due;
  }

 private:
  std::uint32_t event_type_;
  std::mutex mutex_;
  std::optional<SteadyClock::time_point> due_;
};

class GlTexture : public Texture {
 public:
  GlTexture() { glGenTextures(1, &id_); }
  ~GlTexture() override { glDeleteTextures(1, &id_); }
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  void upload(const Image& image) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    size_ = {image.width, image.height};
  }
  void upload_rows(std::uint32_t top, const Image& rows) {
    if (rows.width != size_[0] || top >= size_[1]) return;
    const std::uint32_t count = std::min(rows.height, size_[1] - top);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(top), static_cast<GLsizei>(rows.width),
                    static_cast<GLsizei>(count), GL_RGBA, GL_UNSIGNED_BYTE, rows.rgba.data());
  }
  std::array<std::uint32_t, 2> size() const override { return size_; }
  ImTextureID id() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id_)); }

 private:
  GLuint id_ = 0;
  std::array<std::uint32_t, 2> size_{};
};

// The painter's colours are premultiplied; the draw list blends straight colours.
ImU32 im_color(Color c) {
  if (c.a == 0 || c.a == 255) return IM_COL32(c.r, c.g, c.b, c.a);
  const auto straight = [a = c.a](std::uint8_t v) { return std::min(255, (v * 255 + a / 2) / a); };
  return IM_COL32(straight(c.r), straight(c.g), straight(c.b), c.a);
}

class DrawListPainter : public Painter {
 public:
  void fill_rect(const Rect& r, Color c) override {
    list()->AddRectFilled({r.left, r.top}, {r.right, r.bottom}, im_color(c));
  }
  void image(const TextureHandle& texture, const Rect& r) override {
    const auto* gl = dynamic_cast<const GlTexture*>(texture.get());
    if (gl == nullptr) return;
    list()->AddImage(gl->id(), {r.left, r.top}, {r.right, r.bottom});
  }
  void image_part(const TextureHandle& texture, const Rect& r, const Rect& uv, Color tint) override {
    const auto* gl = dynamic_cast<const GlTexture*>(texture.get());
    if (gl == nullptr) return;
    ImGui::GetBackgroundDrawList()->AddImage(gl->id(), {r.left, r.top}, {r.right, r.bottom}, {uv.left, uv.top},
                                             {uv.right, uv.bottom}, im_color(tint));
  }
  void push_clip(const Rect& r) override {
    list()->PushClipRect({r.left, r.top}, {r.right, r.bottom}, true);
  }
  void pop_clip() override { list()->PopClipRect(); }

  void path(std::span<const Point> points, bool closed, Color fill, Stroke stroke) override {
    ImDrawList* list = this->list();
    std::vector<ImVec2> pts;
    pts.reserve(points.size());
    for (const Point& p : points) pts.push_back({p.x, p.y});
    if (pts.empty()) return;
    if (closed && fill.a != 0) fill_polygon(list, pts, im_color(fill));
    if (stroke.width > 0 && stroke.color.a != 0) {
      list->AddPolyline(pts.data(), static_cast<int>(pts.size()), im_color(stroke.color),
                        closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke.width);
    }
  }
  void rounded_rect(const Rect& r, float radius, Color fill, Stroke stroke) override {
    ImDrawList* list = this->list();
    if (fill.a != 0) list->AddRectFilled({r.left, r.top}, {r.right, r.bottom}, im_color(fill), radius);
    if (stroke.width > 0 && stroke.color.a != 0) {
      list->AddRect({r.left, r.top}, {r.right, r.bottom}, im_color(stroke.color), radius, 0, stroke.width);
    }
  }
  void circle(Point c, float radius, Color fill, Stroke stroke) override {
    ImDrawList* list = this->list();
    if (fill.a != 0) list->AddCircleFilled({c.x, c.y}, radius, im_color(fill));
    if (stroke.width > 0 && stroke.color.a != 0) list->AddCircle({c.x, c.y}, radius, im_color(stroke.color), 0, stroke.width);
  }
  void text(Point anchor, Align horizontal, Align vertical, std::string_view text, float size, FontFamily family,
            Color color) override {
    if (text.empty() || size <= 0) return;
    ImFont* font = families_[static_cast<std::size_t>(family)];
    if (font == nullptr) font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
    const auto place = [](float at, float length, Align align) {
      return align == Align::Min ? at : align == Align::Center ? at - length / 2 : at - length;
    };
    list()->AddText(font, size, {place(anchor.x, extent.x, horizontal), place(anchor.y, extent.y, vertical)},
                                            im_color(color), text.data(), text.data() + text.size());
  }

  float text_width(std::string_view text, float size, FontFamily family) override {
    if (text.empty() || !(size > 0)) return 0;
    ImFont* font = families_[static_cast<std::size_t>(family)];
    if (font == nullptr) font = ImGui::GetFont();
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  }

  // The fonts of the four families; none until the interface fonts are baked.
  void set_families(const std::array<ImFont*, 4>& families) { families_ = families; }
  // Paints into a window's list instead of under every window; null goes back.
  void set_target(ImDrawList* target) { target_ = target; }

 private:
  std::array<ImFont*, 4> families_{};
  ImDrawList* target_ = nullptr;

  ImDrawList* list() const { return target_ != nullptr ? target_ : ImGui::GetBackgroundDrawList(); }

  // Fills any simple polygon, convex or not, by ear clipping.
  static void fill_polygon(ImDrawList* list, const std::vector<ImVec2>& pts, ImU32 colour) {
    const std::size_t n = pts.size();
    if (n < 3) return;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const ImVec2& a = pts[i];
      const ImVec2& b = pts[(i + 1) % n];
      area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    std::vector<std::size_t> idx(n);
    for (std::size_t i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
    const auto cross = [](ImVec2 a, ImVec2 b, ImVec2 c) {
      return static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(b.y - a.y) * (c.x - a.x);
    };
    const auto inside = [&](ImVec2 p, ImVec2 a, ImVec2 b, ImVec2 c) {
      return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    std::size_t guard = 0;
    while (idx.size() > 3 && guard < n * n) {
      ++guard;
      bool clipped = false;
      for (std::size_t i = 0; i < idx.size(); ++i) {
        const ImVec2 a = pts[idx[(i + idx.size() - 1) % idx.size()]], b = pts[idx[i]], c = pts[idx[(i + 1) % idx.size()]];
        if (cross(a, b, c) <= 0) continue;
        bool ear = true;
        for (std::size_t j = 0; j < idx.size() && ear; ++j) {
          const ImVec2 p = pts[idx[j]];
          if (j == i || j == (i + 1) % idx.size() || j == (i + idx.size() - 1) % idx.size()) continue;
          ear = !inside(p, a, b, c);
        }
        if (!ear) continue;
        list->PrimReserve(3, 3);
        list->PrimVtx(a, uv, colour);
        list->PrimVtx(b, uv, colour);
        list->PrimVtx(c, uv, colour);
        idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
      if (!clipped) break;  // degenerate outline: what is left is not filled
    }
    if (idx.size() == 3) {
      list->PrimReserve(3, 3);
      for (std::size_t k : idx) list->PrimVtx(pts[k], uv, colour);
    }
  }
};

// The program's emblem as the window's icon; a picture that does not decode leaves the default.
void set_window_icon(SDL_Window* window) {
  std::optional<render::PicturePixmap> icon = render::decode_png_straight(program_icon::window_icon_png());
  if (!icon) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->data.data(), static_cast<int>(icon->width),
                                                            static_cast<int>(icon->height), 32,
                                                            static_cast<int>(icon->width * 4), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

ImVec4 im_vec(Color c) {
  // Premultiplied to straight, as the widget library's style colours are.
  if (c.a == 0) return {0, 0, 0, 0};
  const float a = static_cast<float>(c.a) / 255.0F;
  return {std::min(1.0F, c.r / 255.0F / a), std::min(1.0F, c.g / 255.0F / a), std::min(1.0F, c.b / 255.0F / a), a};
}

// The light or dark style, by the preference and the system's mode.
const Style& style_in_force(const Styles& styles, std::optional<bool> system_dark) {
  const bool dark = styles.preference == ThemePreference::Dark ||
                    (styles.preference == ThemePreference::System && system_dark.value_or(false));
  return dark ? styles.dark : styles.light;
}

// The style in force onto the widget library's.
void apply_style(const Styles& styles, std::optional<bool> system_dark) {
  const Style& style = style_in_force(styles, system_dark);
  const bool dark = style.visuals.dark;
  const Visuals& v = style.visuals;
  const Spacing& sp = style.spacing;
  ImGuiStyle& im = ImGui::GetStyle();
  ImVec4* c = im.Colors;
  const Color text = v.inactive.foreground.color;
  c[ImGuiCol_Text] = im_vec(text);
  c[ImGuiCol_TextDisabled] = v.weak_text ? im_vec(*v.weak_text) : ImVec4(im_vec(text).x, im_vec(text).y, im_vec(text).z, 0.6F);
  c[ImGuiCol_WindowBg] = im_vec(v.window_fill);
  c[ImGuiCol_ChildBg] = im_vec(v.panel_fill);
  c[ImGuiCol_PopupBg] = im_vec(v.window_fill);
  c[ImGuiCol_Border] = im_vec(v.window_stroke.color);
  c[ImGuiCol_FrameBg] = im_vec(v.inactive.fill);
  c[ImGuiCol_FrameBgHovered] = im_vec(v.hovered.fill);
  c[ImGuiCol_FrameBgActive] = im_vec(v.active.fill);
  c[ImGuiCol_Button] = im_vec(v.inactive.fill);
  c[ImGuiCol_ButtonHovered] = im_vec(v.hovered.fill);
  c[ImGuiCol_ButtonActive] = im_vec(v.active.fill);
  c[ImGuiCol_Header] = im_vec(v.selection_fill);
  c[ImGuiCol_HeaderHovered] = im_vec(v.hovered.fill);
  c[ImGuiCol_HeaderActive] = im_vec(v.open.fill);
  c[ImGuiCol_TitleBg] = im_vec(v.panel_fill);
  c[ImGuiCol_TitleBgActive] = im_vec(v.panel_fill);
  c[ImGuiCol_Separator] = im_vec(v.noninteractive.border.color);
  c[ImGuiCol_TextSelectedBg] = im_vec(v.selection_fill);
  c[ImGuiCol_NavHighlight] = im_vec(v.selection_stroke.color);
  c[ImGuiCol_CheckMark] = im_vec(v.selection_stroke.color);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, dark ? 0.45F : 0.25F);
  im.WindowBorderSize = v.window_stroke.width;
  im.PopupBorderSize = v.window_stroke.width;
  im.FrameBorderSize = v.inactive.border.width;
  im.WindowRounding = v.window_rounding;
  im.PopupRounding = v.menu_rounding;
  im.ChildRounding = v.menu_rounding;
  im.FrameRounding = v.inactive.rounding;
  im.GrabRounding = v.inactive.rounding;
  im.ItemSpacing = {sp.item_spacing.x, sp.item_spacing.y};
  im.FramePadding = {sp.button_padding.x, sp.button_padding.y};
  im.WindowPadding = {sp.menu_margin * 2, sp.menu_margin * 2};
  // Widget text at the body size, scaled from the baked fonts (the built-in font is 13 pixels).
  ImGuiIO& io = ImGui::GetIO();
  io.FontGlobalScale = io.FontDefault != nullptr ? sp.body_size / kBakedFontPixels : 1.0F;
}

// A soft shadow under a rectangle: layers growing out to the blur, each carrying a share of
// the colour, so that the middle takes the full colour and the edge fades out.
void draw_shadow(ImDrawList* list, ImVec2 min, ImVec2 max, float rounding, const Shadow& shadow) {
  if (shadow.color.a == 0) return;
  constexpr int kLayers = 8;
  const Color layer{shadow.color.r, shadow.color.g, shadow.color.b,
                    static_cast<std::uint8_t>(std::max(1, shadow.color.a / kLayers))};
  for (int i = kLayers; i >= 1; --i) {
    const float grow = shadow.spread + shadow.blur * static_cast<float>(i) / (2.0F * kLayers);
    list->AddRectFilled({min.x + shadow.offset.x - grow, min.y + shadow.offset.y - grow},
                        {max.x + shadow.offset.x + grow, max.y + shadow.offset.y + grow}, im_color(layer),
                        rounding + grow);
  }
}

// The widget library draws no shadows: each window shown this frame gets the style's window
// shadow, and each popup or modal its popup shadow, under everything the windows cover.
void draw_window_shadows(const Visuals& visuals) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  for (const ImGuiWindow* window : g.Windows) {
    if (!window->Active || window->Hidden || (window->Flags & ImGuiWindowFlags_ChildWindow) != 0 ||
        (window->Flags & ImGuiWindowFlags_Tooltip) != 0 || window->IsFallbackWindow) {
      continue;
    }
    const bool popup = (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal)) != 0;
    draw_shadow(list, window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y},
                window->WindowRounding, popup ? visuals.popup_shadow : visuals.window_shadow);
  }
}

// Key names as the interface knows them.
std::string key_name(SDL_Keycode key) {
  struct Row {
    SDL_Keycode code;
    const char* name;
  };
  static constexpr Row kKeys[] = {
      {SDLK_DOWN, "ArrowDown"},   {SDLK_UP, "ArrowUp"},         {SDLK_LEFT, "ArrowLeft"},
      {SDLK_RIGHT, "ArrowRight"}, {SDLK_HOME, "Home"},          {SDLK_END, "End"},
      {SDLK_PAGEUP, "PageUp"},    {SDLK_PAGEDOWN, "PageDown"},  {SDLK_RETURN, "Enter"},
      {SDLK_KP_ENTER, "Enter"},   {SDLK_ESCAPE, "Escape"},      {SDLK_TAB, "Tab"},
      {SDLK_BACKSPACE, "Backspace"}, {SDLK_DELETE, "Delete"},   {SDLK_INSERT, "Insert"},
      {SDLK_SPACE, "Space"},      {SDLK_LALT, "AltLeft"},       {SDLK_RALT, "AltRight"},
      {SDLK_LCTRL, "ControlLeft"}, {SDLK_RCTRL, "ControlRight"}, {SDLK_LSHIFT, "ShiftLeft"},
      {SDLK_RSHIFT, "ShiftRight"}, {SDLK_MINUS, "Minus"},       {SDLK_EQUALS, "Equals"},
      {SDLK_PLUS, "Plus"},        {SDLK_COMMA, "Comma"},        {SDLK_PERIOD, "Period"},
      {SDLK_SLASH, "Slash"},      {SDLK_SEMICOLON, "Semicolon"}, {SDLK_LEFTBRACKET, "OpenBracket"},
      {SDLK_RIGHTBRACKET, "CloseBracket"}, {SDLK_BACKSLASH, "Backslash"}, {SDLK_BACKQUOTE, "Backtick"},
  };
  for (const Row& row : kKeys) {
    if (row.code == key) return row.name;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  return {};
}

// The key of a name that key_name gives; SDLK_UNKNOWN for any other text.
SDL_Keycode keycode_of(const std::string& name) {
  for (SDL_Keycode code : {SDLK_DOWN, SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN,
                           SDLK_RETURN, SDLK_ESCAPE, SDLK_TAB, SDLK_BACKSPACE, SDLK_DELETE, SDLK_INSERT, SDLK_SPACE,
                           SDLK_LALT, SDLK_RALT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LSHIFT, SDLK_RSHIFT, SDLK_MINUS,
                           SDLK_EQUALS, SDLK_PLUS, SDLK_COMMA, SDLK_PERIOD, SDLK_SLASH, SDLK_SEMICOLON,
                           SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_BACKSLASH, SDLK_BACKQUOTE}) {
    if (key_name(code) == name) return code;
  }
  if (name.size() >= 2 && name[0] == 'F') {
    for (SDL_Keycode code = SDLK_F1; code <= SDLK_F12; ++code) {
      if (key_name(code) == name) return code;
    }
  }
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return SDLK_a + (name[0] - 'A');
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return SDLK_0 + (name[0] - '0');
  return SDLK_UNKNOWN;
}

// Where the window's inside may go: the work area the window manager reports (else the usable
// bounds of the window's display), less the frame the manager puts around the window.
std::optional<WindowPlace> inner_room(SDL_Window* window) {
  WindowPlace area;
  if (const std::optional<std::array<int, 4>> work = x11_work_area(window)) {
    area = WindowPlace{(*work)[0], (*work)[1], (*work)[2], (*work)[3]};
  } else {
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
      return std::nullopt;
    }
    area = WindowPlace{usable.x, usable.y, usable.w, usable.h};
  }
  if (const std::optional<std::array<int, 4>> frame = x11_frame_extents(window)) {
    const auto [left, right, top, bottom] = *frame;
    area = WindowPlace{area.x + left, area.y + top, std::max(1, area.width - left - right),
                       std::max(1, area.height - top - bottom)};
  }
  return area;
}

// The first window under a window manager: once the manager has framed it, the window is
// fitted with its frame into the work area (a frame's title bar would otherwise push the
// window's bottom off the screen). Looked at for the first seconds; a maximized window, and one
// that no manager frames, are left as they are.
class FrameFit {
 public:
  FrameFit(bool wanted, std::array<float, 2> min_size)
      : pending_(wanted), min_size_(min_size), deadline_(SteadyClock::now() + std::chrono::seconds(3)) {}

  void check(SDL_Window* window) {
    if (!pending_) return;
    if (SteadyClock::now() > deadline_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0) {
      pending_ = false;
      return;
    }
    if (!x11_frame_extents(window)) return;  // not framed yet
    pending_ = false;
    const std::optional<WindowPlace> room = inner_room(window);
    if (!room) return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    const WindowPlace place = fit_window(*room, {float(width), float(height)}, std::array<float, 2>{float(x), float(y)},
                                         min_size_);
    if (place.width != width || place.height != height) SDL_SetWindowSize(window, place.width, place.height);
    if (place.x != x || place.y != y) SDL_SetWindowPosition(window, place.x, place.y);
  }
  bool pending() const { return pending_; }

 private:
  bool pending_;
  std::array<float, 2> min_size_;
  SteadyClock::time_point deadline_;
};

Modifiers modifiers_of(std::uint16_t mod) {
  Modifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.command = m.ctrl;
  return m;
}

class SdlContext : public Context {
 public:
  SdlContext(SDL_Window* window, std::uint32_t wake_event)
      : window_(window), waker_(std::make_shared<SdlWaker>(wake_event)) {}

  RawInput input_;
  std::uint64_t frame_ = 0;
  std::uint64_t keyboard_released_frame_ = ~std::uint64_t{0};
  float zoom_ = 1;
  float framebuffer_scale_ = 1;
  system_appearance::Watcher appearance_;
  bool close_requested_ = false;
  bool close_ = false;
  bool cancel_close_ = false;
  std::optional<std::string> title_;
  std::vector<std::uint64_t> screenshots_;
  std::vector<std::shared_ptr<const Image>> shot_images_;

  const RawInput& input() const override { return input_; }
  std::uint64_t frame_number() const override { return frame_; }
  float zoom_factor() const override { return zoom_; }
  void set_zoom_factor(float zoom) override {
    if (std::isfinite(zoom) && zoom > 0) zoom_ = zoom;
  }
  float pixels_per_point() const override { return zoom_ * framebuffer_scale_; }
  std::optional<bool> system_dark() const override { return appearance_.dark(); }
  std::optional<std::uint64_t> native_window_id() const override { return x11_window_id(window_); }
  WindowInfo window_info() const override {
    WindowInfo info;
    const std::uint32_t flags = SDL_GetWindowFlags(window_);
    info.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    info.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    info.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    info.inner_rect = std::array<float, 4>{float(x), float(y), float(x + w), float(y + h)};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    info.outer_rect = std::array<float, 4>{float(x - left), float(y - top), float(x + w + right), float(y + h + bottom)};
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
      info.monitor_size = std::array<float, 2>{float(mode.w), float(mode.h)};
    }
    return info;
  }
  Rect screen_rect() const override {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return {0, 0, size.x, size.y};
  }
  bool close_requested() const override { return close_requested_; }
  void set_title(const std::string& title) override { title_ = title; }
  void focus() override { SDL_RaiseWindow(window_); }
  void start_window_move() override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_CaptureMouse(SDL_FALSE);
    if (!x11_start_window_move(window_, x, y)) base::target_logger("scrivano::ui")->debug("the window system cannot move the window");
  }
  void toggle_maximized() override {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) {
      SDL_RestoreWindow(window_);
    } else {
      SDL_MaximizeWindow(window_);
    }
  }
  // The new size stays inside the work area with the window's frame, the window moved into it
  // as needed.
  void set_inner_size(float width, float height) override {
    int x = 0, y = 0, least_width = 0, least_height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowMinimumSize(window_, &least_width, &least_height);
    const std::optional<WindowPlace> room = inner_room(window_);
    if (!room) {
      // The window system refuses a window past what it can show (and ends the program over
      // it): without the screen's bounds the size is still held to its largest.
      const auto side = [](float v) {
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0f, 32'767.0f)) : 1;
      };
      SDL_SetWindowSize(window_, side(width), side(height));
      return;
    }
    const WindowPlace place = fit_window(*room, {width, height}, std::array<float, 2>{float(x), float(y)},
                                         {float(least_width), float(least_height)});
    SDL_SetWindowSize(window_, place.width, place.height);
    if (place.x != x || place.y != y) SDL_SetWindowPosition(window_, place.x, place.y);
  }
  void set_outer_position(float x, float y) override {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_SetWindowPosition(window_, static_cast<int>(x) + left, static_cast<int>(y) + top);
  }
  void close() override { close_ = true; }
  void cancel_close() override { cancel_close_ = true; }
  void open_url(const std::string& url) override {
    // A detached xdg-open, from an argument vector; the link is never read by a shell.
    const pid_t child = ::fork();
    if (child == 0) {
      if (::fork() == 0) {
        ::execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      }
      ::_exit(0);
    }
    if (child > 0) {
      int status = 0;
      ::waitpid(child, &status, 0);
    }
  }
  void screenshot(std::uint64_t user_data) override { screenshots_.push_back(user_data); }
  TextureHandle load_texture(const std::string& name, const Image& image) override {
    std::weak_ptr<GlTexture>& slot = textures_[name];
    std::shared_ptr<GlTexture> texture = slot.lock();
    if (!texture) {
      texture = std::make_shared<GlTexture>();
      slot = texture;
    }
    texture->upload(image);
    return texture;
  }
  void update_texture_rows(const TextureHandle& texture, std::uint32_t top, const Image& rows) override {
    if (auto* gl = dynamic_cast<GlTexture*>(texture.get())) gl->upload_rows(top, rows);
  }
  Painter& painter() override { return painter_; }
  Memory& memory() override { return memory_; }
  Styles& styles() override { return styles_; }
  void set_fonts(FontDefinitions definitions) override {
    // Baked before the next frame, which is drawn at once with them.
    pending_fonts_ = std::move(definitions);
    request_repaint();
  }
  std::shared_ptr<Waker> waker() override { return waker_; }

  // Bakes fonts handed over in the last frame into the widget library's atlas and uploads it
  // again; before the next frame starts. A failure keeps the fonts in use and is logged.
  void bake_pending_fonts(bool device_ready) {
    if (!pending_fonts_) return;
    fonts_ = std::move(*pending_fonts_);  // the faces' bytes stay borrowed from these
    pending_fonts_.reset();
    ImGuiIO& io = ImGui::GetIO();
    const base::Result<BakedFonts> baked = font_builder_.bake(*io.Fonts, fonts_);
    if (!baked) {
      try {
        base::target_logger("scrivano::ui")->warn("{}", baked.error().text);
      } catch (...) {
        // Logging must never end a frame.
      }
      font_builder_.bake(*io.Fonts, FontDefinitions{});
      painter_.set_families({});
      io.FontDefault = nullptr;
    } else {
      painter_.set_families(baked->families);
      io.FontDefault = baked->families[static_cast<std::size_t>(FontFamily::Proportional)];
    }
    if (device_ready) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
  }

  std::optional<std::size_t> modal(const Modal& modal) override {
    const std::string id = modal.title + "##modal";
    if (!ImGui::IsPopupOpen(id.c_str())) {
      ImGui::OpenPopup(id.c_str());
      modal_settle_until_ = SteadyClock::now() + std::chrono::milliseconds(400);
    }
    // A new modal is measured in one frame, shown in the next and fades the window behind it
    // in over a few more: keep painting for a moment after it opens.
    if (SteadyClock::now() < modal_settle_until_) request_repaint_after(16);
    std::optional<std::size_t> answer;
    // Centred on the window, 40 points above its centre, every frame: it follows a resize.
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(ImVec2(centre.x, centre.y - 40.0F), ImGuiCond_Always, ImVec2(0.5F, 0.5F));
    if (ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      // In its first frame the window is measured, hidden, and the pointer finds it only
      // from the frame after it was first shown: its widgets are listed once a click there
      // reaches them.
      modal_frames_ = ImGui::IsWindowAppearing() ? 0 : modal_frames_ + 1;
      listing_widgets_ = modal_frames_ >= 2;
      for (const std::string& line : modal.lines) {
        ImGui::TextUnformatted(line.c_str());
        record_widget("text", line, "");
      }
      for (std::size_t i = 0; i < modal.fields.size(); ++i) {
        const ModalField& field = modal.fields[i];
        if (field.text == nullptr) continue;
        if (i == 0 && ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::InputText(field.label.c_str(), field.text, field.masked ? ImGuiInputTextFlags_Password : 0);
        record_widget("textbox", field.label, field.masked ? "masked" : "");
      }
      if (modal.masked_text != nullptr) {
        if (modal.fields.empty() && ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::InputText(modal.masked_label.c_str(), modal.masked_text, ImGuiInputTextFlags_Password);
        record_widget("textbox", modal.masked_label, "masked");
      }
      ImGui::Spacing();
      for (std::size_t i = 0; i < modal.buttons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::Button(modal.buttons[i].c_str()) && !answer) answer = i;
        record_widget("button", modal.buttons[i], "enabled");
      }
      if (!answer && !modal.buttons.empty()) {
        // Enter confirms wherever the focus is, and wins over Escape pressed in the same frame.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) answer = 0;
        else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) answer = modal.buttons.size() - 1;
      }
      if (answer) ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
      listing_widgets_ = true;
    }
    return answer;
  }
  bool dialog_window(const DialogWindow& window, const std::function<void(Ui&)>& body) override {
    dialog_shown_ = true;
    return imgui_dialog_window(*this, window, body, [this](bool into_window) {
      painter_.set_target(into_window ? ImGui::GetWindowDrawList() : nullptr);
    });
  }
  void request_repaint() override { waker_->request_repaint(); }
  void request_repaint_after(double ms) override { waker_->request_repaint_after(ms); }
  std::vector<Widget> widgets() const override { return last_widgets_; }
  std::uint32_t max_texture_side() const override {
    if (max_texture_side_ == 0) {
      GLint side = 0;
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
      max_texture_side_ = side > 0 ? static_cast<std::uint32_t>(side) : 2048;
    }
    return max_texture_side_;
  }
  bool pointer_on_widgets() const override {
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_AllowWhenBlockedByPopup) ||
           ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
  }
  // What the widget library says of the keyboard is its last frame's word: after a release in
  // this frame only a text field that took the keyboard since holds it.
  bool widget_has_keyboard() const override {
    if (keyboard_released_frame_ != frame_) return ImGui::GetIO().WantTextInput;
    const ImGuiID active = ImGui::GetActiveID();
    return active != 0 && ImGui::GetInputTextState(active) != nullptr;
  }
  void release_widget_keyboard() override {
    if (ImGui::GetActiveID() != 0) ImGui::ClearActiveID();
    keyboard_released_frame_ = frame_;
  }
  void set_cursor(Cursor cursor) override {
    const SDL_SystemCursor id = cursor == Cursor::Text               ? SDL_SYSTEM_CURSOR_IBEAM
                                : cursor == Cursor::Crosshair        ? SDL_SYSTEM_CURSOR_CROSSHAIR
                                : cursor == Cursor::Hand             ? SDL_SYSTEM_CURSOR_HAND
                                : cursor == Cursor::Move             ? SDL_SYSTEM_CURSOR_SIZEALL
                                : cursor == Cursor::ResizeHorizontal ? SDL_SYSTEM_CURSOR_SIZEWE
                                : cursor == Cursor::ResizeVertical   ? SDL_SYSTEM_CURSOR_SIZENS
                                : cursor == Cursor::ResizeNwse       ? SDL_SYSTEM_CURSOR_SIZENWSE
                                : cursor == Cursor::ResizeNesw       ? SDL_SYSTEM_CURSOR_SIZENESW
                                                                     : SDL_SYSTEM_CURSOR_ARROW;
    // The widget library sets its own cursor every frame unless told not to.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    SDL_Cursor*& made = cursors_[static_cast<std::size_t>(id)];
    if (made == nullptr) made = SDL_CreateSystemCursor(id);
    if (made != nullptr && SDL_GetCursor() != made) SDL_SetCursor(made);
  }
  void set_text_input_rect(const Rect& rect) override {
    SDL_Rect r{static_cast<int>(std::lround(rect.left * zoom_)), static_cast<int>(std::lround(rect.top * zoom_)),
               std::max(1, static_cast<int>(std::lround(rect.width() * zoom_))),
               std::max(1, static_cast<int>(std::lround(rect.height() * zoom_)))};
    SDL_SetTextInputRect(&r);
  }
  void copy_text(const std::string& text) override { copy_content(CopiedContent{text, {}, nullptr}); }
  // On X the clipboard is served by an owner of our own, which offers every form; elsewhere
  // (or without a connection to the X server) SDL's clipboard takes the text.
  void copy_content(CopiedContent content) override {
    if (!clipboard_owner_tried_) {
      clipboard_owner_tried_ = true;
      if (std::string_view(SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "") == "x11") {
        clipboard_owner_ = ClipboardOwner::connect();
      }
    }
    if (clipboard_owner_) {
      clipboard_owner_->offer(std::move(content));
    } else {
      SDL_SetClipboardText(content.text.c_str());
    }
  }
  void hold_typing(std::string text) override {
    // The frame's characters are the caller's to hand over: the widget library's copy goes.
    ImGui::GetIO().InputQueueCharacters.resize(0);
    held_typing_ += text;
    start_holding();
    request_repaint();
  }
  // Before the widget library's frame, with this frame's characters queued: typing goes to the
  // text field that has the keyboard, except while it is held. Held typing waits until a field
  // has settled with the keyboard (has kept it through a frame without Tab), then goes to it
  // ahead of what came since; it is dropped when no field took the keyboard in time. Typing
  // into a dialog no field of which has settled yet is held too: a field drops the characters
  // of the frame in which it takes the keyboard. A Tab press while a field has the keyboard
  // splits the frame's typing: what came before it (held typing first) goes to that field, what
  // comes after waits for the field Tab moves to, since the widget library would give it to the
  // field it is leaving.
  void route_typing(const RawInput& input) {
    ImGuiIO& io = ImGui::GetIO();
    ImVector<ImWchar>& queue = io.InputQueueCharacters;
    int before = 0;
    bool tab = false;
    if (text_field_active()) {
      for (const Event& e : input.events) {
        if (const auto* key = std::get_if<event::Key>(&e); key != nullptr && key->pressed && key->name == "Tab") {
          tab = true;
          break;
        }
        if (const auto* text = std::get_if<event::Text>(&e)) {
          for (const char c : text->text) before += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
      }
    }
    const bool settled = settled_field_ != 0 && ImGui::GetCurrentContext()->ActiveId == settled_field_;
    if (!holding_ && !tab && dialog_was_shown_ && !settled && !queue.empty()) start_holding();
    if (!tab && !holding_) return;
    const std::vector<ImWchar> fresh(queue.begin(), queue.end());
    queue.resize(0);
    const auto hold = [&](std::size_t from) {
      for (std::size_t i = from; i < fresh.size(); ++i) {
        char utf8[5];
        held_typing_ += ImTextCharToUtf8(utf8, fresh[i]);
      }
    };
    if (tab) {
      const std::size_t split = std::min(static_cast<std::size_t>(before), fresh.size());
      if (holding_) io.AddInputCharactersUTF8(held_typing_.c_str());
      for (std::size_t i = 0; i < split; ++i) io.AddInputCharacter(fresh[i]);
      held_typing_.clear();
      hold(split);
      settled_field_ = 0;
      start_holding();
      return;
    }
    if (settled) {
      io.AddInputCharactersUTF8(held_typing_.c_str());
      for (const ImWchar c : fresh) io.AddInputCharacter(c);
    } else {
      hold(0);
      if (--hold_frames_left_ > 0) {
        request_repaint_after(16);
        return;
      }
    }
    held_typing_.clear();
    holding_ = false;
  }
  void start_holding() {
    hold_frames_left_ = kHoldTypingFrames;
    holding_ = true;
  }
  // After the app has drawn: a text field takes the characters it uses out of the queue, so
  // what is left over while a dialog is shown went to no field (typed while the keyboard moved
  // to the next field with Tab, or to a field still coming up) and waits for the next field.
  // A field has settled with the keyboard when it still has it at the end of a frame without Tab.
  void keep_untaken_typing() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const bool tabbed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab));
    settled_field_ = text_field_active() && !tabbed ? g.ActiveId : 0;
    ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
    dialog_was_shown_ = std::exchange(dialog_shown_, false);
    if (dialog_was_shown_ && !queue.empty()) {
      hold_queued(queue);
      start_holding();
    }
  }
  void hold_queued(ImVector<ImWchar>& queue) {
    for (const ImWchar c : queue) {
      char utf8[5];
      held_typing_ += ImTextCharToUtf8(utf8, c);
    }
    queue.resize(0);
  }
  static bool text_field_active() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.ActiveId != 0 && g.InputTextState.ID == g.ActiveId;
  }
  void record_widget(Widget widget) override {
    if (listing_widgets_) widgets_.push_back(std::move(widget));
  }

  SdlWaker& sdl_waker() { return *waker_; }

  // A frame begins: the widgets of the one before become the last frame's.
  void begin_widgets() { last_widgets_ = std::exchange(widgets_, {}); }

  // Input the app's raw-input hook added (automation) reaches the widget library too: the
  // pointer stays where the last injected event put it until the real pointer moves, keys
  // are pressed for one frame, and text is typed. Call between the platform back end's frame
  // start and the library's.
  void feed_injected(const std::vector<Event>& events, std::size_t from) {
    ImGuiIO& io = ImGui::GetIO();
    for (const std::size_t scancode : std::exchange(injected_keys_, {})) io.KeysDown[scancode] = false;
    if (std::exchange(restore_shift_, false)) io.KeyShift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    for (std::size_t i = from; i < events.size(); ++i) {
      const Event& e = events[i];
      if (const auto* move = std::get_if<event::PointerMoved>(&e)) {
        injected_pointer_ = move->pos;
      } else if (const auto* button = std::get_if<event::PointerButton>(&e)) {
        injected_pointer_ = button->pos;
        const int index = button->button == event::Button::Secondary ? 1 : button->button == event::Button::Middle ? 2 : 0;
        injected_buttons_[index] = button->pressed;
      } else if (const auto* key = std::get_if<event::Key>(&e)) {
        const SDL_Keycode code = keycode_of(key->name);
        const SDL_Scancode scancode = code == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(code);
        if (scancode != SDL_SCANCODE_UNKNOWN && scancode < static_cast<int>(std::size(io.KeysDown)) && key->pressed) {
          io.KeysDown[scancode] = true;
          injected_keys_.push_back(static_cast<std::size_t>(scancode));
        }
        io.KeyCtrl = key->modifiers.ctrl;
        io.KeyShift = key->modifiers.shift;
        io.KeyAlt = key->modifiers.alt;
      } else if (const auto* text = std::get_if<event::Text>(&e)) {
        io.AddInputCharactersUTF8(text->text.c_str());
      }
    }
    if (injected_pointer_) {
      io.MousePos = ImVec2(injected_pointer_->x * zoom_, injected_pointer_->y * zoom_);
      for (int b = 0; b < 3; ++b) io.MouseDown[b] = injected_buttons_[b];
    }
  }
  // Keys that went down and up again within one frame (a quick tap on a busy machine) are
  // held down for this frame, so that the widget library, which looks at which keys are down
  // when the frame starts, sees them pressed; with Shift as it was, for Shift+Tab. Only keys
  // that move or edit in a text field: a letter tapped with Ctrl would hold Ctrl down over the
  // typing that follows.
  void keep_tapped_keys(const std::vector<SDL_Keysym>& presses) {
    ImGuiIO& io = ImGui::GetIO();
    for (const SDL_Keysym& key : presses) {
      const SDL_Scancode sc = key.scancode;
      const bool editing = sc == SDL_SCANCODE_TAB || sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER ||
                           sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_BACKSPACE || sc == SDL_SCANCODE_DELETE ||
                           sc == SDL_SCANCODE_LEFT || sc == SDL_SCANCODE_RIGHT || sc == SDL_SCANCODE_UP ||
                           sc == SDL_SCANCODE_DOWN || sc == SDL_SCANCODE_HOME || sc == SDL_SCANCODE_END;
      if (!editing || sc >= static_cast<int>(std::size(io.KeysDown)) || io.KeysDown[sc]) continue;
      io.KeysDown[sc] = true;
      injected_keys_.push_back(static_cast<std::size_t>(sc));
      if ((key.mod & KMOD_SHIFT) != 0 && !io.KeyShift) {
        io.KeyShift = true;
        restore_shift_ = true;
      }
    }
  }
  // The real pointer moved or clicked: it takes over again.
  void forget_injected_pointer() {
    injected_pointer_.reset();
    injected_buttons_ = {};
  }

 private:
  SDL_Window* window_;
  std::shared_ptr<SdlWaker> waker_;
  DrawListPainter painter_;
  Memory memory_;
  std::optional<FontDefinitions> pending_fonts_;
  FontDefinitions fonts_;
  FontAtlasBuilder font_builder_;
  Styles styles_{default_style(false), default_style(true), ThemePreference::System};
  std::map<std::string, std::weak_ptr<GlTexture>> textures_;
  SteadyClock::time_point modal_settle_until_{};
  std::vector<Widget> widgets_;
  std::vector<Widget> last_widgets_;
  std::optional<Point> injected_pointer_;
  std::array<bool, 3> injected_buttons_{};
  std::vector<std::size_t> injected_keys_;
  bool restore_shift_ = false;
  mutable std::uint32_t max_texture_side_ = 0;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors_{};
  std::unique_ptr<ClipboardOwner> clipboard_owner_;
  bool clipboard_owner_tried_ = false;

  bool listing_widgets_ = true;
  int modal_frames_ = 0;
  std::string held_typing_;
  int hold_frames_left_ = 0;
  bool holding_ = false;
  bool dialog_shown_ = false;  // a dialog window was shown in this frame
  bool dialog_was_shown_ = false;  // ... and in the frame before
  ImGuiID settled_field_ = 0;  // the text field that kept the keyboard through the last frame

  void record_widget(std::string kind, std::string label, std::string state) {
    if (!listing_widgets_) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    Widget w{std::move(kind), std::move(label), std::move(state), Rect{min.x, min.y, max.x, max.y}};
    w.area = "dialog";
    widgets_.push_back(std::move(w));
  }
};

// Whether a key is one a text field of the widget library acts on by its press: a move, an
// edit, Tab, Enter, Escape, or a letter with Ctrl (Ctrl+A, Ctrl+Z).
bool text_field_key(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_TAB: case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_BACKSPACE: case SDL_SCANCODE_DELETE: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_HOME: case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN:
      return true;
    default: break;
  }
  return key.sym >= SDLK_a && key.sym <= SDLK_z && (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
}

// A text field reads at most one key press a frame, and reads the frame's typing before its
// keys: of End and Ctrl+A pressed in one frame it takes only End, and text typed after a key
// would go in before it. So such a press ends the frame's input, with the modifiers of its
// own press (the platform layer gives those of the moment it is read, when a quick tap may
// have let go of them), and so does the release of a letter pressed with Ctrl, so that the
// letter is seen down in the frame of its press even when the tap has let go of it since.
// Anything after it comes in a later frame.
bool ends_frame_input(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  if (!text_field_key(e.key.keysym)) return false;
  if (e.type == SDL_KEYUP) return e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z;
  const std::uint16_t mod = e.key.keysym.mod;
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = (mod & KMOD_CTRL) != 0;
  io.KeyShift = (mod & KMOD_SHIFT) != 0;
  io.KeyAlt = (mod & KMOD_ALT) != 0;
  io.KeySuper = (mod & KMOD_GUI) != 0;
  return true;
}

// Translates one SDL event into the frame's raw input.
void translate(const SDL_Event& e, RawInput& input, bool& close_requested, float zoom) {
  namespace ev = event;
  // Whether the input method is composing: the main thread's alone, like the event queue.
  static bool composing = false;
  const auto point = [zoom](int x, int y) { return Point{float(x) / zoom, float(y) / zoom}; };
  switch (e.type) {
    case SDL_QUIT: close_requested = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool pressed = e.type == SDL_KEYDOWN;
      // A modifier key's own event does not count it as held: a lone Alt press reads as a
      // press without modifiers, as its release does.
      std::uint16_t held = e.key.keysym.mod;
      if (e.key.keysym.sym == SDLK_LALT) held &= static_cast<std::uint16_t>(~KMOD_LALT);
      if (e.key.keysym.sym == SDLK_RALT) held &= static_cast<std::uint16_t>(~KMOD_RALT);
      const Modifiers mods = modifiers_of(held);
      if (pressed && mods.ctrl && !mods.alt) {
        if (e.key.keysym.sym == SDLK_c) input.events.emplace_back(ev::Copy{});
        if (e.key.keysym.sym == SDLK_x) input.events.emplace_back(ev::Cut{});
      }
      // Ctrl+C and Ctrl+X arrive as their events only; their releases still come. Ctrl+V
      // arrives as its key, which `take_clipboard_text` turns into a paste event once the
      // frame's events are in, when the clipboard holds text.
      const bool clipboard_key = pressed && mods.ctrl && !mods.alt && !mods.shift &&
                                 (e.key.keysym.sym == SDLK_c || e.key.keysym.sym == SDLK_x);
      std::string name = key_name(e.key.keysym.sym);
      if (!name.empty() && !clipboard_key) {
        input.events.emplace_back(ev::Key{std::move(name), pressed, e.key.repeat != 0, mods});
      }
      break;
    }
    // Typed text arrives as text; the input method's composition as preedit events, and the
    // text it commits as a commit, which also ends the composition.
    case SDL_TEXTINPUT:
      if (composing) {
        input.events.emplace_back(ev::ImeCommit{e.text.text});
        composing = false;
      } else {
        input.events.emplace_back(ev::Text{e.text.text});
      }
      break;
    case SDL_TEXTEDITING:
      composing = e.edit.text[0] != '\0';
      input.events.emplace_back(ev::ImePreedit{e.edit.text});
      break;
    case SDL_MOUSEMOTION: input.events.emplace_back(ev::PointerMoved{point(e.motion.x, e.motion.y)}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      ev::PointerButton b;
      b.pos = point(e.button.x, e.button.y);
      b.button = e.button.button == SDL_BUTTON_RIGHT ? ev::Button::Secondary
                 : e.button.button == SDL_BUTTON_MIDDLE ? ev::Button::Middle
                                                        : ev::Button::Primary;
      b.pressed = e.type == SDL_MOUSEBUTTONDOWN;
      b.clicks = e.button.clicks;
      b.modifiers = modifiers_of(SDL_GetModState());
      input.events.emplace_back(b);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const Modifiers mods = modifiers_of(SDL_GetModState());
      if (mods.ctrl) {
        input.events.emplace_back(ev::Zoom{std::pow(1.1F, e.wheel.preciseY)});
      } else {
        // A wheel delta moves the content with the wheel: up for a turn away, and to the left for
        // a push to the right, which the window system counts as positive.
        input.events.emplace_back(ev::Wheel{Point{-e.wheel.preciseX, e.wheel.preciseY}, ev::WheelUnit::Line, mods});
      }
      break;
    }
    case SDL_DROPFILE:
      if (e.drop.file != nullptr) {
        input.events.emplace_back(ev::DroppedFile{e.drop.file});
        SDL_free(e.drop.file);
      }
      break;
    default: break;
  }
}

// Each press of Ctrl+V (Alt not held) becomes a paste event with the clipboard's text, in the
// key's place, when the clipboard holds text; without text the key stays, and its release
// pastes what else the clipboard holds. The clipboard is read after the frame's events are
// taken: reading it waits for its owner's answer, and events that come meanwhile would
// otherwise overtake the ones still being translated (the release of Ctrl before that of V).
void take_clipboard_text(RawInput& input) {
  const auto paste_key = [](const Event& e) {
    const auto* key = std::get_if<event::Key>(&e);
    return key != nullptr && key->name == "V" && key->pressed && key->modifiers.ctrl && !key->modifiers.alt;
  };
  if (std::none_of(input.events.begin(), input.events.end(), paste_key)) return;
  std::string text;
  if (SDL_HasClipboardText()) {
    if (char* held = SDL_GetClipboardText(); held != nullptr) {
      text = held;
      SDL_free(held);
    }
  }
  if (text.empty()) return;
  for (std::size_t i = 0; i < input.events.size(); ++i) {
    const auto* key = std::get_if<event::Key>(&input.events[i]);
    if (!paste_key(input.events[i])) continue;
    // With Shift the key goes on as well, for the shortcuts that take Ctrl+Shift+V.
    if (key->modifiers.shift) {
      input.events.insert(input.events.begin() + static_cast<std::ptrdiff_t>(i), event::Paste{text});
      ++i;
    } else {
      input.events[i] = event::Paste{text};
    }
  }
}

// The presented frame, read back as RGBA rows from the top.
std::shared_ptr<const Image> read_back(int width, int height) {
  auto image = std::make_shared<Image>();
  image->width = static_cast<std::uint32_t>(std::max(width, 0));
  image->height = static_cast<std::uint32_t>(std::max(height, 0));
  image->rgba.resize(std::size_t{image->width} * image->height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
  const std::size_t row = std::size_t{image->width} * 4;
  for (std::uint32_t y = 0; y < image->height / 2; ++y) {
    std::swap_ranges(image->rgba.begin() + y * row, image->rgba.begin() + (y + 1) * row,
                     image->rgba.begin() + (image->height - 1 - y) * row);
  }
  return image;
}

// The usable area of the display holding `position` (the first display without one).
std::optional<WindowPlace> usable_area(std::optional<std::array<float, 2>> position) {
  int display = 0;
  if (position) {
    const SDL_Point point{static_cast<int>((*position)[0]), static_cast<int>((*position)[1])};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) display = i;
    }
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return std::nullopt;
  return WindowPlace{usable.x, usable.y, usable.w, usable.h};
}

}  // namespace

WindowPlace fit_window(const WindowPlace& usable, std::array<float, 2> size,
                       std::optional<std::array<float, 2>> position, std::array<float, 2> min_size) {
  const auto side = [](float wanted, int room, float least) {
    const float bounded = std::isfinite(wanted) ? std::min(wanted, static_cast<float>(room)) : static_cast<float>(room);
    return static_cast<int>(std::max(bounded, std::isfinite(least) ? std::min(least, static_cast<float>(room)) : 0.0F));
  };
  WindowPlace place{0, 0, side(size[0], usable.width, min_size[0]), side(size[1], usable.height, min_size[1])};
  const auto along = [](std::optional<float> wanted, int start, int room, int length) {
    const int last = start + std::max(room - length, 0);
    if (!wanted || !std::isfinite(*wanted)) return start + std::max(room - length, 0) / 2;
    return std::clamp(static_cast<int>(*wanted), start, last);
  };
  place.x = along(position ? std::optional<float>((*position)[0]) : std::nullopt, usable.x, usable.width, place.width);
  place.y = along(position ? std::optional<float>((*position)[1]) : std::nullopt, usable.y, usable.height, place.height);
  return place;
}


base::Status run_window(const WindowOptions& options,
                        const std::function<std::unique_ptr<WindowApp>(Context&)>& create) {
  // X11 titles are converted through the character type locale: make it UTF-8 so that titles
  // outside ASCII reach the window manager whole.
  const char* ctype = std::setlocale(LC_CTYPE, "");
  if (ctype == nullptr || std::string_view(ctype) == "C" || std::string_view(ctype) == "POSIX") {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  if (!options.opengl) return base::fail("no usable graphics back end among " + options.backends_text);
  ::setenv("SDL_VIDEO_X11_WMCLASS", options.app_id.c_str(), 0);
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  // Only drivers that show a window: when the display turns the first connection away (a busy
  // X server can), SDL would otherwise go on with its off-screen driver, and the program would
  // run with no window anyone can see. A display that is named is asked again for a moment.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  const bool display_named = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  int init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  for (std::uint32_t attempt = 1; init != 0 && display_named && attempt < 10; ++attempt) {
    SDL_Delay(100 * attempt);
    init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (init != 0) return base::fail(SDL_GetError());
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } sdl_quit;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  // The first window lies inside the usable area of the screen it opens on.
  int x = options.position ? static_cast<int>((*options.position)[0]) : SDL_WINDOWPOS_CENTERED;
  int y = options.position ? static_cast<int>((*options.position)[1]) : SDL_WINDOWPOS_CENTERED;
  int width = static_cast<int>(options.inner_size[0]);
  int height = static_cast<int>(options.inner_size[1]);
  if (const std::optional<WindowPlace> usable = usable_area(options.position)) {
    const WindowPlace place = fit_window(*usable, options.inner_size, options.position, options.min_inner_size);
    x = place.x;
    y = place.y;
    width = place.width;
    height = place.height;
  }
  // The least size, too, is held inside the screen.
  std::array<float, 2> least = options.min_inner_size;
  if (const std::optional<WindowPlace> usable = usable_area(options.position)) {
    least = {std::min(least[0], static_cast<float>(usable->width)), std::min(least[1], static_cast<float>(usable->height))};
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (window == nullptr) return base::fail(SDL_GetError());
  SDL_SetWindowMinimumSize(window, static_cast<int>(least[0]), static_cast<int>(least[1]));
  set_window_icon(window);
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (gl == nullptr) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window);
    return base::fail(std::move(error));
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the program keeps its own settings
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  SDL_StartTextInput();

  FrameFit frame_fit(!options.maximized, least);
  const std::uint32_t wake_event = SDL_RegisterEvents(1);
  SdlContext ctx(window, wake_event);
  std::unique_ptr<WindowApp> app = create(ctx);
  ctx.request_repaint();

  std::vector<std::shared_ptr<const Image>> pending_shots;
  std::vector<std::uint64_t> pending_shot_ids;
  bool running = true;
  // Where the window's own pointer events last put the pointer (pixels), while it is inside.
  std::optional<ImVec2> real_mouse;
  while (running) {
    // Sleep until input or the earliest requested repaint.
    RawInput input;
    std::vector<SDL_Keysym> presses;
    bool close_requested = false;
    bool have_frame = false;
    while (!have_frame) {
      int timeout = -1;
      if (const std::optional<SteadyClock::time_point> due = ctx.sdl_waker().take_due()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - SteadyClock::now()).count();
        if (left <= 0) {
          have_frame = true;
        } else {
          timeout = static_cast<int>(std::min<std::int64_t>(left, 1'000'000));
          ctx.sdl_waker().put_back(*due);
        }
      }
      SDL_Event e;
      int got = 0;
      if (have_frame) {
        got = SDL_PollEvent(&e);
      } else {
        got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
      }
      // Everything queued goes into this frame; a wake-up only makes the loop look at the
      // requested repaints again.
      while (got != 0) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_KEYDOWN) presses.push_back(e.key.keysym);
        if (e.type == SDL_MOUSEMOTION) real_mouse = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
          real_mouse = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) real_mouse.reset();
        if (e.type != wake_event) {
          translate(e, input, close_requested, ctx.zoom_factor());
          have_frame = true;
        }
        if (ends_frame_input(e)) break;
        got = SDL_PollEvent(&e);
      }
    }
    take_clipboard_text(input);
    frame_fit.check(window);
    if (frame_fit.pending()) ctx.request_repaint_after(50);
    for (std::size_t i = 0; i < pending_shots.size(); ++i) {
      input.events.emplace_back(event::Screenshot{pending_shot_ids[i], pending_shots[i]});
    }
    pending_shots.clear();
    pending_shot_ids.clear();
    input.time = static_cast<double>(SDL_GetTicks64()) / 1000.0;

    ctx.bake_pending_fonts(ctx.frame_ > 0);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The backend asks the window system where the pointer is, which under some X servers goes
    // on answering the place of the press all through a drag: the window's own pointer events
    // say where it is.
    if (real_mouse && io.MousePos.x > -FLT_MAX) io.MousePos = *real_mouse;
    ctx.framebuffer_scale_ = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1;
    const float zoom = ctx.zoom_factor();
    ctx.close_requested_ = close_requested;
    ctx.cancel_close_ = false;
    // The raw-input hook runs before the widget library takes this frame's input, so that
    // what it adds reaches the widgets in the same frame.
    const bool real_pointer = std::any_of(input.events.begin(), input.events.end(), [](const Event& e) {
      return std::holds_alternative<event::PointerMoved>(e) || std::holds_alternative<event::PointerButton>(e);
    });
    if (real_pointer) ctx.forget_injected_pointer();
    const std::size_t real_events = input.events.size();
    app->raw_input(ctx, input);
    ctx.feed_injected(input.events, real_events);
    ctx.keep_tapped_keys(presses);
    ctx.route_typing(input);
    io.DisplaySize = ImVec2(io.DisplaySize.x / zoom, io.DisplaySize.y / zoom);
    io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * zoom, io.DisplayFramebufferScale.y * zoom);
    if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x / zoom, io.MousePos.y / zoom);
    ImGui::NewFrame();
    close_drop_down_on_escape(input.events);
    ctx.begin_widgets();
    ctx.input_ = std::move(input);
    ctx.appearance_.poll();
    app->logic(ctx);
    apply_style(ctx.styles(), ctx.system_dark());
    app->draw(ctx);
    ctx.keep_untaken_typing();
    forget_password_edits();
    draw_window_shadows(style_in_force(ctx.styles(), ctx.system_dark()).visuals);
    ImGui::Render();

    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.902F, 0.902F, 0.902F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (!ctx.screenshots_.empty()) {
      glReadBuffer(GL_BACK);
      const std::shared_ptr<const Image> shot = read_back(width, height);
      for (const std::uint64_t id : ctx.screenshots_) {
        pending_shots.push_back(shot);
        pending_shot_ids.push_back(id);
      }
      ctx.screenshots_.clear();
      ctx.request_repaint();
    }
    SDL_GL_SwapWindow(window);

    if (ctx.title_) SDL_SetWindowTitle(window, std::exchange(ctx.title_, std::nullopt)->c_str());
    ++ctx.frame_;
    if (ctx.close_ || (close_requested && !ctx.cancel_close_)) running = false;
  }
  app->exit();
  app.reset();

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  return {};
}

}  // namespace ui::toolkit
