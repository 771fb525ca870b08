/*
 * Builds an elevator's winch, chain and lift once from the definition; afterwards the elevator's
 * offset alone decides where chain and lift stand. updateDy reads that offset afresh on each call,
 * so a change of elevator_dy shows only after updateDy has run. advanceFrame lets the base class
 * step the call tracks first and then decides whether the moving sound goes on.
 */
#include "mining/structure/ElevatorElevatorRenderer.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Elevator.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Anon.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure::_Elevator {

ElevatorRenderer::ElevatorRenderer(const rt::Ref<Elevator>& e) : elevator(e) {
  if (!e) rt::throwNullReference();
  sfx_frames = 0;
  rt::Ref<StructureInfo> info = e->info;

  // The housing: the structure's own tile with its idle animation.
  winch = rt::make<tiles::render::TileAnimationRenderer>(info ? info->tile.as<rt::Object>() : nullptr, 10);
  if (info) winch->setAnimation(info->getAnim(rt::String("idle"), rt::String("idle"), e->animation));
  addChild(winch);

  static const rt::String kImage("image"), kAnimation("animation");
  if (rt::Ref<orvexfl::IXml> c = e->element("chain")) {
    const rt::String path = orvexfl::adv::AdvApp::getResource(c->getPathForAttr(kImage), c->get(kImage));
    rt::Ref<platform::display::BitmapData> image = path.isNull() ? nullptr : orvexfl::Assets::getBitmapData(path);
    const int32_t ox = Elevator::intAttr(c, "offsetX");
    offsetY = Elevator::intAttr(c, "offsetY");
    // Without an image the width is 0 and no strip is drawn, but offsetY is still taken, because
    // the lift hangs by it too.
    const double w = image ? image->get_width() : 0;
    rt::Dynamic container;
    if (auto app = orvexfl::Application::instance) container = rt::Dynamic(app->container);
    // The clip box covers the chain's own column, from where it hangs at
    // offset 0 down to the car.
    chain = rt::make<orvexfl::ScissorSprite>(w, Elevator::SHAFT, rt::Ref<platform::display::DisplayObject>(this),
                                             container, ox, offsetY);
    chain->set_x(ox);
    chain->set_y(offsetY);
    chain->minChildren = 0;
    if (image) {
      rt::Ref<platform::display::Graphics> g = chain->get_graphics();
      g->beginBitmapFill(image, nullptr, true, true);
      // The strip lies above the sprite's origin, from -16384 to 0, so its lower end sits at the
      // chain's y and follows the car without being drawn again.
      g->drawRect(0, -Elevator::SHAFT, w, Elevator::SHAFT);
      g->endFill();
    }
    addChild(chain);
  }

  if (rt::Ref<orvexfl::IXml> l = e->element("lift")) {
    const rt::Dynamic tile = StructureInfo::createTile(l, l->getPathForAttr(kImage))->get(rt::Atom("tile"));
    if (l->exists(kAnimation)) {
      lift = rt::make<tiles::render::PlayAnimation>(tile.as<rt::Object>(), l->get(kAnimation), 10, true, nullptr);
    } else {
      lift = item::ItemInfo::_createIcon(tile);
    }
    if (lift) {
      lift->set_x(Elevator::intAttr(l, "offsetX"));
      addChild(lift);
    }
  }

  // The elevator may already have an offset above 0 here; delta 0 places the parts without turning
  // the winch.
  updateDy(0);
}

rt::Ref<Elevator> ElevatorRenderer::get_elevator() const { return elevator.lock(); }

void ElevatorRenderer::updateDy(double delta) {
  rt::Ref<Elevator> e = elevator.lock();
  const int32_t dy = e ? e->elevator_dy : 0;
  if (delta != 0 && winch) winch->setFrame(winch->frame + delta);
  if (chain) {
    // With offsetY 20 and elevator_dy 48, chain and lift stand at y 68 and the clip height is 48,
    // so the chain shows from 20 to 68.
    chain->set_y(dy + offsetY);
    chain->_height = dy;
  }
  if (lift) lift->set_y(dy + offsetY);
}

void ElevatorRenderer::advanceFrame(double delta) {
  LerpSpriteFL::advanceFrame(delta);
  if (sfx_frames > 0) {
    sfx_frames -= delta;
  } else if (!tracks) {
    // With sfx_frames 10 and delta 1, ten steps bring the countdown to 0 and the eleventh stops
    // the sound.
    if (rt::Ref<Elevator> e = elevator.lock()) e->stopSFX();
  } else {
    // The countdown may fall below 0 while a track runs; the sound then stops on the first step
    // that finds no track.
    sfx_frames -= delta;
  }
}

double ElevatorRenderer::getSoundRange(int32_t axis) { return axis != 0 ? 0 : 1; }

}  // namespace mining::structure::_Elevator

RT_REGISTER(mining::structure::_Elevator::ElevatorRenderer, "com.tamsinvoll.mining.structure._Elevator.ElevatorRenderer",
            lerps::LerpSpriteFL)
void mining::structure::_Elevator::ElevatorRenderer::__reflect(rt::ClassBuilder<ElevatorRenderer>& b) {
  using R = ElevatorRenderer;
  b.ctor<rt::Ref<Elevator>>()
      .implements(orvexfl::adv::sound::Soundable::__staticClass())
      .property("elevator", &R::get_elevator, nullptr)
      .field("winch", &R::winch)
      .field("chain", &R::chain)
      .field("lift", &R::lift)
      .field("offsetY", &R::offsetY)
      .field("sfx_frames", &R::sfx_frames)
      .method("updateDy", &R::updateDy)
      .method("advanceFrame", &R::advanceFrame)
      .method("getSoundRange", &R::getSoundRange);
}
