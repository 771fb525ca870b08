/*
 * Plays an animation on a clock of its own: joining the stage registers a listener that steps the
 * player by the frame time, and leaving removes it.
 */
#include "tiles/render/StaticPlayAnimation.hpp"

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "platform/Lib.hpp"

namespace tiles::render {

void StaticPlayAnimation::init(const rt::Ref<rt::Event>&) {
  // Removing the listener first leaves a single registration when init runs twice. The base init
  // is not called, since a second clock would step the player twice each frame.
  destroy(nullptr);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME,
                                           rt::self(this, &StaticPlayAnimation::handle_frame), false,
                                           orvexfl::PriorityManager::priority + 1);
}

// Neither the base destroy nor complete runs here, so leaving the stage does not call a pending
// onComplete.
void StaticPlayAnimation::destroy(const rt::Ref<rt::Event>&) {
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &StaticPlayAnimation::handle_frame));
}

void StaticPlayAnimation::handle_frame(const rt::Ref<rt::Event>&) { enter_frame(orvexfl::OrvexFL::frameTime); }

}  // namespace tiles::render

RT_REGISTER(tiles::render::StaticPlayAnimation, "com.tamsinvoll.tiles.render.StaticPlayAnimation",
            tiles::render::PlayAnimation)
void tiles::render::StaticPlayAnimation::__reflect(rt::ClassBuilder<StaticPlayAnimation>& b) {
  using S = StaticPlayAnimation;
  b.ctor<rt::Ref<rt::Object>, rt::String, double, bool, rt::Ref<rt::Function>, double, double>()
      .method("init", &S::init)
      .method("destroy", &S::destroy)
      .method("canAdvanceModal", &S::canAdvanceModal)
      .method("handle_frame", &S::handle_frame);
}
