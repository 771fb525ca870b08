#pragma once
// A world object that may show a tooltip sprite.

#include "mining/world/Object.hpp"

namespace mining::world {

class TooltipObject : public Object {
 public:
  TooltipObject() = default;
  explicit TooltipObject(rt::EmptyTag) {}

  // The tooltip sprite shown now, null when none.
  rt::Ref<platform::display::DisplayObject> tooltip;

  RT_CLASS(TooltipObject)
};

}  // namespace mining::world
