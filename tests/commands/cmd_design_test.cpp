// The Design tab commands through Session::execute: themes, theme fonts and colours, style
// sets, paragraph spacing, watermark, page colour and page borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.h"
#include "doc/styles.h"
#include "commands/design.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using base::Json;
using doc::Rgb;
using engine::session::Selection;
using engine::session::Session;
using object_doc_test::body_at;
using session_run_test::run_error;
using session_run_test::run_ok;

// Each cast keeps just the low byte, which is what isolates a channel after the shift: 0x156082 >>
// 8 is 0x1560, stored as 0x60, so the three values are 0x15, 0x60 and 0x82.
constexpr Rgb rgb(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
             static_cast<std::uint8_t>(hex)};
}

// Cases that must not see each other's edits or undo steps call this again instead of reusing a
// session.
Session new_session() { return Session(doc::Document::create(), program_services()); }

// Returns a reference into the session's own sheet, so read it before running another command that
// may rebuild the sheet. A missing id records a non-fatal failure and yields an empty static
// style, which lets the caller go on reading fields without a null check.
const doc::Style& style(const Session& s, std::string_view id) {
  const doc::Style* found = s.doc.styles.get(id);
  EXPECT_NE(found, nullptr) << id;
  static const doc::Style kNone;
  return found != nullptr ? *found : kNone;
}

// Empty both when the style sets no colour and when its colour carries no RGB value; the two cases
// look the same to the caller.
std::optional<Rgb> text_color(const Session& s, std::string_view id) {
  const auto& c = style(s, id).chr.color;
  return c ? c->rgb : std::nullopt;
}

std::string font_of(const Session& s, std::string_view id) {
  return style(s, id).chr.font.value_or("<none>");
}

// The effective font of a paragraph in the style.
std::string resolved_font(const Session& s, std::string_view id) {
  return s.doc.styles.resolve_char(id, nullptr, {}).font;
}

// A failed editing command leaves the document as it was and no undo step.
void expect_fails_cleanly(Session& s, std::string_view id, const Json& params, std::string_view error) {
  // A full copy, taken before the command runs, so that the comparison below catches a partial
  // edit made before the parameters were rejected. The history sits outside the document and needs
  // its own count.
  const doc::Document before = s.doc;
  const std::size_t steps = s.history.undo_stack.size();
  // The whole message has to match, including the backquotes and the echoed value, so rewording an
  // error breaks these tests.
  EXPECT_EQ(run_error(s, id, params), error) << id << " " << params.dump();
  EXPECT_TRUE(s.doc == before) << id;
  EXPECT_EQ(s.history.undo_stack.size(), steps) << id;
}

// ---- Themes ----

TEST(DesignTheme, EveryPresetSetsFontsColoursAndName) {
  // The accents are listed in order, 1 to 6, and are expected in slots 4 to 9 of the document's
  // colour list.
  const struct {
    const char* name;
    const char* heading;
    const char* body;
    std::uint32_t accents[6];
  } presets[] = {
      {"Brinwick", "Aptos Display", "Aptos", {0x156082, 0xE97132, 0x196B24, 0x0F9ED5, 0xA02B93, 0x4EA72E}},
      {"Studio", "Georgia", "Georgia", {0x8C2F39, 0xC98B2E, 0x3E5C76, 0x6B8F71, 0x9A6FB0, 0x4A4A4A}},
      {"Gallery", "Helvetica Neue", "Helvetica Neue",
       {0x222222, 0xE63946, 0x457B9D, 0x1D3557, 0xA8DADC, 0xF4A261}},
      {"Atelier", "Palatino", "Palatino", {0x6D597A, 0xB56576, 0xE56B6F, 0xEAAC8B, 0x355070, 0x8E9AAF}},
      {"Darkroom", "Futura", "Avenir Next", {0x264653, 0x2A9D8F, 0xE9C46A, 0xF4A261, 0xE76F51, 0x5E548E}},
      {"Sketchbook", "Gill Sans", "Gill Sans", {0x588157, 0x3A5A40, 0xA3B18A, 0xDAD7CD, 0x344E41, 0xBC6C25}},
  };
  for (const auto& p : presets) {
    Session s = new_session();
    // Leave the first theme, so that choosing the first one again shows.
    if (std::string_view(p.name) == "Brinwick") run_ok(s, "design.theme", Json{{"name", "Studio"}});
    const Json reply = run_ok(s, "design.theme", Json{{"name", p.name}});
    EXPECT_TRUE(reply.contains("anchor") && reply.contains("focus")) << p.name;

    const doc::Settings& st = s.doc.settings;
    EXPECT_EQ(st.themeName, p.name);
    EXPECT_EQ(st.majorFont, p.heading) << p.name;
    EXPECT_EQ(st.minorFont, p.body) << p.name;
    // Fatal on purpose: the lines below index up to slot 10 and must not run on a shorter list.
    ASSERT_EQ(st.themeColors.size(), 12u);
    // Accent number n sits in slot 3 + n. For Studio, i = 0 compares slot 4 with 8C2F39 and i = 5
    // compares slot 9 with 4A4A4A.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(st.themeColors[4 + i], rgb(p.accents[i])) << p.name << i;
    EXPECT_EQ(st.themeColors[0], rgb(0x000000));  // dk1 and the link colours stay
    EXPECT_EQ(st.themeColors[10], rgb(0x467886));

    // The heading font is written into these styles themselves, hence font_of; the body font is
    // checked below through resolution instead.
    for (const char* id : {"Title", "Heading1", "Heading2", "Heading3", "Heading9"}) {
      EXPECT_EQ(font_of(s, id), p.heading) << p.name << " " << id;
    }
    EXPECT_EQ(resolved_font(s, "Normal"), p.body) << p.name;
    EXPECT_EQ(text_color(s, "Heading1"), rgb(p.accents[0])) << p.name;
    // Heading5 takes accent 1 while Heading6 keeps its grey, so these two lines mark where the
    // accent headings end.
    EXPECT_EQ(text_color(s, "Heading5"), rgb(p.accents[0])) << p.name;
    EXPECT_EQ(text_color(s, "Heading6"), rgb(0x595959)) << p.name;  // not an accent heading
    EXPECT_EQ(s.history.undo_stack.back()->label, "Themes");
  }
}

