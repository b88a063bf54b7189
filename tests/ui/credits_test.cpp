/*
 * Checks how the credits part of the About dialog orders, formats and remembers its contributor
 * data, and how the About entry paints and answers a click. The sorting and text functions are
 * driven from a fixed set of four records, and a helper reduces each sorted result to its
 * usernames so that a whole ordering is compared at once. The drawing tests run frames on a
 * headless context: input is put in place before a frame begins, and the outcome is read back
 * afterwards from the recorded paint calls, the app's dialog or the context's memory.
 */
#include "ui/dialogs/credits.h"

#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

namespace credits = ui::credits;
using credits::ContributorRecord;
using credits::NameForm;

std::vector<ContributorRecord> fixture() {
  // The rows are built to collide: zed and Bob both have 50 commits, Bob has no dates, and cat has
  // neither of the two optional names. A changed number here shifts the orders and the tooltip
  // expected below.
  std::vector<ContributorRecord> rows(4);
  rows[0] = {"zed", "2021-03-01T10:00:00Z", "2023-01-01T00:00:00Z", "Zed Zimmer", std::nullopt, 2, 50, 1000, 10, 0, 0};
  rows[1] = {"amy", "2020-01-05T08:00:00Z", "2022-05-05T00:00:00Z", std::nullopt, "Amy Adams", 5, 120, 10, 400, 3, 1};
  rows[2] = {"Bob", "", "", "bob b", std::nullopt, 0, 50, 0, 0, 0, 0};
  rows[3] = {"cat", "2022-07-07T00:00:00Z", "2022-08-08T00:00:00Z", std::nullopt, std::nullopt, 1, 7, 5, 5, 0, 0};
  return rows;
}

std::vector<std::string> order(NameForm form, std::uint8_t key, bool ascending) {
  const std::vector<ContributorRecord> rows = fixture();
  std::vector<std::string> names;
  for (const ContributorRecord& r : credits::sorted(rows, form, key, ascending)) names.push_back(r.username);
  return names;
}

TEST(Credits, SortsByKeyThenNameThenUsername) {
  using V = std::vector<std::string>;
  // Key 8 is the first commit: 2020, 2021, 2022, then Bob with an empty date. Compared as plain
  // text, the empty date would come first.
  EXPECT_EQ(order(NameForm::Username, 8, true), (V{"amy", "zed", "cat", "Bob"})) << "no first commit comes last";
  EXPECT_EQ(order(NameForm::Username, 2, false), (V{"amy", "Bob", "zed", "cat"})) << "equal commits by name";
  // Only the key is reversed, not the tie-break: Bob still precedes zed at 50 commits, so this is
  // not the mirror image of the descending order.
  EXPECT_EQ(order(NameForm::Username, 2, true), (V{"cat", "Bob", "zed", "amy"})) << "ties stay ascending";
  EXPECT_EQ(order(NameForm::Username, 0, true), (V{"amy", "Bob", "cat", "zed"})) << "names ignore case and @";
  EXPECT_EQ(order(NameForm::RealName, 0, true), (V{"amy", "Bob", "cat", "zed"}));
  // A row without the chosen form of name falls back to its username, so "Zed Zimmer", "@cat",
  // "bob b" and "@amy" are what is compared.
  EXPECT_EQ(order(NameForm::DisplayName, 0, false), (V{"zed", "cat", "Bob", "amy"}));
  // Key 5 is lines added minus lines deleted: zed 1000 − 10 = 990, Bob 0, cat 5 − 5 = 0, amy 10 −
  // 400 = −390. The tie at 0 is settled by name.
  EXPECT_EQ(order(NameForm::Username, 5, false), (V{"zed", "Bob", "cat", "amy"}));
}

TEST(Credits, SortKeyChoicesAndHeaders) {
  credits::CreditsViewState state;
  EXPECT_EQ(state.sort_key, 8);
  EXPECT_TRUE(state.ascending);
  credits::choose_sort_key(state, 2);
  EXPECT_FALSE(state.ascending);
  // Clicking the header that is already the sort key flips the direction rather than applying the
  // key's starting direction again.
  credits::click_header(state, 2);
  EXPECT_TRUE(state.ascending);
  credits::click_header(state, 9);
  EXPECT_EQ(state.sort_key, 9);
  EXPECT_TRUE(state.ascending);
  credits::click_header(state, 0);
  EXPECT_TRUE(state.ascending);
  credits::choose_sort_key(state, 10);  // no such key
  EXPECT_EQ(state.sort_key, 0);
}

