// The content pass: the stories of an OpenDocument part into the document's blocks. The body of
// content.xml, the headers and footers of styles.xml's master pages, and the stories inside
// them (notes, comments, text boxes, what a tracked deletion removed) are read alike, each on a
// stack of stories whose top receives the text: paragraphs with their styles and formatting,
// lists, tables, sections, fields, bookmarks, comments' ranges, tracked changes, frames with
// their pictures, equations and text boxes, and drawing shapes. Elements it does not know are
// read through. Owned by one read on its thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "formats/model.h"
#include "odt/read_context.h"
#include "odt/read_pages.h"
#include "odt/read_xml.h"

namespace odt::read {

inline constexpr std::size_t kMaxContentDepth = 512;  // deeper: paragraphs and their text only
inline constexpr std::size_t kMaxListDepth = 64;
inline constexpr std::size_t kMaxTableDepth = 8;       // deeper tables give their paragraphs
inline constexpr std::uint32_t kMaxCellRepeats = 63;   // copies of one repeated cell
inline constexpr std::uint32_t kMaxRowRepeats = 32'767;  // copies of one repeated row
inline constexpr std::uint32_t kMaxColumnSpan = 63;
inline constexpr std::uint32_t kMaxRowSpan = 1000;
inline constexpr std::uint32_t kMaxRepeatedSpaces = 1000;
inline constexpr std::size_t kMaxStoryDepth = 16;  // stories inside stories (text boxes in notes …)

enum class StoryKind : std::uint8_t { body, header, note, comment, text_box, deleted };

class ContentReader {
 public:
  ContentReader(Context& context, Pages& pages);
  ~ContentReader();
  ContentReader(const ContentReader&) = delete;
  ContentReader& operator=(const ContentReader&) = delete;

  void handle(const Event& event);
  // The element just started holds a story of its own (a master page's header), read until
  // it ends; then take_story gives its blocks, once.
  void begin_story(StoryKind kind);
  std::optional<doc::Blocks> take_story();
  // Closes what the part left open; the body read goes into the document.
  void finish();

  struct ListEntry;
  struct ListContext;
  struct OpenField;
  struct OpenIndex;
  struct TableBuilder;
  struct Frame;
  struct Story;

 private:
  // ---- dispatch (read_content.cpp) ----
  void start(const Event& event);
  void end(const Event& event);
  void text(std::string_view text);
  bool starts_story_element(const Event& event);

  // ---- stories ----
  Story& story();
  void push_story(StoryKind kind);
  doc::Blocks pop_story();

  // ---- paragraphs and text ----
  void start_paragraph(const Attributes* attributes, bool heading);
  void finish_paragraph();
  void ensure_paragraph();
  // The formatting of text read now: its span's, with the marks of open tracked changes and
  // hidden sections (the view lasts until the next call).
  const doc::CharProps& text_props();
  void push_text(std::string_view text);
  void push_object(doc::InlineObject object);
  void push_object(doc::InlineObject object, const doc::CharProps& props);
  doc::Blocks& current_blocks();
  void add_block(doc::Block block);

  // ---- lists ----
  void start_list(const Attributes& attributes);
  void end_list();
  void start_item(const Attributes& attributes, bool header);
  void end_item();
  void number_paragraph(doc::Paragraph& paragraph, const ParagraphUse& use);
  void number_heading(doc::Paragraph& paragraph, const Attributes& attributes, std::uint8_t level, const ParagraphUse& use);
  ListNumbering& lists();
  std::uint32_t list_of(const Attributes& attributes, const ListStyle* style);

  // ---- marks: notes, comments, bookmarks, fields, indexes (read_marks.cpp) ----
  void start_note(const Attributes& attributes);
  void end_note();
  void start_comment(const Attributes& attributes);
  void end_comment();
  void end_comment_range(const Attributes& attributes);
  void bookmark(const Event& event);
  void start_field(const Event& event);
  void end_field();
  void fieldmark(const Event& event);
  void start_index(const Event& event);
  void index_source(const Attributes& attributes);
  void end_index();
  void place_index_field(bool in_title);

