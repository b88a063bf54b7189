// The desktop interface's whole state: the editing session, the settings kept in "ui.json",
// the page-view state, the open dialog, queues, timers and the hooks the program shell hands
// over, with the functions that run commands on it every frame. One `App` lives on the
// interface thread and is never shared; other threads reach it through the host's locked
// lists and the toolkit's waker.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session.h"
#include "ui/page_view/canvas.h"
#include "ui/control/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/command_rows.h"
#include "ui/shell/file_dialogs.h"
#include "ui/page_view/ink.h"
#include "ui/page_view/objects.h"
#include "ui/ribbon/previews.h"
#include "ui/backstage/print_preview.h"
#include "ui/page_view/table_pen.h"
#include "ui/backstage/template_gallery.h"
#include "ui/toolkit/toolkit.h"
#include "ui/shell/ui_state.h"
#include "ui/shell/zotero.h"

namespace ui {

// The branding record the program shell hands over: the product texts, and whether this is
// the upstream edition (which chooses the About dialog's tabs and one Options label).
struct BrandInfo {
  std::string_view name = "Halcyon Dovud";
  std::string_view version = "0.5.0.7";
  // The title and the description are translated where they are shown.
  std::string_view about_title = i18n::key("About Halcyon Dovud");
  std::string_view description = i18n::key("Native document creation for Halcyon/2.");
  std::string_view tagline = "Write. Create. Communicate.";
  bool upstream_edition = false;
  // The source revision the program was built from; empty or all zeros outside a checkout.
  std::string_view build_id;
};

// What the clipboard holds besides text.
struct ClipboardFiles {
  std::vector<std::filesystem::path> paths;
};
struct ClipboardPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};
// Text another program offers in a rich form: RTF and HTML (UTF-8), each empty when it is not
// offered, and whether plain text is offered beside them.
struct ClipboardMarkup {
  std::string rtf;
  std::string html;
  bool with_text = false;
};
struct ClipboardNothing {};
using ClipboardContent = std::variant<ClipboardNothing, ClipboardFiles, ClipboardPicture, ClipboardMarkup>;

// Wall-clock milliseconds since the Unix epoch (0 before it).
using Clock = std::function<double()>;
double system_now_ms();

// What the system reports of its visual effects; all false in the desktop program.
struct SystemVisuals {
  bool native_backdrop = false;
  bool surface_transparency = false;
  bool backdrop_blur = false;
  bool reduced_motion = false;
  bool reduced_transparency = false;
  bool high_contrast = false;
};

// The program shell's hand-over record.
// What a window of its own starts with: the file, or else a new document made from the built-in
// template of that id ("blank": an empty one).
struct WindowStart {
  std::optional<std::filesystem::path> file;
  std::string template_id = "blank";
};

struct AppHost {
  std::optional<std::filesystem::path> templates_folder;
  BrandInfo product;
  // Hands the print PDF to the system's viewer; none where printing is not available.
  std::function<base::Status(std::span<const std::uint8_t>)> print_hook;
  // Opens a file, or a new document, in a window of its own (another run of the program); none
  // where the program cannot start another window.
  std::function<base::Status(const WindowStart&)> window_hook;
  // Where file dialogs are shown.
  file_dialogs::DialogHost dialogs;
  // Asks a host that picks files itself for a recipient list (purpose "recipients").
  std::function<void(std::string_view)> recipients_picker_hook;
  SystemVisuals visuals;
  std::function<ClipboardContent()> clipboard_hook;
  std::function<void(bool)> document_state_hook;
  // Files another thread hands over: (file name, bytes).
  std::shared_ptr<std::mutex> pending_files_lock;
  std::shared_ptr<std::vector<std::pair<std::string, std::vector<std::uint8_t>>>> pending_files;
  Clock clock = system_now_ms;
  // Sees every command the interface runs, before it runs.
  std::function<void(std::string_view, const base::Json&)> command_hook;
};

// A column selection drag: where it started and where the pointer last was (page points).
struct ColumnDrag {
  std::size_t start_page = 0;
  toolkit::Point start;
  std::size_t current_page = 0;
  toolkit::Point current;
};

// A comment balloon drawn this frame and its rectangle on screen.
struct BalloonRect {
  std::uint32_t id = 0;
  toolkit::Rect rect;
};

