// The familiar's part in the attack engine: what it goes for, which
// attacks it may use and pay for, its reach and targets, collecting loose
// items and trap catches, the melee hop with its experience, hit costs and
// misses.
#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/Std.hpp"

namespace mining::familiar {

namespace {

const rt::String kPlace("place");

// A missing object, item or item info counts as not placeable.
bool placeable(const rt::Ref<world::ItemObject>& io) {
  rt::Ref<item::Item> it = io ? io->item() : nullptr;
  return it && it->info && it->info->hasActionId(kPlace);
}

// The summoning item's value, 0 without an item.
int32_t valueOf(const rt::Ref<item::Item>& it) { return it ? it->value : 0; }

}  // namespace

// The result is 0 without an item or its info, and for an attribute that is not a number. update()
// treats 0 as having no wear limit, while the attack checks then let through only what keeps the
// value at 0.
int32_t Familiar::durability() {
  if (!item || !item->info) return 0;
  const rt::Dynamic n = rt::Std::parseInt(item->info->get_attr(rt::String("durability")));
  return n.isNull() ? 0 : n.toInt();
}

bool Familiar::shouldAttack(const rt::Ref<world::Object>& obj) {
  if (!obj) return false;
  // A negative collect_range means that the familiar doesn't collect. A collecting one settles
  // traps and loose items here, leaving placeable items alone, and still goes on to the enemy test
  // for other objects.
  if (collect_range >= 0) {
    if (auto trap = rt::as<world::TrapObject>(obj)) return trap->hasHeld();
    if (auto io = rt::as<world::ItemObject>(obj)) return !placeable(io);
  }
  if (auto e = rt::as<enemy::Enemy>(obj))
    return e->getMinDefense() < max_attack && e->canBeAttacked(rt::Dynamic(rt::Ref<rt::Object>(this)), attackSpirit);
  return false;
}

// A collecting familiar can always act. Others are refused while bit 1 of their item's slot state
// is set, and otherwise need at least one attack they can pay for.
bool Familiar::hasAttack() {
  if (collect_range >= 0) return true;
  rt::Ref<Player> p = player.lock();
  if (p && p->equipment && item && item->info) {
    const rt::String slot = item->info->get_attr(rt::String("slot"));
    if (!slot.isNull() && p->equipment->slot_map && p->equipment->slot_map->exists(slot) &&
        (p->equipment->getStateI(slot) & 1) != 0)
      return false;
  }
  const int32_t d = durability(), v = valueOf(item);
  // The item's value counts wear upward: at value 95 of durability 100 an attack costing 5 is
  // allowed, one costing 6 is not.
  for (int32_t i = 0; attacks && i < attacks->length(); ++i)
    if (const rt::Ref<enemy::Attack>& a = attacks->get(i); a && v + a->cost <= d) return true;
  return false;
}

bool Familiar::canUseAttack(const rt::Ref<enemy::Attack>& attack) {
  if (!attack || !AttackRenderer::canUseAttack(attack)) return false;
  return valueOf(item) + attack->cost <= durability();
}

int32_t Familiar::getAttackRange(const rt::String& t) {
  // The reach is at least collect_range + 128, so a collecting familiar with short attacks still
  // notices items farther off.
  return std::max(AttackRenderer::getAttackRange(t), collect_range + 128);
}

rt::Ref<world::Object> Familiar::getAttackTarget(const rt::Ref<enemy::Attack>& attack) {
  if (!attack) return nullptr;
  // The search runs longer than the range by the familiar's own width, and the gap to the hit is
  // then checked against the range itself. A breath attack is also padded by half that length:
  // width 20 and range 60 give length 80 and pad 40.
  const int32_t len = _width + attack->range;
  const int32_t pad = attack->type == rt::String("breath") ? len / 2 : 0;
  if (!canAttackFn_) canAttackFn_ = rt::self(this, &Familiar::canAttack);
  rt::Ref<world::Blocker> hit = getClosest(len, 1, true, false, rt::Dynamic(canAttackFn_), pad);
  if (!hit) return nullptr;
  if (getXDistance(hit->bounds) > attack->range) return nullptr;
  return hit->object.as<world::Object>();
}

bool Familiar::doAttack(const rt::Ref<world::Object>& target, double distance, const rt::String& t) {
  auto trap = collect_range >= 0 ? rt::as<world::TrapObject>(target) : nullptr;
  auto io = collect_range >= 0 && !trap ? rt::as<world::ItemObject>(target) : nullptr;
  // Anything but a trap or loose item met by a collecting familiar goes to the engine as a normal
  // attack.
  if (!trap && !io) return AttackRenderer::doAttack(target, distance, t);
  if (distance > collect_range) return false;
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  if (trap) {
    // Asked again here because the catch may have been taken since the target was chosen.
    if (!trap->hasHeld()) return false;
    trap->onOperate(p);
    return true;
  }
  if (placeable(io)) return false;
  io->doCollect(p, false);
  using orvexfl::adv::sound::Sound;
  static const rt::String kCollect("familiar_collect");
  if (!Sound::getFile(kCollect).isNull())
    orvexfl::adv::sound::SoundManager::playSFX(kCollect, false, Sound::getVolume(kCollect));
  return true;
}

void Familiar::attackWith(const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& attack,
                          const rt::String& phase, bool show, int32_t hitIndex) {
  // The base cost is charged before the engine acts, so it is due whether or not the attack hits.
  // onHit may add to it.
  if (attack) increaseValue(rt::floatToInt(std::floor(attack->cost + 0.5)));
  AttackRenderer::attackWith(target, attack, phase, show, hitIndex);
}

int32_t Familiar::attackObject(const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& attack,
                               const rt::Ref<rt::Xml>& xml) {
  rt::Ref<Familiar> hold(this);
  static const rt::String kOver("overEnemy"), kTrue("true");
  // 1, 2. The hop over the enemy, stopped by a nearer wall.
  rt::String over = xml && xml->exists(kOver) ? xml->get(kOver) : rt::String();
  if (over.isNull() && attack && attack->xml) over = attack->xml->get(kOver);
  if (over == kTrue && target) {
    rt::Ref<platform::geom::Rectangle> b = target->getBounds();
    // Whole pixels from the familiar to the enemy's centre, positive to the right. Zero or a
    // non-finite distance means no hop.
    const double dx = std::floor(b->x + b->width / 2 - get_x() + 0.5);
    if (dx != 0 && std::isfinite(dx)) {
      const double m = std::fabs(dx), s = dx > 0 ? 1 : -1;
      // The search looks toward the enemy whichever way the familiar faces
      // (the search runs toward smaller x for a non-negative dir x scaleX).
      const int32_t toward = (s < 0) == (get_scaleX() >= 0) ? 1 : -1;
      // Only cells are searched, so other objects don't stop the hop. With the enemy 50 pixels
      // away and a wall at 30, the familiar moves 30.
      rt::Ref<world::Blocker> wall = getClosest(rt::floatToInt(m), toward, false, true);
      if (wall)
        set_x(get_x() + s * std::min(std::floor(getXDistance(wall->bounds, toward) + 0.5), m));
      else
        set_x(get_x() + s * m);
    }
  }
  // 3.
  auto enemy = rt::as<enemy::Enemy>(target);
  // Read before the blow, since the hit itself may change the target; experience and the hit cost
  // both use this level.
  const int32_t level = enemy ? enemy->getMinDefense() : 0;
  // 4.
  const int32_t damage = AttackRenderer::attackObject(target, attack, xml);
  // 5. Experience for the player.
  double e = static_cast<double>(damage) * (level + 1);
  // 12 damage against level 3 gives 48 experience. A negative product counts as 1, and zero gives
  // nothing. The product is a double, so it can't wrap before the cap below.
  if (e < 0) e = 1;
  if (e > 0)
    if (rt::Ref<Player> p = player.lock()) p->addExp(rt::floatToInt(std::min(e, 2147483647.0)));
  // 6.
  onHit(attack, target, damage, level);
  return damage;
}

void Familiar::onHit(const rt::Ref<enemy::Attack>& attack, const rt::Ref<world::Object>&, int32_t, int32_t level) {
  if (!attack || attack->cost == 0) return;
  if (attack->xml && attack->xml->get(rt::String("scaleCost")) == rt::String("false")) return;
  // Widened first, because level + 1 would overflow at the largest int32. A level of -1 makes the
  // hit free, and lower ones count as a factor of 1.
  int64_t k = static_cast<int64_t>(level) + 1;
  if (k < 0) k = 1;
  if (k == 0) return;
  // This comes on top of the charge in attackWith: cost 2 at level 3 adds 8, 10 in all.
  const double charge = std::floor(static_cast<double>(k) * attack->cost + 0.5);
  increaseValue(rt::floatToInt(std::min(charge, 2147483647.0)));
}

void Familiar::onMiss(const rt::Ref<world::Object>& dodger) {
  static const rt::String kCommon("common");
  // The text appears over the one who dodged, or over the familiar itself when nobody was there to
  // dodge.
  if (dodger)
    dodger->showPopup(false, orvex::common::Lang::getText(kCommon, rt::String("dodged")));
  else
    showPopup(orvex::common::Lang::getText(kCommon, rt::String("miss")), 0, -16);
}

void Familiar::showAttack(const rt::Ref<enemy::Attack>& attack, const rt::Ref<rt::Function>& hit,
                          const rt::String& phase, int32_t index, bool fire) {
  // Set before the engine starts the attack: setPos and finishWalk read this flag so that they
  // don't replace the attack animation with walking or idling.
  attacking = true;
  AttackRenderer::showAttack(attack, hit, phase, index, fire);
}

void Familiar::attackComplete(const rt::Ref<enemy::Attack>& attack, const rt::Dynamic& sprite) {
  // Cleared first, so whatever the engine starts from its completion already finds the familiar
  // free.
  attacking = false;
  AttackRenderer::attackComplete(attack, sprite);
}

bool Familiar::repeatAttack(const rt::Ref<world::Object>& target) {
  const bool repeated = AttackRenderer::repeatAttack(target);
  // The player hears of the end only when no repetition follows, so a series of attacks sends no
  // END_ATTACK between its blows.
  if (!repeated)
    if (rt::Ref<Player> p = player.lock()) p->dispatchEvent(rt::make<rt::Event>(rt::Atom(END_ATTACK)));
  return repeated;
}

}  // namespace mining::familiar