TEST(DesignTheme, NamesMatchIgnoringCaseWithoutTrimming) {
  Session s = new_session();
  // The lookup ignores case, but the settings receive the preset's own spelling: "GALLERY" is
  // stored as "Gallery".
  run_ok(s, "design.theme", Json{{"name", "GALLERY"}});
  EXPECT_EQ(s.doc.settings.themeName, "Gallery");
  EXPECT_EQ(s.doc.settings.majorFont, "Helvetica Neue");

  expect_fails_cleanly(s, "design.theme", Json{{"name", "Gallery "}}, "bad parameters: unknown theme `Gallery `");
  expect_fails_cleanly(s, "design.theme", Json{{"name", "Nope"}}, "bad parameters: unknown theme `Nope`");
  // The name missing, a number, null, and parameters that are themselves null: each gives the same
  // message, so a mistyped name is not told apart from an absent one.
  for (const Json& params : {Json::object(), Json{{"name", 3}}, Json{{"name", nullptr}}, Json()}) {
    expect_fails_cleanly(s, "design.theme", params, "bad parameters: `name` (string) is required");
  }
}

TEST(DesignTheme, DarkroomRestylesHeadingsAndNormal) {
  Session s = new_session();
  run_ok(s, "design.theme", Json{{"name", "Darkroom"}});
  EXPECT_EQ(font_of(s, "Title"), "Futura");
  EXPECT_EQ(font_of(s, "Heading1"), "Futura");
  EXPECT_EQ(resolved_font(s, "Normal"), "Avenir Next");
  // The body font lives in the sheet's default character properties, which is how Normal comes to
  // resolve to it.
  EXPECT_EQ(s.doc.styles.defaultChr.font, "Avenir Next");
  EXPECT_EQ(text_color(s, "Heading1"), rgb(0x264653));
  // The accent reaches beyond the headings: IntenseQuote is coloured with it as well.
  EXPECT_EQ(text_color(s, "IntenseQuote"), rgb(0x264653));
  EXPECT_EQ(s.doc.settings.themeName, "Darkroom");
}

TEST(DesignTheme, ShortColourListsKeepTheirLength) {
  Session s = new_session();
  // Four entries end at slot 3, just before the first accent slot, so the theme has nowhere to
  // write its accents and must not grow the list to make room.
  s.doc.settings.themeColors.resize(4);
  const auto four = s.doc.settings.themeColors;
  // The heading colour checked below therefore has to come from the preset, since the document's
  // list holds no accent to read.
  run_ok(s, "design.theme", Json{{"name", "Darkroom"}});
  EXPECT_EQ(s.doc.settings.themeColors, four);
  EXPECT_EQ(text_color(s, "Heading1"), rgb(0x264653));  // the styles still take the accent

  // Seven entries take accents 1 to 3.
  Session seven = new_session();
  // Slots 4, 5 and 6 exist here, so accents 1 to 3 are written and 4 to 6 are dropped.
  seven.doc.settings.themeColors.resize(7);
  run_ok(seven, "design.theme", Json{{"name", "Studio"}});
  EXPECT_EQ(seven.doc.settings.themeColors.size(), 7u);
  EXPECT_EQ(seven.doc.settings.themeColors[4], rgb(0x8C2F39));
  EXPECT_EQ(seven.doc.settings.themeColors[6], rgb(0x3E5C76));
  // Slot 3 lies just below the accents and keeps the value a new document gives it.
  EXPECT_EQ(seven.doc.settings.themeColors[3], rgb(0xE8E8E8));
}

