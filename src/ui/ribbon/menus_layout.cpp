// The Layout tab's Page Setup menus, the References tab's table-of-contents and citation style
// menus, the Mailings tab's Start Mail Merge and Rules menus, the Review tab's markup and
// change menus, and the Home tab's Paste menu.
#include <cstdio>
#include <string>
#include <utility>

#include "engine/cmd/citations.h"
#include "engine/cmd/layout.h"
#include "ui/shell/app.h"
#include "ui/ribbon/menus_tabs.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

struct Preset {
  std::string_view label;
  std::string_view value;
};

constexpr Preset kMargins[] = {{"Normal  1\" all", "normal"}, {"Narrow  0.5\" all", "narrow"},
                               {"Moderate", "moderate"},      {"Wide", "wide"},
                               {"Mirrored", "mirrored"},      {"Office 2003 Default", "office2003"}};

constexpr Preset kBreaks[] = {{"Page", "page"},           {"Column", "column"},     {"Text Wrapping", "textWrapping"},
                              {"Next Page", "nextPage"},  {"Continuous", "continuous"}, {"Even Page", "evenPage"},
                              {"Odd Page", "oddPage"}};

constexpr Preset kLineNumbers[] = {{"None", "none"},
                                   {"Continuous", "continuous"},
                                   {"Restart Each Page", "restartPage"},
                                   {"Restart Each Section", "restartSection"}};

constexpr Preset kRules[] = {{"If…Then…Else…", "IF"},
                             {"Merge Record #", "MERGEREC"},
                             {"Next Record", "NEXT"},
                             {"Skip Record If…", "SKIPIF"}};

constexpr Preset kMergeKinds[] = {{"Letters", "letters"},     {"E-mail Messages", "emails"},
                                  {"Envelopes", "envelopes"}, {"Labels", "labels"},
                                  {"Directory", "directory"}, {"Normal Word Document", "normal"}};

std::vector<Entry> preset_entries(std::span<const Preset> presets, std::string_view command, std::string_view key) {
  std::vector<Entry> entries;
  for (const Preset& p : presets) entries.push_back(menus::command(p.label, command, one_member(key, std::string(p.value))));
  return entries;
}

}  // namespace


std::string inches_text(float points) {
  // The quotient in single precision; printf rounds its exact value, an exact tie to even.
  const float inches = points / 72.0F;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(inches));
  return buffer;
}

std::string paper_size_label(const engine::cmd::layout::Paper& size) {
  return std::string(size.name) + "   " + inches_text(size.width) + "\" \u00D7 " + inches_text(size.height) + "\"";
}

Menu margins_menu(const App&, const Json&) {
  std::vector<Entry> entries = preset_entries(kMargins, "layout.margins", "preset");
  entries.push_back(menus::command("Custom Margins…", "ui.dialog", one_member("name", "pageSetup")));
  return menu_of(std::move(entries));
}

Menu orientation_menu(const App&, const Json&) {
  return menu_of({menus::command("Portrait", "layout.orientation", one_member("value", "portrait")),
                     menus::command("Landscape", "layout.orientation", one_member("value", "landscape"))});
}

