// The floating-object placement helpers and the accent colour of the built-in styles, by
// direct calls.
#include <gtest/gtest.h>

#include "doc/document.h"
#include "commands/design.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "program_services.h"

namespace {

using namespace object_doc_test;
// The test picture, not the picture module's namespace.
using object_doc_test::picture;
using doc::RelativeTo;
using doc::Wrap;
using engine::session::Session;
namespace objects = engine::cmd::objects;

// "ab" with the object at offset 1.
Session with_object(InlineObject object) {
  // An object stands at a text offset of its own, so offset 1 lies between the two letters and is
  // the position the tests pass as body_at({0}, 1). Offset 0 holds the plain letter "a" and no
  // object.
  std::vector<std::pair<std::size_t, InlineObject>> placed;
  placed.emplace_back(1, std::move(object));
  std::vector<doc::Paragraph> paras;
  paras.push_back(para_with("ab", std::move(placed)));
  return Session(body_of(std::move(paras)), program_services());
}

// Making an object floating changes its wrap only when that was Inline, which becomes Square.
// Alignment and offsets are cleared whatever the wrap was.
TEST(FloatingPlacement, MakeFloatingKeepsAFloatingWrapAndResetsAlignment) {
  struct Case {
    Wrap before;
    Wrap after;
  };
  for (const Case c : {Case{Wrap::Inline, Wrap::Square}, Case{Wrap::Square, Wrap::Square},
                       Case{Wrap::BehindText, Wrap::BehindText}}) {
    InlineObject o = picture();
    // The reference points into the local object, so every field has to be set before the object
    // is moved into the session below.
    doc::Float& f = o.placement()[0];
    f.wrap = c.before;
    f.hAlign = doc::FloatAlign::Center;
    f.vAlign = doc::FloatAlign::Center;
    f.x = 50;
    f.y = 60;
    Session s = with_object(std::move(o));
    // Taken before the command, because the check at the end needs the old value: an edit must
    // leave the paragraph with a different stamp.
    const std::uint64_t stamp = s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->stamp;
    // The two reference frames differ on purpose, so a mix-up of the horizontal and the vertical
    // one would show.
    const auto result = objects::make_floating(s, body_at({0}, 1), RelativeTo::Page, RelativeTo::Margin);
    ASSERT_TRUE(result.has_value());
    const doc::Float& got = *result->placement();
    EXPECT_EQ(got.wrap, c.after);
    EXPECT_EQ(got.hRel, RelativeTo::Page);
    EXPECT_EQ(got.vRel, RelativeTo::Margin);
    // Both alignments started as Center. They must be gone, and the offsets 50 and 60 back at
    // zero.
    EXPECT_FALSE(got.hAlign || got.vAlign);
    EXPECT_EQ(got.x, 0.0f);
    EXPECT_EQ(got.y, 0.0f);
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
    EXPECT_EQ(*p->object_at(1), *result) << "the document holds the change";
    EXPECT_NE(p->stamp, stamp);
  }
}

TEST(FloatingPlacement, OffsetsAreLimitedAndOtherObjectsPassUnchanged) {
  Session s = with_object(shape());
  // Each axis takes a position and the origin to subtract from it. Here x is 5100 - 100 = 5000,
  // limited to 4000, and y is -4400 - 100 = -4500, limited to -4000.
  auto r = objects::set_object_offset(s, body_at({0}, 1), 5100, 100, -4400, 100);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->placement()->x, 4000.0f);
  EXPECT_EQ(r->placement()->y, -4000.0f);
  // The offset is set, not added to the one before: 30 - 10 = 20 and 5 - 7 = -2, although the
  // object stood at the limits.
  r = objects::set_object_offset(s, body_at({0}, 1), 30, 10, 5, 7);
  EXPECT_EQ(r->placement()->x, 20.0f);
  EXPECT_EQ(r->placement()->y, -2.0f);

  InlineObject::Field field;
  field.instr = "PAGE";
  Session t = with_object(field);
  // A field is not an error for the command: the call succeeds and gives the object back as it
  // was.
  const auto same = objects::make_floating(t, body_at({0}, 1), RelativeTo::Page, RelativeTo::Page);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, InlineObject(field));

  // Offset 0 is a letter, so no object is found there. The call below fails as well, since the
  // body has no paragraph 7.
  const auto vanished = objects::set_object_offset(t, body_at({0}, 0), 1, 0, 1, 0);
  ASSERT_FALSE(vanished);
  EXPECT_EQ(vanished.error().fmt(), "object vanished");
  EXPECT_FALSE(objects::make_floating(t, body_at({7}, 0), RelativeTo::Page, RelativeTo::Page));
}

// A border set of the given sides, the ones left out off.
doc::Borders sides(std::optional<doc::Border> top, std::optional<doc::Border> left = {},
                   std::optional<doc::Border> bottom = {}, std::optional<doc::Border> right = {},
                   std::optional<doc::Border> between = {}, std::optional<doc::Border> inside_v = {}) {
  // The values go in by position and share one type, so the compiler would not notice two swapped
  // sides. The order must stay that of the members of doc::Borders.
  return doc::Borders{top, left, bottom, right, between, inside_v};
}

