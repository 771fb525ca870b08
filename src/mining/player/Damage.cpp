/*
 * Decides how much of a blow gets through to the player's health before world::Object::loseHealth
 * takes it. A blow passes the ownership, pause and invulnerability checks first, and one without
 * an attacker then skips all gear. Otherwise a held shield that covers the blow pays for its share
 * with stamina, a storage or its own wear, and what is left goes on to the armor step and the base
 * class. The return value is 0 wherever the blow stops early.
 */
#include "mining/Player.hpp"

#include "mining/LoseHealthEvent.hpp"
#include "mining/player/Internal.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Storage.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/String.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace mining {

using player_detail::clampInt;

namespace {

// An attribute of an XML view read as an integer: `absent` without it, 0
// when it is no number.
int64_t xmlInt(const rt::Ref<orvexfl::IXml>& xml, const char* name, int64_t absent) {
  if (!xml || !xml->exists(rt::String(name))) return absent;
  std::optional<int64_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? *v : 0;
}

bool xmlTrue(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml && xml->get(rt::String(name)) == rt::String("true");
}

}  // namespace

int32_t Player::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                           const rt::Ref<world::Element>& element, double scaleX, bool playSFX) {
  // A remote player's game applies its own damage: the blow goes out as an event.
  if (!isPlayer(true)) {
    dispatchEvent(rt::make<LoseHealthEvent>(LOSE_HEALTH, attacker, amount, flags, element, scaleX, playSFX));
    return 0;
  }
  if (paused && paused->get().toBool()) return 0;
  // The popup needs a positive amount and an attacker, so a cost such as the one __eat charges is
  // dropped silently here.
  if (stats && stats->getInt(rt::String("invulnerable")) >= 1) {
    if (amount >= 1 && !attacker.isNull())
      showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("dodged")));
    return 0;
  }
  if (attacker.isNull()) return world::Object::loseHealth(amount, flags, attacker, element, scaleX, playSFX);

  // A blow the player deals to themselves can still be blocked, but it sets off no handleHit on
  // shield or armor.
  const bool self = attacker.object() == static_cast<rt::Object*>(this);
  rt::Ref<item::Item> held = shield ? shield->get().as<item::Item>() : nullptr;
  if (held && held->info) {
    rt::Ref<orvexfl::IXml> xml = held->info->xml;
    // Each flag needs its own permission: a blow with both CRITICAL and IGNORE_ARMOR is covered
    // only if both attributes read "true".
    const bool covered = !((flags & world::Object::CRITICAL) && !xmlTrue(xml, "omnidirectional")) &&
                         !((flags & world::Object::IGNORE_ARMOR) && !xmlTrue(xml, "blockIgnoreArmor"));
    if (covered) {
      if (!self) handleHit(held, attacker);
      rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(held->info);
      rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(held->getCustomName());
      int64_t defense = (eq ? eq->defense : 0) + xmlInt(mod, "defense", 0);
      if (element) defense += (eq ? eq->elementDefense : 0) + xmlInt(mod, "elementDefense", 0);
      int64_t d = world::Object::getDamage(amount, clampInt(defense), element, held->info->_getElement(held->getCustomName()),
                                           false);
      if (d >= 1) {
        // A cost per point below 0 would pay the player for blocking: it counts as 0.
        const int64_t blockCost = std::max<int64_t>(0, xmlInt(xml, "blockCost", 1));
        const rt::String block = xml ? xml->get(rt::String("block")) : rt::String();
        if (block == rt::String("stamina")) {
          // With d 6 and blockCost 2 the cost is 12; a stat of 3 cuts ceil(3.6) = 4 and leaves 8.
          // The cut stops at cost - 1, so a high stat still pays 1.
          int64_t cost = d * blockCost;
          const rt::String statName = xml->get(rt::String("staminaStat"));
          if (!statName.isNull() && cost >= 1) {
            const int64_t v = stats ? stats->getInt(statName) : 0;
            const int64_t cut = static_cast<int64_t>(std::ceil(static_cast<double>(cost) * static_cast<double>(v) / 10.0));
            cost -= std::min(cost - 1, cut);
          }
          loseStamina(clampInt(cost));
          d = 0;
        } else if (!block.isNull() && storage && storage->exists(block)) {
          // With 7 in the storage, blockCost 2 and d 5, n is 3: the storage loses 6 and 2 points
          // go through.
          rt::Ref<item::Storage> pool = getStorage(block);
          // A free block (cost 0) covers the whole blow without drawing on the storage.
          const int64_t n = blockCost > 0 ? std::min<int64_t>(pool->getValue() / blockCost, d) : d;
          if (n * blockCost > 0) pool->loseValue(clampInt(n * blockCost));
          d -= n;
        } else if (block.isNull()) {
          // The wear counts the full d, before maxShieldBlock is taken off.
          if (equipment) equipment->increaseValue(rt::Dynamic(rt::Ref<Player>(this)), rt::String("shield"), clampInt(d));
          d -= difficulty ? difficulty->maxShieldBlock : 0;
        }
      }
      // Returning here also keeps a fully blocked blow from reaching the armor.
      if (d < 1) {
        onBlocked(attacker, playSFX, false, true);
        return 0;
      }
      amount = clampInt(d);
    }
  }
  if (!self && equipment) {
    if (rt::Ref<item::Item> armor = equipment->getItem(rt::String("armor")))
      handleHit(armor, attacker);
  }
  return world::Object::loseHealth(amount, flags, attacker, element, scaleX, playSFX);
}

}  // namespace mining