Menu size_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const engine::cmd::layout::Paper& size : engine::cmd::layout::paper_sizes()) {
    Entry e = menus::command(paper_size_label(size), "layout.size", one_member("name", std::string(size.name)));
    e.translate = false;  // the paper's name and its size
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

Menu columns_menu(const App&, const Json&) {
  return menu_of({menus::command("One", "layout.columns", one_member("count", 1)),
                     menus::command("Two", "layout.columns", one_member("count", 2)),
                     menus::command("Three", "layout.columns", one_member("count", 3)),
                     menus::command("Left", "layout.columns", one_member("preset", "left")),
                     menus::command("Right", "layout.columns", one_member("preset", "right")), menus::separator(),
                     menus::command("More Columns…", "ui.dialog", one_member("name", "columns"))});
}

Menu breaks_menu(const App&, const Json&) {
  const std::vector<Entry> kinds = preset_entries(kBreaks, "layout.break", "kind");
  std::vector<Entry> entries = {menus::heading("Page Breaks")};
  entries.insert(entries.end(), kinds.begin(), kinds.begin() + 3);
  entries.push_back(menus::heading("Section Breaks"));
  entries.insert(entries.end(), kinds.begin() + 3, kinds.end());
  return menu_of(std::move(entries));
}

Menu line_numbers_menu(const App&, const Json&) {
  return menu_of(preset_entries(kLineNumbers, "layout.lineNumbers", "value"));
}

Menu hyphenation_menu(const App& app, const Json&) {
  // The check mark is part of each state's catalog text.
  const bool automatic = app.session.doc.settings.autoHyphenation;
  return menu_of({menus::command(automatic ? "\u2713 Automatic" : "Automatic", "layout.hyphenation", one_member("value", true)),
                     menus::command(automatic ? "None" : "\u2713 None", "layout.hyphenation", one_member("value", false))});
}

Menu toc_menu(const App&, const Json&) {
  return menu_of({menus::command("Automatic Table 1 (3 levels)", "references.toc", one_member("levels", 3)),
                     menus::command("Automatic Table 2 (2 levels)", "references.toc",
                                    Json{{"levels", 2}, {"title", "Table of Contents"}}),
                     menus::command("Remove Table of Contents", "references.removeToc")});
}

Menu toc_add_text_menu(const App&, const Json&) {
  std::vector<Entry> entries = {menus::command("Do Not Show in TOC", "references.addText", one_member("level", 0))};
  for (int level = 1; level <= 3; ++level) {
    Entry e = menus::command(i18n::fill(i18n::tr("Level {n}"), {{"n", std::to_string(level)}}), "references.addText",
                             one_member("level", level));
    e.translate = false;
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

Menu citation_style_menu(const App& app, const Json&) {
  std::vector<Entry> entries;
  for (const engine::cmd::citations::CitationStyle& style : engine::cmd::citations::styles()) {
    const std::string name(style.name);
    Entry e = menus::check(name, name == app.session.citation_style, "references.citationStyle",
                           one_member("style", name));
    e.translate = false;  // a style's name
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

Menu rules_menu(const App&, const Json&) { return menu_of(preset_entries(kRules, "mailings.rules", "rule")); }

Menu start_mail_merge_menu(const App& app, const Json&) {
  const std::string& kind = app.session.merge.kind;
  std::vector<Entry> entries;
  for (const Preset& p : kMergeKinds) {
    const bool checked = kind == p.value || (kind.empty() && p.value == "normal");
    entries.push_back(menus::check(p.label, checked, "mailings.start", one_member("kind", std::string(p.value))));
  }
  return menu_of(std::move(entries));
}

Menu markup_menu(const App&, const Json&) {
  return menu_of({menus::command("All Markup", "review.markup", one_member("value", "all")),
                     menus::command("No Markup", "review.markup", one_member("value", "noMarkup"))});
}

Menu accept_menu(const App&, const Json&) {
  return menu_of({menus::command("Accept This Change", "review.accept"),
                     menus::command("Accept All Changes", "review.acceptAll")});
}

Menu reject_menu(const App&, const Json&) {
  return menu_of({menus::command("Reject Change", "review.reject"),
                     menus::command("Reject All Changes", "review.rejectAll")});
}

Menu paste_menu(const App&, const Json&) {
  return menu_of({menus::command("Paste", "edit.paste"), menus::command("Keep Text Only", "edit.pasteText"),
                     menus::command("Merge Formatting", "edit.pasteMerge"),
                     menus::command("Paste Special…", "edit.pasteSpecial")});
}

}  // namespace ui::ribbon

namespace ui::menus {

std::span<const MenuDef> layout_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Margins", ribbon::margins_menu},         {"Orientation", ribbon::orientation_menu},
      {"Size", ribbon::size_menu},               {"Columns", ribbon::columns_menu},
      {"Breaks", ribbon::breaks_menu},           {"Line Numbers", ribbon::line_numbers_menu},
      {"Hyphenation", ribbon::hyphenation_menu},
  };
  return kMenus;
}

std::span<const MenuDef> references_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Table of Contents", ribbon::toc_menu},
      {"Add Text", ribbon::toc_add_text_menu},
      {"Citation Style", ribbon::citation_style_menu},
      {"Rules", ribbon::rules_menu},
      {"Start Mail Merge", ribbon::start_mail_merge_menu},
      {"Display for Review", ribbon::markup_menu},
      {"Accept", ribbon::accept_menu},
      {"Reject", ribbon::reject_menu},
      {"Paste", ribbon::paste_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
