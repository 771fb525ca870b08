#pragma once
// The developer console: a translucent black scroll window that slides down
// from the top of the screen, shows the program's log (one LogItem per row,
// drawn by _DeveloperConsole::ConsoleRenderer), and under it a command line
// (">" and a _DeveloperConsole::MyTextField) that runs built-in commands and
// script lines against the console's own variables. Up and Down walk the
// history of typed lines; "Copy Log" puts the displayed log on the clipboard.
//
// Installation (begin, once, by the application layer): the start time, the
// handler of typed lines (defaultAction when null), the trace function (every
// trace becomes a log item and still reaches the previous output), the
// critical-error hook, the console font and line height TXT_HT (the font's
// line height rounded up; 10 for a font without one, so sizes never divide
// by 0), and a stage "resize" listener. end() undoes all of it (tests).
//
// Height: the log's visible height follows the stage (10, 20 or 30 lines,
// the last at scale 2), clamped between 50 console pixels and the stage less
// what the console draws below the log (its margins, the input line and the
// "Copy Log" button hanging under the panel), at least 30: in the smallest
// window the button still stands on the screen.
//
// Log: items go to the window when it exists, else wait in `items`, which the
// window takes over when it is made. The log is a ring of at most MAX_ITEMS
// items: once it passes that, the oldest DROP_BATCH rows leave the list at
// once (so dropping costs little per item). Repeats of one trace (same text,
// file and line) within one frame are folded into the item they repeat, as
// long as nothing else was logged in between; its first line shows the
// count, " (x3)".
//
// Traces from threads other than the main thread go to the previous output
// at once and reach the log later, from the main thread's queue; they never
// touch the window. While a trace is being logged, traces made on the same
// thread (by code the logging runs) go to the previous output only; a scope
// guard ends that state also when the logging throws.
//
// Errors: the critical-error hook only queues the error with its stack text
// (from any thread) and posts a drain to the main thread, where onError runs
// for each: the red error item, the stage's "enterFrame" listeners dropped,
// the screen cleared, the controller's and the touch adapter's listeners
// restored, the console shown and locked (`canClose` false), and the report
// prompt offered when `promptSendReport` is set. A failure inside onError,
// or a call of onError while one runs, goes to the previous trace output and
// goes no further.
//
// Locked console: toggling, cancelling and "clear" do nothing; a function a
// typed line returns is run at once (it cannot wait for a close that never
// comes), its errors shown in red under the line.
//
// Reports: reportLines() gives the log lines oldest first without the typed
// lines and their result lines; sendReport builds the text with
// orvexfl.ErrorReport and posts it, logging "Sending report...", "Report
// sent!" or "Failed to send: " and the reason.

#include <cstdint>
#include <string>

#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/LogItem.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl {

namespace _DeveloperConsole {
class MyTextField;
}

class DeveloperConsole : public controls::scroll::ScrollWindow {
 public:
  RT_CLASS(DeveloperConsole)

  static constexpr int32_t MAX_ITEMS = 10000;
  static constexpr int32_t DROP_BATCH = 1000;
  static constexpr int32_t SLIDE_FRAMES = 10;
  static constexpr int32_t TRACE_COLOR = 0xFFFF00;
  static constexpr int32_t ERROR_COLOR = 0xFF0000;
  static constexpr int32_t RESULT_COLOR = 0xAAAAAA;

  // `container` is the window's Container; the console passes none (null).
  explicit DeveloperConsole(const rt::Ref<rt::Object>& container);

  rt::Ref<_DeveloperConsole::MyTextField> text;
  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::Array<rt::String>> watch = rt::make<rt::Array<rt::String>>();
  bool canClose = true;
  rt::Ref<platform::display::Sprite> bottom;
  int32_t _height = 0;
  rt::Ref<platform::display::DisplayObject> debug_info;
  rt::Ref<rt::Array<rt::String>> selectable_items = rt::make<rt::Array<rt::String>>();
  int32_t cur_item = 0;
  // The items shown, one per row of the list, oldest first.
  rt::Ref<rt::Array<rt::Ref<LogItem>>> shown = rt::make<rt::Array<rt::Ref<LogItem>>>();

