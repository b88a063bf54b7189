// The About, Symbol, Field and Track Changes Options dialogs of the real program under a virtual
// X server, driven over the control channel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <thread>

#include "base/json_text.h"
#include "controlled_program.h"

namespace {

using base::Json;
using namespace std::chrono_literals;

// Each test opens one dialog by name over the channel and then reads it two ways: `dialog_widgets`
// gives what was drawn, `open_dialog` the state behind it. The drawn list lags behind the request,
// so it is polled for a label that belongs to the expected content.
class InsertDialogWindow : public control_test::ControlledProgram {
 protected:
  // The dialog's widgets once one labelled `label` has been drawn.
  Json dialog_widgets(const std::string& label) {
    Json found = Json::array();
    control_test::wait_for("the dialog widget " + label, [&] {
      // Every poll starts from an empty list, so the result holds the widgets of one read and
      // never a mix of several.
      found = Json::array();
      bool seen = false;
      for (const Json& w : widgets()) {
        if (w["area"] != "dialog") continue;
        found.push_back(w);
        // No early exit on a match: the widgets after it still have to be collected.
        seen = seen || w["label"] == label;
      }
      return seen;
    });
    return found;
  }
  // The result points into `widgets`, so it lives no longer than that array. A temporary list will
  // do only where the pointer is used up in the same expression.
  static const Json* find(const Json& widgets, const std::string& label) {
    for (const Json& w : widgets) {
      if (w["label"] == label) return &w;
    }
    return nullptr;
  }
  // Null when no dialog is open, which is what the closing checks wait for.
  Json open_dialog() { return ask("ui.inspect")["result"]["dialog"]; }
  // The open dialog's form once `done` holds for it, or the last one read.
  template <class Done>
  Json wait_for_dialog(Done done) {
    Json dialog;
    // The outcome of the wait is dropped on purpose of the return value: after a timeout the
    // caller compares the last form read, and its failure message shows that form.
    eventually([&] { return done(dialog = open_dialog()); });
    return dialog;
  }
};

TEST_F(InsertDialogWindow, AboutOpensOnItsTabsAndClosesOnEnter) {
  open();
  (void)painted();
  // The name asked for need not be the dialog's own: "models" lands in the About dialog, on tab 1.
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "models"}})["result"], (Json{{"dialog", "about"}}));
  EXPECT_EQ(open_dialog(), (Json{{"dialog", "about"}, {"tab", 1}}));
  const Json credits = dialog_widgets("Credits & Licenses");
  const Json* tab = find(credits, "Credits & Licenses");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ((*tab)["selected"], true);
  EXPECT_EQ((*tab)["group"], "About Halcyon Dovud");

  // Asked for while the dialog is still open on the credits, so this also covers switching the tab
  // of an open dialog.
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "about"}})["result"], (Json{{"dialog", "about"}}));
  const Json about = dialog_widgets("An Ameliant Application");
  for (const char* text : {"Halcyon Dovud", "Write. Create. Communicate."}) EXPECT_NE(find(about, text), nullptr) << text;
  bool version = false;
  for (const Json& w : about) {
    const std::string label = w["label"].get<std::string>();
    EXPECT_EQ(label.find("Dovud."), std::string::npos) << label;
    version = version || std::regex_match(label, std::regex(R"(Version 0\.5\.0\.7 \(([0-9a-f]{8}|development build)\))"));
  }
  EXPECT_TRUE(version) << base::to_compact(about);
  ask("ui.key", Json{{"key", "Enter"}});
  EXPECT_EQ(wait_for_dialog([](const Json& d) { return d.is_null(); }), nullptr);
}

TEST_F(InsertDialogWindow, SpecialCharacterInsertsAndIsRemembered) {
  open();
  (void)painted();
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "specialCharacters"}})["result"], (Json{{"dialog", "symbol"}}));
  EXPECT_EQ(open_dialog()["tab"], 1);
  const Json widgets = dialog_widgets("Em Dash");
  for (const char* name : {"Nonbreaking Hyphen", "Optional Hyphen"}) EXPECT_NE(find(widgets, name), nullptr) << name;
  // Nothing is picked first, so Enter inserts the character the tab opens on, the em dash checked
  // below.
  ask("ui.key", Json{{"key", "Enter"}});
  Json symbols;
  // `empty()` holds for null as well as for an empty array, so a list not there yet keeps the wait
  // going. The assertion guards the `symbols[0]` below.
  ASSERT_TRUE(eventually([&] { return !(symbols = ask("ui.inspect")["result"]["ui"]["recentSymbols"]).empty(); }))
      << "no symbol remembered";
  EXPECT_EQ(symbols[0], (Json{{"ch", "—"}, {"font", ""}}));
  EXPECT_NE(base::to_compact(ask("document.inspect")).find("—"), std::string::npos);
  EXPECT_EQ(open_dialog()["form"], "symbol") << "inserting keeps the dialog open";
  ask("ui.key", Json{{"key", "Escape"}});
  EXPECT_EQ(wait_for_dialog([](const Json& d) { return d.is_null(); }), nullptr);
}

