// The document: the body story, the side stories (parts) and the records around them, with
// the position resolvers, walks, copying and editing operations that address content by
// story, block path and byte offset.
//
// Blocks are shared: copying a Document copies lists of pointers and the small records
// around them, never text, and every change goes through the mutable resolvers, which copy
// a block first while anyone else (an undo snapshot, a fragment) still holds it.
//
// The members are defined in document.cpp (records, parts, media, normalisation), paths.cpp
// (resolvers and positions), walk.cpp (fields, bookmarks, text, sections), fragment.cpp
// (copying and text boxes) and edit.cpp (editing operations).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/color.h"
#include "doc/document_fwd.h"
#include "doc/enum_names.h"
#include "doc/fragment.h"
#include "doc/math.h"
#include "doc/numbering.h"
#include "doc/part.h"
#include "doc/part_map.h"
#include "doc/paths.h"
#include "doc/section.h"
#include "doc/styles.h"
#include "doc/walk.h"

namespace doc {

// ---- Side records ----

enum class RevisionKind : std::uint8_t { Insert, Delete, Format };
template <>
struct EnumNames<RevisionKind> {
  static constexpr std::array<std::string_view, 3> names{"insert", "delete", "format"};
};

// A tracked-change record; change marks refer to it by index in Document::revisions.
struct Revision {
  RevisionKind kind = RevisionKind::Insert;
  std::string author;
  std::string date;

  friend bool operator==(const Revision&, const Revision&) = default;
};

// A bibliography source.
struct Source {
  std::string tag;
  std::string kind;
  std::string author;
  std::string title;
  std::string year;
  std::string publisher;
  std::string city;
  std::string journal;
  std::string volume;
  std::string pages;
  std::string url;

  friend bool operator==(const Source&, const Source&) = default;
};

struct CustomProp {
  std::string name;
  std::string kind;  // the value type as the package names it, "lpwstr" for text
  std::string value;

  friend bool operator==(const CustomProp&, const CustomProp&) = default;
};

struct CoreProps {
  std::string title;
  std::string subject;
  std::string creator;
  std::string keywords;
  std::string description;
  std::string category;
  std::string lastModifiedBy;
  std::string created;
  std::string modified;
  std::uint32_t revision = 0;

  friend bool operator==(const CoreProps&, const CoreProps&) = default;
};

// A text watermark; a default-constructed one is the watermark made without values.
struct Watermark {
  std::string text = "DRAFT";
  std::string font = "Aptos";
  Rgb color{0xC0, 0xC0, 0xC0};
  bool diagonal = true;
  bool semitransparent = true;

  friend bool operator==(const Watermark&, const Watermark&) = default;
};

// Theme colours in the order dk1, lt1, dk2, lt2, accent1 to accent6, hlink, folHlink.
std::vector<Rgb> default_theme_colors();

// A compatibility option of the file the document came from, by which other programs lay it
// out: the option's name ("layoutRawTableWidth") and the value it was given, if any.
struct CompatOption {
  std::string name;
  std::optional<std::string> value;

  friend bool operator==(const CompatOption&, const CompatOption&) = default;
};

// A named compatibility setting of that file other than the compatibility mode.
struct CompatSetting {
  std::string name;
  std::string uri;
  std::string value;

  friend bool operator==(const CompatSetting&, const CompatSetting&) = default;
};

// Document settings; a default-constructed record is the settings of a new document.
struct Settings {
  bool trackChanges = false;
  float defaultTab = 36;
  bool evenOddHeaders = false;
  bool mirrorMargins = false;
  bool autoHyphenation = false;
  std::optional<Rgb> pageColor;
  std::optional<Watermark> watermark;
  std::string majorFont = "Aptos Display";
  std::string minorFont = "Aptos";
  std::vector<Rgb> themeColors = default_theme_colors();
  std::string themeName = "Brinwick";
  NumFormat footnoteFormat = NumFormat::Decimal;
  NumFormat endnoteFormat = NumFormat::LowerRoman;
  std::optional<std::string> protection;
  std::uint32_t compatMode = 15;
  // Spacing between paragraphs adds the first one's space after to the second one's space
  // before; by default the larger of the two is the gap.
  bool doNotUseHTMLParagraphAutoSpacing = false;
  // The file's other compatibility options and settings, kept for the programs that read them.
  std::vector<CompatOption> compatOptions;
  std::vector<CompatSetting> compatSettings;
  float gridH = 9;
  float gridV = 9;
  std::optional<MathProps> math;

