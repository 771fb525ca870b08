#pragma once
// The animation player of a structure that floats on water ("renderer" =
// "floating"). Interim: it keeps its water line and plays like any
// animation player; it does not ride the waves yet.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::renderer {

class FloatingRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(FloatingRenderer)

  FloatingRenderer(int32_t waterLine, const rt::Ref<rt::Object>& tile, const rt::String& name, double speed,
                   bool loop, const rt::Ref<rt::Function>& onComplete, double anchorX = 0, double anchorY = 0);

  // The row of the sprite that sits on the water surface, in pixels.
  int32_t waterLine = 0;
};

}  // namespace mining::renderer
