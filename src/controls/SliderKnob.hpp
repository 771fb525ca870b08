#pragma once
// The knob of a slider: a PagingKnob along x inside the slider's track (as
// wide as the slider, as high as the look's height). Dragging or paging sets
// the slider's value from the knob position over its travel; with no travel
// the pointer changes nothing.

#include "controls/PagingKnob.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class Slider;

class SliderKnob : public PagingKnob {
 public:
  RT_CLASS(SliderKnob)

  explicit SliderKnob(const rt::Ref<Slider>& slider);
  explicit SliderKnob(rt::EmptyTag) {}

  rt::WeakRef<Slider> bar;  // the knob's parent
  double downX = 0;

  static rt::Ref<platform::geom::Point> point;

  rt::Ref<Slider> get_bar() const;
  rt::Ref<Slider> set_bar(const rt::Ref<Slider>& v);

 protected:
  bool vertical() const override { return false; }
  rt::Ref<platform::display::DisplayObject> track() const override;
  double trackLength() const override;
  double knobLength() const override;
  double knobBreadth() const override;
  double& grabbedAt() override { return downX; }
  rt::Ref<platform::geom::Point>& scratchPoint() override { return point; }
  void placeKnob(double pos) override;
};

}  // namespace controls
