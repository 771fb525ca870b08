#pragma once
// The general display container with its own vector drawing (`graphics`,
// made on first use), drawn below its children.

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"

namespace platform::display {

class Sprite : public DisplayObjectContainer {
 public:
  RT_CLASS(Sprite)

  Sprite() = default;

  rt::Ref<Graphics> get_graphics();

  Graphics* __getGraphics() override { return graphics_.get(); }
  void __getOwnBounds(Bounds& out) override;
  bool __hitTestOwn(double localX, double localY, bool shapeFlag) override;

 private:
  rt::Ref<Graphics> graphics_;
};

}  // namespace platform::display