// The page-view state.
struct CanvasState {
  std::string highlight_color = "yellow";
  std::string font_color = "C00000";
  std::string shading_color = "FFF2CC";
  double last_command_ms = 0;
  std::optional<std::string> pending_link;
  // Rewritten every frame.
  std::optional<toolkit::Rect> canvas_rect;
  float view_scale = 4.0F / 3.0F;
  std::vector<toolkit::Rect> page_rects;
  std::size_t caret_page_hint = 0;
  std::size_t pages_per_row = 1;
  bool reveal_caret = true;
  // The caret's top in the view (from the view's top) as the last frame drew it, and where a
  // page motion asks the next frame to keep it, the view scrolling with the caret.
  std::optional<float> caret_view_top;
  std::optional<float> keep_caret_at;
  toolkit::Point scroll_offset;
  toolkit::Point max_scroll_offset;
  canvas::SmoothScroll smooth_scroll;
  bool drag_selecting = false;
  std::optional<ColumnDrag> column_drag;
  bool canvas_focused = false;
  bool canvas_focus_request = true;  // a new window types into the page at once
  bool context_menu_open = false;
  // The open context menu: where it was opened and in which frame, its open submenu and the
  // rectangles it and its submenu took in the last frame.
  std::optional<toolkit::Point> context_menu_at;
  std::uint64_t context_menu_frame = 0;
  std::string context_submenu;
  std::string context_submenu_drawn;  // the submenu whose rectangle the last frame kept
  std::vector<toolkit::Rect> context_menu_rects;
  // Its rows that can be chosen, as last drawn, and the one the arrow keys stand on.
  std::vector<toolkit::Rect> context_menu_rows;
  std::optional<std::size_t> context_menu_key;
  // Markup balloons: the active comment and its balloon's last height, the one-shot focus
  // request, whether its reply box shows, and the comment balloons drawn this frame.
  std::optional<std::uint32_t> active_comment;
  float active_balloon_height = 0;
  bool balloon_focus_request = false;
  bool reply_open = false;
  std::vector<BalloonRect> balloon_rects;
  std::optional<toolkit::Rect> selection_top_rect;
  double caret_blink_start = 0;
  double render_ms = 0;
  std::uint64_t pictures_drawn = 0;  // page pictures drawn (whole or in part) so far
  std::unordered_map<std::size_t, PageTexture> page_textures;
  std::uint64_t pictures_generation = 0;  // the document generation the pictures belong to
  // Written by the keyboard handling: a paste event came since V was last let go, and V is
  // down after a press with the command key.
  bool paste_seen = false;
  bool paste_key_down = false;
  // A key pressed with Alt that ran a shortcut, until its text or its release comes: the
  // character the window also types for it is not typed (Alt+= starts an empty equation).
  std::optional<std::string> alt_shortcut_key;
  std::string ime_preedit;
  std::optional<base::Json> suggestions_reply;
  std::optional<base::Json> synonyms_reply;
  // The pointer as the frames' events left it.
  std::optional<toolkit::Point> pointer;
  bool primary_down = false;
  double last_frame_time = -1;
  toolkit::Modifiers modifiers;  // as the last key or button event had them
  std::optional<float> scrollbar_grab;   // where the pointer holds the scroll bar's thumb
  std::optional<float> hscrollbar_grab;  // and the horizontal scroll bar's
  std::optional<objects::ObjectDrag> object_drag;  // a floating object being dragged
  bool object_drag_cancelled = false;  // this frame's Escape ended a drag and is spent
  std::optional<ink::InkStroke> ink_stroke;  // the ink stroke being drawn
  ink::EraseGesture erase_gesture = ink::EraseGesture::Idle;
  table_pen::TableTool table_tool = table_pen::TableTool::Off;
  table_pen::TablePenDrag table_drag;
  // Whether the document had tracked changes at (document generation, revision).
  std::optional<std::pair<std::pair<std::uint64_t, std::uint64_t>, bool>> revisions_seen;
};

enum class AutosaveBlocker : std::uint8_t { NeverSaved, LosesFormatting, OnlyOpened };
struct AutosaveProblem {
  AutosaveBlocker blocker = AutosaveBlocker::NeverSaved;
  std::string file_name;  // for LosesFormatting
};