TEST(DesignThemeFonts, HeadingAndBodyFonts) {
  Session s = new_session();
  // A style of the user's own in the heading font stays in it; another font becomes the body
  // font; a style in "Aptos Display" becomes the heading font whatever its id.
  doc::Style mine;
  // One Style object is edited and stored four times under different ids; only the id and font
  // matter here, and the name stays "Mine" throughout.
  mine.id = "Mine";
  mine.name = "Mine";
  mine.chr.font = "Georgia";
  s.doc.styles.set_style(mine);
  mine.id = "Other";
  mine.chr.font = "Courier New";
  s.doc.styles.set_style(mine);
  mine.id = "Display";
  mine.chr.font = "Aptos Display";
  s.doc.styles.set_style(mine);
  mine.id = "Plain";
  // No font of its own, so there is nothing to replace. The command must leave it unset, or the
  // style would stop following the sheet's default font.
  mine.chr.font.reset();
  s.doc.styles.set_style(mine);

  // Traced by the old font: Georgia equals the new heading font and stays, Courier New becomes
  // Palatino, and Aptos Display becomes Georgia.
  run_ok(s, "design.themeFonts", Json{{"heading", "Georgia"}, {"body", "Palatino"}});
  EXPECT_EQ(s.doc.settings.majorFont, "Georgia");
  EXPECT_EQ(s.doc.settings.minorFont, "Palatino");
  EXPECT_EQ(font_of(s, "Mine"), "Georgia");
  EXPECT_EQ(font_of(s, "Other"), "Palatino");
  EXPECT_EQ(font_of(s, "Display"), "Georgia");
  EXPECT_EQ(font_of(s, "Plain"), "<none>");
  EXPECT_EQ(font_of(s, "Heading1"), "Georgia");
  EXPECT_EQ(resolved_font(s, "Normal"), "Palatino");
  EXPECT_EQ(s.doc.settings.themeName, "Brinwick");  // name and colours untouched
  // 0F4761 is the heading colour of a new document and differs from its accent 1, 156082. Seeing
  // it here shows that changing fonts does not lay the accent on the styles.
  EXPECT_EQ(text_color(s, "Heading1"), rgb(0x0F4761));

  // Only a heading font: it serves as body font too.
  Session g = new_session();
  // A body that is not a string counts as missing and falls back to the heading font; it is not an
  // error.
  run_ok(g, "design.themeFonts", Json{{"heading", "Georgia"}, {"body", 12}});
  EXPECT_EQ(g.doc.settings.majorFont, "Georgia");
  EXPECT_EQ(g.doc.settings.minorFont, "Georgia");
  EXPECT_EQ(resolved_font(g, "Normal"), "Georgia");

  // The fallback works one way: a body font alone does not stand in for the heading font.
  expect_fails_cleanly(g, "design.themeFonts", Json{{"body", "Georgia"}},
                       "bad parameters: `heading` (string) is required");
}

TEST(DesignThemeColors, OnlyTheFirstAccentChanges) {
  Session s = new_session();
  expect_fails_cleanly(s, "design.themeColors", Json::object(), "bad parameters: `name` (string) is required");
  // The whole name has to match, so a known name with an extra letter is refused. The message
  // speaks of colours where design.theme speaks of a theme.
  expect_fails_cleanly(s, "design.themeColors", Json{{"name", "darkroomx"}},
                       "bad parameters: unknown colours `darkroomx`");

  // The expected list is the current one with slot 4 replaced, so a change to any other slot,
  // including accents 2 to 6, fails the comparison.
  auto colors = s.doc.settings.themeColors;
  run_ok(s, "design.themeColors", Json{{"name", "darkroom"}});
  colors[4] = rgb(0x264653);
  EXPECT_EQ(s.doc.settings.themeColors, colors);
  EXPECT_EQ(text_color(s, "Heading1"), rgb(0x264653));
  EXPECT_EQ(s.doc.settings.themeName, "Brinwick");
  EXPECT_EQ(s.doc.settings.majorFont, "Aptos Display");
  EXPECT_EQ(font_of(s, "Heading1"), "Aptos Display");
}