  // ---- tracked changes (read_marks.cpp) ----
  void start_change_region(const Attributes& attributes);
  void start_change_kind(Element kind);
  void end_change_info();
  void end_change_kind(Element kind);
  void change_mark(const Event& event);
  void insert_deleted(std::string_view id);

  // ---- tables (read_tables.cpp) ----
  void start_table(const Attributes& attributes);
  void end_table();
  void table_column(const Attributes& attributes);
  void start_row(const Attributes& attributes);
  void end_row();
  void start_cell(const Attributes& attributes);
  void end_cell();
  void covered_cell(const Attributes& attributes);
  void end_header_rows();

  // ---- frames and shapes (read_frames.cpp) ----
  void start_frame(const Event& event);
  void end_frame();
  void frame_image(const Attributes& attributes);
  void frame_object(const Attributes& attributes);
  void start_text_box(const Attributes& attributes);
  void end_text_box();
  void shape_geometry(const Attributes& attributes);
  const GraphicLook& graphic_look(std::string_view name);

  // ---- sections (read_content.cpp) ----
  void start_section(const Attributes& attributes);
  void end_section();
  bool at_body_top() const;
  void page_change(const std::optional<std::string>& master, std::optional<std::uint32_t> page_number, bool first_block);

  Context& ctx_;
  Pages& pages_;
  std::vector<std::unique_ptr<Story>> stories_;
  std::vector<Frame> frames_;
  std::vector<OpenIndex> indexes_;
  std::optional<doc::Blocks> finished_story_;
  std::size_t begun_depth_ = 0;  // the element depth of a story begun from outside
  bool begun_ = false;
  // Tracked changes: the region being read, its kind and what its change-info gives.
  struct ChangeRegion {
    std::string id;
    doc::RevisionKind kind = doc::RevisionKind::Insert;
    std::string author;
    std::string date;
    bool in_info = false;
    bool kind_seen = false;  // an insertion, deletion or format change said what it is
  };
  std::optional<ChangeRegion> change_;
  // The insertions and format changes open in the text, by revision.
  std::vector<std::uint32_t> insertions_;
  std::vector<std::uint32_t> format_changes_;
  std::vector<std::pair<std::string, std::uint32_t>> open_changes_;  // region id, revision
  std::string* meta_text_ = nullptr;  // a comment's or change's author, date or initials
  // A field mark being read (its code comes in its parameters), and for each open one
  // whether it gave a field's start.
  std::optional<std::string> fieldmark_code_;
  std::vector<bool> fieldmarks_;
  // Sections: for each open text:section, whether it changed the columns.
  std::vector<bool> sections_;
  std::vector<const ColumnsLook*> section_columns_;
  std::vector<bool> hidden_;        // for each open text:section, whether it is hidden
  std::size_t hidden_sections_ = 0;  // the hidden ones open
  std::map<std::string, GraphicLook, std::less<>> graphic_looks_;
  doc::BlockPtr empty_cell_;  // the one empty paragraph empty cells share
  // What repeated cells and rows may still copy (text bytes and cells): copies share their
  // content, but a small file must not multiply into a large document to lay out.
  std::uint64_t repeat_budget_ = 16u << 20;
  std::size_t depth_ = 0;
  std::size_t skip_ = 0;
  std::size_t in_body_ = 0;  // inside office:text
  bool alt_mode_ = false;
  bool break_after_ = false;  // the last paragraph asks for a page after it
  std::string collapsed_;
  doc::CharProps tracked_props_;
};

// Gives each text box that grows with its text (`growing`: its part and least height) the
// height its text takes, once the document's styles are known; inner boxes first.
void grow_text_boxes(doc::Document& document, const std::map<std::uint32_t, float>& growing);

}  // namespace odt::read
