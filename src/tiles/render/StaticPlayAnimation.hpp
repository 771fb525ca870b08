#pragma once
// The animation player that clocks itself: instead of the frame hub it
// listens to the stage's "enterFrame" (priority PriorityManager.priority +
// 1) and advances by OrvexFL.frameTime, so it plays on while the world is
// paused. Modal transitions never step it (canAdvanceModal is false).

#include "tiles/render/PlayAnimation.hpp"

namespace tiles::render {

class StaticPlayAnimation : public PlayAnimation {
 public:
  RT_CLASS(StaticPlayAnimation)

  using PlayAnimation::PlayAnimation;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  bool canAdvanceModal() override { return false; }
  virtual void handle_frame(const rt::Ref<rt::Event>& event);
};

}  // namespace tiles::render
