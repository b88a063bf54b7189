#include <gtest/gtest.h>

#include "doc/document.h"
#include "ui/dialogs/dialog_forms.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::ColumnsForm;

ColumnsForm equal_columns(std::uint32_t count, float spacing, float text_width = 6.5F) {
  ColumnsForm form;
  form.text_width = text_width;
  form.count = count;
  form.cols = {{0.0F, spacing}};
  form.distribute();
  return form;
}

TEST(ColumnsForm, EqualColumns) {
  const ColumnsForm three = equal_columns(3, 0.5F);
  ASSERT_EQ(three.cols.size(), 3U);
  EXPECT_NEAR(three.cols[0][0], 1.8333F, 0.0001F);
  EXPECT_FLOAT_EQ(three.cols[0][1], 0.5F);
  EXPECT_FLOAT_EQ(three.cols[2][1], 0);
  EXPECT_EQ(three.to_params(), (Json{{"count", 3}, {"space", 36.0}, {"separator", false}, {"apply", "document"}}));

  // Spacing is held so that no column is under a quarter inch.
  const ColumnsForm crowded = equal_columns(12, 3.0F, 6.5F);
  EXPECT_FLOAT_EQ(crowded.cols[0][0], 0.25F);
  EXPECT_NEAR(crowded.cols[0][1], (6.5F - 3.0F) / 11, 1e-5);

  const ColumnsForm one = equal_columns(1, 0.75F);
  EXPECT_EQ(one.cols, (std::vector<std::array<float, 2>>{{6.5F, 0.75F}}));
  EXPECT_EQ(one.to_params()["space"], 54.0);
  ColumnsForm empty;
  empty.cols.clear();
  EXPECT_EQ(empty.to_params()["space"], 36);
}

TEST(ColumnsForm, Presets) {
  ColumnsForm form;
  form.text_width = 6.5F;
  form.apply_preset("left");
  EXPECT_FALSE(form.equal);
  ASSERT_EQ(form.cols.size(), 2U);
  EXPECT_FLOAT_EQ(form.cols[0][0], 2.0F);
  EXPECT_FLOAT_EQ(form.cols[0][1], 0.5F);
  EXPECT_FLOAT_EQ(form.cols[1][0], 4.0F);
  EXPECT_FLOAT_EQ(form.cols[1][1], 0.0F);
  EXPECT_EQ(form.current_preset(), "left");
  EXPECT_EQ(form.to_params(),
            (Json{{"widths", {{144.0, 36.0}, {288.0, 0.0}}}, {"separator", false}, {"apply", "document"}}));
  form.apply_preset("right");
  EXPECT_EQ(form.current_preset(), "right");
  form.apply_preset("three");
  EXPECT_TRUE(form.equal);
  EXPECT_EQ(form.count, 3U);
  EXPECT_FLOAT_EQ(form.cols[0][1], 0.5F);
  EXPECT_EQ(form.current_preset(), "three");
  form.apply_preset("nonsense");
  EXPECT_EQ(form.count, 1U);
  EXPECT_EQ(form.current_preset(), "one");
  form.count = 4;
  form.distribute();
  EXPECT_EQ(form.current_preset(), std::nullopt);
}

TEST(ColumnsForm, EditingAColumn) {
  // Equal mode: dragging the first width sets the common spacing.
  ColumnsForm equal = equal_columns(3, 0.5F);
  equal.cols[0][0] = 2;
  equal.edit_column(0);
  for (const auto& [width, space] : equal.cols) EXPECT_FLOAT_EQ(width, 2);
  EXPECT_FLOAT_EQ(equal.cols[0][1], 0.25F);

  // Unequal mode: the next column (or, for the last, the previous one) absorbs the change.
  ColumnsForm form;
  form.text_width = 6.5F;
  form.apply_preset("left");  // (2, 0.5), (4, 0)
  form.cols[0][0] = 3;
  form.edit_column(0);
  EXPECT_FLOAT_EQ(form.cols[1][0], 3);

  form.cols[1][0] = 6;  // the last column grows past what its neighbour can give
  form.edit_column(1);
  EXPECT_FLOAT_EQ(form.cols[0][0], 0.25F);
  EXPECT_FLOAT_EQ(form.cols[1][0], 5.75F);
  EXPECT_FLOAT_EQ(form.cols[1][1], 0);

  // A middle column that grows too much gives the rest back from its own width, then spacing.
  ColumnsForm three;
  three.text_width = 6.5F;
  three.count = 3;
  three.equal = false;
  three.cols = {{2, 0.25F}, {4, 1}, {1.5F, 0}};
  three.edit_column(1);  // the third column would be -0.75 wide
  EXPECT_FLOAT_EQ(three.cols[2][0], 0.25F);
  EXPECT_FLOAT_EQ(three.cols[1][0], 3);
  EXPECT_FLOAT_EQ(three.cols[1][1], 1);
  three.cols = {{2, 0.25F}, {0.5F, 4}, {1.5F, 0}};
  three.edit_column(1);  // only a quarter inch of width to give: the rest comes off the spacing
  EXPECT_FLOAT_EQ(three.cols[2][0], 0.25F);
  EXPECT_FLOAT_EQ(three.cols[1][0], 0.25F);
  EXPECT_FLOAT_EQ(three.cols[1][1], 3.75F);
  for (const auto& [width, space] : three.cols) EXPECT_GE(width, 0.25F);
}

TEST(ColumnsForm, OpensFromTheSection) {
  struct Case {
    doc::Columns columns;
    std::uint32_t count;
    bool equal;
  };
  const std::vector<Case> cases = {
      {doc::Columns{0, 36, false, {}}, 1, true},
      {doc::Columns{20, 36, false, {}}, 12, true},
      {doc::Columns{3, 18, true, {{100, 10}, {100, 10}}}, 3, true},  // widths that do not fit the count
      {doc::Columns{2, 18, false, {{144, 36}, {288, 0}}}, 2, false},
  };
  for (const Case& c : cases) {
    engine::session::Session s(doc::Document::from_text("alpha"), program_services());
    s.doc.lastSection.columns = c.columns;
    const ColumnsForm form = ColumnsForm::from_session(s);
    EXPECT_EQ(form.count, c.count);
    EXPECT_EQ(form.equal, c.equal);
    EXPECT_EQ(form.cols.size(), c.count);
    EXPECT_FLOAT_EQ(form.text_width, 6.5F);
    EXPECT_FALSE(form.sections);
    EXPECT_EQ(form.apply, ui::ColumnsApply::Document);
  }
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  s.doc.lastSection.columns = doc::Columns{3, 18, true, {{100, 10}, {100, 10}}};
  const ColumnsForm form = ColumnsForm::from_session(s);
  EXPECT_FLOAT_EQ(form.cols[0][1], 0.25F);
  EXPECT_TRUE(form.separator);
}

}  // namespace