TEST(DesignThemes, ListAndSetAsDefault) {
  Session s = new_session();
  // An array comparison, so the order of the presets is part of what is checked.
  EXPECT_EQ(run_ok(s, "design.themes", Json::object()),
            Json::array({"Brinwick", "Studio", "Gallery", "Atelier", "Darkroom", "Sketchbook"}));
  // Setting the default answers with a selection and a status text, yet must not touch the
  // document, mark it dirty or add an undo step.
  const doc::Document before = s.doc;
  const Json reply = run_ok(s, "design.setDefault", Json::object());
  EXPECT_TRUE(reply.contains("anchor"));
  EXPECT_EQ(s.status, "These settings will be used for new documents.");
  EXPECT_TRUE(s.doc == before);
  // Both commands have run in this session by now, so this also shows that listing the themes adds
  // no undo step.
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_FALSE(s.dirty);
}

// ---- Style sets ----

TEST(DesignStyleSet, EachSetChangesItsStyles) {
  const Rgb accent = rgb(0x156082);  // accent 1 of a new document
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing;
    // that is why the accent is passed in as a parameter.
    void (*check)(const Session&, Rgb accent);
  };
  const Case cases[] = {
      {"basic",
       [](const Session& s, Rgb accent) {
         EXPECT_EQ(text_color(s, "Title"), rgb(0x262626));
         EXPECT_EQ(text_color(s, "Heading6"), rgb(0x262626));
         EXPECT_EQ(text_color(s, "Heading1"), accent);  // the accent is laid again after
         EXPECT_EQ(style(s, "Heading1").chr.bold, true);
         EXPECT_EQ(style(s, "Heading9").chr.bold, true);
         EXPECT_EQ(style(s, "Title").chr.bold, true);
       }},
      {"lines",
       [](const Session& s, Rgb accent) {
         for (const char* id : {"Title", "Heading1"}) {
           const auto& b = style(s, id).para.borders;
           // Fatal only for this lambda: it returns to the loop over the cases, which goes on with
           // the next set.
           ASSERT_TRUE(b.has_value()) << id;
           EXPECT_EQ(b->bottom, (doc::Border{doc::BorderStyle::Single, 0.75F, accent, 1.0F})) << id;
           EXPECT_FALSE(b->top || b->left || b->right || b->between || b->inside_v) << id;
         }
         EXPECT_FALSE(style(s, "Heading2").para.borders.has_value());
       }},
      {"title", [](const Session& s, Rgb) { EXPECT_EQ(style(s, "Title").chr.size, 36.0F); }},
      {"shaded",
       [](const Session& s, Rgb accent) {
         // The set shades Heading1 with the accent, so its text has to stay white. Laying the
         // accent on the text afterwards, as happens with "basic", would hide the heading in its
         // own background.
         EXPECT_EQ(style(s, "Heading1").para.shading, accent);
         EXPECT_EQ(text_color(s, "Heading1"), rgb(0xFFFFFF));  // readable on the shading
         EXPECT_FALSE(style(s, "Heading2").para.shading.has_value());
       }},
      {"casual",
       [](const Session& s, Rgb) {
         EXPECT_EQ(style(s, "Title").chr.italic, true);
         EXPECT_EQ(style(s, "Heading2").chr.italic, true);
       }},
      {"centered",
       [](const Session& s, Rgb) {
         EXPECT_EQ(style(s, "Title").para.align, doc::Align::Center);
         EXPECT_EQ(style(s, "Heading7").para.align, doc::Align::Center);
         EXPECT_FALSE(style(s, "Normal").para.align.has_value());
       }},
      {"minimalist",
       [](const Session& s, Rgb accent) {
         EXPECT_EQ(style(s, "Title").chr.caps, true);
         EXPECT_EQ(style(s, "Heading8").chr.spacing, 1.0F);
         // Heading8 keeps the set's grey while Heading2 below shows the accent, because the accent
         // is laid on the lower-numbered headings after the set's own colours.
         EXPECT_EQ(text_color(s, "Heading8"), rgb(0x404040));
         EXPECT_EQ(text_color(s, "Heading2"), accent);
       }},
  };
  // Copied out of a temporary session, so it stays valid for the whole loop and holds the styles
  // of an untouched new document.
  const doc::StyleSheet builtin = Session(doc::Document::create(), program_services()).doc.styles;
  for (const Case& c : cases) {
    Session s = new_session();
    run_ok(s, "design.styleSet", Json{{"name", c.name}});
    // Adds the set's name to any failure reported from here on in this round, which covers the
    // checks in the lambdas that print no context of their own.
    SCOPED_TRACE(c.name);
    c.check(s, accent);
    // Compares the entire style, so a set that changed any property of Normal would fail here.
    EXPECT_EQ(style(s, "Normal"), *builtin.get("Normal"));
    EXPECT_EQ(s.history.undo_stack.back()->label, "Style Set");
  }
  // An unknown name and a name in another case change what "default" changes: the theme
  // fonts and the accent laid on the built-in sheet.
  Session plain = new_session();
  // Serves as the baseline for the loop below. Title has no bold setting here, which shows that
  // the bold seen under "basic" comes from that set.
  run_ok(plain, "design.styleSet", Json{{"name", "default"}});
  EXPECT_EQ(text_color(plain, "Heading1"), accent);
  EXPECT_EQ(font_of(plain, "Heading3"), "Aptos Display");
  EXPECT_FALSE(style(plain, "Title").chr.bold.has_value());
  // Set names are case-sensitive, unlike theme names: "Basic" does not select "basic". The command
  // still succeeds and gives the same sheet as "default".
  for (const char* name : {"Basic", "fancy"}) {
    Session s = new_session();
    run_ok(s, "design.styleSet", Json{{"name", name}});
    EXPECT_TRUE(s.doc.styles == plain.doc.styles) << name;
  }
  Session s = new_session();
  // Falling back is for unknown strings only; a name of another type is an error.
  expect_fails_cleanly(s, "design.styleSet", Json{{"name", true}}, "bad parameters: `name` (string) is required");
}