// Each character of the Symbol grid stands in the middle of its cell. The first row's pictures
// are rendered in the dialog's first frames, so a screenshot after the dialog has settled shows
// them rather than the interface text that stands in until a picture is ready.
TEST_F(InsertDialogWindow, SymbolGridCentresEachCharacterInItsCell) {
  open();
  (void)painted();
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "symbol"}})["result"], (Json{{"dialog", "symbol"}}));
  std::map<std::string, Json> cells;
  for (const char* c : {"#", "$", "%", "&"}) {
    Json cell;
    ASSERT_TRUE(eventually([&] {
      return (cell = steady_widget([&](const Json& w) { return w["kind"] == "symbolCell" && w["label"] == c; }))
          .is_object();
    })) << c;
    // The rectangle is x, y, width, height in points, while the screenshot is in pixels.
    cells[c] = cell["rect"];
  }
  const auto image = screenshot(config_ / "symbol-grid.png");
  ASSERT_TRUE(image.has_value());
  // An image 2000 pixels wide of a window 1000 points wide gives 2.
  const double pixels_per_point = image->width / ask("ui.inspect")["result"]["window"][0].get<double>();
  const auto grey = [&](int x, int y) {
    // Four bytes a pixel, rows without padding: in an image 100 wide, x 3 and y 2 start at byte (2
    // * 100 + 3) * 4 = 812. The fourth byte is left out of the average.
    const std::size_t at = (static_cast<std::size_t>(y) * image->width + static_cast<std::size_t>(x)) * 4;
    return (int(image->data[at]) + image->data[at + 1] + image->data[at + 2]) / 3;
  };
  for (const auto& [c, r] : cells) {
    SCOPED_TRACE(c);
    // Inside the cell's one-point border.
    const int left = static_cast<int>((r[0].get<double>() + 2) * pixels_per_point);
    const int right = static_cast<int>((r[0].get<double>() + r[2].get<double>() - 2) * pixels_per_point);
    const int top = static_cast<int>((r[1].get<double>() + 2) * pixels_per_point);
    const int bottom = static_cast<int>((r[1].get<double>() + r[3].get<double>() - 2) * pixels_per_point);
    // Keeps the scan below from reading past the image's right and bottom edges.
    ASSERT_TRUE(right < static_cast<int>(image->width) && bottom < static_cast<int>(image->height));
    // The corner just inside the border stands for the cell's background.
    const int background = grey(left, top);
    int first = -1, last = -1;
    for (int x = left; x < right; ++x) {
      for (int y = top; y < bottom; ++y) {
        // The absolute difference finds dark ink on light and light on dark; faint edge pixels,
        // within 96 grey levels, don't count.
        if (std::abs(grey(x, y) - background) <= 96) continue;
        if (first < 0) first = x;
        last = x;
        // One inked pixel settles the column, as only the horizontal extent is measured.
        break;
      }
    }
    ASSERT_GE(first, 0) << "no character drawn";
    // `last` is itself inked, hence the 1: columns 10 to 13 span the edges 10 to 14, with their
    // middle at 12.
    const double ink_middle = (first + last + 1) / 2.0;
    const double cell_middle = (r[0].get<double>() + r[2].get<double>() / 2) * pixels_per_point;
    EXPECT_LE(std::abs(ink_middle - cell_middle), 2 * pixels_per_point)
        << "ink from " << first << " to " << last << " in a cell from " << left << " to " << right;
  }
}

TEST_F(InsertDialogWindow, FieldInsertsTheDateInstruction) {
  open();
  (void)painted();
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "field"}})["result"], (Json{{"dialog", "field"}}));
  const Json form = open_dialog();
  EXPECT_EQ(form["name"], "DATE");
  EXPECT_EQ(form["dateFormat"], "M/d/yyyy");
  const std::string instruction = R"(DATE \@ "M/d/yyyy" \* MERGEFORMAT)";
  EXPECT_NE(find(dialog_widgets(instruction), instruction), nullptr);
  ask("ui.key", Json{{"key", "Enter"}});
  EXPECT_EQ(wait_for_dialog([](const Json& d) { return d.is_null(); }), nullptr);
  const std::filesystem::path saved = config_ / "field.docx";
  ASSERT_EQ(ask("command", Json{{"command", "file.saveAs"}, {"params", Json{{"path", saved.string()}}}})["ok"], true);
  const std::string xml = control_test::read_file(saved);  // the package is compressed: unpack with unzip
  const std::string document = [&] {
    std::string out;
    // `unzip -p` writes the part to its output, leaving no unpacked file behind. If the pipe can't
    // be opened the text stays empty and the search below fails.
    FILE* pipe = ::popen(("unzip -p '" + saved.string() + "' word/document.xml").c_str(), "r");
    char buffer[4096];
    std::size_t n = 0;
    while (pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe != nullptr) ::pclose(pipe);
    return out;
  }();
  // The quotes of the instruction are escaped in the XML, so the string drawn in the dialog would
  // not be found as it stands.
  EXPECT_NE(document.find(R"(DATE \@ &quot;M/d/yyyy&quot; \* MERGEFORMAT)"), std::string::npos) << document.substr(0, 2000);
}

TEST_F(InsertDialogWindow, TrackChangesOptionsReportTheMarkupDefaults) {
  open();
  (void)painted();
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "trackChangesOptions"}})["result"], (Json{{"dialog", "trackChangesOptions"}}));
  const Json dialog = open_dialog();
  // The open dialog reports a shorter name than the one the request is answered with.
  EXPECT_EQ(dialog["dialog"], "trackOptions");
  // Here "form" is an object of settings, whereas the Symbol dialog has a plain string under that
  // key.
  EXPECT_EQ(dialog["form"]["insertMark"], "underline");
  EXPECT_EQ(dialog["form"]["comments"], true);
  EXPECT_NE(find(dialog_widgets("Track formatting"), "Track formatting"), nullptr);
  ask("ui.key", Json{{"key", "Escape"}});
  EXPECT_EQ(wait_for_dialog([](const Json& d) { return d.is_null(); }), nullptr);
}

}  // namespace
