// What stands in the text besides characters: fields (a hyperlink's result carries its link;
// every other field is kept with its instruction and result), bookmarks, comment ranges and
// the comments themselves, and pictures.
#include <algorithm>
#include <charconv>
#include <utility>

#include "base/ascii.h"
#include "base/white_space.h"
#include "formats/model.h"
#include "rtf/reader.h"
#include "rtf/rtf_dates.h"
#include "rtf/rtf.h"

namespace rtf::read {
namespace {

constexpr std::size_t kMaxFields = 100'000;
// A picture that reaches this size is not refused: picture_digit and binary keep the first
// 67,108,864 bytes and drop the rest.
constexpr std::size_t kMaxPictureBytes = 64u << 20;

std::int32_t param_or_zero(const Word& w) { return w.has_param ? w.param : 0; }

// Removes the paragraph's text from `offset` to its end, with its runs.
std::string cut_tail(doc::Paragraph& p, std::size_t offset) {
  // The offset must not lie past the text, or substr throws. The run across the offset is
  // shortened and later ones go: for "abcdef" in runs of 4 and 2 with offset 3, the first run
  // becomes 3, the second is removed, "abc" stays and "def" is returned.
  std::string tail = p.text.substr(offset);
  p.text.resize(offset);
  std::uint64_t at = 0;
  std::size_t kept = 0;
  for (; kept < p.runs.size() && at < offset; ++kept) {
    if (at + p.runs[kept].len > offset) p.runs[kept].len = offset - at;
    at += p.runs[kept].len;
  }
  p.runs.resize(kept);
  return tail;
}

// On a boundary the later run answers: with runs of 4 and 2, offset 4 gives the second one's
// formatting. Null means that no run covers the offset, as at the end of the text. The pointer
// leads into the paragraph's runs, so it must be used before they change.
const doc::CharProps* props_at(const doc::Paragraph& p, std::size_t offset) {
  std::uint64_t at = 0;
  for (const doc::Run& run : p.runs) {
    if (offset < at + run.len) return &run.props;
    at += run.len;
  }
  return nullptr;
}

}  // namespace

// ---- Fields ----

void RtfReader::start_field() {
  if (fields_made_ >= kMaxFields) return;
  ++fields_made_;
  OpenField f;
  f.depth = depth();
  fields_.push_back(std::move(f));
  state_.field = fields_.size() - 1;
}

void RtfReader::field_result() {
  if (!state_.field || *state_.field >= fields_.size()) return;
  OpenField& f = fields_[*state_.field];
  // A second result word in the same field must not move the start recorded by the first.
  if (f.result) return;
  f.result = true;
  // Story, paragraph count and offset fix where the result begins. finish_field compares them with
  // the position at the field's end to tell whether the result still lies in one paragraph.
  f.story = stories_.size() - 1;
  f.paragraph = story().paragraphs;
  f.offset = story().para.text.size();
  f.props = text_props();
  // The link goes into the current character formatting, so the text itself carries it and
  // finish_field adds nothing. `f.props` was taken before this and lacks the new link.
  if (auto target = hyperlink_target(f.instruction)) {
    state_.chr.link = std::move(*target);
    f.link = true;
  }
}

// A result that a paragraph end cuts: the field becomes a start mark where its result began
// and an end mark where it ends.
void RtfReader::fields_at_paragraph_end() {
  const std::size_t current = stories_.size() - 1;
  // Fields opened last come first: their results start at the same offset or later, so inserting
  // their marks does not shift the offsets of the outer fields still to be handled.
  for (auto f = fields_.rbegin(); f != fields_.rend(); ++f) {
    if (!f->result || f->link || f->spanning || f->story != current || f->paragraph != story().paragraphs) continue;
    doc::Paragraph& p = story().para;
    const std::size_t offset = std::min(f->offset, p.text.size());
    std::string instruction(base::trim_white_space(f->instruction));
    // The flag is set only when the mark went in, so that finish_field does not write an end mark
    // without a start.
    if (p.insert_object(offset, doc::InlineObject::FieldStart{std::move(instruction), false}, f->props)) {
      f->spanning = true;
    }
  }
}

// Decides by where the result lies. No result: a field with its instruction alone, or nothing if
// that is blank. Cut by a paragraph end: the end mark. Within one paragraph: the result text is
// cut out and put back inside one field object. If the position no longer matches, the result
// stays as plain text.
void RtfReader::finish_field(OpenField f) {
  if (f.link) return;
  std::string instruction(base::trim_white_space(f.instruction));
  if (!f.result) {
    if (!instruction.empty()) append_object(doc::InlineObject::Field{std::move(instruction), {}, false}, text_props());
    return;
  }
  if (f.story != stories_.size() - 1) return;  // its story closed around it
  if (f.spanning) {
    append_object(doc::InlineObject::FieldEnd{}, f.props);
    return;
  }
  doc::Paragraph& p = story().para;
  if (story().paragraphs != f.paragraph || f.offset > p.text.size()) return;
  if (p.text.find(doc::kObjectPlaceholder, f.offset) != std::string::npos) {
    // A result holding pictures or other fields keeps them between the field's marks.
    p.insert_object(f.offset, doc::InlineObject::FieldStart{std::move(instruction), false}, f.props);
    append_object(doc::InlineObject::FieldEnd{}, f.props);
    return;
  }
  // The formatting of the result's first character has to be copied before cut_tail removes its
  // run. An empty result has no such run and uses the formatting saved at its start.
  const doc::CharProps* first = props_at(p, f.offset);
  const doc::CharProps props = first ? *first : f.props;
  std::string result = cut_tail(p, f.offset);
  append_object(doc::InlineObject::Field{std::move(instruction), std::move(result), false}, props);
}

// ---- Bookmarks, comment ranges and the words of comments ----

std::uint32_t RtfReader::comment_id(std::string_view ref) {
  // A named reference gets the same number from its range start, range end and comment, whichever
  // comes first. An empty one gets a new number at each call and is not recorded, so unnamed
  // comments stay apart.
  if (!ref.empty()) {
    if (const auto found = comment_ids_.find(ref); found != comment_ids_.end()) return found->second;
  }
  const std::uint32_t id = next_comment_++;
  if (!ref.empty()) comment_ids_.emplace(std::string(ref), id);
  return id;
}

void RtfReader::finish_mark(Dest dest, std::string text) {
  const std::string name(base::trim_ascii_space(text));
  // Null outside a comment's own story. Author and initials then go to the reader's members; date,
  // reference and parent are dropped.
  Story* comment = story().kind == StoryKind::comment ? &story() : nullptr;
  switch (dest) {
    case Dest::BookmarkStart:
      if (!name.empty()) append_object(doc::InlineObject::BookmarkStart{name}, text_props());
      break;
    case Dest::BookmarkEnd:
      if (!name.empty()) append_object(doc::InlineObject::BookmarkEnd{name}, text_props());
      break;
    case Dest::CommentStart:
      append_object(doc::InlineObject::CommentStart{comment_id(name)}, text_props());
      break;
    case Dest::CommentEnd: {
      const std::uint32_t id = comment_id(name);
      append_object(doc::InlineObject::CommentEnd{id}, text_props());
      // Recorded so that finish_annotation does not add a second end mark for this comment.
      ended_comments_.push_back(id);
      break;
    }
    case Dest::AnnotationAuthor: (comment ? comment->author : annotation_author_) = name; break;
    case Dest::AnnotationId: (comment ? comment->initials : annotation_initials_) = name; break;
    case Dest::AnnotationDate:
      if (comment) {
        // Stays 0 when the text is no number or exceeds 64 bits. The narrowing below keeps the low
        // 32 bits, so 4294967295 and -1 give the same packed date.
        std::int64_t value = 0;
        std::from_chars(name.data(), name.data() + name.size(), value);
        comment->date = date_from_dttm(static_cast<std::int32_t>(value));
      }
      break;
    case Dest::AnnotationRef:
      if (comment) comment->ref = name;
      break;
    case Dest::AnnotationParent:
      if (comment) comment->parent = name;
      break;
    default: break;
  }
}

void RtfReader::finish_annotation(Story& s) {
  std::uint32_t id = comment_id(s.ref);
  // A reference used by an earlier comment must not hide this one: emplace would keep the old
  // entry, so a new number is taken.
  if (doc_.comments.contains(id)) id = comment_id({});
  const auto part = doc_.parts.size() < 200'000 ? doc_.add_part(doc::PartKind::Comment, std::move(s.blocks))
                                                : doc::EditResult<std::uint32_t>(std::unexpected(doc::EditError::message("")));
  if (!part) return note_left_out("comments past the 200,000 parts a document keeps");
  doc::Comment c;
  c.author = std::move(s.author);
  c.initials = std::move(s.initials);
  c.date = std::move(s.date);
  c.part = *part;
  doc_.comments.emplace(id, std::move(c));
  if (!s.parent.empty()) comment_parents_.emplace_back(s.parent, id);
  // A comment whose range end was not met gets its end mark here, at the current position.
  if (std::find(ended_comments_.begin(), ended_comments_.end(), id) == ended_comments_.end()) {
    append_object(doc::InlineObject::CommentEnd{id}, text_props());
    ended_comments_.push_back(id);
  }
}

// ---- Pictures ----

void RtfReader::start_picture() {
  picture_open_ = true;
  picture_depth_ = depth();
  picture_data_.clear();
  picture_half_.reset();
  picture_format_.clear();
  goal_w_.reset();
  goal_h_.reset();
  // Zero stands for "no scale given"; picture_word stores 1 or more, so the two cannot be
  // confused.
  scale_x_ = scale_y_ = 0;
}

void RtfReader::picture_word(const Word& w) {
  const std::string_view n = w.name;
  // A missing parameter counts as 0 and is raised to the lower bound. Goal sizes are twentieths of
  // a point: 2880 gives 144 points, and the bound 31680 gives 1584.
  const auto clamp = [&](std::int32_t lo, std::int32_t hi) { return std::clamp(param_or_zero(w), lo, hi); };
  if (n == "pngblip") picture_format_ = "png";
  else if (n == "jpegblip") picture_format_ = "jpeg";
  else if (n == "wmetafile") picture_format_ = "wmf";
  else if (n == "emfblip") picture_format_ = "emf";
  else if (n == "picwgoal") goal_w_ = static_cast<float>(clamp(1, 31680)) / 20.0f;
  else if (n == "pichgoal") goal_h_ = static_cast<float>(clamp(1, 31680)) / 20.0f;
  else if (n == "picscalex") scale_x_ = clamp(1, 1000);
  else if (n == "picscaley") scale_y_ = clamp(1, 1000);
}

void RtfReader::picture_digit(std::uint8_t c) {
  const int v = base::hex_digit_value(static_cast<char>(c));
  if (v < 0) return;
  // The first digit of a pair waits here for the second: "4" then "D" gives 4 × 16 + 13 = 77.
  // Characters that are not hexadecimal digits have been skipped above, so line breaks do not
  // disturb the pairing.
  if (!picture_half_) {
    picture_half_ = static_cast<std::uint8_t>(v);
    return;
  }
  if (picture_data_.size() < kMaxPictureBytes) picture_data_.push_back(static_cast<std::uint8_t>(*picture_half_ * 16 + v));
  picture_half_.reset();
}

void RtfReader::binary(std::span<const std::uint8_t> bytes) {
  if (state_.dest != Dest::Picture) return;
  // The inner min keeps the subtraction from wrapping below zero.
  const std::size_t room = kMaxPictureBytes - std::min(kMaxPictureBytes, picture_data_.size());
  picture_data_.insert(picture_data_.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
}

void RtfReader::finish_picture() {
  picture_open_ = false;
  picture_half_.reset();
  // The bytes are moved out at once, so the early returns below leave no old data behind.
  std::vector<std::uint8_t> data = std::exchange(picture_data_, {});
  if (data.empty()) return;
  if (picture_format_.empty()) {
    note_left_out("pictures in forms other than PNG, JPEG and metafiles");
    return;
  }
  std::optional<float> width;
  std::optional<float> height;
  // The scale is a percentage: a goal of 144 points at 50 gives 72. Without a goal the size stays
  // empty and the scale has no effect.
  if (goal_w_) width = *goal_w_ * (scale_x_ == 0 ? 1.0f : static_cast<float>(scale_x_) / 100.0f);
  if (goal_h_) height = *goal_h_ * (scale_y_ == 0 ? 1.0f : static_cast<float>(scale_y_) / 100.0f);
  const bool drawing = picture_format_ == "wmf" || picture_format_ == "emf";
  auto image = drawing ? formats::model::load_metafile_picture(std::move(data), width, height, "")
                       : formats::model::load_picture(std::move(data), width, height, "");
  if (!image) return;
  doc::InlineObject::Image object;
  object.media = doc_.add_media(image->data, image->format);
  object.w = image->width;
  object.h = image->height;
  append_object(std::move(object), text_props());
}

}  // namespace rtf::read

namespace rtf {

std::optional<std::string> hyperlink_target(std::string_view instruction) {
  instruction = base::trim_ascii_space(instruction);
  // Both accepted spellings are nine characters long, which the substr(9) below relies on.
  if (!instruction.starts_with("HYPERLINK") && !instruction.starts_with("hyperlink")) return std::nullopt;
  // The arguments after the keyword: quoted texts or words, and switches; "\l" takes the
  // bookmark after it, "\o", "\t" the tip and frame after them.
  std::string_view rest = instruction.substr(9);
  // Takes one argument off the front of `rest`, and nullopt ends the loop below. An unclosed quote
  // runs to the end of the text; the min keeps remove_prefix within bounds in that case.
  const auto next_argument = [&rest]() -> std::optional<std::string_view> {
    std::size_t i = 0;
    while (i < rest.size() && base::is_ascii_space(rest[i])) ++i;
    if (i == rest.size()) return std::nullopt;
    std::string_view argument;
    if (rest[i] == '"') {
      const std::size_t close = rest.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? rest.size() : close;
      argument = rest.substr(i + 1, end - i - 1);
      rest.remove_prefix(std::min(rest.size(), end + 1));
    } else {
      std::size_t j = i;
      while (j < rest.size() && !base::is_ascii_space(rest[j])) ++j;
      argument = rest.substr(i, j - i);
      rest.remove_prefix(j);
    }
    return argument;
  };
  std::optional<std::string> address;
  std::string anchor;
  // For HYPERLINK "a b" \l "c" the first argument becomes the address, the switch takes "c" as the
  // anchor, and the result is a b#c. Later plain arguments do not replace the address.
  while (const auto argument = next_argument()) {
    if (*argument == "\\l") {
      anchor = std::string(next_argument().value_or(""));
    } else if (*argument == "\\o" || *argument == "\\t") {
      next_argument();
    } else if (!argument->starts_with('\\') && !address) {
      address = std::string(*argument);
    }
  }
  std::string target = address.value_or("");
  for (std::size_t at = target.find("%22"); at != std::string::npos; at = target.find("%22", at + 1)) {
    target.replace(at, 3, "\"");
  }
  if (!anchor.empty()) target += "#" + anchor;
  // An anchor without an address still makes a target such as "#c"; with neither, the field is no
  // link.
  if (target.empty()) return std::nullopt;
  return target;
}

}  // namespace rtf
