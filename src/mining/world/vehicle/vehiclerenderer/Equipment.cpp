// The sprites of the vehicle's equipment slots and the use of equipped
// items: a gun fires its projectile from the muzzle drawn on the vehicle, a
// melee tool swings and hits what is in front, every tool plays its use
// animation on its slot sprite (and other games see it through "use_tool"
// and "end_tool"), a repeating attack tool keeps firing while "attack" is
// held, and the rider's own lit equipment lights the seat.

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Std.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

// The part of an animation name after its last "." (the whole name without
// one).
rt::String stateOf(const rt::String& animation) {
  if (animation.isNull()) return rt::String("");
  const std::string s = animation.std();
  const size_t dot = s.rfind('.');
  return rt::String(dot == std::string::npos ? s : s.substr(dot + 1));
}

// How the item sits on this vehicle, or null.
rt::Ref<item::EquipOn> placement(const rt::Ref<item::Item>& it, const rt::Ref<Vehicle>& v) {
  auto eq = it ? rt::as<item::Equipment>(it->info) : nullptr;
  if (!eq || !eq->equipOn || !v || !v->info) return nullptr;
  return eq->equipOn->get(v->info->id);
}

rt::String attrOf(const rt::Ref<item::ItemInfo>& def, const char* name) {
  return def && def->xml ? def->xml->get(rt::String(name)) : rt::String();
}

bool hasAttr(const rt::Ref<item::ItemInfo>& def, const char* name) {
  return def && def->xml && def->xml->exists(rt::String(name));
}

rt::String slotOf(const rt::Ref<item::Item>& it) { return it ? attrOf(it->info, "slot") : rt::String(); }

bool hasProjectileElements(const rt::Ref<item::ItemInfo>& def) {
  return def && def->xml && world::ObjectInfo::firstChild(def->xml, rt::String("projectile"));
}

// The animation frame rate of a sprite in whole frames a second; a rate
// below one counts as one (it divides the swing's delay).
double wholeRate(double deltaFrame) {
  const double f = std::isfinite(deltaFrame) ? std::floor(deltaFrame * 60 + 0.5) : 0;
  return f >= 1 ? f : 1;
}

}  // namespace

// ---- slot sprites ----

void VehicleRenderer::updateEquipment(const rt::String& slot) {
  attacking = false;
  if (!equipment) {
    equipment = rt::make<rt::StringMap<rt::Ref<tiles::render::PlayAnimation>>>();
  } else if (rt::Ref<tiles::render::PlayAnimation> old = equipment->get(slot)) {
    // A removed sprite leaves the map too: nothing animates or reports a
    // tool that is no longer shown.
    removeSelf(old);
    equipment->remove(slot);
  }
  rt::Ref<Vehicle> v = vehicle;
  if (!v || !v->equipment || !v->equipment->get(slot)) return;
  rt::Ref<item::Item> it = v->equipment->getItem(slot);
  if (!it || !it->info || it->info->id.isNull() || !tiles::Tile::exists(it->info->id)) return;
  rt::Ref<item::EquipOn> e = placement(it, v);
  const rt::String anim = it->info->getEquipAnim(it->getNameStr(), stateOf(animation), getAppend(e));
  auto s = rt::make<tiles::render::PlayAnimation>(tiles::Tile::get(it->info->id), anim, fps, true, nullptr, -0.5,
                                                  -0.5);
  equipment->set(slot, s);
  if (e) {
    s->set_x(e->x);
    s->set_y(e->y);
  }
  if (equipmentSprite) equipmentSprite->addChild(s);
}

// ---- using an item ----

bool VehicleRenderer::useEquipment(const rt::Ref<item::Item>& it) {
  eqAttackRepeat = 0;
  if (it && it->info && hasAttr(it->info, "repeat") && slotOf(it) == rt::String("attack")) {
    const double r = rt::Std::parseFloat(attrOf(it->info, "repeat"));
    eqAttackRepeat = std::isfinite(r) && r > 0 ? r : 0;
  }
  return _useEquipment(it, rt::Dynamic());
}