doc::Style style_with(std::string id, std::string name = "") {
  doc::Style s;
  s.id = std::move(id);
  // The name is copied from s.id because the parameter id has already been moved from.
  s.name = name.empty() ? s.id : std::move(name);
  return s;
}

TEST(AccentColor, RecoloursTheStylesThatCarryTheAccent) {
  const doc::Rgb accent{0x12, 0x34, 0x56};
  doc::Document d = doc::Document::create();
  // The built-in styles go first, so that the lookups by id below find the styles made here.
  d.styles.styles.clear();
  // The ids sit around the edges of the match: Heading0 and Heading5 count, while Heading6,
  // Heading10, the lower-case heading1 and the bare Heading do not.
  for (const char* id : {"Heading1", "Heading5", "Heading0", "Heading6", "Heading10", "heading1", "Heading",
                         "IntenseEmphasis", "IntenseReference"}) {
    d.styles.styles.push_back(style_with(id));
  }
  // Only the name looks like a heading here. The style must stay as it is, because the id decides.
  d.styles.styles.push_back(style_with("Other", "Heading 1"));
  doc::Style quote = style_with("IntenseQuote");
  // No colour is given, which stands for automatic, so a side that gets the accent can be told
  // from one left alone.
  const doc::Border automatic{doc::BorderStyle::Single, 0.5f, std::nullopt, 10};
  quote.para.borders = sides(automatic, automatic, automatic);
  quote.chr.color = doc::TextColor::automatic();
  d.styles.styles.push_back(quote);
  doc::Style sides_only = style_with("Heading2");
  // A left side only: the text of this style takes the accent, but its border has to come through
  // unchanged.
  sides_only.para.borders = sides(std::nullopt, automatic);
  d.styles.styles.push_back(sides_only);

  engine::cmd::design::apply_accent_color(d, accent);
  const doc::Document once = d;
  engine::cmd::design::apply_accent_color(d, accent);
  EXPECT_EQ(d, once) << "a second call changes nothing more";

  for (const doc::Style& st : d.styles.styles) {
    const bool carries = st.id == "Heading1" || st.id == "Heading5" || st.id == "Heading0" ||
                         st.id == "IntenseEmphasis" || st.id == "IntenseReference" || st.id == "IntenseQuote" ||
                         st.id == "Heading2";
    EXPECT_EQ(st.chr.color == doc::TextColor::of(accent), carries) << st.id;
  }
  const doc::Borders& b = *d.styles.get("IntenseQuote")->para.borders;
  EXPECT_EQ(b.top->color, accent);
  EXPECT_EQ(b.bottom->color, accent);
  // Of the three sides set, only top and bottom take the accent; width and spacing survive the
  // recolouring.
  EXPECT_FALSE(b.left->color.has_value());
  EXPECT_EQ(b.bottom->width, 0.5f);
  EXPECT_EQ(b.bottom->space, 10.0f);
  EXPECT_EQ(d.styles.get("Heading2")->para.borders, sides(std::nullopt, automatic));
  // A style without borders must not be given any.
  EXPECT_FALSE(d.styles.get("Heading1")->para.borders.has_value());
  // Index 4 is the accent's slot in the theme list, so at() also needs a new document to start
  // with at least five colours.
  EXPECT_EQ(d.settings.themeColors.at(4), accent);
}

TEST(AccentColor, AShortThemeListStaysAsItIs) {
  // Both lists end before index 4, size 4 just barely. The list must not grow, yet the heading
  // styles still take the accent.
  for (std::size_t size : {0u, 4u}) {
    doc::Document d = doc::Document::create();
    d.settings.themeColors.assign(size, doc::Rgb{1, 1, 1});
    engine::cmd::design::apply_accent_color(d, doc::Rgb{9, 9, 9});
    EXPECT_EQ(d.settings.themeColors, std::vector<doc::Rgb>(size, doc::Rgb{1, 1, 1}));
    EXPECT_EQ(d.styles.get("Heading3")->chr.color, doc::TextColor::of(doc::Rgb{9, 9, 9}));
    EXPECT_NE(d.styles.get("Heading6")->chr.color, doc::TextColor::of(doc::Rgb{9, 9, 9}));
  }
  // The reverse case: no style carries the accent, so the style sheet stays equal while the theme
  // slot is still written.
  doc::Document plain = doc::Document::create();
  plain.styles.styles.clear();
  plain.styles.styles.push_back(style_with("Body"));
  const doc::StyleSheet before = plain.styles;
  engine::cmd::design::apply_accent_color(plain, doc::Rgb{7, 7, 7});
  EXPECT_EQ(plain.styles, before);
  EXPECT_EQ(plain.settings.themeColors.at(4), (doc::Rgb{7, 7, 7}));
}

}  // namespace
