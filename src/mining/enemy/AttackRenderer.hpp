#pragma once
// The renderer of fighting objects: a tile-animation sprite that plays one
// state animation at a time (`loop`), calls `onComplete` when a non-looping
// one ends, and goes back to its idle animation (`playIdle`).
//
// Interim: no frame clock or attack drawing; `finish()` ends the running
// animation as the clock would (clears `onComplete`, then calls it), and
// every `playIdle` is counted in `idlePlays`.

#include "runtime/Function.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::enemy {

class AttackRenderer : public tiles::render::TileAnimationRenderer {
 public:
  RT_CLASS(AttackRenderer)

  AttackRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend = true);

  bool loop = false;
  rt::Ref<rt::Function> onComplete;
  // The animation `playIdle` shows (set by the owner).
  rt::String idle;
  int32_t idlePlays = 0;

  // Shows `idle`, looping.
  void playIdle();
  // Ends the running animation: runs onComplete once.
  void finish();
};

}  // namespace mining::enemy
