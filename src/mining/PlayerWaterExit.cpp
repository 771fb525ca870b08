/*
 * Moves a player out of the water in one step while the sprite catches up. onOperate notes where
 * the sprite is, sets the new position, finds where the sprite should end, puts it back at its
 * start and begins the glide. The start must be read before setPosition, and the connection test
 * waits for the glide's callback.
 */
#include "mining/PlayerWaterExit.hpp"

#include <cmath>

#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::_Player {

WaterExit::WaterExit() : world::TooltipObject(nullptr, 0, 0) {}

rt::Ref<lerps::LerpSpriteBase> WaterExit::createRenderer() { return nullptr; }

bool WaterExit::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

int32_t WaterExit::getLayer() { return 1; }

rt::Dynamic WaterExit::getAction(const rt::Ref<rt::Object>&) {
  return rt::Dynamic(orvex::common::Lang::getText(rt::String("common"), rt::String("exit_water")));
}

void WaterExit::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p) rt::throwNullReference();
  rt::Ref<lerps::LerpSpriteBase> r = p->renderer;
  if (!r) rt::throwNullReference();
  const double s = r->get_scaleX();
  // The sign of the horizontal scale serves as the facing; a scale of 0 gives no sideways step.
  const int32_t d = s > 0 ? 1 : (s < 0 ? -1 : 0);
  const double x0 = r->get_x(), y0 = r->get_y();
  // Rounds to the nearest 16-unit cell: an xPos of 40 gives 3 and 39 gives 2. From cell 3 with d =
  // 1, the new x is (3 - 1) * 16 = 32.
  const int32_t tx = rt::floatToInt(std::floor(p->xPos / 16.0 + 0.5));
  const int32_t ty = rt::floatToInt(std::floor(p->yTile / 16.0 + 0.5));
  // The player is at the new cell at once; only the picture glides there.
  p->setPosition((tx - d) * 16, (ty - 1) * 16, true);
  // The sprite's present place is the target unless a position track is running, in which case
  // that track's end is used.
  double x1 = r->get_x(), y1 = r->get_y();
  if (rt::Ref<lerps::LerpTracks> tracks = r->tracks) {
    const rt::String& key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
    if (rt::Ref<lerps::LerpTrack> t = tracks->tracks->get(key))
      if (auto to = rt::as<lerps::PositionKeyframe>(t->to)) {
        x1 = to->x;
        y1 = to->y;
      }
  }
  r->set_x(x0);
  r->set_y(y0);
  // The callback holds references to this object and the player, keeping both alive until it has
  // run.
  rt::Ref<WaterExit> self(this);
  r->lerp(rt::make<lerps::PositionKeyframe>(x1, y1), 15, rt::fn([self, p]() { self->checkConnections(p); }));
  if (auto sprite = rt::as<renderer::PlayerObjectRenderer>(r)) sprite->updateScroll();
}

void WaterExit::checkConnections(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p) rt::throwNullReference();
  // The position is read when the glide calls back, not when it began; (0, -1) is the upward
  // direction.
  p->checkConnections(p->xPos, p->yTile, 0, -1);
}

}  // namespace mining::_Player

RT_REGISTER(mining::_Player::WaterExit, "com.tamsinvoll.mining._Player.WaterExit", mining::world::TooltipObject)
void mining::_Player::WaterExit::__reflect(rt::ClassBuilder<mining::_Player::WaterExit>& b) {
  using T = mining::_Player::WaterExit;
  b.ctor<>().method("checkConnections", &T::checkConnections);
}
