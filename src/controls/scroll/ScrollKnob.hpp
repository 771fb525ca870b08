#pragma once
// The knob of a scroll bar: a PagingKnob along y inside the bar's rectangle
// (the look's width by the list's viewport height), _height high. Dragging
// or paging hands the knob position to the bar, which scrolls the list.

#include "controls/PagingKnob.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace controls::scroll {

class Scrollbar;

class ScrollKnob : public PagingKnob {
 public:
  RT_CLASS(ScrollKnob)

  explicit ScrollKnob(const rt::Ref<Scrollbar>& bar);
  explicit ScrollKnob(rt::EmptyTag) {}

  rt::WeakRef<Scrollbar> bar;  // the knob's parent
  double _height = 1;
  double downY = 0;

  static rt::Ref<platform::geom::Point> point;

  rt::Ref<Scrollbar> get_bar() const;
  rt::Ref<Scrollbar> set_bar(const rt::Ref<Scrollbar>& v);

  // Joins the stage as every paging knob does, then sizes its drawing.
  void init(const rt::Ref<rt::Event>& event) override;

 protected:
  bool vertical() const override { return true; }
  rt::Ref<platform::display::DisplayObject> track() const override;
  double trackLength() const override;
  double knobLength() const override { return _height; }
  double knobBreadth() const override;
  double& grabbedAt() override { return downY; }
  rt::Ref<platform::geom::Point>& scratchPoint() override { return point; }
  void placeKnob(double pos) override;
};

}  // namespace controls::scroll
