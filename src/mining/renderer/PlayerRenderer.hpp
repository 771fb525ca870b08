#pragma once
// The local player sprite's shared options.
// Interim: only the option the start-up sets; the sprite comes later.

#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class PlayerRenderer : public rt::Object {
 public:
  RT_CLASS(PlayerRenderer)

  // How far over the carrying limit the player may still walk.
  static int32_t max_overweight;

 private:
  PlayerRenderer() = default;
};

}  // namespace mining::renderer
