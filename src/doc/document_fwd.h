// The document and its side records declared without their definitions, for the headers that
// name them only by reference, by pointer or in declarations: an edit of the model then
// rebuilds the files that read it, not every file that includes such a header. The
// definitions are in doc/document.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace doc {

struct Document;
struct Comment;
struct Revision;
struct Source;
struct CustomProp;
struct CoreProps;
struct Watermark;
struct Settings;

enum class RevisionKind : std::uint8_t;
enum class NotKept : std::uint8_t;

// Bytes kept by the document and shared between its copies.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

}  // namespace doc
