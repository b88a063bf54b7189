// The steps of write_docx that tests and later writers reach directly.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "doc/document.h"
#include "docx/write/context.h"
#include "docx/write/parts.h"
#include "docx/write/rels.h"

namespace docx::write {

// The file name of every media entry in the package (all entries, used or not): the stored
// name cleaned to [A-Za-z0-9._-] (80 characters at most) when it has a known picture
// extension, else a name made from the bytes' signature; made unique ignoring ASCII case.
std::map<std::string, std::string> assign_media_names(
    const std::map<std::string, doc::SharedBytes>& media);

// The paraId of the last top-level paragraph of each comment's text, "10000001" plus the
// comment's position in ascending id order; fills `by_comment` and answers the
// (comment id, paraId) pairs in ascending id order.
CommentParaIds assign_comment_para_ids(
    const doc::Document& document,
    std::unordered_map<std::uint32_t, CommentParagraph>& by_comment);

// The text of "word/document.xml"; relationships go to `rels`.
std::string document_part(WriteContext& ctx, Relationships& rels);

}  // namespace docx::write
