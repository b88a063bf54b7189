// The file view on the headless toolkit: which page shows, the navigation column's colours
// and artwork, the greeting by the UTC hour, the Info page's property edits and their undo
// steps, and what the Options page's lists send.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/spdlog.h"
#include "commands/command_kit.h"
#include "page_view_fixture.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/sidebar_art.h"
#include "ui/toolkit/ui_memory.h"
#include "program_services.h"

namespace {

using base::Json;
using page_view_test::PageView;
namespace ev = ui::toolkit::event;

// The widgets of the file view drawn in the last frame.
std::vector<ui::toolkit::Widget> view_widgets(PageView& view) {
  std::vector<ui::toolkit::Widget> out;
  for (ui::toolkit::Widget& w : view.ctx.widgets()) {
    if (w.area == "backstage" || w.area == "popup") out.push_back(std::move(w));
  }
  return out;
}

// Gives the first widget whose kind and label both match exactly, or nothing. Both are needed,
// since "Export" is a heading and a navigation entry at once. The result is a copy, so it can
// still be read after later frames.
std::optional<ui::toolkit::Widget> find_widget(PageView& view, std::string_view kind, std::string_view label) {
  for (ui::toolkit::Widget& w : view_widgets(view)) {
    // The area filter in view_widgets lets popup widgets through as well, so the same lookup
    // reaches an opened list.
    if (w.kind == kind && w.label == label) return w;
  }
  return std::nullopt;
}

ui::toolkit::Point centre(const ui::toolkit::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Clicks where the widget stood in the last drawn frame, so a frame must have been drawn since the
// layout last changed. The assertion returns from this helper alone: a widget that isn't there is
// reported and not clicked, and the calling test goes on.
void click_widget(PageView& view, std::string_view kind, std::string_view label) {
  const std::optional<ui::toolkit::Widget> w = find_widget(view, kind, label);
  ASSERT_TRUE(w.has_value()) << kind << " " << label;
  view.click(centre(w->rect));
}

// Opens the file view on `page` and draws a frame of it.
void show_page(PageView& view, std::string_view page) {
  view.app.ui.backstage = true;
  view.app.ui.backstage_page = std::string(page);
  view.frame();
}

// The commands the interface ran, as the host's hook saw them.
struct CommandLog {
  std::vector<std::pair<std::string, Json>> seen;
  ui::AppHost host() {
    ui::AppHost h;
    // The hook holds a pointer to this log, so the log must outlive the view and stay where it is.
    // The tests declare the log before the view for that reason.
    h.command_hook = [this](std::string_view id, const Json& params) { seen.emplace_back(std::string(id), params); };
    return h;
  }
};

class FileView : public ::testing::Test {
 protected:
  // The fixed clock is set through a free function and not through the view, so it would outlast
  // the test that set it. TearDown also runs after a failed assertion, so a fixed hour can't reach
  // the next test.
  void TearDown() override { commands::set_fixed_clock(std::nullopt); }
};

TEST_F(FileView, OpensOnTheAskedPageAndEscapeClosesIt) {
  PageView view(page_view_test::paged(1));
  ASSERT_TRUE(view.app.answer_ui_query("ui.backstage", Json{{"value", true}, {"page", "export"}})->has_value());
  view.frame();
  EXPECT_TRUE(find_widget(view, "heading", "Export").has_value());
  // The expected buttons come from the same list of formats the program offers, so a new format is
  // covered here without a change to the test.
  for (const ui::backstage::ExportFormat& format : ui::backstage::export_formats(*program_services().codecs)) {
    EXPECT_TRUE(find_widget(view, "button", format.label).has_value()) << format.label;
  }
  // The heading shows which page is drawn; this entry shows that the navigation column agrees with
  // it.
  const std::optional<ui::toolkit::Widget> entry = find_widget(view, "navEntry", "Export");
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE(entry->selected);

  // A page key of no page of its own shows Home with no entry selected.
  view.app.ui.backstage_page = "save";
  view.frame();
  for (const ui::toolkit::Widget& w : view_widgets(view)) {
    if (w.kind == "navEntry") {
      EXPECT_FALSE(w.selected) << w.label;
    }
  }
  EXPECT_TRUE(find_widget(view, "heading", "Recent").has_value());

  view.frame({ev::Key{"Escape", true, false, {}}});
  EXPECT_FALSE(view.app.ui.backstage);
  // Closing the view also asks for the keyboard to go back to the canvas.
  EXPECT_TRUE(view.app.canvas.canvas_focus_request);

  // A saved state with the view open starts on the document.
  ui::UiState saved = view.app.ui_state();
  // The flag is set by hand because the view was closed above; without it the restore would have
  // nothing to ignore.
  saved.backstage = true;
  view.app.restore_ui_state(saved);
  EXPECT_FALSE(view.app.ui.backstage);
}

TEST_F(FileView, NavigationEntries) {
  CommandLog log;
  PageView view(page_view_test::paged(1), log.host());
  show_page(view, "home");
  // Entries come in two sorts. Options switches the page, while Save runs a command, so the page
  // key must stay as it was.
  click_widget(view, "navEntry", "Options");
  EXPECT_EQ(view.app.ui.backstage_page, "options");
  click_widget(view, "navEntry", "Save");
  EXPECT_TRUE(view.app.ui.backstage);
  EXPECT_EQ(view.app.ui.backstage_page, "options");  // Save runs a command and keeps the page
  ASSERT_FALSE(log.seen.empty());
  EXPECT_EQ(log.seen.back().first, "file.save");
  click_widget(view, "button", "Back");
  EXPECT_FALSE(view.app.ui.backstage);
}

TEST_F(FileView, GreetingFollowsTheUtcHour) {
  PageView view(page_view_test::paged(1));
  view.app.ui.backstage = true;
  view.app.ui.backstage_page = "home";
  // Each time is a whole number of days plus the hour: 1,766,059,200 is 20,440 days of 86,400
  // seconds and 43,200 seconds more, which is 12:00. Noon and 18:00 therefore already belong to
  // the later greeting.
  const std::pair<std::int64_t, std::string_view> cases[] = {
      {1'766'026'800, "Good morning"},    // 03:00 UTC
      {1'766'059'200, "Good afternoon"},  // 12:00 UTC
      {1'766'080'800, "Good evening"},    // 18:00 UTC
  };
  for (const auto& [seconds, greeting] : cases) {
    // The same view is drawn again after each change of the clock, so the greeting has to be
    // worked out anew and not kept from the first frame.
    commands::set_fixed_clock(seconds);
    view.frame();
    EXPECT_TRUE(find_widget(view, "heading", greeting).has_value()) << greeting;
  }
  // Four built-in cards with their pictures, and the empty Recent list.
  std::size_t cards = 0;
  for (const ui::toolkit::Widget& w : view_widgets(view)) cards += w.kind == "templateCard" ? 1 : 0;
  EXPECT_EQ(cards, 4u);
  // The key is built from the card's name and the pixels per point, so the lookup must use the
  // scale the frame was drawn at.
  EXPECT_TRUE(view.ctx.textures.contains(ui::backstage::thumbnail_key("letter", view.ctx.pixels_per_point())));
  EXPECT_TRUE(find_widget(view, "label", "Documents you open will show up here.").has_value());
}

TEST_F(FileView, NewPageSearch) {
  PageView view(page_view_test::paged(1));
  show_page(view, "new");
  // The click gives the field the keyboard; the text event of the next frame goes to whatever has
  // it.
  click_widget(view, "textField", "Search for templates");
  view.frame({ev::Text{"xyz"}});
  // One more frame draws the list with the search text already in place, whichever of the two is
  // handled first within a frame.
  view.frame();
  EXPECT_TRUE(find_widget(view, "label", "No templates match your search.").has_value());
  for (const ui::toolkit::Widget& w : view_widgets(view)) EXPECT_NE(w.kind, "templateCard");
}

TEST_F(FileView, PropertyKeystrokesMakeOneUndoStepPerField) {
  PageView view(page_view_test::paged(1));
  show_page(view, "info");
  // Counting from here keeps the test independent of steps already on the stack.
  const std::size_t steps = view.app.session.history.undo_stack.size();
  click_widget(view, "textField", "Title");
  // Each letter arrives in a frame of its own, so these are three separate edits of the title that
  // have to be joined into one undo step.
  for (const char* key : {"a", "b", "c"}) view.frame({ev::Text{key}});
  EXPECT_EQ(view.app.session.doc.core.title, "abc");
  EXPECT_EQ(view.app.session.history.undo_stack.size(), steps + 1);
  // Moving to another field ends the joining: the subject gets a step of its own, though no other
  // edit came between.
  click_widget(view, "textField", "Subject");
  view.frame({ev::Text{"s"}});
  EXPECT_EQ(view.app.session.doc.core.subject, "s");
  EXPECT_EQ(view.app.session.history.undo_stack.size(), steps + 2);
  // The first undo takes back the subject and the second the whole title. The title ends empty and
  // not as "ab", which is what a step per letter would leave.
  ASSERT_TRUE(view.app.session.undo());
  ASSERT_TRUE(view.app.session.undo());
  EXPECT_EQ(view.app.session.doc.core.title, "");
}

TEST_F(FileView, InfoRunsFileInfoOnlyAfterAChange) {
  PageView view(page_view_test::paged(1));
  show_page(view, "info");
  // Takes away whatever the first drawing of the page ran, so the loop below sees just the two
  // idle frames.
  view.take_ids();
  view.frame();
  view.frame();
  for (const std::string& id : view.take_ids()) EXPECT_NE(id, "file.info");
  EXPECT_TRUE(find_widget(view, "label", "Location: Not saved yet").has_value());
  // The escaped bytes are the UTF-8 form of the ellipsis character that ends the label.
  EXPECT_TRUE(find_widget(view, "button", "Encrypt with Password\xE2\x80\xA6").has_value());
}

TEST_F(FileView, OptionsListsSendTheirValues) {
  CommandLog log;
  PageView view(page_view_test::paged(1), log.host());
  show_page(view, "options");
  // The lists are found by a fixed id and not by a visible text, while their items are found by
  // the text shown.
  click_widget(view, "combo", "interface_theme");
  click_widget(view, "menuItem", "Frost Night");
  ASSERT_FALSE(log.seen.empty());
  // The item's text is turned into the stored value: "Frost Night" is sent as "frost-night". The
  // check after this one shows that the command still took effect with the hook in place.
  EXPECT_EQ(log.seen.back(), (std::pair<std::string, Json>{"ui.theme", Json{{"value", "frost-night"}}}));
  EXPECT_EQ(view.app.ui.theme, ui::theme::ThemeChoice::FrostNight);

  // Draws the page in its new look before the next click, which reads its position from the last
  // frame.
  view.frame();
  click_widget(view, "combo", "interface_size");
  const std::optional<ui::toolkit::Widget> current = find_widget(view, "menuItem", "100%");
  ASSERT_TRUE(current.has_value());
  // An opened list marks the value in force, here the starting size of 100%.
  EXPECT_TRUE(current->selected);
  click_widget(view, "menuItem", "125%");
  // The size is sent as a number, 125, without the percent sign of the label.
  EXPECT_EQ(log.seen.back(), (std::pair<std::string, Json>{"ui.interfaceSize", Json{{"percent", 125}}}));

  view.frame();
  click_widget(view, "checkbox", "Reduce motion");
  // One checkbox sends both switches: the one that was clicked with its new value and the other
  // with the value it has.
  EXPECT_EQ(log.seen.back(), (std::pair<std::string, Json>{
                                 "ui.crystal", Json{{"reduceTransparency", false}, {"reduceMotion", true}}}));
  EXPECT_TRUE(view.app.fonts_force_cjk);
}

// The Options page's combo boxes show their arrow as a triangle some points across, not as a
// font's small triangle (a dash of a pixel or two at that size).
TEST_F(FileView, OptionsCombosDrawTheirArrows) {
  PageView view(page_view_test::paged(1));
  show_page(view, "options");
  for (const char* id : {"interface_language", "interface_theme", "interface_size"}) {
    SCOPED_TRACE(id);
    const std::optional<ui::toolkit::Widget> combo = find_widget(view, "combo", id);
    ASSERT_TRUE(combo.has_value());
    const ui::toolkit::Rect r = combo->rect;
    bool arrow = false;
    for (const std::string& call : view.ctx.recorded().calls) {
      EXPECT_EQ(call.find("\u25BE"), std::string::npos) << call;
      // The prefix is 12 characters long, which is why the points are read from position 12 on.
      if (!call.starts_with("path closed ")) continue;
      std::istringstream points(call.substr(12));
      // The bounds start inside out, so the first point sets all four. A path without points keeps
      // a negative width and can't pass for an arrow.
      float left = 1e9F, right = -1e9F, top = 1e9F, bottom = -1e9F;
      std::string point;
      // Points are written as "x,y" with spaces between them, up to the word "fill" or the end of
      // the call. From "10,20" come x = 10 and y = 20.
      while (points >> point && point != "fill") {
        const std::size_t comma = point.find(',');
        const float x = std::stof(point.substr(0, comma)), y = std::stof(point.substr(comma + 1));
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
      // Accepts a shape that lies wholly within the last 24 points of the combo's right end and is
      // at least 6 wide and 3 high. With a right edge at 300, a path from 280 to 290 can pass,
      // while the combo's own outline starts too far left. One match is enough.
      arrow = arrow || (left >= r.right - 24 && right <= r.right && top >= r.top && bottom <= r.bottom &&
                        right - left >= 6 && bottom - top >= 3);
    }
    EXPECT_TRUE(arrow);
  }
}

// The column's fill and artwork as painted, by theme.
TEST_F(FileView, ColumnLookByTheme) {
  PageView view(page_view_test::paged(1));
  view.app.ui.backstage = true;
  // Compares the start of each call recorded for the last frame, so anything that follows the
  // given text is ignored. Each call is looked for by itself, wherever it stands in the frame.
  const auto painted = [&](std::string_view prefix) {
    for (const std::string& call : view.ctx.recorded().calls) {
      if (call.starts_with(prefix)) return true;
    }
    return false;
  };
  view.app.ui.theme = ui::theme::ThemeChoice::Light;
  view.frame();
  // Light and Dark share one column colour.
  EXPECT_TRUE(painted("rect 0 0 200 920 #3B5BDBFF"));
  view.app.ui.theme = ui::theme::ThemeChoice::Dark;
  view.frame();
  EXPECT_TRUE(painted("rect 0 0 200 920 #3B5BDBFF"));

  view.app.ui.theme = ui::theme::ThemeChoice::FrostNight;
  // With reduced transparency a Frost theme keeps its solid fill and leaves the artwork out.
  view.app.ui.crystal.reduce_transparency = true;
  view.frame();
  EXPECT_TRUE(painted("rect 0 0 200 920 #0E1C2CFF"));
  EXPECT_FALSE(painted("image halcyon-frost-sidebar-v1"));

  view.app.ui.theme = ui::theme::ThemeChoice::FrostDay;
  view.app.ui.crystal.reduce_transparency = false;
  view.frame();
  // The solid fill is painted even when the artwork is shown.
  EXPECT_TRUE(painted("rect 0 0 200 920 #172F48FF"));
  EXPECT_TRUE(painted("image halcyon-frost-sidebar-v1 0 0 200 920"));
  // The last two digits are the alpha: A0 is 160 of 255, so the artwork still shows through.
  EXPECT_TRUE(painted("rect 0 0 200 920 #050D17A0"));  // the wash over it
}

TEST_F(FileView, PrintPageRastersThePageOnce) {
  CommandLog log;
  PageView view(page_view_test::paged(3), log.host());
  view.ctx.framebuffer_scale = 2;
  const std::optional<ui::UiResult> reply = view.app.answer_ui_query("ui.printPreview", Json{{"zoom", 100}, {"page", 2}});
  // The outer value says whether the query was answered at all, the inner one whether it
  // succeeded; the Json is behind both.
  ASSERT_TRUE(reply && *reply);
  // Pages count from 1 in the query and its reply, but preview.page below counts from 0: page 2
  // here is index 1 there.
  EXPECT_EQ(**reply, (Json{{"page", 2}, {"pages", 3}, {"zoom", 100.0}}));
  view.frame();
  EXPECT_TRUE(find_widget(view, "heading", "Print Preview").has_value());
  EXPECT_TRUE(find_widget(view, "button", "PDF document (*.pdf)").has_value());
  EXPECT_FALSE(find_widget(view, "button", "Print").has_value());  // no printing hook here
  const auto texture = view.ctx.textures.find("print-preview-page");
  ASSERT_NE(texture, view.ctx.textures.end());
  // The picture is made in device pixels: a page of 612 by 792 points at zoom 100 and a scale of 2
  // gives 1224 by 1584.
  EXPECT_EQ(texture->second->size(), (std::array<std::uint32_t, 2>{1224, 1584}));
  const int uploads = view.ctx.texture_uploads;
  view.frame();
  view.frame();
  EXPECT_EQ(view.ctx.texture_uploads, uploads);  // idle frames draw the kept picture
  const std::optional<ui::toolkit::Widget> image = find_widget(view, "image", "Print preview page");
  ASSERT_TRUE(image.has_value());
  // On screen the image is measured in points, so its width stays 612 whatever the scale.
  EXPECT_FLOAT_EQ(image->rect.width(), 612);

  click_widget(view, "button", "Next page");
  EXPECT_EQ(view.app.preview.page, 2u);
  view.frame();
  const std::optional<ui::toolkit::Widget> next = find_widget(view, "button", "Next page");
  ASSERT_TRUE(next.has_value());
  // Index 2 is the last of three pages, so there is nothing to go on to.
  EXPECT_FALSE(next->enabled);
  click_widget(view, "button", "Fit Width");
  EXPECT_EQ(view.app.preview.fit, ui::print_preview::PreviewFit::Width);
}

TEST_F(FileView, TemplateCardMenu) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  // Clearing it first removes what an earlier process with the same id may have left.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ui_backstage_cards_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  CommandLog log;
  PageView view(page_view_test::paged(1), log.host());
  // Points the gallery into the test's own folder, so the user's templates are not touched. This
  // subfolder isn't made here; adding the template has to create it.
  view.app.templates.folder = dir / "Templates";
  {
    // A separate session writes the template file, and the block ends it before the view imports
    // that file.
    engine::session::Session maker(doc::Document::from_text("Agenda"), program_services());
    ASSERT_TRUE(maker.execute("file.saveTemplate", Json{{"path", (dir / "Agenda.dotx").string()}}));
  }
  ASSERT_TRUE(view.app.answer_ui_query("ui.templates.add", Json{{"path", (dir / "Agenda.dotx").string()}})->has_value());
  show_page(view, "new");
  EXPECT_TRUE(find_widget(view, "label", "Template saved in gallery: Agenda.dotx").has_value());
  const std::optional<ui::toolkit::Widget> card = find_widget(view, "templateCard", "Agenda");
  ASSERT_TRUE(card.has_value());
  // The card keeps its shape at any width: 150 across gives 194 down.
  EXPECT_FLOAT_EQ(card->rect.height(), card->rect.width() * 194 / 150);
  EXPECT_TRUE(view.ctx.textures.contains("my-template:Agenda.dotx"));

  click_widget(view, "button", "Rename / Remove\xE2\x80\xA6");
  const std::optional<ui::toolkit::Widget> remove = find_widget(view, "button", "Remove from Gallery");
  ASSERT_TRUE(remove.has_value());
  // Removal takes two steps: the button stays disabled until the box below is ticked.
  EXPECT_FALSE(remove->enabled);
  click_widget(view, "checkbox", "Confirm removal");
  ASSERT_TRUE(find_widget(view, "button", "Remove from Gallery").has_value());  // still open
  click_widget(view, "button", "Remove from Gallery");
  // A card's id is its file name, the same name that ends its texture key above.
  EXPECT_EQ(log.seen.back(), (std::pair<std::string, Json>{"ui.templates.remove", Json{{"id", "Agenda.dotx"}}}));
  // The gallery holds a copy, so removal deletes that one and leaves the file it was made from.
  EXPECT_FALSE(std::filesystem::exists(dir / "Templates" / "Agenda.dotx"));
  EXPECT_TRUE(std::filesystem::exists(dir / "Agenda.dotx"));
  view.frame();
  EXPECT_TRUE(find_widget(view, "label",
                          "Removed the imported copy. Your original file is unchanged.").has_value());
  std::filesystem::remove_all(dir);
}

TEST(SidebarArt, TheArtworkAndItsFallbacks) {
  const base::Result<ui::toolkit::Image> art = ui::sidebar_art::decode_artwork(ui::sidebar_art::artwork_png());
  ASSERT_TRUE(art) << art.error().text;
  EXPECT_EQ(art->width, 793u);
  EXPECT_EQ(art->height, 1983u);

  // A header that claims 4,097 rows is refused before anything is decoded.
  std::vector<std::uint8_t> tall(ui::sidebar_art::artwork_png().begin(), ui::sidebar_art::artwork_png().end());
  // Bytes 20 to 23 of a PNG hold the height, highest byte first: 0x00001001 is 4,097. The header's
  // checksum is left as it was, so the expected message also shows that the size is tested before
  // the checksum.
  tall[20] = 0;
  tall[21] = 0;
  tall[22] = 0x10;
  tall[23] = 0x01;
  EXPECT_EQ(ui::sidebar_art::decode_artwork(tall).error().text, "Frost sidebar artwork exceeds its size budget");
  // The first 200 bytes keep the header with its allowed size but cut off the picture data, so
  // this failure comes from the decoding.
  std::vector<std::uint8_t> damaged(ui::sidebar_art::artwork_png().begin(), ui::sidebar_art::artwork_png().begin() + 200);
  EXPECT_FALSE(ui::sidebar_art::decode_artwork(damaged));

  // A failure is tried once, warns once and leaves the plain column.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  const std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
  // Takes the named logger out of spdlog's registry, so a lookup can't return one that was built
  // on other sinks.
  spdlog::drop("scrivano::ui::sidebar_art");
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  ui::toolkit::HeadlessContext ctx;
  ctx.begin_bare_frame();
  const ui::toolkit::Rect column{0, 0, 200, 900};
  EXPECT_FALSE(ui::sidebar_art::paint_with(ctx, column, true, false, tall));
  // The second call gets good bytes and must still fail, as the failure is remembered for this
  // context. A new context further down paints the same artwork.
  EXPECT_FALSE(ui::sidebar_art::paint_with(ctx, column, true, false, ui::sidebar_art::artwork_png()));
  // Dropped again so that later tests don't go on writing to this test's sink.
  spdlog::drop("scrivano::ui::sidebar_art");
  spdlog::set_default_logger(previous);
  EXPECT_EQ(ctx.texture_uploads, 0);
  EXPECT_TRUE(ctx.recorded().calls.empty());
  std::vector<std::string> warnings;
  // The payload is a view with a length, so the string is built from both and not from the pointer
  // alone.
  for (const auto& m : sink->last_raw()) {
    if (m.level == spdlog::level::warn) warnings.emplace_back(m.payload.data(), m.payload.size());
  }
  // One warning for two failed calls: the remembered failure is silent.
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "Frost sidebar uses solid fallback: Frost sidebar artwork exceeds its size budget"});

  // Nothing is tried without a Frost theme, with reduced transparency or on an empty area.
  ui::toolkit::HeadlessContext fresh;
  fresh.begin_bare_frame();
  EXPECT_FALSE(ui::sidebar_art::paint(fresh, column, false, false));
  EXPECT_FALSE(ui::sidebar_art::paint(fresh, column, true, true));
  EXPECT_FALSE(ui::sidebar_art::paint(fresh, ui::toolkit::Rect{0, 0, 0, 900}, true, false));
  EXPECT_EQ(fresh.texture_uploads, 0);
  // The same context and column now succeed, so the three refusals above were not remembered as
  // failures.
  EXPECT_TRUE(ui::sidebar_art::paint(fresh, column, true, false));
  EXPECT_EQ(fresh.texture_uploads, 1);
}

}  // namespace
