#pragma once
// A display object that only draws (`graphics`, made on first use): no
// children, no mouse of its own (hits on it go to its interactive parent).

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"

namespace platform::display {

class Shape : public DisplayObject {
 public:
  RT_CLASS(Shape)

  Shape() = default;

  rt::Ref<Graphics> get_graphics();

  Graphics* __getGraphics() override { return graphics_.get(); }
  void __getOwnBounds(Bounds& out) override;
  bool __hitTestOwn(double localX, double localY, bool shapeFlag) override;

 private:
  rt::Ref<Graphics> graphics_;
};

}  // namespace platform::display
