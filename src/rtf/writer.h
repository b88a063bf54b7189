// The RTF writer's state for one export: the font, colour and revision-author tables it numbers
// as the body is written, the style numbers, the list labels counted in reading order, and the
// body text. The frame (write.cpp) is written around the body (write_body.cpp) once the body
// has named everything it uses. One writer per export, on one thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"

namespace rtf::write {

class Writer {
 public:
  explicit Writer(const doc::Document& document);

  // The whole document as RTF.
  std::string run();

 private:
  // ---- write.cpp: the frame and its tables ----
  std::string frame(const std::string& body);
  std::string style_sheet();
  std::string list_tables();
  std::string info_group() const;

  // ---- write_body.cpp: stories, blocks, paragraphs, runs, sections ----
  void write_story(const doc::Blocks& blocks, std::string_view last);
  void write_blocks(const doc::Blocks& blocks, bool in_cell, std::string_view last, std::size_t depth);
  void write_paragraph(const doc::Paragraph& p, bool in_cell, std::string_view terminator);
  void write_table(const doc::Table& table);
  void write_runs(const doc::Paragraph& p);
  void write_object(const doc::InlineObject& object, const doc::CharProps& props);
  void write_picture(const doc::InlineObject::Image& image);
  void write_note(const doc::InlineObject::NoteRef& ref, const doc::CharProps& props);
  void write_comment(std::uint32_t id);
  void close_link();
  void write_text(std::string_view text, const doc::CharProps& props);
  void write_section(const doc::SectionProps& section);
  void write_headers(const doc::SectionProps& section);

 public:
  // ---- write_props.cpp: formatting words (also the style sheet's and the list levels') ----
  std::string char_words(const doc::CharProps& c);
  // The words of text of the paragraph being written: its styles' formatting under its own.
  std::string text_words(const doc::CharProps& c);
  std::string para_words(const doc::ParaProps& p);
  std::string border_words(const doc::Border& b);
  std::string section_words(const doc::SectionProps& s);

  std::size_t font_index(std::string_view name);
  std::size_t colour_index(doc::Rgb rgb);
  std::size_t author_index(std::string_view name);

 private:
  const doc::Document& doc_;
  std::vector<std::string> fonts_;
  std::vector<doc::Rgb> colours_;
  std::vector<std::string> authors_;
  std::map<std::string, std::size_t, std::less<>> style_numbers_;
  doc::NumberingCounters counters_;
  std::string out_;
  std::vector<doc::SectionEntry> sections_;
  std::size_t section_ = 0;  // the section being written
  std::size_t story_depth_ = 0;  // notes and comments being written inside notes and comments
  std::optional<std::string> open_link_;  // the target of the hyperlink field being written
  std::size_t open_fields_ = 0;           // fields whose result runs on past a paragraph
  // The paragraph being written: its property words, and how many of the open fields began
  // before it (closing one of those ends the group its properties were set in).
  std::string para_words_;
  std::size_t para_fields_ = 0;
  // The character formatting the paragraph's style gives its text, and each character
  // style's: written on the text too, for readers that take it from there alone.
  doc::CharProps style_chr_;
  std::map<std::string, doc::CharProps, std::less<>> char_style_chr_;
  std::uint32_t note_ = 0;                // the note being written
  std::vector<std::uint32_t> written_comments_;
  bool flattened_tables_ = false;
};

// Points to twips: x 20 rounded half away from zero, saturating, 0 for not-a-number.
std::int64_t twips(double points);

}  // namespace rtf::write