enum class SaveAnswer : std::uint8_t { Save, DontSave, Cancel };
std::optional<SaveAnswer> parse_save_answer(std::string_view text);

class App {
 public:
  App(engine::session::Session session, AppHost host);

  // ---- State ----
  engine::session::Session session;
  UiState ui;
  CanvasState canvas;
  previews::ThumbnailCache thumbnails;
  std::optional<Dialog> dialog;
  // The one native file dialog in flight.
  std::optional<file_dialogs::PendingFileDialog> file_dialog;
  struct Notice {
    std::string text;
    double set_ms = 0;  // when it was first shown, or set while not yet shown
    bool shown = false;
  };
  std::optional<Notice> notice;
  AppHost host;
  std::vector<toolkit::Event> input_queue;
  template_gallery::TemplateGallery templates;
  // The Print page of the file view and its print layout.
  print_preview::PrintPreview preview;
  // The file view's Info page: the property field edited last and the revision right after
  // that edit, and the "file.info" reply for a (document generation, revision).
  std::optional<std::string> last_property_field;
  std::uint64_t last_property_revision = 0;
  std::optional<std::pair<std::pair<std::uint64_t, std::uint64_t>, base::Json>> info_reply;
  bool close_window = false;
  // Ctrl+F: the Navigation pane's search box takes the keyboard when it is next drawn, with the
  // text typed after the Ctrl+F in the same frame.
  bool search_focus_request = false;
  std::string typed_ahead;
  // A comment made from the interface: its edit box takes the keyboard when the Comments pane
  // next draws it, with the text typed after the command in the same frame (typed_ahead too).
  std::optional<std::uint32_t> comment_focus_request;
  bool autosave_on = true;
  std::optional<std::filesystem::path> last_saved_path;
  // The copies of unsaved work kept when the program was last told to end, which the shell
  // found at start-up and the Document Recovery pane offers: whether that pane was closed, the
  // copy asked to open until it is the window's document, and then the document generation it
  // became with the copy, which stays in its folder until that document is saved.
  std::vector<std::filesystem::path> recovered;
  bool recovery_pane_closed = false;
  std::optional<std::filesystem::path> recovery_opening;
  std::optional<std::pair<std::uint64_t, std::filesystem::path>> recovered_document;
  // The document generation whose save said what of the opened file it could not keep: said
  // once per document.
  std::optional<std::uint64_t> not_kept_said;
  double last_autosave_ms = 0;
  std::optional<std::string> picture_to_change;
  std::optional<std::pair<std::uint64_t, std::optional<std::string>>> untitled_name;
  bool recipients_pending = false;
  // The interface fonts: built yet, and the two inputs they were built from. A list of the
  // languages in their own scripts, or a dialog showing Chinese or Japanese text, sets
  // fonts_force_cjk; CJK faces then stay for the run.
  bool fonts_installed = false;
  bool fonts_chinese_forms = false;
  bool fonts_cjk = false;
  bool fonts_force_cjk = false;
  // The toolkit's waker, taken on the first frame: worker threads ask for a repaint through it.
  std::shared_ptr<toolkit::Waker> waker;
  std::uint32_t frames_started = 0;
  // The ribbon's key tips in this frame: the tab badges the tab strip adds, the control badges
  // the ribbon adds, the active tab's tips, and whether the tips took the frame's keys (the
  // page view then leaves them alone).
  struct KeyTipFrame {
    std::vector<std::pair<toolkit::Rect, std::string>> tab_badges;
    std::vector<std::pair<toolkit::Rect, std::string>> control_badges;
    std::vector<std::string> letters;
    bool took_keys = false;
  };
  KeyTipFrame keytip_frame;
  // The ribbon tab that was active when equation editing began; only in memory.
  std::optional<std::string> saved_tab;
  // The tab that was active when header or footer editing began, while it goes on.
  std::optional<std::string> header_tab_from;
  // Whether a citation-manager job is running: its ribbon commands wait meanwhile.
  bool zotero_job_running = false;
  double last_draw_ms = 0;
  std::string window_title;
  // The status bar's total word count, kept for (document generation, revision x 2 + whether
  // every story counts).
  using WordCountKey = std::pair<std::uint64_t, std::uint64_t>;
  std::optional<std::pair<WordCountKey, std::size_t>> word_count_cache;
  // Read aloud: the sentence start the caret was last moved to, and the last error noticed.
  std::optional<doc::Pos> read_aloud_caret;
  std::optional<std::string> read_aloud_last_error;
  // The control channel: its queue's receiving end and the screenshots waiting for a frame.
  std::optional<control::RequestReceiver> control_rx;
  std::vector<control::FrameShot> frame_shots;
  std::vector<control::DeferredReply> deferred_replies;
  std::uint64_t next_request_id = 0;
  // Zotero: the running job and the bridge state kept for the whole run.
  zotero::ZoteroJob zotero_job;
  ::zotero::BridgeState zotero_bridge;

