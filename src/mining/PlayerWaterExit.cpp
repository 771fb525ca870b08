#include "mining/PlayerWaterExit.hpp"

#include <cmath>

#include "lerp/PositionKeyframe.hpp"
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

void WaterExit::onOperate(const rt::Ref<rt::Object>&) {}

void WaterExit::checkConnections(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p) rt::throwNullReference();
  p->checkConnections(p->xPos, p->yTile, 0, -1);
}

}  // namespace mining::_Player

RT_REGISTER(mining::_Player::WaterExit, "com.tamsinvoll.mining._Player.WaterExit", mining::world::TooltipObject)
void mining::_Player::WaterExit::__reflect(rt::ClassBuilder<mining::_Player::WaterExit>& b) {
  using T = mining::_Player::WaterExit;
  b.ctor<>().method("checkConnections", &T::checkConnections);
}
