// The handlers of the paragraph and style table, and the member readers they share. Only the
// files of this command group (and their tests) include it; other groups use para.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "doc/color.h"
#include "commands/format/para.h"

namespace engine::cmd::para {

// ---- The paragraph sort's keys ----
// The key of a paragraph is its plain text lower-cased by the full Unicode mapping (a final
// capital sigma becomes the final small sigma); any other block has the empty key. Keys
// compare by compare_sort_keys in the sort's direction. The order is not a strict weak
// ordering (a key compares as a number against one key and as text against another), so the
// sort is base::merge_sort, never std::sort.
std::string sort_key(const doc::BlockPtr& b);
bool sort_keys_less(std::string_view a, std::string_view b, bool descending);

// ---- Member readers (besides those of command_kit.h): a member counts only with the expected type ----

// A whole number from a non-negative finite number: its integer part, at most `cap`.
std::optional<std::uint32_t> level_member(const base::Json& params, std::string_view key,
                                          std::uint32_t cap);

// ---- Paragraph formatting ----
Reply align_left(Session& s, const base::Json& params);
Reply align_center(Session& s, const base::Json& params);
Reply align_right(Session& s, const base::Json& params);
Reply justify(Session& s, const base::Json& params);
Reply distribute(Session& s, const base::Json& params);
Reply align(Session& s, const base::Json& params);
Reply rtl(Session& s, const base::Json& params);
Reply ltr(Session& s, const base::Json& params);
Reply hanging_indent(Session& s, const base::Json& params);
Reply remove_hanging(Session& s, const base::Json& params);
Reply indents(Session& s, const base::Json& params);
Reply line_spacing(Session& s, const base::Json& params);
Reply single(Session& s, const base::Json& params);
Reply double_spacing(Session& s, const base::Json& params);
Reply one_and_half(Session& s, const base::Json& params);
Reply spacing(Session& s, const base::Json& params);
Reply add_space_before(Session& s, const base::Json& params);
Reply remove_space_after(Session& s, const base::Json& params);
Reply style_normal(Session& s, const base::Json& params);
Reply style_heading1(Session& s, const base::Json& params);
Reply style_heading2(Session& s, const base::Json& params);
Reply style_heading3(Session& s, const base::Json& params);
Reply shading(Session& s, const base::Json& params);
Reply keep_next(Session& s, const base::Json& params);
Reply keep_lines(Session& s, const base::Json& params);
Reply page_break_before(Session& s, const base::Json& params);
Reply widow_control(Session& s, const base::Json& params);
Reply asian_typography(Session& s, const base::Json& params);
Reply outline_level(Session& s, const base::Json& params);
Reply set(Session& s, const base::Json& params);
Reply dialog(Session& s, const base::Json& params);

// ---- Borders, tabs, sorting ----
Reply borders(Session& s, const base::Json& params);
Reply sort(Session& s, const base::Json& params);
Reply tabs(Session& s, const base::Json& params);

// ---- Lists ----
Reply bullets(Session& s, const base::Json& params);
Reply numbering(Session& s, const base::Json& params);
Reply multilevel(Session& s, const base::Json& params);
Reply list_level(Session& s, const base::Json& params);
Reply restart_numbering(Session& s, const base::Json& params);

// ---- Styles ----
Reply styles_create(Session& s, const base::Json& params);
Reply styles_modify(Session& s, const base::Json& params);
Reply styles_update_to_match(Session& s, const base::Json& params);
Reply styles_delete(Session& s, const base::Json& params);
Reply styles_manage(Session& s, const base::Json& params);
Reply styles_set_visibility(Session& s, const base::Json& params);
Reply styles_list(Session& s, const base::Json& params);
Reply styles_pane(Session& s, const base::Json& params);
Reply styles_apply(Session& s, const base::Json& params);
Reply styles_add_to_gallery(Session& s, const base::Json& params);

}  // namespace engine::cmd::para
