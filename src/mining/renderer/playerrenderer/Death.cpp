/*
 * Takes the player from the moment of death to game over, and holds the renderer's teardown. kill
 * starts the death animation, tears down the normal listeners and hooks advanceDeath to the
 * stage's frame event. advanceDeath then drives the animation by itself until it ends, unhooks
 * itself and reports game over. destroy is used both for that partial teardown and for the full
 * one.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/FrameClock.hpp"
#include "mining/renderer/playerrenderer/Internal.hpp"
#include "mining/seam/Hud.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer {

using namespace playerrenderer_detail;

void PlayerRenderer::kill() {
  rt::Ref<Player> p = player.lock();
  static const rt::String deathSound("player_death"), death("death");
  playNamed(deathSound);
  if (auto ar = rt::as<AreaRenderer>(Main::currentAreaRenderer))
    ar->centerOn(get_x(), get_y(), p ? litFlag(*p) : true, true);
  setAnimation(death);
  // The controller lets go of its listeners and its looping sound, while the
  // player's light stays where it is.
  auto kept = light;
  light = nullptr;
  // The null event keeps destroy from reaching the HUD. This must come before the listener is
  // added below, because destroy also removes the advanceDeath listener.
  destroy(nullptr);
  light = kept;
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    stage->addEventListener(rt::Event::ENTER_FRAME, advanceDeathFunction());
  death_ct = 68;
}

// The function object is made once and kept, so the listener that is removed is the same one that
// was added.
const rt::Ref<rt::Function>& PlayerRenderer::advanceDeathFunction() {
  if (!advanceDeathFn_) advanceDeathFn_ = rt::self(this, &PlayerRenderer::advanceDeath);
  return advanceDeathFn_;
}

void PlayerRenderer::advanceDeath(const rt::Ref<rt::Event>&) {
  const double dt = FrameClock::delta();
  _advanceFrame(dt);
  // The arms must not start over during death, so their loop flag is off for this one step and
  // then put back.
  if (arms) {
    const bool loop = arms->loop;
    arms->loop = false;
    arms->advanceFrame(dt);
    arms->loop = loop;
  }
  if (!sprite || !sprite->sprite) return;
  const bool ok = sprite->setFrame(sprite->sprite->frame + dt, false);
  // Only a frame with time can bring the death animation to its end; a
  // frame of 0 leaves it where it stands.
  if (!ok && dt > 0) {
    // Unhooked before gameOver is called, so the end is reported once.
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      stage->removeEventListener(rt::Event::ENTER_FRAME, advanceDeathFunction());
    if (rt::Ref<Player> p = player.lock()) p->gameOver();
    return;
  }
  // The effect appears once, in the frame where the count crosses 0; from then on this test fails.
  // If the animation ends first, no effect is added.
  if (death_ct > 0) {
    death_ct -= dt;
    if (death_ct <= 0) {
      static const rt::String death("death");
      auto effect = rt::make<tiles::render::StaticPlayAnimation>(tiles::Tile::get(death), death, 15.0, false,
                                                                 nullptr, 0.0, 0.0);
      effect->set_x(-8);
      effect->set_y(-24);
      addChild(effect);
    }
  }
}

// With a null event only the base teardown and the listeners are dealt with. With an event the HUD
// goes as well, but only while this renderer is still the player's current one.
void PlayerRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayerObjectRenderer::destroy(e);
  if (controls::Controller::instance && onKeyFn_)
    controls::Controller::instance->removeEventListener(controls::Controller::TAP, onKeyFn_);
  if (advanceDeathFn_)
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      stage->removeEventListener(rt::Event::ENTER_FRAME, advanceDeathFn_);
  if (!e) return;
  rt::Ref<Player> p = player.lock();
  if (p && p->renderer.get() == this)
    if (rt::Ref<mining::seam::Hud> gui = rt::as<mining::seam::Hud>(p->gui)) gui->destroy();
}

// Once the shield has been lowered this leaves a null name, which finishFrame passes on as the
// loop sound of the same frame.
void PlayerRenderer::clearNextLoop() {
  rt::Ref<Player> p = player.lock();
  next_loop = p ? shieldLoop(*p) : rt::String();
}

}  // namespace mining::renderer