TEST(Credits, NumberAndTextForms) {
  struct Case {
    std::uint64_t n;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                        Case{18446744073709551615ULL, "18,446,744,073,709,551,615"}}) {
    EXPECT_EQ(credits::format_count(c.n), c.text);
  }
  EXPECT_EQ(credits::format_signed_count(0), "+0");
  EXPECT_EQ(credits::format_signed_count(-390), "−390");
  // The smallest 64-bit value has no positive counterpart in its signed type, so its magnitude
  // can't be reached by a signed negation.
  EXPECT_EQ(credits::format_signed_count(std::numeric_limits<std::int64_t>::min()), "−9,223,372,036,854,775,808");
  EXPECT_EQ(credits::commit_date("2021-03-01T10:00:00Z"), "2021-03-01");
  // Text with no time part passes through whole; an empty date becomes a dash.
  EXPECT_EQ(credits::commit_date("2021"), "2021");
  EXPECT_EQ(credits::commit_date(""), "—");
  EXPECT_EQ(credits::shown_name(fixture()[1], NameForm::RealName), "Amy Adams");
  EXPECT_EQ(credits::shown_name(fixture()[0], NameForm::RealName), "@zed");

  ContributorRecord big = fixture()[1];
  // Seven digits show that the tooltip writes its counts without separators, unlike format_count.
  big.commits = 1234567;
  EXPECT_EQ(credits::contributor_tooltip(big),
            "@amy: 5 PRs, 1234567 commits, +10 / −400 lines (Δ −390), +3 / −1 binary assets, 2020-01-05 – 2022-05-05");
  // A total of zero gives a share of zero instead of a division by zero; below, 1 of 8 gives 12.5
  // %.
  EXPECT_EQ(credits::commit_share(5, 0, 0), "0 %");
  EXPECT_EQ(credits::commit_share(1, 3, 8), "12.5 %");
}

TEST(Credits, FourEmbeddedNoticesAndNoBuiltInRows) {
  const auto notices = credits::notices();
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[0].title, "Upstream and third-party notices");
  EXPECT_EQ(notices[3].title, "Artwork and font attribution");
  for (const credits::Notice& notice : notices) EXPECT_GT(notice.text.size(), 200u) << notice.title;
  EXPECT_NE(notices[2].text.find("Version 2.0, January 2004"), std::string_view::npos);
  EXPECT_NE(notices[1].text.find("Permission is hereby granted"), std::string_view::npos);
  EXPECT_TRUE(credits::built_in().contributors.empty());
  EXPECT_TRUE(credits::built_in().models.empty());
}

TEST(Credits, AboutEntryPaintsItsLabelAndIcon) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;
  for (const bool frost : {true, false}) {
    ctx.begin_bare_frame();
    const ui::toolkit::Rect area =
        ui::backstage::draw_about_entry(ctx, {0, 400}, frost, {240, 245, 250, 255}, {153, 215, 255, 255}, app);
    EXPECT_EQ(area, (ui::toolkit::Rect{0, 400, 200, 432}));
    const std::vector<std::string>& calls = ctx.recorded().calls;
    ASSERT_FALSE(calls.empty());
    // The label is painted last, so it is the final call whether or not an icon came before it.
    const std::string& label = calls.back();
    // The row spans 400 to 432, which centres the label on 416. It starts at 50 where the icon
    // takes up room and at 22 where there is none.
    EXPECT_EQ(label, std::string("text ") + (frost ? "50" : "22") + ".000,416.000 0 1 13.000 0 #FFFFFFFF About")
        << label;
    EXPECT_EQ(calls.size() > 1, frost) << "the help icon only in the Frost themes";
  }
}

}  // namespace

namespace {

TEST(Credits, AboutEntryClickOpensTheAboutDialog) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  // Another dialog is already open, so the final check also shows that the click replaces it.
  app.dialog = ui::Dialog{ui::GotoDialog{}};
  ui::toolkit::HeadlessContext ctx;
  using ui::toolkit::event::PointerButton;
  // The events must be queued before the frame begins. The point is the middle of the entry's 200
  // by 32 area, and a click needs both the press and the release.
  ctx.next_input.events.emplace_back(ui::toolkit::event::PointerMoved{{100, 416}});
  ctx.next_input.events.emplace_back(PointerButton{{100, 416}, ui::toolkit::event::Button::Primary, true});
  ctx.next_input.events.emplace_back(PointerButton{{100, 416}, ui::toolkit::event::Button::Primary, false});
  ctx.begin_bare_frame();
  ui::backstage::draw_about_entry(ctx, {0, 400}, false, {240, 245, 250, 255}, {153, 215, 255, 255}, app);
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->to_json().value(), (base::Json{{"dialog", "about"}, {"tab", 0}}));
}

TEST(Credits, CreditsViewKeepsItsChoicesInMemory) {
  ui::toolkit::HeadlessContext ctx;
  const auto frame = [&] {
    ctx.begin_bare_frame();
    (void)ctx.dialog_window(ui::toolkit::DialogWindow{"About", "about"},
                            [](ui::toolkit::Ui& ui) { credits::draw_credits_view(ui); });
  };
  frame();
  const std::uint64_t id = ui::toolkit::memory_id("credits_view");
  ASSERT_TRUE(ctx.memory().get<credits::CreditsViewState>(id).has_value());
  EXPECT_EQ(ctx.memory().get<credits::CreditsViewState>(id)->sort_key, 8);
  // These scripted choices act on the next draw, hence the second frame. Key 2 turns the order
  // descending, as choose_sort_key does.
  ctx.dialog_choices["credits_sort"] = 2;
  ctx.dialog_clicks.insert("Table");
  frame();
  const credits::CreditsViewState state = *ctx.memory().get<credits::CreditsViewState>(id);
  EXPECT_EQ(state.sort_key, 2);
  EXPECT_FALSE(state.ascending);
  EXPECT_EQ(state.view, 1);
}

}  // namespace