  static rt::Ref<orvex::common::mutables::Static> font;
  static int32_t TXT_HT;
  static rt::Ref<rt::Array<rt::Ref<LogItem>>> items;
  static rt::TraceFn oldTrace;
  static rt::Ref<DeveloperConsole> instance;
  static double startDate;  // seconds since 1970, set by begin
  static rt::Ref<rt::Function> handleAction;
  static rt::Ref<rt::Function> promptSendReport;

  // --- installation and the window ---
  static void begin(const rt::Ref<orvex::text::Font>& font, const rt::Ref<rt::Function>& handleAction);
  static void end();
  static void show();
  static void hide();
  static void toggle();
  static void resize(const rt::Dynamic& event);
  static void reset();
  static void clear();
  static rt::Dynamic defaultAction(const rt::String& line, const rt::Ref<rt::DynStringMap>& vars,
                                   const rt::Ref<LogItem>& item);

  // --- the log ---
  static rt::String string(const rt::Dynamic& value);
  static rt::String utfsafe(const rt::String& text);
  static rt::Ref<LogItem> makeItem(const rt::Dynamic& value, const rt::PosInfos* pos);
  static void log(const rt::Dynamic& value, int32_t color = 0xFFFFFF);
  static void _trace(const rt::Dynamic& value, const rt::PosInfos& pos);
  static void showResult(const rt::Ref<LogItem>& item, const rt::Dynamic& value);
  // The log lines for an error report, oldest first, typed lines left out.
  static rt::Ref<rt::Array<rt::String>> reportLines();

  // --- errors ---
  static void onError(const rt::Dynamic& error);
  static void sendReport(const rt::Dynamic& error);

  // --- instance operations ---
  void _toggle();
  void confirm(const rt::Dynamic& event);
  void onUp(bool up);
  void copyText();
  void debugInfo(bool visible);
  void setHeight(int32_t height);
  void resetHeight();
  void updateVars();
  bool exists(const rt::String& name);
  rt::Ref<rt::DynStringMap> getVars();
  // Appends "\n" and the text of every line sprite of every row, in order.
  void addConsoleText(std::string& buffer);

  void onOpened() override;
  void onCancel() override;
  rt::Ref<rt::Object> makeDrawable(const rt::Ref<rt::Object>& factory) override;
  rt::Ref<platform::display::DisplayObject> addItem(const rt::Dynamic& item) override;
  double getHeight() override;

 private:
  // Delivers an item to the window or the pending list (ring rule).
  static void deliver(const rt::Ref<LogItem>& item);
  // Delivers a traced item on the main thread, or folds it into the newest
  // item when it repeats that trace in the same frame.
  static void deliverTrace(const rt::Ref<LogItem>& item, const rt::String& key);
  // Drops the oldest `n` rows of the list, keeping the layout of the rest.
  void dropOldest(int32_t n);
  // Redraws the row of the newest item (after a fold).
  void refreshLast();
  void setText(const rt::String& s);
  // The list area's height (the scroll window's getHeight).
  double listHeight();
  // What the console draws below its log's visible rows, in console pixels:
  // the list's margins, the input line and the "Copy Log" button under it.
  double heightBelowTheLog();
};

namespace _DeveloperConsole {

// The renderer of the console's rows: one single-line text sprite per line of
// a LogItem, in the console font, TXT_HT apart; the first line in the item's
// `color`, the others in `secondColor`. Rows are 4096 wide and never updated
// in place.
class ConsoleRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ConsoleRenderer)

  ConsoleRenderer() = default;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& item, const rt::Dynamic& data) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& data) override;
};

// The console's command line: white text (the font's own colours) in the
// console font, no background, TXT_HT high, no length limit. Up and Down go
// to `onUp` (true for Up, false for Down) and stop there without moving the
// caret; every other key is the text field's.
class MyTextField : public ui::TextField {
 public:
  RT_CLASS(MyTextField)

  MyTextField(int32_t w, const rt::Ref<rt::Function>& onUp);
  explicit MyTextField(rt::EmptyTag) : TextField(rt::EmptyTag{}) {}

  rt::Ref<rt::Function> onUp;

  void key_down(const rt::Ref<platform::events::KeyboardEvent>& e) override;
};

}  // namespace _DeveloperConsole

}  // namespace orvexfl
