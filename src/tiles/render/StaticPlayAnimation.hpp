#pragma once
// The animation player that steps itself: instead of listening to the frame
// hub it listens to the stage's "enterFrame" (priority
// PriorityManager.priority + 1) and advances by OrvexFL.frameTime, so it
// plays on while the world is paused. The modal transitions never adopt or
// step one. This build has the stepping only; the playing comes with the
// tile engine.

#include "tiles/render/PlayAnimation.hpp"

namespace tiles::render {

class StaticPlayAnimation : public PlayAnimation {
 public:
  RT_CLASS(StaticPlayAnimation)

  using PlayAnimation::PlayAnimation;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual void handle_frame(const rt::Ref<rt::Event>& event);
};

}  // namespace tiles::render