  // Whether the kept compatibility option of that name is on (present with no value or a
  // value other than "0", "off" and "false").
  bool compat_option_on(std::string_view name) const;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Content a file held that the model has no place for: its reader notes each kind it meets,
// and a save in the file's format goes without it.
enum class NotKept : std::uint8_t {
  ContentControls,   // the controls around content (their content is kept)
  Frames,            // paragraphs placed in text frames (drop capitals apart)
  VmlShapes,         // VML shapes other than pictures and text boxes
  DrawingCanvases,   // drawings on a canvas, and other drawings the reader cannot read
  AutomaticSpacing,  // paragraph spacing left to the program (web pages)
  WebHiddenText,     // text hidden in web layout only
  PictureColours,    // a picture's colour adjustments (brightness, contrast, washout, recolouring)
  UnreadPictures,    // pictures stored in a form the reader cannot read
  PageDrawings,      // drawings placed on the page by a .doc (pictures, shapes, text boxes)
};
template <>
struct EnumNames<NotKept> {
  static constexpr std::array<std::string_view, 9> names{"contentControls",  "frames",        "vmlShapes",
                                                         "drawingCanvases",  "automaticSpacing",
                                                         "webHiddenText",    "pictureColours",
                                                         "unreadPictures",   "pageDrawings"};
};
static_assert(enum_count<NotKept>() == static_cast<std::size_t>(NotKept::PageDrawings) + 1);

// A paragraph-level change applied by Document::for_each_para_in_range.
using ParaEdit = std::function<void(ParaProps&)>;
// A character-level change applied by Document::format_range.
using CharEdit = std::function<void(CharProps&)>;

// ---- Document ----

struct Document {
  // The largest part id that add_part hands out; the id above it is reserved by layout.
  static constexpr std::uint32_t kMaxPartId = 4294967294u;

  Blocks body;
  SectionProps lastSection;  // the section that ends at the end of the body
  PartMap parts;
  StyleSheet styles;
  Numbering numbering;
  std::map<std::uint32_t, Comment> comments;
  std::vector<Revision> revisions;
  Settings settings;
  CoreProps core;
  std::vector<Source> sources;
  std::vector<CustomProp> customProps;
  std::map<std::string, SharedBytes> media;     // picture data by media name
  std::map<std::string, SharedBytes> vbaParts;  // macro parts by package part name
  // What the file it was read from held that it could not keep, each kind once, in the
  // order of NotKept; not content, so copies carry it and comparisons ignore it.
  std::vector<NotKept> notKept;

  // Defined in document.cpp: the files that make, copy, move or drop a document call one
  // function each instead of compiling the member-wise code of every part of the model again.
  // An empty record: no blocks, no styles. Readers fill it; see create() for a new document.
  Document();
  ~Document();
  Document(const Document&);
  Document(Document&&) noexcept;
  Document& operator=(const Document&);
  Document& operator=(Document&&) noexcept;

  // A new document: one empty paragraph, US Letter, the built-in style sheet.
  static Document create();
  // One paragraph per line of the text (split at LF, trailing CRs removed), normalised.
  static Document from_text(std::string_view text);

  // ---- Stories and parts (document.cpp) ----

  // The block list of the body or of an existing part; null for a missing part.
  const Blocks* story_blocks(StoryRef story) const;
  Blocks* story_blocks_mut(StoryRef story);

  // Adds a part under the largest id plus 1 (1 for the first) and answers the id. An empty
  // list gets one empty paragraph. Fails with "too many parts", changing nothing, when the
  // largest id is kMaxPartId or more.
  EditResult<std::uint32_t> add_part(PartKind kind, Blocks blocks);

  // Stores picture bytes (once per content) and answers their media name, "image{n}.{ext}".
  std::string add_media(std::span<const std::uint8_t> bytes, std::string_view extension);
  // The same for bytes already shared: a new entry keeps that buffer itself, uncopied.
  std::string add_media(SharedBytes bytes, std::string_view extension);