  double now_ms() const { return host.clock ? std::max(0.0, host.clock()) : system_now_ms(); }

  // ---- Settings ----
  void restore_ui_state(UiState state);
  // A language the settings name that has no catalog is said once, in the status bar and the
  // log, in the language shown instead.
  void say_missing_catalog();
  UiState ui_state() const;

  // ---- Small services ----
  // The transient notice, its quotes and length kept short (base::short_quotes).
  void set_notice(std::string text);
  bool is_command_enabled(std::string_view id) const;
  std::string shortcut_text(std::string_view id) const;
  bool is_dark(std::optional<bool> system_dark) const;
  std::string document_title() const;
  std::string default_save_name() const;

  // ---- Commands ----
  // Counts the commands asked for through `run_command`; the frame compares it across the
  // window's controls to hand the keyboard back to the page after one of them ran a command.
  std::uint64_t commands_asked = 0;
  // A command a person asked for: the steps of its rows before it on the interface's road (a
  // dialog, a file or save prompt may answer in its place), then `run_with_password_prompt`.
  UiResult run_command(std::string_view id, base::Json params);
  // `run_app_command`, then the steps of the command's rows after it on the interface's road:
  // the Password prompt of a protected file, a report dialog, the focus on what it made.
  UiResult run_with_password_prompt(std::string_view id, base::Json params);
  // Any command of the interface, the control channel's too: the steps of its rows that answer
  // in the session's place, else the session's run and the steps after it.
  UiResult run_app_command(std::string_view id, const base::Json& params);
  // What the interface does after a command ran on the session: the caret blinking anew (and
  // scrolled into view when `reveal_caret`), the requests the command left applied, the file
  // noted as recent and the session's status as the notice.
  void after_session_command(bool reveal_caret);
  // After a save: the notice naming what of the opened file the document could not keep,
  // the first time for this document.
  void say_what_was_not_kept();
  // The answer of an interface command (its row's handler); none for any other identifier.
  std::optional<UiResult> answer_ui_query(std::string_view id, const base::Json& params);
  std::optional<AutosaveProblem> autosave_blocker() const;
  static std::string autosave_message(const AutosaveProblem& problem);
  bool saved_here() const;
  UiResult answer_save_prompt(SaveAnswer answer);
  std::optional<std::string> selected_picture() const;
  UiResult insert_or_change_picture(base::Json params);
  UiResult load_recipients(base::Json params);
  // Finish & Merge into the file `path` ("mailings.finish" with `params` and the path), never
  // the main document's own; the merged document then opens in a window of its own. The main
  // document stays as it was.
  UiResult merge_into(base::Json params, const std::string& path);

  // ---- Frames ----
  // Moves queued automation input into the frame's raw input.
  void inject_input(toolkit::RawInput& input);
  // The non-drawing half of a frame.
  void frame(toolkit::Context& ctx);
  // The drawing half of a frame.
  void draw(toolkit::Context& ctx);

 private:
  void apply_ui_request(const base::Json& request);
};

// The window title: the document title, " •" while there are unsaved changes, " - " and the
// product name.
std::string window_title_of(const App& app);

// The App's own command rows: the interface queries, and AutoSave with what the interface
// keeps of the document's file and the files the saves and exports write (app_files.cpp).
std::vector<CommandRow> ui_query_rows();
std::vector<CommandRow> app_file_rows();
// New, Open and a new document from a template, asked for while the window holds a document
// with content: the document they make opens in a window of its own, and this one stays as it
// is (app_files.cpp). Before the Save Changes question, which they then never ask.
std::vector<CommandRow> own_window_rows();

}  // namespace ui
