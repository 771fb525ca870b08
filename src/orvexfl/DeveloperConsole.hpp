#pragma once
// The developer console, in its first form: the trace log and a window that
// shows its last lines and runs entered lines as scripts.
//
// begin(font, action): records the start time (Lib.getTimer), the font and
// the action for entered lines that are none of the console's own commands
// (defaultAction when null), installs the trace function (every trace line,
// "file:line: text", goes into the log; it is also passed on to the trace
// function that was installed before, so standard output keeps its copy)
// and listens to the stage's "resize". end() undoes begin (tests).
//
// log(value, white, colour): one line of the value's text with the code
// points 0x7F to 0xFF removed, coloured 0xFFFFFF when `white`, else
// `colour`. Lines logged before the window exists wait in `pending` and move
// into the window's log when it is made. Both keep at most MAX_LINES (the
// oldest go first). Before begin the line is also traced, so that it is seen.
//
// The window (`instance`, made by the constructor): a sprite of the stage's
// width and HEIGHT pixels above everything, a dark box showing the last
// lines that fit, drawn in the console font when its page image can be read
// (Tooltip.drawText). resize(ignored) sizes it to the stage width and places
// it (y 0 while shown, -HEIGHT while hidden). _toggle slides it in (added to
// the stage, over 10 frames) or out (removed when the slide ends).
//
// enter(line): the line as typed: logged, then handed to the action
// (line, vars, log item); the action's result is returned.
// defaultAction(line, vars, item): runs the line as a script with `vars`
// (the console's own `vars` when null) through EventHandler._execute; logs
// "=> " + the result's text (a failure: its text in red) and returns the
// result (null after a failure).
// updateVars(): `vars` rebuilt: EventHandler.createVariables(), then every
// entry of `variables`, then the
// console's "exists" (name -> whether `vars` holds it) and "getVars"
// (() -> `vars`).

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "orvex/text/Font.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl {

class DeveloperConsole : public lerps::LerpSprite {
 public:
  RT_CLASS(DeveloperConsole)

  static constexpr int32_t MAX_LINES = 1000;
  static constexpr double HEIGHT = 160;
  static constexpr int32_t SLIDE_FRAMES = 10;
  static constexpr uint32_t ERROR_COLOUR = 0xFF5050;

  DeveloperConsole();
  // Blank instances: not the console window, `instance` untouched.
  explicit DeveloperConsole(rt::EmptyTag) {}

  // The log: records {text, color}, oldest first.
  rt::Ref<rt::Array<rt::Ref<rt::Anon>>> lines;
  // The console's script variables (rebuilt by updateVars) and its own map they are built from.
  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::DynStringMap> variables;
  bool shown = false;

  static rt::Ref<DeveloperConsole> instance;
  static rt::Ref<orvex::text::Font> font;
  static rt::Ref<rt::Function> action;
  static double startTime;
  static bool installed;
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> pending;

  static void begin(const rt::Ref<orvex::text::Font>& font, const rt::Ref<rt::Function>& action);
  static void end();
  static void log(const rt::Dynamic& value, bool white = true, int32_t colour = 0xFFFFFF);
  static void resize(const rt::Dynamic& ignored);
  // The text a log line keeps: the value's text without the code points 0x7F to 0xFF.
  static rt::String clean(const rt::String& text);

  void _toggle();
  rt::Dynamic enter(const rt::String& line);
  rt::Dynamic defaultAction(const rt::String& line, const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& item);
  void updateVars();
  // Draws the box and the last lines that fit.
  void redraw();

 private:
  static void addTo(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& list, const rt::Ref<rt::Anon>& line);
};

namespace _DeveloperConsole {

// The console's command line: white text (the font's own colours) in the
// console font, no background, as high as a console line, no length limit.
// Up and Down go to `onUp` (true for Up, false for Down) and stop there
// without moving the caret; every other key is the text field's. Not yet
// placed in the console window, which has no text entry of its own.
class MyTextField : public ui::TextField {
 public:
  RT_CLASS(MyTextField)

  MyTextField(int32_t w, const rt::Ref<rt::Function>& onUp);
  explicit MyTextField(rt::EmptyTag) : TextField(rt::EmptyTag{}) {}

  rt::Ref<rt::Function> onUp;

  void key_down(const rt::Ref<platform::events::KeyboardEvent>& e) override;
  // A console line's height: the console font's line height, or the tooltip fallback without a font.
  static int32_t lineHeight();
};

}  // namespace _DeveloperConsole

}  // namespace orvexfl