TEST(DesignStyleSet, KeepsTheDocumentsOwnStylesAndResetsModifiedBuiltIns) {
  Session s = new_session();
  doc::Style mine;
  mine.id = "MyQuote";
  mine.name = "My Quote";
  mine.chr.italic = true;
  s.doc.styles.set_style(mine);
  // A style a file brought, marked built-in, that a new sheet does not have.
  doc::Style body;
  body.id = "BodyText";
  body.name = "Body Text";
  body.builtin = true;
  body.para.spaceAfter = 6;
  // Guards the premise: if the built-in sheet gained a BodyText style, the test would no longer
  // cover a style that the new sheet lacks.
  ASSERT_EQ(doc::StyleSheet::builtin().get("BodyText"), nullptr);
  s.doc.styles.set_style(body);
  // A built-in style the user changed.
  doc::Style quote = *s.doc.styles.get("Quote");
  quote.chr.size = 30;
  s.doc.styles.set_style(quote);
  // A style of the user's own under a built-in id stays the user's, once.
  doc::Style caption;
  caption.id = "Caption";
  caption.name = "My Caption";
  caption.chr.size = 7;
  s.doc.styles.set_style(caption);
  // Taken from the built-in sheet, not from the session, so that the styles added above are not
  // counted.
  const std::size_t builtin_count = doc::StyleSheet::builtin().styles.size();

  run_ok(s, "design.styleSet", Json{{"name", "basic"}});
  // Counts entries by id, because a lookup would return one Caption and hide a second.
  EXPECT_EQ(std::ranges::count_if(s.doc.styles.styles, [](const doc::Style& st) { return st.id == "Caption"; }), 1);
  EXPECT_EQ(style(s, "Caption").name, "My Caption");
  const auto& styles = s.doc.styles.styles;
  // The two extra entries are MyQuote and BodyText. Caption adds none, since it takes the place of
  // the built-in style with that id. Fatal because the lines below index both extra entries.
  ASSERT_EQ(styles.size(), builtin_count + 2);
  // Kept styles follow the built-in ones, in the order in which they were added.
  EXPECT_EQ(styles[builtin_count].id, "MyQuote");
  EXPECT_EQ(styles[builtin_count].chr.italic, true);
  EXPECT_EQ(styles[builtin_count + 1].id, "BodyText");
  EXPECT_EQ(styles[builtin_count + 1].para.spaceAfter, 6.0F);
  // The size of 30 is gone, and the set itself leaves Quote alone, so the style equals the
  // built-in one in full.
  EXPECT_EQ(style(s, "Quote"), *doc::StyleSheet::builtin().get("Quote"));
}

