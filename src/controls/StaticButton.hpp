#pragma once
// A button worked by the pointer alone, outside any selection grid, that
// repeats its click while held: a press inside its bounds clicks at once,
// again 10 frame units later and then every 3 units (counted with
// OrvexFL.frameTime) until the same pointer is released, wherever. The
// release itself does not click. A press outside is left to others; while
// held, pointer moves are stopped, otherwise the hover look follows the
// pointer. Going to or from full screen ends a hold.
//
// While on the stage it listens on TouchAdapter.instance (priority
// orvexfl.Window.window_ct at the time it joined) and to the stage's
// "fullScreen"; the stage's "enterFrame" only while held.

#include <cstdint>

#include "controls/Button.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Subscription.hpp"

namespace controls {

class StaticButton : public Button {
 public:
  RT_CLASS(StaticButton)

  static constexpr double FIRST_REPEAT = 10;
  static constexpr double NEXT_REPEAT = 3;

  StaticButton(double x, double y, const rt::Ref<rt::Object>& bg, const rt::Ref<rt::Object>& hover,
               const rt::Ref<rt::Object>& text = nullptr, int32_t color = 0, double scale = 1,
               const rt::Ref<rt::Object>& font = nullptr);

  int32_t touch = -1;
  double clickCt = 0;
  static rt::Ref<platform::geom::Point> point;

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  bool inBounds(const rt::Ref<orvexfl::events::TEvent>& e);
  void down(const rt::Ref<orvexfl::events::TEvent>& e);
  void up(const rt::Ref<orvexfl::events::TEvent>& e);
  void move(const rt::Ref<orvexfl::events::TEvent>& e);
  void enter_frame(const rt::Ref<rt::Event>& e);
  void fullscreen(const rt::Ref<rt::Event>& e);

 private:
  rt::Subscription touchDown_, touchUp_, touchMove_, frame_, fullScreen_;
};

}  // namespace controls
