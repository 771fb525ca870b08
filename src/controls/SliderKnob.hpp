#pragma once
// The knob of a slider. A press inside the track (bounds included) on the
// knob starts a drag; elsewhere on the track the knob steps toward the
// press point, at most 20 pixels a step: on the next frame, 20 frame-time
// units later, then every 5, until centred under the point. While pressed it
// swallows the controller's "tap", "press" and "release" (priority
// window_ct + 1). Brightness 1 idle, 0.7 hovered, 0.5 pressed, each change
// over 10 frames. A hidden knob ignores the pointer.
//
// While on the stage it listens to the touch adapter ("touch_down",
// "touch_up", "touch_move", priority window_ct + 1 read when it joins) and
// to the stage's "enterFrame".

#include <limits>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class Slider;

class SliderKnob : public lerps::LerpSprite {
 public:
  RT_CLASS(SliderKnob)

  explicit SliderKnob(const rt::Ref<Slider>& slider);
  explicit SliderKnob(rt::EmptyTag) {}

  rt::WeakRef<Slider> bar;  // the knob's parent
  double repeat_ct = -std::numeric_limits<double>::infinity();
  rt::Ref<platform::geom::Point> pressed;
  bool hovered = false;
  double downX = 0;

  static rt::Ref<platform::geom::Point> point;

  rt::Ref<Slider> get_bar() const;
  rt::Ref<Slider> set_bar(const rt::Ref<Slider>& v);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  void down(const rt::Ref<orvexfl::events::TEvent>& e);
  void move(const rt::Ref<orvexfl::events::TEvent>& e);
  void up(const rt::Ref<orvexfl::events::TEvent>& e);
  void modal(const rt::Ref<rt::Event>& e);
  void checkRepeat(const rt::Ref<rt::Event>& e);
  void updateBar();

 private:
  rt::Ref<platform::geom::Point> localPoint(const rt::Ref<orvexfl::events::TEvent>& e);
  bool overKnob(const platform::geom::Point& p);
  void listenController(bool on);
  std::vector<rt::Subscription> listening_;
  std::vector<rt::Subscription> controller_;
};

}  // namespace controls