TEST(DesignStyleSet, KeepsThemeFontsAndAccentButNotTheSpacing) {
  Session s = new_session();
  run_ok(s, "design.theme", Json{{"name", "Darkroom"}});
  run_ok(s, "design.paragraphSpacing", Json{{"value", "relaxed"}});
  // Confirms that the spacing really changed first; otherwise the default values expected after
  // the style set would prove nothing.
  EXPECT_EQ(s.doc.styles.defaultPara.lineSpacing, doc::LineSpacing::multiple(1.5F));

  run_ok(s, "design.styleSet", Json{{"name", "basic"}});
  // The paragraph defaults come back from the built-in sheet: 1.5 lines with 6 after turns into
  // 1.15 lines with 8 after.
  EXPECT_EQ(s.doc.styles.defaultPara.spaceAfter, 8.0F);
  EXPECT_EQ(s.doc.styles.defaultPara.lineSpacing, doc::LineSpacing::multiple(1.15F));
  EXPECT_EQ(font_of(s, "Heading1"), "Futura");
  EXPECT_EQ(font_of(s, "Title"), "Futura");
  // The sheet is rebuilt, yet the theme's body font still resolves, so the fonts have to be laid
  // on again after the reset.
  EXPECT_EQ(resolved_font(s, "Normal"), "Avenir Next");
  EXPECT_EQ(text_color(s, "Heading1"), rgb(0x264653));
  EXPECT_EQ(style(s, "Heading1").chr.bold, true);

  // Without an accent in the colour list the set draws in 0F4761.
  Session shortlist = new_session();
  // Cuts the list before slot 4, where accent 1 is read, to force the fallback colour.
  shortlist.doc.settings.themeColors.resize(4);
  run_ok(shortlist, "design.styleSet", Json{{"name", "lines"}});
  EXPECT_EQ(style(shortlist, "Title").para.borders->bottom->color, rgb(0x0F4761));
}

// ---- Paragraph spacing ----

TEST(DesignParagraphSpacing, Presets) {
  // Values match case-sensitively: "double" gives 2.0 lines, while "Double" is not recognised and
  // gets the 1.15 lines of "default".
  const struct {
    const char* value;
    float after;
    float line;
  } cases[] = {
      {"none", 0, 1.0F},    {"compact", 4, 1.0F}, {"tight", 6, 1.15F},   {"open", 10, 1.15F},
      {"relaxed", 6, 1.5F}, {"double", 8, 2.0F},  {"default", 8, 1.15F}, {"Double", 8, 1.15F},
  };
  for (const auto& c : cases) {
    Session s = new_session();
    // Starts from a non-zero value so that the 0 expected below has to come from the command.
    s.doc.styles.defaultPara.spaceBefore = 12;
    run_ok(s, "design.paragraphSpacing", Json{{"value", c.value}});
    const doc::ParaProps& d = s.doc.styles.defaultPara;
    EXPECT_EQ(d.spaceBefore, 0.0F) << c.value;
    EXPECT_EQ(d.spaceAfter, c.after) << c.value;
    EXPECT_EQ(d.lineSpacing, doc::LineSpacing::multiple(c.line)) << c.value;
    EXPECT_EQ(d.widowControl, true) << c.value;  // the rest of the defaults stay
  }
  Session s = new_session();
  // The number 2 is not taken as a line multiple. Unknown strings fall back to the default, but
  // another type is refused.
  expect_fails_cleanly(s, "design.paragraphSpacing", Json{{"value", 2}},
                       "bad parameters: `value` (string) is required");
}

// ---- Watermark and page colour ----

TEST(DesignWatermark, CreatesChangesAndRemoves) {
  Session s = new_session();
  // With no watermark yet, empty parameters create one with the default values.
  run_ok(s, "design.watermark", Json::object());
  EXPECT_EQ(s.doc.settings.watermark, doc::Watermark{});
  EXPECT_EQ(s.doc.settings.watermark->text, "DRAFT");

  // The given keys replace their values and the others stay, so the font and the last flag below
  // are still the defaults. The colour may have a leading # and lower-case digits.
  run_ok(s, "design.watermark", Json{{"text", "CONFIDENTIAL"}, {"diagonal", false}, {"color", "#123abc"}});
  doc::Watermark expected{"CONFIDENTIAL", "Aptos", rgb(0x123ABC), false, true};
  EXPECT_EQ(s.doc.settings.watermark, expected);

  // Unreadable or mistyped values are ignored.
  run_ok(s, "design.watermark", Json{{"color", "blue"}, {"diagonal", "yes"}, {"text", 5}, {"remove", false}});
  EXPECT_EQ(s.doc.settings.watermark, expected);
  // On an existing watermark, empty parameters change nothing; the text does not go back to
  // "DRAFT".
  run_ok(s, "design.watermark", Json::object());
  EXPECT_EQ(s.doc.settings.watermark, expected);

  // An empty string is stored as the text; it neither removes the watermark nor counts as a
  // missing value.
  run_ok(s, "design.watermark", Json{{"text", ""}});
  EXPECT_EQ(s.doc.settings.watermark->text, "");

  // Removal wins over the other keys, so the text given with it is not applied.
  run_ok(s, "design.watermark", Json{{"remove", true}, {"text", "X"}});
  EXPECT_FALSE(s.doc.settings.watermark.has_value());
}

