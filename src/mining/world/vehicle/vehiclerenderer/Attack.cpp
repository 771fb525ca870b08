// What a vehicle changes in the attack engine: starting attacks and blocks
// from the rider's actions, fuel costs, targets, hits and misses, the
// shield, and the engine's questions answered for the vehicle.

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/vehicle/Shield.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

rt::Dynamic warning(const rt::String& id) {
  return rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), id));
}

// A null attack, one without xml, or one lacking the attribute gives false, so an absent attribute
// matches neither "true" nor "false".
bool xmlIs(const rt::Ref<enemy::Attack>& a, const char* name, const char* value) {
  return a && a->xml && a->xml->exists(rt::String(name)) && a->xml->get(rt::String(name)) == rt::String(value);
}

// Pays c fuel (never below 0), announcing a change.
void payFuel(Vehicle& v, int32_t c) {
  // The amount announced is what was really taken, not what was asked: fuel 3 with c 5 leaves 0
  // and reports -3. A negative c adds fuel, with no upper limit applied here.
  const int32_t old = v.fuel;
  const int32_t now = std::max(0, old - c);
  if (now != old) {
    v.fuel = now;
    v.updateFuel(now - old);
  }
}

}  // namespace

// ---- the attack list ----

void VehicleRenderer::updateModifier() {
  rt::Ref<VehicleInfo> def = vehicle ? rt::as<VehicleInfo>(vehicle->info) : nullptr;
  // The modifier item named in the vehicle's custom name changes copies of
  // the definition's attacks; without one the definition's list is used.
  rt::Ref<orvexfl::IXml> m = vehicle && !vehicle->name.isNull() ? item::ItemInfo::getMod(vehicle->name) : nullptr;
  // The unmodified case shares the definition's own array instead of copying it, so editing
  // attacks in place would change the definition as well. Without a definition the list is empty,
  // not null.
  if (def && def->attacks && m)
    attacks = familiar::FamiliarType::modifyAttacks(def->attacks, m);
  else
    attacks = def && def->attacks ? def->attacks : rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  // shouldAttack compares enemy defence with this maximum, so it has to be recomputed whenever the
  // list is replaced. Starting from 0 means negative damage values never lower it.
  max_attack = 0;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (const rt::Ref<enemy::Attack>& a = attacks->get(i)) max_attack = std::max(max_attack, a->damage);
}

// ---- starting ----

bool VehicleRenderer::tryAttack(bool attack) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return false;
  const rt::String slotName(attack ? "attack" : "defend");
  // An item in the slot takes the action over: its result is returned even when it is false, and
  // the vehicle's own attacks are not tried.
  if (v->equipment && v->equipment->get(slotName)) {
    if (rt::Ref<item::Item> it = v->equipment->getItem(slotName)) return useEquipment(it);
  }
  rt::Ref<Player> owner = rider();
  bool warnFuel = false;
  for (int32_t i = 0; attacks && i < attacks->length(); ++i) {
    rt::Ref<enemy::Attack> a = attacks->get(i);
    if (!a) continue;
    // Attacks marked useDefend answer only to the defend action and the rest only to the attack
    // action, so the two sides never start each other's entries.
    if (xmlIs(a, "useDefend", "true") == attack) continue;
    if (!incType(a->type)) continue;
    if (canUseAttack(a)) {
      hit_count = 0;
      // The target may be null here; the attack still starts and counts as done.
      attackWith(getAttackTarget(a), a);
      return true;
    }
    // canUseAttack above also tests state and fuel. Asking the base engine alone separates its own
    // refusal, shown as a cooldown, from those two.
    if (!AttackRenderer::canUseAttack(a)) {
      if (owner) owner->showWarning(warning(rt::String("cooldown")));
      warnFuel = false;
    } else {
      const rt::String state = a->xml ? a->xml->get(rt::String("state")) : rt::String();
      // Fuel is blamed only when the state would have allowed the attack. With cost 5 and fuel 3
      // in the right state the warning is kept for after the loop, because a later attack in the
      // list may still be usable.
      warnFuel = warnFuel || (checkState(state) && a->cost > v->fuel);
    }
  }
  if (warnFuel && owner) owner->showWarning(warning(v->fuelName));
  return false;
}

// An attack without xml is never usable, since its required state is read from there. Fuel equal
// to the cost is enough.
bool VehicleRenderer::canUseAttack(const rt::Ref<enemy::Attack>& a) {
  if (!a || !a->xml || !vehicle) return false;
  return AttackRenderer::canUseAttack(a) && checkState(a->xml->get(rt::String("state"))) && a->cost <= vehicle->fuel;
}