  // Sets a text property: the first one whose name matches ignoring ASCII case, else a new one.
  void set_custom_prop(std::string_view name, std::string_view value);

  // Every story reachable from the roots through shapes' text boxes and note references, the
  // roots first, then breadth first; each once.
  std::vector<StoryRef> reachable_stories(std::span<const StoryRef> roots) const;

  // Removes the text boxes that nothing reachable from the body and the other parts refers
  // to; answers how many.
  std::size_t prune_parts();

  // ---- Paths and positions (paths.cpp) ----

  // Read-only resolvers: null for a missing part, a malformed path, an index out of range or
  // a step through a block that is not a table.
  const Paragraph* para_at(StoryRef story, PathView path) const;
  const Table* table_at(StoryRef story, PathView path) const;
  const Block* block_at(StoryRef story, PathView path) const;
  // The list that holds the path's last element; the last index is not checked.
  const Blocks* blocks_at(StoryRef story, PathView path) const;

  // Mutable resolvers: every shared block on the way (and the final one) is copied first.
  // NoParagraph for every path fault, NoStory for a missing part.
  EditResult<Blocks*> blocks_mut(StoryRef story, PathView path);
  EditResult<Paragraph*> para_mut(StoryRef story, PathView path);
  EditResult<Table*> table_mut(StoryRef story, PathView path);

  // The nearest valid position (an existing paragraph, an offset on a character boundary).
  Pos clamp_pos(const Pos& pos) const;
  Pos story_start(StoryRef story) const;
  Pos story_end(StoryRef story) const;

  // The paths of all paragraphs of the story in document order; empty for a missing part.
  std::vector<Path> para_paths(StoryRef story) const;
  std::optional<Path> next_para_path(StoryRef story, PathView path) const;
  std::optional<Path> prev_para_path(StoryRef story, PathView path) const;

  // ---- Walks, fields, bookmarks, text, sections (walk.cpp) ----

  // The complex fields of a block list of the story and the unpaired marks.
  FieldScan field_spans(StoryRef story, const Blocks& list) const;
  // The fields of a story; none for a missing part.
  std::vector<FieldSpan> complete_fields(StoryRef story) const;
  bool has_orphan_field_marks() const;
  // Removes every unpaired fieldStart and fieldEnd with its placeholder; answers how many.
  std::size_t remove_orphan_field_marks();

  // (name, position of the placeholder) of every bookmarkStart of the body in document order.
  std::vector<std::pair<std::string, Pos>> bookmarks() const;
  // Whether the document holds a header or footer part.
  bool has_header_or_footer() const;

  // The plain text of a story with one final LF removed; empty for a missing part.
  std::string story_text(StoryRef story) const;
  std::size_t word_count() const;
  // The body and every story reachable from it (text boxes, notes), each once.
  std::size_t total_word_count() const;

  // True when a formatting change is recorded in the body: on the last section, or on a
  // paragraph's runs, mark, properties or ending section, or on a table, row or cell holding
  // a paragraph. Tracked insertions and deletions do not count (revisions.cpp).
  bool has_revisions() const;
  // The same, looking again only at the blocks changed since the tally's last use.
  bool has_revisions(BlockTally& tally) const;

  // One entry per section, the last section (lastSection) last.
  std::vector<SectionEntry> sections() const;
  // The properties of the section holding body block k, made safe to change.
  SectionProps& section_props_mut(std::size_t block_index);

  // Replaces (or clears) every paragraph, mark and run reference to the style in every
  // story; answers how many paragraphs changed.
  std::size_t replace_style_refs(std::string_view style_id,
                                 const std::optional<std::string>& replacement);

  // ---- Copying and text boxes (fragment.cpp) ----

  // The content between the two positions, in either order, with what it uses of this
  // document (see Fragment). Never fails: what cannot be resolved is left out.
  Fragment copy_range(const Pos& anchor, const Pos& focus) const;
  // Only the blocks of that content, for its text.
  std::vector<Block> copy_blocks(const Pos& anchor, const Pos& focus) const;

  // The text-box parts that the blocks refer to, directly or through other text boxes.
  PartMap collect_textbox_parts(const std::vector<Block>& blocks) const;
  PartMap collect_textbox_parts(const Blocks& blocks) const;

