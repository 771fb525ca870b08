#pragma once
// A tile animation renderer that plays its animation, once or looping, on
// the frame hub's clock (inherited from the hub-stepped keyframe sprite).
// Each tick of `step` moves the frame by step; when a non-looping run can
// move no further the callback `onComplete` is cleared and called once with
// the player. With a null tile nothing plays and nothing is called back.

#include "runtime/Function.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace tiles::render {

class PlayAnimation : public TileAnimationRenderer {
 public:
  RT_CLASS(PlayAnimation)

  // A null name plays "single".
  PlayAnimation(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed, bool loop,
                const rt::Ref<rt::Function>& onComplete, double anchorX = 0, double anchorY = 0);

  bool loop = false;
  rt::Ref<rt::Function> onComplete;

  void playAnimation(const rt::String& name, bool loop, const rt::Ref<rt::Function>& onComplete, double anchorX = 0,
                     double anchorY = 0);
  void advanceFrame(double step) override;

  // Takes the player off its parent (an onComplete for animations that vanish when they end).
  static void removeOnComplete(const rt::Ref<platform::display::DisplayObject>& player);
  static const rt::Ref<rt::Function>& removeOnCompleteFunction();

 protected:
  // Clears and calls a pending onComplete with this player.
  void complete();
};

}  // namespace tiles::render