// Only fuel is weighed here, so true does not promise that an attack can start now: cooldown and
// state are left to canUseAttack.
bool VehicleRenderer::hasAttack() {
  for (int32_t i = 0; vehicle && attacks && i < attacks->length(); ++i)
    if (const rt::Ref<enemy::Attack>& a = attacks->get(i); a && a->cost <= vehicle->fuel) return true;
  return false;
}

rt::Ref<world::Object> VehicleRenderer::getAttackTarget(const rt::Ref<enemy::Attack>& a) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v || !a) return nullptr;
  // The search distance includes the vehicle's own width, and breath attacks also search half of
  // it vertically. Width 32 and range 20 give a reach of 52 and a vertical reach of 26.
  const int32_t reach = v->_width + a->range;
  const int32_t vreach = a->type == rt::String("breath") ? reach / 2 : 0;
  rt::Ref<world::Blocker> hit =
      v->getClosest(reach, 1, false, rt::Dynamic(rt::self(this, &VehicleRenderer::canAttack)), vreach);
  if (!hit) return nullptr;
  // The widened search can find things beyond the attack's range, so the measured horizontal
  // distance decides. Only the single closest find is tested; if it is too far, there is no
  // target.
  if (getXDistance(hit->bounds) > a->range) return nullptr;
  return hit->object.as<world::Object>();
}

// Only enemies that the vehicle could hurt and the player could see are worth attacking. The
// defence test is strict: a best attack of 5 against a minimum defence of 5 is refused.
bool VehicleRenderer::shouldAttack(const rt::Ref<world::Object>& obj) {
  auto e = rt::as<enemy::Enemy>(obj);
  if (!e) return false;
  if (!(max_attack > e->getMinDefense())) return false;
  if (e->info && e->info->xml && e->info->xml->get(rt::String("spirit")) == rt::String("true")) return false;
  if (e->renderer && !(e->renderer->get_alpha() > 0)) return false;
  if (e->isHidden()) {
    // With no local player the enemy is attacked.
    rt::Ref<Main> app = Main::running();
    rt::Ref<Player> local = app ? rt::as<Player>(app->player) : nullptr;
    if (local && !(local->viewHidden && local->viewHidden->get().toBool())) return false;
  }
  return true;
}

// The opening phase, null or "pre", is charged whenever the cost is positive; later phases are
// charged again unless the attack sets oneCost to "true". The cost is rounded to whole fuel, so
// 2.5 takes 3 and 0.4 takes nothing.
void VehicleRenderer::attackWith(const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& a,
                                 const rt::String& phase, bool show, int32_t hitIndex) {
  const bool pre = phase.isNull() || phase == rt::String("pre");
  if (vehicle && a && a->cost > 0 && (pre || !a->xml || !xmlIs(a, "oneCost", "true")))
    payFuel(*vehicle, rt::floatToInt(std::floor(a->cost + 0.5)));
  attacking = true;
  AttackRenderer::attackWith(target, a, phase, show, hitIndex);
}

void VehicleRenderer::showAttack(const rt::Ref<enemy::Attack>& a, const rt::Ref<rt::Function>& hit,
                                 const rt::String& phase, int32_t index, bool fire) {
  attacking = true;
  AttackRenderer::showAttack(a, hit, phase, index, fire);
}

void VehicleRenderer::attackComplete(const rt::Ref<enemy::Attack>& a, const rt::Dynamic& sprite) {
  attacking = false;
  AttackRenderer::attackComplete(a, sprite);
}

void VehicleRenderer::_attackIdle(const rt::Dynamic& finished) {
  attacking = false;
  playIdle(finished);
}

// The attack goes on while the local rider holds the button it belongs to. Each repeat starts at
// "pre", so it is charged anew even with oneCost. Otherwise END_ATTACK is dispatched on the
// vehicle and the attack is not renewed.
bool VehicleRenderer::repeatAttack(const rt::Ref<world::Object>& target) {
  rt::Ref<enemy::Attack> a = currentAttack;
  if (isLocalRider() && held(rt::String(xmlIs(a, "useDefend", "true") ? "defend" : "attack"))) {
    attackWith(target, a, rt::String("pre"), false);
    return true;
  }
  if (vehicle) vehicle->dispatchEvent(rt::make<rt::Event>(rt::Atom(enemy::AttackRenderer::END_ATTACK)));
  return false;
}

// ---- hits and misses ----

int32_t VehicleRenderer::_handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                                       const rt::Ref<world::Object>& attacker, double dir,
                                       const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& a,
                                       const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss) {
  // The defence is read before the hit is dealt, so that onHit scores against the value the hit
  // met, whatever the hit then does to the target.
  const int32_t def = rt::as<enemy::Enemy>(target) ? rt::as<enemy::Enemy>(target)->getMinDefense() : 0;
  const int32_t dealt = AttackRenderer::_handleAttack(area, element, attacker, dir, target, a, xml, onMiss);
  onHit(a, target, dealt, def);
  return dealt;
}