  // Calls `fn(paragraph, object index)` for every object of every paragraph of the blocks;
  // when it answers true, continues into the object's text boxes as far as `guard` allows.
  void visit_objects_deep(const Blocks& blocks,
                          const std::function<bool(const Paragraph&, std::size_t)>& fn,
                          NestGuard& guard) const;

  // Gives every text-box reference of the paragraph a new part of this document, copied
  // from `source` (the pasted fragment's parts) or from this document's own text box of that
  // id; nested text boxes first, at most 8 levels deep and `budget` copies in all. A
  // reference that cannot be resolved or is beyond the limits is cleared. Fails only when
  // no part id is left.
  EditStatus adopt_textbox_parts(Paragraph& p, const PartMap& source,
                                 std::size_t depth, std::size_t& budget);

  // Makes pasted blocks (copies of the fragment's) at home here: every note reference, text
  // box, comment and section header or footer gets a copy of its story (from the fragment,
  // else from this document) under a new id, comments with their replies; the styles they
  // name that this document lacks are added from the fragment (its own style of an id wins),
  // lists it does not hold as the same list are added under new ids, pictures it lacks are
  // stored. Stories are copied at most 8 deep, and at most 4096 text boxes or stories inside
  // pasted stories per paste; a text box beyond that is cleared, a note left empty. Fails
  // only when no part id is left (fragment_paste.cpp).
  EditStatus adopt_pasted(std::vector<Block>& blocks, const Fragment& from);

  // The position just after the object whose shape (or group member) has that text box.
  std::optional<Pos> textbox_anchor(std::uint32_t part_id) const;
  // The position just after the reference to the footnote or endnote of that part.
  std::optional<Pos> note_anchor(std::uint32_t part_id) const;

  // ---- Editing operations (edit.cpp) ----
  //
  // Not transactional: an operation that fails part way keeps the changes made so far (the
  // command runtime restores its snapshot).

  // Answers the position after the inserted text (U+FFFC is dropped from the text).
  EditResult<Pos> insert_text(const Pos& pos, std::string_view text, const CharProps& props);
  // Answers the position after the object's placeholder.
  EditResult<Pos> insert_object(const Pos& pos, InlineObject object, const CharProps& props);
  // Deletes the range, joining paragraphs of one block list; answers its start.
  EditResult<Pos> delete_range(const Pos& anchor, const Pos& focus);
  // Applies `edit` to the character properties of the range (and to the mark of every
  // paragraph that the range covers whole).
  EditStatus format_range(const Pos& anchor, const Pos& focus, const CharEdit& edit);
  // The paragraph paths between the two positions, in document order; none across stories.
  std::vector<Path> para_paths_in_range(const Pos& anchor, const Pos& focus) const;
  // The paragraphs a range is made of for what is done to paragraphs: those of
  // para_paths_in_range less a last one the range only reaches the start of
  // (`Pos::reaches_only_start`); an empty range has its own paragraph.
  std::vector<Path> para_paths_covered(const Pos& anchor, const Pos& focus) const;
  // Applies `edit` to the properties of every paragraph of para_paths_covered.
  EditStatus for_each_para_in_range(const Pos& anchor, const Pos& focus, const ParaEdit& edit);
  // Answers the start of the new paragraph.
  EditResult<Pos> split_paragraph(const Pos& pos);
  // Pastes the fragment (which is only read); answers the position after the pasted content.
  EditResult<Pos> insert_fragment(const Pos& pos, const Fragment& fragment);

  EditStatus insert_block(StoryRef story, PathView path, Block block);
  EditResult<Block> remove_block(StoryRef story, PathView path);
  EditStatus set_story_blocks(StoryRef story, Blocks blocks);

  // Equality compares every field; media and macro parts by content.
  friend bool operator==(const Document& a, const Document& b);
};

// Normalises the stories: the body holds a paragraph and does not end with a table, every
// cell of a body-level table ends with a paragraph, no part is empty.
void ensure_trailing_paragraphs(Document& doc);
// The same after an edit of `before`, which held the rule: the body's blocks still shared with
// it at the same places are not looked into (typing looks at one block, not at every table).
void ensure_trailing_paragraphs(Document& doc, const Document& before);

}  // namespace doc