bool VehicleRenderer::_useEquipment(const rt::Ref<item::Item>& it, const rt::Dynamic& projectileArg) {
  rt::Ref<VehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  // 1. The vehicle's gate: slot, ammunition, fuel and the use sound.
  rt::Ref<Area> area = v ? v->getArea() : nullptr;
  if (!area || !it || !it->info) return false;
  rt::Ref<item::ItemInfo> projectile = projectileArg.as<item::ItemInfo>();
  if (!v->useEquipment(it, projectile)) return false;
  // 2. The projectile: the one asked for, else the item's own default.
  rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(it->info);
  if (!projectile) projectile = it->getDefaultProjectile();
  // 3. Nothing to fire: a melee swing.
  if (!projectile && !hasProjectileElements(eq)) {
    swing(it, eq);
    return true;
  }
  // 4. Not placed on this vehicle: what the gate took stays spent.
  rt::Ref<item::EquipOn> e = placement(it, v);
  if (!e) return true;
  // 5. Fire from the muzzle; horizontal offsets mirror with the facing.
  rt::Ref<Player> owner = rt::as<Player>(v->getOwner());
  const double t = wholeRate(deltaFrame) / 60;
  const double k = get_scaleX();
  const double ex = equipmentSprite ? equipmentSprite->get_x() : 0;
  const double ey = equipmentSprite ? equipmentSprite->get_y() : 0;
  const double x0 = std::floor(k * (e->projX + e->x) + ex + 0.5);
  const double y0 = std::floor(ey + e->y + e->projY + 0.5);
  // The firing takes its projectile elements from the projectile's
  // definition, else from the item's own ones.
  rt::Ref<item::ItemInfo> source = projectile;
  if (!hasProjectileElements(source) && hasProjectileElements(eq)) source = eq;
  rt::WeakRef<VehicleRenderer> weak(hold);
  auto canFireNow = rt::nativeFunction([weak](rt::Args) {
    rt::Ref<VehicleRenderer> r = weak.lock();
    return rt::Dynamic(r && r->canFire(rt::String()));
  }, 0);
  rt::Ref<world::Projectile> fired = renderer::PlayerRenderer::fireProjectile(
      owner, area, source, it, hold, t, rt::Dynamic(canFireNow),
      std::isfinite(x0) ? rt::Dynamic(rt::floatToInt(x0)) : rt::Dynamic(),
      std::isfinite(y0) ? rt::Dynamic(rt::floatToInt(y0)) : rt::Dynamic(), rt::Dynamic(e->delay));
  // 6. A shot shows the tool and wears the item.
  if (fired) {
    onUseEquipment(it);
    if (vehicle && vehicle->equipment)
      vehicle->equipment->increaseValue(rt::Dynamic(vehicle), slotOf(it), 1);
  }
  return true;
}

void VehicleRenderer::swing(const rt::Ref<item::Item>& it, const rt::Ref<rt::Object>& equipmentDef) {
  rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(equipmentDef);
  if (!eq) return;
  rt::Ref<VehicleRenderer> hold(this);
  // 1. Animation frames before the hit test.
  int32_t delay = 2;
  if (hasAttr(eq, "delay")) {
    const double d = rt::Std::parseFloat(attrOf(eq, "delay"));
    delay = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e6 ? rt::floatToInt(d) : 0;
  }
  // 2.
  onUseEquipment(it);
  // 3. The delay in frame steps at this sprite's animation rate.
  const double f = wholeRate(deltaFrame);
  const double steps = std::floor(delay / (f / 60) + 0.5);
  const int32_t n = steps > 0 ? rt::floatToInt(std::min(steps, 1e6)) : 0;
  // 4. The hit test, with the vehicle as owner and attacker.
  rt::WeakRef<Vehicle> weakVehicle(vehicle);
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), n, rt::nativeFunction([weakVehicle, it, eq, f](rt::Args) {
         if (rt::Ref<Vehicle> v = weakVehicle.lock())
           renderer::PlayerRenderer::checkSwing(v, rt::Dynamic(v), it, eq, f);
         return rt::Dynamic();
       }, 1));
}

void VehicleRenderer::onUseEquipment(const rt::Ref<item::Item>& it) {
  // 1. The body returns to rest.
  playIdle();
  // 2. The tool's use animation on its slot sprite.
  const rt::String slot = slotOf(it);
  if (slot.isNull() || !equipment || !equipment->get(slot)) return;
  const rt::String anim = it->info->getEquipAnim(it->getNameStr(), rt::String(), getAppend(placement(it, vehicle)));
  rt::WeakRef<VehicleRenderer> weak(rt::Ref<VehicleRenderer>(this));
  __useTool(it, slot, anim, hasAttr(it->info, "repeat"), rt::nativeFunction([weak, it](rt::Args a) {
              if (rt::Ref<VehicleRenderer> r = weak.lock()) r->endAttack(it, a.size() > 0 ? a[0] : rt::Dynamic());
              return rt::Dynamic();
            }, 1));
  attacking = true;
}

// ---- tool animations ----

void VehicleRenderer::__useTool(const rt::Ref<item::Item>& it, const rt::String& slot, const rt::String& anim,
                                bool loopTool, const rt::Ref<rt::Function>& onDone) {
  _showEquip = it;
  rt::Ref<tiles::render::PlayAnimation> s = equipment && !slot.isNull() ? equipment->get(slot) : nullptr;
  if (!s) return;
  if (s->animation != anim && vehicle)
    vehicle->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
        rt::Atom(USE_TOOL), rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(slot), rt::Dynamic(anim)))));
  s->setAnimation(anim, -0.5, -0.5);
  s->loop = loopTool;
  s->onComplete = onDone;
  s->setFrame(0);
}

