/*
 * Supplies a world object whose action text and effect both depend on the fishing rod held by the
 * player passed in. One helper looks the rod up again on each call, so nothing about a player is
 * kept here and a change of rod shows at once. Without a rod the text is null and operating does
 * nothing.
 */
#include "mining/PlayerFishingSpot.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "mining/renderer/PlayerRenderer.hpp"

namespace mining::_Player {

namespace {

// The fishing rod `player` holds, or null.
rt::Ref<item::Item> rodOf(const rt::Ref<rt::Object>& player) {
  // An object that is not a Player casts to null and so counts as having no rod.
  rt::Ref<Player> p = rt::as<Player>(player);
  return p ? p->getFishingRod() : nullptr;
}

}  // namespace

FishingSpot::FishingSpot() : world::TooltipObject(nullptr, 0, 0) {}

rt::Ref<lerps::LerpSpriteBase> FishingSpot::createRenderer() { return nullptr; }

bool FishingSpot::hasPriority(const rt::Ref<rt::Object>&, bool) { return false; }

bool FishingSpot::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

int32_t FishingSpot::getLayer() { return 1; }

rt::Dynamic FishingSpot::getAction(const rt::Ref<rt::Object>& player) {
  rt::Ref<item::Item> rod = rodOf(player);
  // The name comes from the rod's info, so a rod without one gives no action text either.
  if (!rod || !rod->info) return rt::Dynamic();
  using orvex::common::mutables::Mutable;
  auto params = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  params->set(rt::String("{item}"), rod->info->getName());
  return rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplate>(
      orvex::common::Lang::getText(rt::String("object.tooltip"), rt::String("use")), params));
}

void FishingSpot::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  rt::Ref<item::Item> rod = rodOf(player);
  // The player is compared by identity: operating the spot for another player does nothing here.
  // The renderer is checked because the cast goes through it.
  if (!rod || !p || !p->renderer || p.get() != Main::getLocalPlayer().get()) return;
  // Cast as a weapon use of the local controller, with no projectile.
  if (auto local = rt::as<renderer::PlayerRenderer>(p->renderer)) local->useEquipment(rod, nullptr);
}

}  // namespace mining::_Player

RT_REGISTER(mining::_Player::FishingSpot, "com.tamsinvoll.mining._Player.FishingSpot", mining::world::TooltipObject)
void mining::_Player::FishingSpot::__reflect(rt::ClassBuilder<mining::_Player::FishingSpot>& b) {
  using T = mining::_Player::FishingSpot;
  b.ctor<>()
      .method("createRenderer", &T::createRenderer)
      .method("hasPriority", &T::hasPriority)
      .method("isBlocking", &T::isBlocking)
      .method("getLayer", &T::getLayer)
      .method("getAction", &T::getAction)
      .method("onOperate", &T::onOperate);
}
