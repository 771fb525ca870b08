#pragma once
// The display of one area.

#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::renderer {

class AreaRenderer : public rt::EventDispatcher {
 public:
  RT_CLASS(AreaRenderer)
  AreaRenderer() = default;
  explicit AreaRenderer(rt::EmptyTag) {}
};

}  // namespace mining::renderer
