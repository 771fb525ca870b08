#pragma once
// What the slider's and the scroll bar's knobs share; they differ only in
// their axis (x for a slider, y for a scroll bar), their sizes and what a
// new knob position does to their owner.
//
// A press inside the owner's track (bounds included) stops the touch. On the
// knob it starts a drag that follows the pointer along the axis; elsewhere on
// the track the knob pages toward the held point, at most 20 pixels a step:
// the first step on the first frame after the press, the next 20 frame-time
// units later, then one every 5, until the knob is centred under the pointer.
// Until the release the knob swallows the controller's "tap", "press" and
// "release" (modal, priority window_ct + 1 read at the press), so window
// navigation does not act while the knob is held. Darkness: 1 idle, 0.7
// hovered, 0.5 pressed, each change over 10 frames. Every handler ignores the
// pointer while the knob's own visible flag is clear.
//
// While on the stage it listens to the touch adapter ("touch_down",
// "touch_up", "touch_move", priority window_ct + 1 read when it joins) and to
// the stage's "enterFrame" (checkRepeat).

#include <limits>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace controls {

class PagingKnob : public lerps::LerpSprite {
 public:
  RT_CLASS(PagingKnob)

  double repeat_ct = -std::numeric_limits<double>::infinity();
  rt::Ref<platform::geom::Point> pressed;  // the held point in track coordinates
  bool hovered = false;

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

 protected:
  PagingKnob() = default;

  // Adds the knob's drawing and sets the idle darkness.
  void dress(const rt::Ref<platform::display::DisplayObject>& face);

  // True when the knob moves along y, false along x.
  virtual bool vertical() const = 0;
  // The owner whose coordinates the knob lives in; null once it is gone.
  virtual rt::Ref<platform::display::DisplayObject> track() const = 0;
  // The track's length along the axis (asked only while the owner lives).
  virtual double trackLength() const = 0;
  // The knob's size along the axis and across it (the track is as broad).
  virtual double knobLength() const = 0;
  virtual double knobBreadth() const = 0;
  // The knob's position along the axis when the drag began; NaN when the
  // press was on the track beside the knob.
  virtual double& grabbedAt() = 0;
  // The class's shared point used to carry stage coordinates.
  virtual rt::Ref<platform::geom::Point>& scratchPoint() = 0;
  // The pointer asks for the knob at `pos` along the axis.
  virtual void placeKnob(double pos) = 0;

 private:
  double along(const platform::geom::Point& p) const { return vertical() ? p.y : p.x; }
  double position() const { return vertical() ? get_y() : get_x(); }
  // The event's stage point in track coordinates.
  rt::Ref<platform::geom::Point> localPoint(const rt::Ref<orvexfl::events::TEvent>& e);
  bool overKnob(const platform::geom::Point& p);
  void listenController(bool on);
  std::vector<rt::Subscription> listening_;
  std::vector<rt::Subscription> controller_;
};

}  // namespace controls
