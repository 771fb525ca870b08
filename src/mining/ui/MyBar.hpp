#pragma once
// The HUD's status bar: a thin progress bar with a small icon at its left
// end, drawn over the framed "bar" tile. While the value is at or below a
// quarter the icon blinks (dim / full every 30 frames of the stage's own
// clock, so it blinks on while the world is paused). Every status bar of the
// HUD derives from it.
//
// A fraction that is not finite (a value over a maximum of 0, or NaN) has no
// meaningful fill: the fill empties and the bar does not flash; the owning
// bar hides itself then (see `ratio`).
//
// The blink listens to the stage only while the bar is on it: `init` (on
// "addedToStage") first drops an earlier subscription, `destroy` (on
// "removedFromStage") gives it back.

#include <cstdint>
#include <vector>

#include "controls/ProgressBar.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Bars;

class MyBar : public controls::ProgressBar {
 public:
  RT_CLASS(MyBar)

  // Frames between two blinks of the icon.
  static constexpr double FLASH_FRAMES = 30;
  // A fraction at or below this flashes.
  static constexpr double LOW = 0.25;
  static constexpr double DIM_ALPHA = 0.25;
  static constexpr double FILL_ALPHA = 0.75;

  MyBar(const rt::String& icon, int32_t width, int32_t height, int32_t color, double progress = 1);
  explicit MyBar(rt::EmptyTag) : controls::ProgressBar(rt::EmptyTag{}) {}

  rt::Ref<platform::display::DisplayObject> icon;
  int32_t _width = 0;
  // The fill colour the bar was made with.
  int32_t color = 0;
  double flashing = 0;

  // Any non-zero fraction shows at least one pixel; at or below a quarter
  // the icon starts blinking (a running countdown is kept).
  void setProgress(double p, int32_t frames = 0, const rt::Ref<rt::Function>& onComplete = nullptr) override;
  virtual void init(const rt::Ref<rt::Event>& event = nullptr);
  virtual void destroy(const rt::Ref<rt::Event>& event = nullptr);
  // One blink step of the stage frame.
  void enter_frame(const rt::Ref<rt::Event>& event = nullptr);

  // value / max in doubles; NaN when max is 0 or less or either is NaN, so
  // that the bar hides instead of dividing by zero.
  static double ratio(double value, double max);
  // The icon of a bar or a counter: the named tile ("No Tile found: " when
  // missing), played looping at speed 10 when a tile animation of the same
  // name exists, else its item icon; tiles 16 pixels high or more at half
  // scale. A missing tile gives an empty icon.
  static rt::Ref<platform::display::DisplayObject> makeIcon(const rt::String& name);

 protected:
  // Sources whose event refreshes the bar while it is on the stage: `init`
  // subscribes `refresh` to each (held weakly) and refreshes once, `destroy`
  // unsubscribes.
  void watch(const rt::Ref<rt::EventDispatcher>& source, const rt::Atom& event);
  // Shows the current value; the watching bars override it.
  virtual void refresh() {}
  // How a bar over a fraction of a value starts: the fill at f at once (empty
  // when f is no number), shown only when `visible`.
  void startAt(double f, bool visible);
  // Shows the fraction f, sliding over 5 frames, when `visible`; hides the bar
  // otherwise. A change of visibility is told to the stack holding the bar.
  void showFraction(double f, bool visible, const rt::Ref<Bars>& stack = nullptr);

 private:
  struct Watched {
    rt::WeakRef<rt::EventDispatcher> source;
    rt::Atom event;
  };
  std::vector<Watched> watched_;
  rt::Ref<rt::Function> frameListener_;
  rt::Ref<rt::Function> refreshListener_;
  void onWatched(const rt::Ref<rt::Event>& event);
};

}  // namespace mining::ui
