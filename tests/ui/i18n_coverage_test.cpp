// Every text the interface looks up while it is walked through (the ribbon tabs with their
// groups, every menu, every dialog, the panes and the pages of the file view) is a key of the
// catalogs, so no shown text falls back to English for want of an entry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/backstage/backstage.h"
#include "ui/page_view/context_menu.h"
#include "ui/dialogs/dialog.h"
#include "ui/toolkit/headless.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus.h"
#include "ui/panes/panes.h"
#include "ui/ribbon/ribbon.h"
#include "ui/toolkit/widgets.h"
#include "ui/recording_window.h"

namespace {

using base::Json;

void note(std::string_view text, void* data) { static_cast<std::set<std::string>*>(data)->emplace(text); }

// Looks up texts into `seen` while it lives.
struct Watch {
  explicit Watch(std::set<std::string>& seen) { ui::i18n::set_lookup_observer(&note, &seen); }
  ~Watch() { ui::i18n::set_lookup_observer(nullptr, nullptr); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

constexpr std::string_view kDialogs[] = {
    "font",        "paragraph",       "asianTypography", "tabs",          "borders",       "pageBorders",
    "shading",     "find",            "replace",         "goto",          "insertTable",   "link",
    "pageSetup",   "bookmark",        "wordCount",       "zoom",          "watermark",     "newStyle",
    "manageStyles", "newTableStyle",  "modifyTableStyle", "commands",     "pasteSpecial",  "about",
    "contributors", "models",         "recipientList",   "newRecipientList", "insertMergeField",
    "findRecipient", "ruleIf",        "ruleSkipIf",      "matchFields",   "columns",       "symbol",
    "field",       "defineList",      "trackChangesOptions"};

// The page's context menu as the current selection shows it, each submenu opened in turn.
void context_menus(ui::App& app) {
  ui::toolkit::HeadlessContext ctx;
  std::string submenu;
  const auto frame = [&](std::vector<ui::toolkit::Event> events) {
    ctx.next_input.events = std::move(events);
    ctx.begin_bare_frame();
    ui::canvas::MenuArea area(ctx, {100, 100}, 0, &submenu);
    ui::canvas::context_menu(app, area);
    std::vector<ui::canvas::MenuRow> rows = area.rows;
    ctx.end_bare_frame();
    return rows;
  };
  for (const ui::canvas::MenuRow& row : frame({})) {
    if (row.kind != ui::canvas::MenuRow::Kind::Submenu) continue;
    const ui::toolkit::Point inside{row.rect.left + 10, (row.rect.top + row.rect.bottom) / 2};
    (void)frame({ui::toolkit::event::PointerMoved{inside}});
  }
}

// A one-pixel PNG picture, inline at the start of the first paragraph and selected.
void select_a_picture(ui::App& app) {
  const std::vector<std::uint8_t> png{
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D,
      0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  doc::obj::Image image;
  image.media = app.session.doc.add_media(png, "png");
  image.w = 10;
  image.h = 10;
  std::size_t block = 0;
  while (block < app.session.doc.body.size() && app.session.doc.body[block]->para() == nullptr) ++block;
  ASSERT_LT(block, app.session.doc.body.size());
  doc::Paragraph& para = *app.session.doc.body.make_mut(block).para();
  ASSERT_TRUE(para.insert_object(0, doc::InlineObject(image), doc::CharProps{}));
  const doc::Pos at{app.session.selection.focus.story, {static_cast<std::uint32_t>(block)}, 0};
  app.session.selection = engine::session::Selection{at, doc::Pos{at.story, at.path, 1}};
}

std::vector<std::string> missing_keys(const std::set<std::string>& seen) {
  const ui::i18n::CatalogMap& catalog = ui::i18n::LANGUAGES[1].catalog();
  std::vector<std::string> missing;
  for (const std::string& text : seen) {
    // An empty text (a control without a label) needs no entry.
    if (!text.empty() && !catalog.contains(text)) missing.push_back(text);
  }
  return missing;
}

std::string listed(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "\n  \"" + t + "\"";
  return out;
}

TEST(InterfaceTexts, EveryTextTheInterfaceLooksUpIsACatalogKey) {
  std::set<std::string> seen;
  window_test::RecordingWindow w(doc::Document::create());
  ui::App& app = w.app;
  {
    Watch watch(seen);
    ASSERT_TRUE(app.run_command("text.insert", Json{{"text", "A heading to find"}}));
    w.frame();
    ASSERT_TRUE(app.run_command("select.all", Json::object()));
    context_menus(app);
    for (const std::string_view tab : ui::ribbon::kFixedTabs) {
      app.ui.tab = std::string(tab);
      w.frame();
    }
    // The contextual tabs: a table, then an equation.
    ASSERT_TRUE(app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
    context_menus(app);
    for (const char* tab : {"Table Design", "Layout"}) {
      app.ui.tab = tab;
      w.frame();
      w.frame();
    }
    // A selected picture: its context menu and its Picture Format tab.
    select_a_picture(app);
    context_menus(app);
    app.ui.tab = "Picture Format";
    w.frame();
    w.frame();
    ASSERT_TRUE(app.run_command("caret.docEnd", Json::object()));
    ASSERT_TRUE(app.run_command("insert.equation", Json::object()));
    context_menus(app);
    app.ui.tab = "Equation";
    w.frame();
    w.frame();
    app.ui.tab = "Home";

    for (const ui::panes::PaneSpec& pane : ui::panes::kPanes) {
      ASSERT_TRUE(app.run_command(pane.close_command, Json{{"value", true}})) << pane.close_command;
      w.frame();
      w.frame();
      ASSERT_TRUE(app.run_command(pane.close_command, Json{{"value", false}})) << pane.close_command;
    }

    for (const std::string_view name : kDialogs) {
      std::optional<ui::Dialog> dialog = ui::Dialog::open(name, app);
      if (!dialog) continue;  // a dialog that needs a state this document lacks
      app.dialog = std::move(*dialog);
      w.frame();
      w.frame();
      app.dialog.reset();
    }

    // Dialogs that commands open when they are run without their parameters.
    for (const char* command : {"para.tabs", "para.borders", "design.pageBorders", "review.trackingOptions",
                                "list.define", "file.encrypt", "insert.field", "insert.symbol", "layout.columns",
                                "mailings.insertField", "mailings.findRecipient", "mailings.rules"}) {
      (void)app.run_command(command, Json::object());
      w.frame();
      w.frame();
      app.dialog.reset();
    }

    app.ui.backstage = true;
    for (const std::string_view page : ui::backstage::kPages) {
      app.ui.backstage_page = std::string(page);
      w.frame();
      w.frame();
    }
    app.ui.backstage = false;

    ui::toolkit::HeadlessContext menu_ctx;
    for (const std::string_view id : ui::menus::menu_ids()) {
      menu_ctx.begin_bare_frame();
      (void)ui::menus::body(id)(menu_ctx, app, ui::toolkit::Point{10, 10});
      ui::widgets::finish_frame(menu_ctx);
      menu_ctx.end_bare_frame();
    }
  }
  // The walk reached the interface's parts at all.
  for (const char* text : {"Clipboard", "Paragraph", "Table Style Options", "Font", "Info", "Navigation",
                           "Change Picture\u2026", "Insert Rows Above", "Professional"}) {
    EXPECT_TRUE(seen.contains(text)) << text;
  }
  const std::vector<std::string> missing = missing_keys(seen);
  EXPECT_TRUE(missing.empty()) << missing.size() << " looked-up texts have no catalog entry:" << listed(missing);
}

}  // namespace
