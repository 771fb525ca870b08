#pragma once
// An animation player that follows another display object: every stage
// frame (priority PriorityManager.priority + 1) it stands at (offX, offY)
// from `link`. The distances are the player's own position when it first
// joins the stage; joining again keeps them. With `paused` it is clocked by
// that stage listener instead of the frame hub, so it plays on while the
// world is paused. Taken off the stage before its run ended, it calls a
// pending onComplete once.

#include "tiles/render/PlayAnimation.hpp"

namespace tiles::render {

class LinkedPlayAnimation : public PlayAnimation {
 public:
  RT_CLASS(LinkedPlayAnimation)

  LinkedPlayAnimation(const rt::Ref<platform::display::DisplayObject>& link, const rt::Ref<rt::Object>& tile,
                      const rt::String& name, double speed, bool loop, const rt::Ref<rt::Function>& onComplete,
                      double anchorX = 0, double anchorY = 0, bool paused = false);

  rt::Ref<platform::display::DisplayObject> link;
  double offX = 0;
  double offY = 0;
  bool paused = false;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void handle_frame(const rt::Ref<rt::Event>& event);

 private:
  bool offsetsTaken_ = false;
};

}  // namespace tiles::render
