#pragma once
// The tile-animation player that a scripted `Animation` adds with "add".
// It shows its animations shifted by (offsetX x width, offsetY x height)
// (-0.5, -0.5 centres them). With `runPaused` it steps itself on the
// stage's "enterFrame" by the hub's last delta, so it plays on while the
// world is paused; otherwise it is stepped by the frame hub.
//
// `play` restarts at frame 0 and calls its callback without arguments.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::renderer::_Animation {

class MyPlayAnimation : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(MyPlayAnimation)

  MyPlayAnimation(const rt::Ref<rt::Object>& tile, const rt::String& animation, double fps, bool runPaused,
                  double offsetX = 0, double offsetY = 0);

  double offsetX = 0;
  double offsetY = 0;
  bool runPaused = false;

  void play(const rt::String& name, bool loop, const rt::Ref<rt::Function>& onComplete);
  static void _complete(const rt::Ref<rt::Function>& callback);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void handle_frame(const rt::Ref<rt::Event>& event);
  // A self-clocked player is never stepped by a modal transition.
  bool canAdvanceModal() override { return !runPaused && PlayAnimation::canAdvanceModal(); }
};

}  // namespace mining::renderer::_Animation