TEST(DesignWatermark, TextIsCutAtTwoHundredCharacters) {
  Session s = new_session();
  std::string text;
  // Alternates two-byte and one-byte characters, 300 in all and 450 bytes, so that a limit counted
  // in bytes would cut at a different place from one counted in characters.
  for (int i = 0; i < 300; ++i) text += (i % 2 == 0) ? "é" : "a";
  run_ok(s, "design.watermark", Json{{"text", text}});
  const std::string& kept = s.doc.settings.watermark->text;
  EXPECT_EQ(kept, text.substr(0, 300));  // 100 two-byte and 100 one-byte characters
}

TEST(DesignPageColor, SetsOrRemoves) {
  Session s = new_session();
  run_ok(s, "design.pageColor", Json{{"color", "fff2cc"}});
  EXPECT_EQ(s.doc.settings.pageColor, rgb(0xFFF2CC));
  // Leading # signs are skipped, even two of them, and the digits may mix cases.
  run_ok(s, "design.pageColor", Json{{"color", "##0A0b0C"}});
  EXPECT_EQ(s.doc.settings.pageColor, rgb(0x0A0B0C));
  // Anything that does not read as a colour clears the page colour without an error. That includes
  // the number 0xFF and parameters that are not an object.
  for (const Json& params : {Json::object(), Json{{"color", nullptr}}, Json{{"color", "red"}},
                             Json{{"color", 0xFF}}, Json::array()}) {
    // Set anew in each round, because the round before removed it and an empty colour would make
    // the check pass by itself.
    s.doc.settings.pageColor = rgb(0x010203);
    run_ok(s, "design.pageColor", params);
    EXPECT_FALSE(s.doc.settings.pageColor.has_value()) << params.dump();
  }
}

// ---- Page borders ----

// A body of three sections: breaks after blocks 0 and 1, the last section after.
Session three_sections() {
  doc::Document d = object_doc_test::body_of({doc::Paragraph::from_text("One", {}),
                                              doc::Paragraph::from_text("Two", {}),
                                              doc::Paragraph::from_text("Three", {})});
  // A section break is stored on the paragraph that ends the section. Two breaks make two
  // sections, and the text after them belongs to the document's last section, which makes three.
  for (std::size_t i : {0u, 1u}) d.body.make_mut(i).para()->section = doc::SectionProps{};
  return Session(std::move(d), program_services());
}

// One entry per section in document order. These are copies, so fetch them again after each
// command.
std::vector<std::optional<doc::Borders>> page_borders(const Session& s) {
  std::vector<std::optional<doc::Borders>> out;
  for (const doc::SectionEntry& e : s.doc.sections()) out.push_back(e.props.pageBorders);
  return out;
}

// The remaining members stay unset, so comparing with this also shows that the command put nothing
// there.
doc::Borders box(doc::Border side) {
  doc::Borders b;
  b.top = b.left = b.bottom = b.right = side;
  return b;
}

TEST(DesignPageBorders, BoxWidthsColoursAndStyles) {
  // Numbers are brought into range, 10 to 6.0 and 0 to 0.25, but 1e300 is not capped: like the
  // string "3" it falls back to the default 1.0. An unreadable colour gives none, and an unknown
  // style gives a single line.
  const struct {
    Json params;
    doc::Border side;
  } cases[] = {
      {Json::object(), {doc::BorderStyle::Single, 1.0F, std::nullopt, 24.0F}},
      {Json{{"width", 10}}, {doc::BorderStyle::Single, 6.0F, std::nullopt, 24.0F}},
      {Json{{"width", 0}}, {doc::BorderStyle::Single, 0.25F, std::nullopt, 24.0F}},
      {Json{{"width", 1e300}}, {doc::BorderStyle::Single, 1.0F, std::nullopt, 24.0F}},
      {Json{{"width", "3"}}, {doc::BorderStyle::Single, 1.0F, std::nullopt, 24.0F}},
      {Json{{"width", 2.5}, {"color", "#c00000"}, {"style", "double"}},
       {doc::BorderStyle::Double, 2.5F, rgb(0xC00000), 24.0F}},
      {Json{{"style", "dotDash"}, {"color", "nope"}, {"kind", "box"}},
       {doc::BorderStyle::DotDash, 1.0F, std::nullopt, 24.0F}},
      {Json{{"style", "sparkles"}}, {doc::BorderStyle::Single, 1.0F, std::nullopt, 24.0F}},
  };
  for (const auto& c : cases) {
    Session s = new_session();
    run_ok(s, "design.pageBorders", c.params);
    // In a new document the caret's section is the last one, so the result is read from there.
    EXPECT_EQ(s.doc.lastSection.pageBorders, box(c.side)) << c.params.dump();
  }
}