void VehicleRenderer::onHit(const rt::Ref<enemy::Attack>& a, const rt::Ref<world::Object>&, int32_t dealt,
                            int32_t def) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  rt::Ref<Player> owner = rider();
  // Damage is weighted by defence: 3 dealt against a defence of 4 gives 15. The product is kept as
  // a double and capped before it becomes experience, so a large hit cannot overflow the integer.
  // A negative result earns 1, and zero earns nothing.
  const double p = static_cast<double>(dealt) * (def + 1);
  if (v->addExp && owner) {
    if (p < 0)
      owner->addExp(1);
    else if (p > 0)
      owner->addExp(rt::floatToInt(std::min(p, 2147483647.0)));
  }
  // This fuel comes on top of what attackWith charged and grows with the weighted damage: 15 at
  // cost 0.2 takes 3. Negative costs also pass this test, unlike the one in attackWith, so cost -1
  // with a weighted damage of 4 adds 4 fuel.
  if (a && a->cost != 0 && !xmlIs(a, "scaleCost", "false")) {
    const double q = p < 0 ? 1 : p;
    if (q != 0) payFuel(*v, rt::floatToInt(std::floor(q * a->cost + 0.5)));
  }
}

void VehicleRenderer::onMiss(const rt::Ref<world::Object>& target) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  // Without a target the popup appears over the vehicle as a miss; with one it appears over the
  // target as a dodge.
  if (!target)
    v->showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("miss")), 0, -16);
  else
    target->showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("dodged")));
  using orvexfl::adv::sound::Sound;
  if (v->info) {
    const rt::String id =
        Sound::resolve(rt::as<Sound::RoleMap>(v->info->sounds), rt::Dynamic(v->info->xml), rt::String("miss"));
    if (!id.isNull()) Sound::playLoc(id, rt::Ref<VehicleRenderer>(this), nullptr, false, v->getSoundScale());
  }
}

void VehicleRenderer::damage(const rt::Ref<rt::Event>& e) {
  auto h = rt::as<world::HealthEvent>(e);
  // Healing and losses without an attacker cause no hit animation.
  if (!h || !(h->delta < 0) || h->attacker.isNull()) return;
  const rt::String anim = getAnim(rt::String("hit"));
  // The animation is looked up before anything is changed, so a vehicle without one keeps whatever
  // it is playing.
  if (anim.isNull() || !tiles::TileAnimation::find(anim)) return;
  // The hit animation claims the attacking flag just as an attack does. With loop off it reaches
  // its end, and onComplete then passes control to attackIdleFn_.
  attacking = true;
  setAnimation(anim, 0, 0);
  loop = false;
  onComplete = attackIdleFn_;
}

// Scales the aim to length 1000 and keeps its direction: (3, 4) becomes (600, 800).
void VehicleRenderer::normalizeAim() {
  const double x = aimX.isNull() ? 0 : aimX.toFloat(), y = aimY.isNull() ? 0 : aimY.toFloat();
  const double len = std::sqrt(x * x + y * y);
  // A zero aim follows the facing.
  if (!(len > 0) || !std::isfinite(len)) {
    const double sx = get_scaleX();
    // A positive horizontal scale aims towards negative x, and a mirrored one towards positive x.
    aimX = rt::Dynamic(-1000.0 * (sx > 0 ? 1 : sx < 0 ? -1 : 0));
    aimY = rt::Dynamic(0.0);
    return;
  }
  const double f = 1000 / len;
  aimX = rt::Dynamic(x * f);
  aimY = rt::Dynamic(y * f);
}

// ---- blocking ----

bool VehicleRenderer::tryDefend() {
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<VehicleInfo> def = v ? rt::as<VehicleInfo>(v->info) : nullptr;
  if (!def) return false;
  if (def->hasDefendAttack) return tryAttack(false);
  if (!canBlock(def)) return false;
  // Fuel matters for blocking only when blockFuel is set; otherwise an empty vehicle can still
  // block.
  if (blockFuel && v->fuel <= 0) {
    if (rt::Ref<Player> owner = rider()) owner->showWarning(warning(v->fuelName));
    return false;
  }
  // The flag must be set first, because __playBlock reads it to choose between showing and ending
  // the block.
  v->blocking = true;
  __playBlock();
  // With block_move set to "true" the result is false although the block has begun, so false alone
  // does not mean that blocking was refused.
  return !attrIs("block_move", "true");
}

