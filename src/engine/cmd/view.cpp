#include "engine/cmd/view.h"

namespace engine::cmd::view {

namespace {

constexpr CommandRow kViewRows[] = {
    {"view.marks", "Show/Hide ¶", "Home › Paragraph", "Mod+Shift+8 / Mod+8", "{}", nullptr, nullptr, false},
    {"view.printLayout", "Print Layout", "View › Views", "", "{}", nullptr, nullptr, false},
    {"view.webLayout", "Web Layout", "View › Views", "", "{}", nullptr, nullptr, false},
    {"view.draft", "Draft", "View › Views", "", "{}", nullptr, nullptr, false},
    {"view.outline", "Outline", "View › Views", "", "{}", nullptr, nullptr, false},
    {"view.readMode", "Read Mode", "View › Views", "", "{}", nullptr, nullptr, false},
    {"view.focus", "Focus", "View › Immersive", "", "{}", nullptr, nullptr, false},
    {"view.ruler", "Ruler", "View › Show", "", "{}", nullptr, nullptr, false},
    {"view.gridlines", "Gridlines", "View › Show", "", R"({"value"?: bool})", nullptr, nullptr, false},
    {"table.viewGridlines", "View Gridlines", "Table Layout › Table", "",
     R"({"value"?: bool})", nullptr, nullptr, false},
    {"view.navigationPane", "Navigation Pane", "View › Show", "", "{}", nullptr, nullptr, false},
    {"view.zoom", "Zoom", "View › Zoom", "",
     R"({"value": percent (10-500) | "pageWidth" | "onePage" | "multiplePages"})", nullptr, nullptr, false},
    {"view.zoom100", "100%", "View › Zoom", "", "{}", nullptr, nullptr, false},
    {"view.zoomIn", "Zoom In", "View › Zoom", "", "{}", nullptr, nullptr, false},
    {"view.zoomOut", "Zoom Out", "View › Zoom", "", "{}", nullptr, nullptr, false},
    {"view.onePage", "One Page", "View › Zoom", "", "{}", nullptr, nullptr, false},
    {"view.multiplePages", "Multiple Pages", "View › Zoom", "", "{}", nullptr, nullptr, false},
    {"view.pageWidth", "Page Width", "View › Zoom", "", "{}", nullptr, nullptr, false},
    {"view.darkMode", "Switch Modes", "View › Dark Mode", "", "{}", nullptr, nullptr, false},
    {"view.stylesPane", "Styles Pane", "Home › Styles", "", "{}", nullptr, nullptr, false},
    {"view.commentsPane", "Comments Pane", "Review › Comments", "", "{}", nullptr, nullptr, false},
    {"view.newWindow", "New Window", "View › Window", "", "{}", nullptr, nullptr, false},
    {"view.split", "Split", "View › Window", "", "{}", nullptr, nullptr, false},
    {"view.state", "View State", "View", "", "{}", nullptr, nullptr, false},
};

constexpr CommandRow kReadAloudRows[] = {
    {"review.readAloud", "Read Aloud", "Review › Speech", "Mod+Alt+Space",
     R"({"skipCitations"?: bool})", nullptr, &read_aloud, false},
    {"readAloud.playPause", "Play/Pause", "Review › Speech", "", "{}", nullptr, &read_aloud_play_pause, false},
    {"readAloud.next", "Next Sentence", "Review › Speech", "", "{}", nullptr, &read_aloud_next, false},
    {"readAloud.previous", "Previous Sentence", "Review › Speech", "", "{}", nullptr, &read_aloud_previous, false},
    {"readAloud.stop", "Stop Reading", "Review › Speech", "", "{}", nullptr, &read_aloud_stop, false},
    {"readAloud.speed", "Reading Speed", "Review › Speech", "",
     R"({"value": number (0.5…3, 1 = normal)})", nullptr, &read_aloud_speed, false},
    {"readAloud.skipCitations", "Skip Citations and Bibliography", "Review › Speech", "",
     R"({"value"?: bool})", nullptr, &read_aloud_skip_citations, false},
    {"readAloud.status", "Read Aloud Status", "Review › Speech", "", "{}", nullptr, &read_aloud_status, false},
    {"caret.pastCitation", "Move Past Citation", "Zotero › Citations", "", "{}", nullptr, &past_citation,
     false},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kViewRows); }

std::vector<CommandSpec> read_aloud_commands() { return specs_of(kReadAloudRows); }

}  // namespace engine::cmd::view
