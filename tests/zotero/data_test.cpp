// Zotero's document data in custom properties and the fields found in reading order.
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "bridge_test_util.h"

namespace {

using zotero::bridge::is_pref_property;
using zotero::bridge::read_document_data;
using zotero::bridge::write_document_data;
using zotero_test::Bridge;
using zotero_test::doc_of;
using zotero_test::Selection;

std::vector<std::pair<std::string, std::size_t>> pieces(const doc::Document& d) {
  std::vector<std::pair<std::string, std::size_t>> out;
  for (const doc::CustomProp& p : d.customProps) {
    out.emplace_back(p.name, base::utf8::scalar_count(p.value));
    EXPECT_EQ(p.kind, "lpwstr");
  }
  return out;
}

TEST(ZoteroDocumentData, StoredInPiecesOf255Characters) {
  doc::Document d = doc_of({"x"});
  d.set_custom_prop("Client", "kept");
  std::string data;
  for (int i = 0; i < 600; ++i) data += (i % 2 ? "é" : "a");  // characters, not bytes
  write_document_data(d, data);
  EXPECT_EQ(pieces(d), (std::vector<std::pair<std::string, std::size_t>>{
                           {"Client", 4}, {"ZOTERO_PREF_1", 255}, {"ZOTERO_PREF_2", 255}, {"ZOTERO_PREF_3", 90}}));
  EXPECT_EQ(read_document_data(d), data);
  write_document_data(d, "0123456789");
  EXPECT_EQ(pieces(d), (std::vector<std::pair<std::string, std::size_t>>{{"Client", 4}, {"ZOTERO_PREF_1", 10}}));
  write_document_data(d, "");
  EXPECT_EQ(pieces(d), (std::vector<std::pair<std::string, std::size_t>>{{"Client", 4}}));
}

TEST(ZoteroDocumentData, FieldTypeIsStoredTheWayWordKeepsIt) {
  doc::Document d = doc_of({"x"});
  const std::string shown = R"(<pref name="fieldType" value="ReferenceMark"/>)";
  write_document_data(d, shown);
  ASSERT_EQ(d.customProps.size(), 1u);
  EXPECT_EQ(d.customProps[0].value, R"(<pref name="fieldType" value="Field"/>)");
  EXPECT_EQ(read_document_data(d), shown);
}

// Zotero's older JSON form of the document data names the field type as a JSON member.
TEST(ZoteroDocumentData, OlderJsonFormShowsTheFieldTypeToo) {
  doc::Document d = doc_of({"x"});
  d.customProps = {{"ZOTERO_PREF_1", "lpwstr", R"({"prefs":{"fieldType":"Field","noteType)"},
                   {"ZOTERO_PREF_2", "lpwstr", R"(":0},"dataVersion":3})"}};
  const std::string shown = R"({"prefs":{"fieldType":"ReferenceMark","noteType":0},"dataVersion":3})";
  EXPECT_EQ(read_document_data(d), shown);
  Bridge b(std::move(d));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  EXPECT_EQ(b.ok(R"(["Document_getDocumentData",[1]])"), base::to_compact(base::Json(shown)));
  // Written back, it is stored as it was found.
  write_document_data(b.session.doc, shown);
  EXPECT_EQ(b.session.doc.customProps[0].value, R"({"prefs":{"fieldType":"Field","noteType":0},"dataVersion":3})");
}

TEST(ZoteroDocumentData, ReadsPiecesInOrderUntilAGap) {
  doc::Document d = doc_of({"x"});
  d.customProps = {{"zotero_pref_2", "lpwstr", "cd"}, {"zotero_pref_1", "lpwstr", "ab"},
                   {"ZOTERO_PREF_4", "lpwstr", "ef"}, {"ZOTERO_PREF_01", "lpwstr", "zz"}};
  EXPECT_EQ(read_document_data(d), "abcd");
  write_document_data(d, "new");
  ASSERT_EQ(d.customProps.size(), 1u);  // the "01" piece goes too
  EXPECT_EQ(d.customProps[0].name, "ZOTERO_PREF_1");
}

TEST(ZoteroDocumentData, PieceNames) {
  for (std::string_view name : {"ZOTERO_PREF_7", "zotero_pref_12", "ZOTERO_PREF_+3", "ZOTERO_PREF_01"}) {
    EXPECT_TRUE(is_pref_property(name)) << name;
  }
  for (std::string_view name : {"ZOTERO_PREF_", "ZOTERO_PREF_-1", "ZOTERO_PREF_1a", "ZOTERO_PREF_+",
                                "ZOTERO_PREF_99999999999999999999", "OTHER_PREF_1"}) {
    EXPECT_FALSE(is_pref_property(name)) << name;
  }
}

TEST(ZoteroFields, CodesAreRecognisedAfterTheirPrefix) {
  using zotero::bridge::zotero_code;
  EXPECT_EQ(zotero_code("  addin zotero_ITEM CSL_CITATION {}  "), "ITEM CSL_CITATION {}");
  EXPECT_EQ(zotero_code("ADDIN ZOTERO_"), "");
  EXPECT_EQ(zotero_code("ADDIN EN.CITE x"), std::nullopt);
  EXPECT_EQ(zotero_code("ADDIN"), std::nullopt);
  EXPECT_EQ(zotero::bridge::field_instruction("  BIBL {} "), "ADDIN ZOTERO_BIBL {}");
}

TEST(ZoteroFields, NoteFieldsCountWhereTheirMarkStands) {
  // A, then footnote 1 holding B, then C; and an endnote holding D after them.
  Bridge b(doc_of({"one two three four"}));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.session.selection = Selection::caret(zotero_test::body_at({0}, 3));
  EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",0]])"), R"([1,"",0])");
  EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",1]])"), R"([2,"",1])");
  b.session.selection = Selection::caret(b.session.doc.story_end(doc::StoryRef::body()));
  EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",0]])"), R"([3,"",0])");
  EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",2]])"), R"([4,"",1])");
  for (int id = 1; id <= 4; ++id) {
    b.ok(R"(["Field_setCode",[1,)" + std::to_string(id) + R"(,"C)" + std::to_string(id) + R"("]])");
  }
  EXPECT_EQ(b.ok(R"(["Document_getFields",1,"Field"])"), R"([[1,2,3,4],["C1","C2","C3","C4"],[0,1,0,1],[1,1,1,-1]])");
  const auto fields = b.fields();
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1].start.story, doc::StoryRef::of_part(b.session.doc.parts.begin()->first));
  EXPECT_EQ(fields[3].start.story, doc::StoryRef::of_part(b.session.doc.parts.rbegin()->first));
}

// The fourth list of Document_getFields tells Zotero, in its plugins' integers, which
// citations touch the next (0), which do not (1; a space between is enough) and the last (-1).
TEST(ZoteroFields, AdjacencyOfNeighbouringFields) {
  Bridge b(doc_of({"ab cd"}));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.session.selection = Selection::caret(zotero_test::body_at({0}, 2));
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  doc::Pos after_space = b.session.selection.focus;
  after_space.off += 1;
  b.session.selection = Selection::caret(after_space);
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  b.session.selection = Selection::caret(b.session.doc.story_end(doc::StoryRef::body()));
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  const base::Json lists = *base::parse_json(b.ok(R"(["Document_getFields",[1,"Field"]])"));
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_EQ(base::to_compact(lists[0]), "[1,2,3,4]");
  EXPECT_EQ(base::to_compact(lists[3]), "[0,1,1,-1]");
}

}  // namespace