TEST(DesignPageBorders, KindNoneAndSidesRemoveOrChooseSides) {
  Session s = new_session();
  run_ok(s, "design.pageBorders", Json::object());
  // Makes sure there is a border to remove, so that the next check means something.
  ASSERT_TRUE(s.doc.lastSection.pageBorders.has_value());
  run_ok(s, "design.pageBorders", Json{{"kind", "none"}, {"width", 3}});
  EXPECT_FALSE(s.doc.lastSection.pageBorders.has_value());

  // Once `sides` is given it decides alone: the "none" next to it does not remove the border.
  run_ok(s, "design.pageBorders", Json{{"sides", {{"left", {{"width", 3}, {"color", "00FF00"}}}}}, {"kind", "none"}});
  doc::Borders left;
  left.left = doc::Border{doc::BorderStyle::Single, 3.0F, rgb(0x00FF00), 24.0F};
  EXPECT_EQ(s.doc.lastSection.pageBorders, left);

  // Replaces the earlier borders instead of adding to them: the left side from before is gone.
  // `between` is not taken as a page side and is dropped.
  run_ok(s, "design.pageBorders", Json{{"sides", {{"top", {{"style", "dotted"}}}, {"between", Json::object()}}}});
  doc::Borders top;
  // A side without a width gets 0.5 here, not the 1.0 that a box gets.
  top.top = doc::Border{doc::BorderStyle::Dotted, 0.5F, std::nullopt, 24.0F};
  EXPECT_EQ(s.doc.lastSection.pageBorders, top);

  // A null side, no sides at all, and a side with style "none" each leave no border, and the
  // setting is then cleared altogether instead of holding an empty set.
  for (const Json& sides : {Json{{"top", nullptr}}, Json::object(), Json{{"top", {{"style", "none"}}}}}) {
    // Puts a box back first, so that each round has something to remove.
    run_ok(s, "design.pageBorders", Json::object());
    run_ok(s, "design.pageBorders", Json{{"sides", sides}});
    EXPECT_FALSE(s.doc.lastSection.pageBorders.has_value()) << sides.dump();
  }

  expect_fails_cleanly(s, "design.pageBorders", Json{{"sides", "all"}}, "bad parameters: `sides` is an object");
}

TEST(DesignPageBorders, AppliesToTheCaretsSectionOrTheWholeDocument) {
  Session s = three_sections();
  // Block 1 is the paragraph that carries the second break, so the caret is in the middle section.
  s.selection = Selection::caret(body_at({1}, 1));
  run_ok(s, "design.pageBorders", Json{{"width", 2}});
  auto got = page_borders(s);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(got[0].has_value());
  EXPECT_TRUE(got[1].has_value());
  EXPECT_FALSE(got[2].has_value());

  // The caret has not moved, so reaching the other two sections is due to `applyTo`. The middle
  // one goes from width 2 to 4.
  run_ok(s, "design.pageBorders", Json{{"applyTo", "document"}, {"width", 4}});
  for (const auto& b : page_borders(s)) {
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->top->width, 4.0F);
  }

  // An unknown string is refused even when the borders are only to be removed; a value of another
  // type is not, as shown below.
  expect_fails_cleanly(s, "design.pageBorders", Json{{"applyTo", "page"}, {"kind", "none"}},
                       "bad parameters: unknown `applyTo` `page`");
  // Another type counts as the caret's section; the caret in a header reads its first index
  // as a body block.
  s.selection = Selection::caret(body_at({2}, 0));
  // Block 2 lies in the last section, so its borders go while the first two sections keep those
  // set for the whole document.
  run_ok(s, "design.pageBorders", Json{{"applyTo", 7}, {"kind", "none"}});
  got = page_borders(s);
  EXPECT_TRUE(got[0].has_value() && got[1].has_value());
  EXPECT_FALSE(got[2].has_value());
}

}  // namespace