bool VehicleRenderer::canBlock(const rt::Ref<rt::Object>& info) {
  auto def = rt::as<VehicleInfo>(info);
  // An occupied defend slot decides alone: an item whose use is not "block" prevents blocking even
  // if the definition has a block_icon.
  if (vehicle && vehicle->equipment && vehicle->equipment->get(rt::String("defend"))) {
    rt::Ref<item::Item> it = vehicle->equipment->getItem(rt::String("defend"));
    return it && it->info && it->info->xml && it->info->xml->get(rt::String("use")) == rt::String("block");
  }
  return def && !def->block_icon.isNull();
}

void VehicleRenderer::__playBlock() {
  if (!vehicle) return;
  if (vehicle->blocking) {
    // With a shield sprite, only its visibility changes and the body keeps its animation. Without
    // one, the body itself loops the block animation until the block ends and playIdle replaces
    // it.
    if (shieldSprite) {
      shieldSprite->set_visible(true);
    } else {
      setAnimation(getAnim(rt::String("block")), 0, 0);
      loop = true;
      onComplete = nullptr;
    }
  } else if (shieldSprite) {
    shieldSprite->set_visible(false);
  } else {
    playIdle();
  }
}

void VehicleRenderer::onBlocked(bool fromBehind) {
  rt::Ref<VehicleInfo> def = vehicle ? rt::as<VehicleInfo>(vehicle->info) : nullptr;
  if (!shieldSprite || !def || !def->shield) return;
  rt::Ref<Shield> shield = def->shield;
  if (!shield->hit_sfx.isNull())
    orvexfl::adv::sound::Sound::playLoc(shield->hit_sfx, rt::Ref<VehicleRenderer>(this), nullptr, false,
                                        vehicle->getSoundScale());
  const rt::String anim = fromBehind ? shield->hit_back : shield->hit_front;
  if (anim.isNull()) return;
  // Either the hit plays once as a child on top of the shield, which keeps its own animation, or
  // it replaces that animation until returnShieldFn_ runs on completion.
  if (shield->showBaseOnHit) {
    rt::Ref<rt::Object> tile = shield->tile.isNull() || shield->tile.std().empty() ? nullptr
                                                                                   : tiles::Tile::get(shield->tile);
    shieldSprite->addChild(rt::make<tiles::render::PlayAnimation>(
        tile, anim, fps, false, tiles::render::PlayAnimation::removeOnCompleteFunction(), -0.5, -0.5));
  } else {
    shieldSprite->setAnimation(anim, -0.5, -0.5);
    shieldSprite->loop = false;
    shieldSprite->onComplete = returnShieldFn_;
  }
}

rt::Ref<tiles::render::PlayAnimation> VehicleRenderer::returnShield(const rt::Ref<tiles::render::PlayAnimation>& s) {
  rt::Ref<VehicleInfo> def = vehicle ? rt::as<VehicleInfo>(vehicle->info) : nullptr;
  if (s && def && def->shield) {
    s->setAnimation(def->shield->animation, -0.5, -0.5);
    s->loop = true;
    // The handler is cleared because the resting animation loops and must not trigger another
    // return. The sprite is handed back in every case, even when nothing was restored.
    s->onComplete = nullptr;
  }
  return s;
}

// ---- the engine's questions ----

rt::Ref<rt::DynStringMap> VehicleRenderer::getVars() { return vehicle ? vehicle->vars : nullptr; }

void VehicleRenderer::fireEvent(const rt::Ref<rt::Event>& e) {
  if (vehicle && e) vehicle->dispatchEvent(e);
}

rt::Ref<rt::Object> VehicleRenderer::getElement() { return vehicle ? vehicle->getDefenseElement() : nullptr; }
// The rider, not the vehicle, is named as attacker, while getSelf gives the vehicle. With no rider
// the attacker is null.
rt::Ref<world::Object> VehicleRenderer::getAttacker() { return rider(); }
rt::Ref<world::Object> VehicleRenderer::getSelf() { return vehicle; }
rt::Ref<world::Area> VehicleRenderer::getArea() { return vehicle ? vehicle->getArea() : nullptr; }
rt::Ref<platform::geom::Rectangle> VehicleRenderer::getRectangle() {
  return vehicle ? vehicle->getBounds() : nullptr;
}
bool VehicleRenderer::isOwner() { return isLocalRider(); }
bool VehicleRenderer::allowUnderwater() { return attrIs("underwater", "true"); }

// Shifts a projectile by the equipment layer's offset, rounded to whole units with halves going
// up: 2.5 becomes 3 and -2.5 becomes -2.
void VehicleRenderer::updateProjectile(const rt::Ref<rt::Object>& projectile) {
  auto p = rt::as<world::BaseObject>(projectile);
  if (!p || !equipmentSprite) return;
  p->xPos += rt::floatToInt(std::floor(equipmentSprite->get_x() + 0.5));
  p->yTile += rt::floatToInt(std::floor(equipmentSprite->get_y() + 0.5));
}

}  // namespace mining::world::vehicle
