#pragma once
// The knob of a scroll bar. Dragging it scrolls the list; pressing and
// holding the track beside it pages the list toward the held point, at most
// 20 pixels of knob travel per step: the first step on the first frame
// after the press, the next 20 frame-time units later, then one every 5,
// until the knob is centred under the pointer.
//
// While on the stage it listens to the touch adapter ("touch_down",
// "touch_move", "touch_up", priority window_ct + 1 read when it joins) and
// to the stage's "enterFrame" (checkRepeat). Every handler ignores the
// pointer while the knob's own visible flag is clear. A press inside the
// bar's rectangle (bounds included) stops the touch and, until the release,
// swallows the controller's "tap", "press" and "release" (modal, priority
// window_ct + 1 read at the press), so window navigation does not act while
// the knob is held. Darkness: 1 idle, 0.7 hovered, 0.5 pressed, each change
// over 10 frames.

#include <limits>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace controls::scroll {

class Scrollbar;

class ScrollKnob : public lerps::LerpSprite {
 public:
  RT_CLASS(ScrollKnob)

  explicit ScrollKnob(const rt::Ref<Scrollbar>& bar);
  explicit ScrollKnob(rt::EmptyTag) {}

  rt::WeakRef<Scrollbar> bar;  // the knob's parent
  double _height = 1;
  double repeat_ct = -std::numeric_limits<double>::infinity();
  rt::Ref<platform::geom::Point> pressed;
  bool hovered = false;
  double downY = 0;

  static rt::Ref<platform::geom::Point> point;

  rt::Ref<Scrollbar> get_bar() const;
  rt::Ref<Scrollbar> set_bar(const rt::Ref<Scrollbar>& v);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  void down(const rt::Ref<orvexfl::events::TEvent>& e);
  void move(const rt::Ref<orvexfl::events::TEvent>& e);
  void up(const rt::Ref<orvexfl::events::TEvent>& e);
  // A controller event while the knob is held: stopped.
  void modal(const rt::Ref<rt::Event>& e);
  void checkRepeat(const rt::Ref<rt::Event>& e);
  // One paging step toward the held point.
  void updateBar();

 private:
  // The event's stage point in bar coordinates.
  rt::Ref<platform::geom::Point> localPoint(const rt::Ref<orvexfl::events::TEvent>& e);
  bool overKnob(const platform::geom::Point& p);
  void listenController(bool on);
  std::vector<rt::Subscription> listening_;
  std::vector<rt::Subscription> controller_;
};

}  // namespace controls::scroll
