// The style commands: applying a style, creating, changing, updating and deleting styles,
// their visibility in the gallery and the lists, and the styles pane.
#include <fmt/format.h>

#include "doc/char_props.h"
#include "commands/command_kit_format.h"
#include "commands/format/para_handlers.h"
#include "commands/table/table_style.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"

namespace commands::para {

namespace {

// The style a parameter text names (exact id, else name with ASCII case folded).
CommandResult<std::string> resolve_style_param(const Session& s, const base::Json& params) {
  const std::optional<std::string> text = optional_str(params, "style");
  if (!text) return fail(CommandError::bad_params("`style` (string) is required"));
  // The id is returned and not the text, so callers can look the style up exactly whether it was
  // given by name or by id.
  const doc::Style* style = s.doc.styles.find(*text);
  if (style == nullptr) return fail(CommandError::bad_params(fmt::format("no style `{}`", *text)));
  return style->id;
}

// The pointer leads into the sheet itself, so writes through it change the document's style
// directly. It matches the exact id only, hence callers resolve names first.
doc::Style* style_mut(doc::StyleSheet& sheet, std::string_view id) {
  for (doc::Style& style : sheet.styles) {
    if (style.id == id) return &style;
  }
  return nullptr;
}

// Styles whose paragraphs leave their lists when applied.
bool ends_list(std::string_view id) { return id.starts_with("Heading") || id == "Normal" || id == "Title"; }

// Font and size each have a Cs twin that is cleared with them; leaving one would keep part of the
// direct formatting over the style.
void clear_font_size_color(doc::CharProps& c) {
  c.font.reset();
  c.fontCs.reset();
  c.size.reset();
  c.sizeCs.reset();
  c.color.reset();
}

// The run the caret formats from: the first run reaching past the offset, or ending at it
// after starting before it; the first run at offset 0; the mark for an empty paragraph.
const doc::CharProps& caret_run(const doc::Paragraph& p, std::uint64_t offset) {
  if (p.runs.empty()) return p.mark;
  if (offset == 0) return p.runs.front().props;
  std::uint64_t start = 0;
  for (const doc::Run& run : p.runs) {
    const std::uint64_t end = start + run.len;
    // With runs of 3 and 4 characters, offset 3 gives the first run, because it ends there, and
    // offsets 4 to 7 give the second. The test on `start` skips an empty run that sits exactly at
    // the offset.
    if (end > offset || (end == offset && start < offset)) return run.props;
    start = end;
  }
  // Reached when the offset lies past the last run.
  return p.mark;
}

// The caret run's formatting without its style, link and tracking.
doc::CharProps caret_char_format(const doc::Paragraph& p, std::uint64_t offset) {
  // Works on a copy, as the result is stored in a style: the character style, link and tracking
  // belong to this piece of text and must not spread to all text of that style.
  doc::CharProps c = caret_run(p, offset);
  c.style.reset();
  c.link.reset();
  c.ins.reset();
  c.del.reset();
  c.fmtChange.reset();
  return c;
}

// The paragraph's formatting without its style, list and tracking.
doc::ParaProps para_format(const doc::Paragraph& p) {
  // Dropping the list keeps a style made from a list item from numbering every paragraph that uses
  // it.
  doc::ParaProps props = p.props.without_tracking();
  props.style.reset();
  props.numbering.reset();
  return props;
}

// A character style goes onto the runs the character commands act on.
Reply apply_char_style(Session& s, const std::string& id) {
  return format::apply_to_selection(s, [&id](doc::CharProps& c) { c.style = id; });
}

// Like resolve_style_param, but a built-in style the document lacks is added to its sheet.
CommandResult<std::string> resolve_or_add_style(Session& s, const base::Json& params) {
  if (const std::optional<std::string> text = optional_str(params, "style")) {
    // Can add to the sheet even though the caller has not yet applied anything. When it finds
    // nothing, the plain resolver below supplies the error for a missing or unknown name.
    if (const doc::Style* style = s.doc.styles.find_or_add_builtin(*text)) return style->id;
  }
  return resolve_style_param(s, params);
}

}  // namespace

Reply apply_style(Session& s, const base::Json& params) {
  CommandResult<std::string> id = resolve_or_add_style(s, params);
  if (!id) return fail(id.error());
  // The lookup can be dereferenced because the id was just resolved from this sheet. A character
  // style ends here, leaving paragraph styles and lists alone.
  if (s.doc.styles.get(*id)->kind == doc::StyleKind::Character) return apply_char_style(s, *id);

  auto [start, end] = s.selection.ordered();
  const bool drop_list = ends_list(*id);
  // Ends in two different stories form no single range, so no paragraph is restyled then and the
  // covered list below stays empty as well.
  if (start.story == end.story) {
    doc::EditStatus done = s.doc.for_each_para_in_range(start, end, [&](doc::ParaProps& p) {
      p.style = *id;
      // A direct number of 0, which means "no list", is kept: resetting it would let a numbered
      // heading style put the paragraph back into its list.
      if (drop_list && p.numbering && p.numbering->num != 0) p.numbering.reset();
    });
    if (!done) return edit_failed(done.error());
  }
  // One paragraph, its mark perhaps included, also loses its direct font, size and colour.
  const std::vector<doc::Path> covered = start.story != end.story ? std::vector<doc::Path>{}
                                         : start.path == end.path ? std::vector<doc::Path>{start.path}
                                                                  : s.doc.para_paths_covered(start, end);
  // Counts paragraphs and not characters: a caret or a few selected words clear the whole
  // paragraph's direct font, while a selection over three paragraphs keeps theirs.
  if (covered.size() == 1) {
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(start.story, covered.front());
    if (!p) return edit_failed(p.error());
    for (doc::Run& run : (*p)->runs) clear_font_size_color(run.props);
    // The mark is cleared too, since an empty paragraph has no runs and takes its caret formatting
    // from there.
    clear_font_size_color((*p)->mark);
    (*p)->normalize_runs();
  }
  // Otherwise the caret would still carry formatting set before the style was applied.
  s.caret_props.reset();
  return selection_reply(s);
}

Reply styles_apply(Session& s, const base::Json& params) {
  const base::Json* style = param(params, "style");
  if (style == nullptr) {
    // Sets the pane open instead of toggling it, so repeating the command without a style never
    // closes it; styles_pane does the toggling.
    s.view.stylesPane = true;
    return base::Json{{"pane", true}};
  }
  // Tested by hand because optional_str would treat a number like a missing value, and a missing
  // `style` here means opening the pane.
  if (!style->is_string()) return fail(CommandError::bad_params("`style` must be a string (name or id)"));
  const std::string text = style->get<std::string>();
  if (doc::trim_white_space(text).empty()) return fail(CommandError::bad_params("`style` must not be empty"));
  return s.execute("para.style", base::Json{{"style", text}});
}

Reply styles_pane(Session& s, const base::Json&) {
  s.view.stylesPane = !s.view.stylesPane;
  return selection_reply(s);
}

Reply styles_create(Session& s, const base::Json& params) {
  const std::optional<std::string> given = optional_str(params, "name");
  if (!given) return fail(CommandError::bad_params("`name` (string) is required"));
  const std::string name(doc::trim_white_space(*given));
  if (name.empty()) return fail(CommandError::bad_params("name is empty"));
  // find also matches ids and ignores ASCII case, so "my quote" is refused when "My Quote" exists.
  // Trimming first stops a padded copy from slipping past.
  if (s.doc.styles.find(name) != nullptr) {
    return fail(CommandError::failed(fmt::format("a style named `{}` already exists", name)));
  }
  doc::Style style;
  style.id = s.doc.styles.unique_style_id(name);
  style.name = name;
  style.kind = doc::StyleKind::Paragraph;
  const std::optional<std::string> based = optional_str(params, "basedOn");
  const doc::Style* base_style = based ? s.doc.styles.find(*based) : nullptr;
  // An unknown `basedOn` is no error; the style is then based on Normal.
  style.basedOn = base_style != nullptr ? base_style->id : std::string("Normal");
  style.next = style.id;
  // Places new styles ahead of those without a priority, which the managed list ranks at 99.
  style.priority = 50;
  style.quick = true;

  const doc::Pos& focus = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
  // With `fromSelection` false both property sets stay empty, so the style takes everything from
  // its parent.
  if (optional_bool(params, "fromSelection").value_or(true) && p != nullptr) {
    style.para = para_format(*p);
    style.chr = caret_char_format(*p, focus.off);
  }
  // Kept aside because the style is moved into the sheet on the next line, and the id is still
  // needed to apply it and to reply.
  const std::string id = style.id;
  s.doc.styles.set_style(std::move(style));
  // Going through apply_style gives the new style the usual effects, such as clearing the direct
  // font, size and colour of a single paragraph.
  if (Reply applied = apply_style(s, base::Json{{"style", id}}); !applied) return applied;
  return base::Json{{"id", id}};
}

Reply styles_modify(Session& s, const base::Json& params) {
  CommandResult<std::string> id = resolve_style_param(s, params);
  if (!id) return fail(id.error());
  // Both property sets are decoded before the sheet is touched, so an invalid `para` cannot leave
  // a style with only its `chr` changed.
  std::optional<doc::CharProps> chr;
  if (const base::Json* v = param(params, "chr")) {
    json::Result<doc::CharProps> decoded = json::from_value_char_props(*v);
    if (!decoded) return fail(CommandError::bad_params(decoded.error().display()));
    chr = std::move(*decoded);
  }
  std::optional<doc::ParaProps> para;
  if (const base::Json* v = param(params, "para")) {
    json::Result<doc::ParaProps> decoded = json::from_value_para_props(*v);
    if (!decoded) return fail(CommandError::bad_params(decoded.error().display()));
    para = std::move(*decoded);
  }
  doc::Style& style = *style_mut(s.doc.styles, *id);
  if (chr) style.chr.overlay(*chr);
  if (para) style.para.overlay(*para);
  if (std::optional<std::string> next = optional_str(params, "next")) style.next = std::move(*next);
  if (std::optional<std::string> name = optional_str(params, "name")) {
    // A blank name is passed over without an error, and the style keeps its old one.
    if (!doc::trim_white_space(*name).empty()) style.name = std::move(*name);
  }
  s.dirty = true;
  return selection_reply(s);
}

// Works in two halves: the paragraph's direct formatting is first laid over the style, then
// removed from the paragraph so that it shows through the style. The order matters, as the second
// half erases what the first one reads.
Reply styles_update_to_match(Session& s, const base::Json& params) {
  const doc::Pos focus = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
  if (p == nullptr) return selection_reply(s);
  std::string id;
  // A `style` that is not a string counts as absent, and the paragraph's own style is used.
  if (param(params, "style") != nullptr && param(params, "style")->is_string()) {
    CommandResult<std::string> resolved = resolve_style_param(s, params);
    if (!resolved) return fail(resolved.error());
    id = std::move(*resolved);
  } else {
    id = p->props.style.value_or("Normal");
  }
  doc::Style* target = style_mut(s.doc.styles, id);
  if (target != nullptr) {
    target->chr.overlay(caret_char_format(*p, focus.off));
    target->para.overlay(para_format(*p));
  }

  // Taken only after the last use of `p`, because asking for a writable paragraph may copy it.
  doc::EditResult<doc::Paragraph*> editable = s.doc.para_mut(focus.story, focus.path);
  if (!editable) return edit_failed(editable.error());
  doc::Paragraph& para = **editable;
  for (doc::Run& run : para.runs) {
    // Built up from empty, so every field not carried over is cleared. The link and the tracked
    // changes survive because they are not formatting the style could supply.
    doc::CharProps kept;
    kept.link = std::move(run.props.link);
    kept.ins = run.props.ins;
    kept.del = run.props.del;
    kept.fmtChange = std::move(run.props.fmtChange);
    run.props = std::move(kept);
  }
  para.normalize_runs();
  doc::ParaProps kept;
  kept.style = std::move(para.props.style);
  // The list stays on the paragraph, since para_format kept it out of the style and it would
  // otherwise be lost.
  kept.numbering = para.props.numbering;
  para.props = std::move(kept);
  para.touch();
  s.dirty = true;
  return selection_reply(s);
}

Reply styles_delete(Session& s, const base::Json& params) {
  CommandResult<std::string> id = resolve_style_param(s, params);
  if (!id) return fail(id.error());
  // A copy, because the style is removed from the sheet further down while its fields are still in
  // use.
  const doc::Style style = *s.doc.styles.get(*id);
  // Handled before the built-in test below, which therefore does not apply to table styles; their
  // own delete function decides. Its reply is then given the same `deleted` and `restyled` keys as
  // for other styles.
  if (style.kind == doc::StyleKind::Table) {
    Reply deleted = table_style::delete_style(s, *id);
    if (!deleted) return deleted;
    base::Json reply = std::move(*deleted);
    reply["restyled"] = reply.contains("tables") ? reply["tables"] : base::Json(0u);
    reply["deleted"] = base::Json::array({*id});
    return reply;
  }
  if (style.builtin) {
    return fail(CommandError::failed(fmt::format("`{}` is a built-in style and can't be deleted", *id)));
  }
  std::vector<std::string> ids{*id};
  if (style.linked) {
    const doc::Style* partner = s.doc.styles.get(*style.linked);
    // The other half of a pair goes too, but only if it links back and is not built in; a one-way
    // link leaves the partner in place.
    if (partner != nullptr && !partner->builtin && partner->linked == *id) ids.push_back(partner->id);
  }
  std::size_t restyled = 0;
  for (const std::string& removing : ids) {
    const std::optional<doc::Style> removed = s.doc.styles.remove_style(removing);
    std::optional<std::string> replacement;
    if (removed && removed->basedOn) {
      const doc::Style* parent = s.doc.styles.get(*removed->basedOn);
      // References move to the parent only when it is of the same kind, so a paragraph is never
      // pointed at a character style. Without such a parent the replacement is empty.
      if (parent != nullptr && parent->kind == removed->kind) replacement = parent->id;
    }
    restyled += s.doc.replace_style_refs(removing, replacement);
  }
  s.dirty = true;
  return base::Json{{"deleted", ids}, {"restyled", restyled}};
}

Reply styles_set_visibility(Session& s, const base::Json& params) {
  CommandResult<std::string> id = resolve_style_param(s, params);
  if (!id) return fail(id.error());
  const std::optional<bool> gallery = optional_bool(params, "gallery");
  const std::optional<bool> hidden = optional_bool(params, "hidden");
  if (!gallery && !hidden) return fail(CommandError::bad_params("give `gallery` and/or `hidden`"));
  doc::Style& style = *style_mut(s.doc.styles, *id);
  if (hidden) style.hidden = *hidden;
  if (gallery) {
    // Applied after `hidden`, so showing in the gallery wins: with both given as true, the style
    // ends up quick and not hidden. A false `gallery` leaves `hidden` as it was.
    style.quick = *gallery;
    if (*gallery) style.hidden = false;
  }
  s.dirty = true;
  // `inGallery` is worked out by the managed list's rule and not copied from the request, so a
  // table style reports false even when `gallery` was true.
  return base::Json{{"style", *id},
                    {"inGallery", style.quick && !style.hidden && style.kind != doc::StyleKind::Table},
                    {"hidden", style.hidden}};
}

Reply styles_add_to_gallery(Session& s, const base::Json& params) {
  CommandResult<std::string> id = resolve_style_param(s, params);
  if (!id) return fail(id.error());
  // Sets the quick flag alone: unlike styles_set_visibility it does not unhide the style. A
  // `value` of false takes it out of the gallery.
  style_mut(s.doc.styles, *id)->quick = optional_bool(params, "value").value_or(true);
  return selection_reply(s);
}

}  // namespace commands::para
