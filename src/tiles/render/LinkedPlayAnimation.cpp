/*
 * Keeps an animation at a fixed distance from another display object. Joining the stage records
 * the player's own position once, registers a stage listener and places the player at once; each
 * stage frame then adds the link's position to that distance. An unpaused player is clocked by the
 * base class and a paused one by this same listener, so the two clocks do not add up.
 */
#include "tiles/render/LinkedPlayAnimation.hpp"

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "platform/Lib.hpp"

namespace tiles::render {

LinkedPlayAnimation::LinkedPlayAnimation(const rt::Ref<platform::display::DisplayObject>& link,
                                         const rt::Ref<rt::Object>& tile, const rt::String& name, double speed,
                                         bool loop, const rt::Ref<rt::Function>& onComplete, double anchorX,
                                         double anchorY, bool paused)
    : PlayAnimation(tile, name, speed, loop, onComplete, anchorX, anchorY), link(link), paused(paused) {}

void LinkedPlayAnimation::init(const rt::Ref<rt::Event>& event) {
  if (!paused) PlayAnimation::init(event);
  // Must run before handle_frame moves the player. With own x 10 and link x 100 the player stands
  // at 110; taking the offset again on a second join would record 110 and show it at 210.
  if (!offsetsTaken_) {
    offX = get_x();
    offY = get_y();
    offsetsTaken_ = true;
  }
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &LinkedPlayAnimation::handle_frame));
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME,
                                           rt::self(this, &LinkedPlayAnimation::handle_frame), false,
                                           orvexfl::PriorityManager::priority + 1);
  handle_frame(nullptr);
}

void LinkedPlayAnimation::handle_frame(const rt::Ref<rt::Event>&) {
  // Keeps the player alive when a step ends the run and the callback drops the last reference to
  // it.
  rt::Ref<LinkedPlayAnimation> hold(this);
  if (link) {
    set_x(offX + link->get_x());
    set_y(offY + link->get_y());
  }
  if (paused) enter_frame(orvexfl::OrvexFL::frameTime);
}

void LinkedPlayAnimation::destroy(const rt::Ref<rt::Event>& event) {
  rt::Ref<LinkedPlayAnimation> hold(this);
  if (!paused) PlayAnimation::destroy(event);
  // A null event takes the player down without calling back. After a finished run nothing is
  // pending, as complete clears onComplete before it calls.
  if (event) complete();
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &LinkedPlayAnimation::handle_frame));
}

}  // namespace tiles::render

RT_REGISTER(tiles::render::LinkedPlayAnimation, "com.tamsinvoll.tiles.render.LinkedPlayAnimation",
            tiles::render::PlayAnimation)
void tiles::render::LinkedPlayAnimation::__reflect(rt::ClassBuilder<LinkedPlayAnimation>& b) {
  using L = LinkedPlayAnimation;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return rt::make<L>(rt::arg(a, 0).as<platform::display::DisplayObject>(), rt::Ref<rt::Object>(rt::arg(a, 1).object()),
                        rt::arg(a, 2).toStringOrNull(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toBool(),
                        rt::arg(a, 5).as<rt::Function>(), rt::arg(a, 6).toFloat(), rt::arg(a, 7).toFloat(),
                        rt::arg(a, 8).toBool());
   })
      .field("link", &L::link)
      .field("offX", &L::offX)
      .field("offY", &L::offY)
      .field("paused", &L::paused)
      .method("init", &L::init)
      .method("destroy", &L::destroy)
      .method("handle_frame", &L::handle_frame);
}
