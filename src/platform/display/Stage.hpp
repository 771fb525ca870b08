#pragma once
// The root of the display list: one per window (`Lib.current.stage`). It
// knows the window's size (`stageWidth`, `stageHeight`, "resize" when they
// change), the keyboard focus, the full-screen state and the frame rate, and
// it is where the window layer hands in input and where the frame loop
// starts each frame:
//  - `broadcastEnterFrame` sends "enterFrame": first to the stage's own
//    listeners (by priority, then registration order), then to every display
//    object that has an "enterFrame" listener of its own, on the stage or not,
//    in the order in which they registered their first such listener. An
//    object that registers during the broadcast first hears the next one; one
//    that removes its listeners before its turn is skipped. Whatever a
//    listener throws goes to the critical-error hook
//    (EventDispatcher::dispatchGuarded) and the broadcast goes on.
//  - `__mouseEvent` hit-tests the list (topmost visible content first) and
//    sends a MouseEvent to the interactive object found, which bubbles to the
//    stage; a hit on a shape or bitmap goes to the nearest interactive
//    ancestor; nothing hit sends it to the stage.
//  - `__keyEvent` and `__textInput` send to the focus (the stage when none).
// Input and frames use dispatchGuarded; resize and full-screen too.

#include <cstdint>
#include <functional>

#include "platform/display/DisplayObjectContainer.hpp"

namespace platform::display {

class Stage : public DisplayObjectContainer {
 public:
  RT_CLASS(Stage)

  static constexpr const char* NORMAL = "normal";
  static constexpr const char* FULL_SCREEN = "fullScreen";
  static constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";

  explicit Stage(int32_t width = 1280, int32_t height = 720);
  ~Stage() override;

  int32_t get_stageWidth() const { return width_; }
  int32_t get_stageHeight() const { return height_; }
  // The window's new size in pixels; sends "resize" when it changed.
  void __resize(int32_t width, int32_t height);

  // The object that receives keyboard and text input, or null. Setting an
  // object that is not on this stage sets null. A change sends "focusOut" to
  // the old holder and then "focusIn" to the new one (FocusEvent).
  rt::Ref<InteractiveObject> get_focus() const { return focus_; }
  rt::Ref<InteractiveObject> set_focus(const rt::Ref<InteractiveObject>& target);

  // "normal", "fullScreen" or "fullScreenInteractive"; other values throw
  // "Invalid display state: " and the value. Setting asks the window through
  // `displayStateHandler`, which answers with __displayStateChanged once the
  // window has changed; without a handler (headless) the state changes at
  // once. A change sends a FullScreenEvent "fullScreen".
  rt::String get_displayState() const { return displayState_; }
  rt::String set_displayState(const rt::String& state);
  std::function<void(const rt::String&)> displayStateHandler;
  void __displayStateChanged(const rt::String& state);

  // Frames per second the loop aims for.
  double get_frameRate() const { return frameRate_; }
  double set_frameRate(double fps);

  // Background colour 0xRRGGBB, cleared to before drawing.
  int32_t color = 0;

  // The pointer's last position in stage coordinates.
  double get_mouseX() const { return pointerX_; }
  double get_mouseY() const { return pointerY_; }

  // --- the frame loop and input (window layer) ------------------------------------
  void broadcastEnterFrame();
  // Returns the dispatch result (false when a listener cancelled or threw).
  bool __mouseEvent(rt::Atom type, double stageX, double stageY, bool buttonDown = false,
                    int32_t delta = 0, bool ctrlKey = false, bool altKey = false, bool shiftKey = false);
  bool __keyEvent(rt::Atom type, int32_t keyCode, int32_t charCode = 0, bool ctrlKey = false,
                  bool altKey = false, bool shiftKey = false);
  bool __textInput(const rt::String& text);
  // The object a mouse event at this stage point goes to.
  rt::Ref<InteractiveObject> __hitTarget(double stageX, double stageY);

  // The stage's own listeners are not part of the broadcast registry.
  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;

  // --- bookkeeping for display objects ---------------------------------------------
  static void __registerEnterFrame(DisplayObject& o);
  static void __unregisterEnterFrame(DisplayObject& o);
  // Drops the focus, without events, when it lies in the subtree of `root`.
  void __dropFocusWithin(DisplayObject& root);
  // The "addedToStage" (`added`) or "removedFromStage" event the last
  // telling pass on this stage left unused: no listener kept it, and it
  // stands as a fresh one but for having been dispatched. A pass takes it
  // and gives back what it leaves unused, so that adding objects one by one
  // does not allocate an event for each.
  rt::Ref<rt::Event>& __spareStageEvent(bool added) { return spareStageEvents_[added ? 0 : 1]; }

 private:
  int32_t width_;
  int32_t height_;
  rt::Ref<InteractiveObject> focus_;
  rt::String displayState_ = NORMAL;
  double frameRate_ = 60;
  double pointerX_ = 0;
  double pointerY_ = 0;
  rt::Ref<rt::Event> spareStageEvents_[2];
};

}  // namespace platform::display