void VehicleRenderer::__endTool(const rt::Ref<item::Item>& it) {
  const rt::String slot = slotOf(it);
  if (_showEquip && vehicle)
    vehicle->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(END_TOOL), rt::Dynamic(slot)));
  _showEquip = nullptr;
  rt::Ref<tiles::render::PlayAnimation> s = equipment && !slot.isNull() ? equipment->get(slot) : nullptr;
  if (!s) return;
  // Back to the equipped animation of the vehicle's present state.
  s->setAnimation(it->info->getEquipAnim(it->getNameStr(), stateOf(animation), getAppend(placement(it, vehicle))),
                  -0.5, -0.5);
  s->loop = true;
  s->onComplete = nullptr;
}

void VehicleRenderer::endAttack(const rt::Ref<item::Item>& it, const rt::Dynamic&) {
  attacking = false;
  __endTool(it);
}

void VehicleRenderer::showEquip(const rt::String& slot, const rt::String& state) {
  if (!equipment || slot.isNull() || !equipment->get(slot)) return;
  rt::Ref<item::Item> it = vehicle && vehicle->equipment ? vehicle->equipment->getItem(slot) : nullptr;
  if (!it || !it->info) return;
  rt::WeakRef<VehicleRenderer> weak(rt::Ref<VehicleRenderer>(this));
  __useTool(it, slot, it->info->getEquipAnim(it->getNameStr(), state, getAppend(placement(it, vehicle))), false,
            rt::nativeFunction([weak, it](rt::Args a) {
              if (rt::Ref<VehicleRenderer> r = weak.lock()) r->endShowEquip(it, a.size() > 0 ? a[0] : rt::Dynamic());
              return rt::Dynamic();
            }, 1));
}

void VehicleRenderer::endShowEquip(const rt::Ref<item::Item>& it, const rt::Dynamic&) { __endTool(it); }

void VehicleRenderer::endAttackRepeat(const rt::Ref<item::Item>&, const rt::Dynamic&) {
  rt::Ref<VehicleRenderer> hold(this);
  // 1. The next use starts its projectile cycle from the first projectile.
  rt::Ref<item::Item> weapon =
      vehicle && vehicle->equipment ? vehicle->equipment->getItem(rt::String("attack")) : nullptr;
  if (weapon && weapon->info) {
    if (rt::Ref<item::ItemInfo> p = weapon->getDefaultProjectile()) p->projectiles = rt::Dynamic();
    weapon->info->projectiles = rt::Dynamic();
  }
  // 2-4. The looping tool animation plays out what is left of the interval
  // and then ends, which ends the attack.
  rt::Ref<tiles::render::PlayAnimation> s = equipment ? equipment->get(rt::String("attack")) : nullptr;
  if (s) {
    s->loop = false;
    double length = 1;
    if (s->anim) {
      const double last = s->anim->cdf && s->anim->cdf->length() > 0 ? s->anim->cdf->get(s->anim->cdf->length() - 1) : 0;
      length = s->deltaFrame > 0 && std::isfinite(s->deltaFrame) ? last / s->deltaFrame : 0;
    }
    const double left = std::isfinite(eqAttackRepeat) ? eqAttackRepeat : 0;
    s->setFrame(length - left);
  }
  // 5.
  eqAttackRepeat = 0;
}

// ---- the rider's light ----

void VehicleRenderer::equipmentChanged(const rt::Ref<Player>& owner) {
  if (!plight || !owner) return;
  bool first = true;
  if (rt::Ref<item::EquipmentSlots> slots = owner->equipment; slots && slots->slot_ids) {
    for (int32_t i = 0; i < slots->slot_ids->length(); ++i) {
      rt::Ref<item::Item> it = slots->getItem(slots->slot_ids->get(i));
      if (!it || !it->info) continue;
      rt::Ref<LightInfo> li = it->info->getLight(it->getNameStr());
      if (!li) continue;
      // A worn light whose running cost cannot be paid gives no light.
      if (it->info->equipCost && !it->info->equipCost->canRun(owner, attrOf(it->info, "slot"))) continue;
      if (first) {
        first = false;
        plight->update(li);
      } else {
        plight->add(li);
      }
    }
  }
  if (first) plight->update(owner->info ? owner->info->light : nullptr);
}

void VehicleRenderer::update_equipment(const rt::Ref<rt::Event>&) {
  if (!vehicle) return;
  if (rt::Ref<Player> owner = rt::as<Player>(vehicle->getOwner())) equipmentChanged(owner);
}

}  // namespace mining::world::vehicle
