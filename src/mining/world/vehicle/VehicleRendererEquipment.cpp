// The sprites of the vehicle's equipment slots and the use of equipped
// tools. Firing projectiles and melee swings of tools are not drawn yet:
// a use passes the vehicle's gate (slot, ammunition, fuel, sound) and shows
// the tool's "use" animation.

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvex/common/Pair.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

// The part of an animation name after its last ".".
rt::String stateOf(const rt::String& animation) {
  // A null animation gives an empty state, not a null one. "a.b.walk" gives "walk", a name without
  // a dot comes back whole, and a name ending in a dot gives "".
  if (animation.isNull()) return rt::String("");
  const std::string s = animation.std();
  const size_t dot = s.rfind('.');
  return rt::String(dot == std::string::npos ? s : s.substr(dot + 1));
}

// Null when the item is not equipment, has no equipOn table, or the vehicle has no definition. The
// table is keyed by the vehicle definition's id, so one tool can sit differently on each vehicle.
rt::Ref<item::EquipOn> placement(const rt::Ref<item::Item>& it, const rt::Ref<Vehicle>& v) {
  auto eq = it ? rt::as<item::Equipment>(it->info) : nullptr;
  if (!eq || !eq->equipOn || !v || !v->info) return nullptr;
  return eq->equipOn->get(v->info->id);
}

// A null string means that the item names no slot; callers must test for it before they use the
// result as a key of the sprite map.
rt::String slotOf(const rt::Ref<item::Item>& it) {
  return it && it->info && it->info->xml ? it->info->xml->get(rt::String("slot")) : rt::String();
}

}  // namespace

// Replaces the slot's sprite by one for the item now in it. The attacking flag is one for the
// whole renderer, so a change in one slot also ends a use shown in another.
void VehicleRenderer::updateEquipment(const rt::String& slot) {
  attacking = false;
  if (!equipment) {
    equipment = rt::make<rt::StringMap<rt::Ref<tiles::render::PlayAnimation>>>();
  } else if (rt::Ref<tiles::render::PlayAnimation> old = equipment->get(slot)) {
    removeSelf(old);
  }
  rt::Ref<Vehicle> v = vehicle;
  // An emptied slot leaves here, after the old sprite was handed to removeSelf and before a new
  // one is built.
  if (!v || !v->equipment || !v->equipment->get(slot)) return;
  rt::Ref<item::Item> it = v->equipment->getItem(slot);
  if (!it || !it->info || !tiles::Tile::exists(it->info->id)) return;
  rt::Ref<item::EquipOn> e = placement(it, v);
  // The new sprite joins in the vehicle's current state: while the vehicle's animation ends in
  // ".walk", the tool is asked for its "walk" animation.
  const rt::String anim = it->info->getEquipAnim(it->getNameStr(), stateOf(animation), getAppend(e));
  auto s = rt::make<tiles::render::PlayAnimation>(tiles::Tile::get(it->info->id), anim, fps / 60, true, nullptr,
                                                  -0.5, -0.5);
  // Stored even when there is no equipmentSprite to hang it on, because __useTool and __endTool
  // find the sprite through this map.
  equipment->set(slot, s);
  if (e) {
    s->set_x(e->x);
    s->set_y(e->y);
  }
  if (equipmentSprite) equipmentSprite->addChild(s);
}

bool VehicleRenderer::useEquipment(const rt::Ref<item::Item>& it) {
  // Cleared first, so that the repeat of a tool used earlier does not carry over to one that has
  // none.
  eqAttackRepeat = 0;
  if (it && it->info && it->info->xml && it->info->xml->exists(rt::String("repeat")) &&
      slotOf(it) == rt::String("attack")) {
    const double r = rt::parseFloat(it->info->xml->get(rt::String("repeat")).std());
    // NaN, infinity, zero and negative values all become 0, which stands for no repeat; "0.25" is
    // kept as 0.25.
    eqAttackRepeat = std::isfinite(r) && r > 0 ? r : 0;
  }
  return _useEquipment(it, rt::Dynamic());
}

bool VehicleRenderer::_useEquipment(const rt::Ref<item::Item>& it, const rt::Dynamic& projectile) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v || !v->getArea() || !it) return false;
  // The vehicle decides before anything is shown: a refused use starts no animation and leaves the
  // attacking flag as it was.
  if (!v->useEquipment(it, projectile.as<rt::Object>())) return false;
  onUseEquipment(it);
  return true;
}

// Shows the use without asking the vehicle's gate; eq is only tested for null.
void VehicleRenderer::swing(const rt::Ref<item::Item>& it, const rt::Ref<rt::Object>& eq) {
  if (!eq) return;
  onUseEquipment(it);
}

void VehicleRenderer::onUseEquipment(const rt::Ref<item::Item>& it) {
  const rt::String slot = slotOf(it);
  if (slot.isNull() || !it->info) return;
  attacking = true;
  // The mere presence of "repeat" makes the animation loop, in whichever slot. With repeat="0" it
  // loops although useEquipment stores a repeat of 0.
  const bool loop = it->info->xml && it->info->xml->exists(rt::String("repeat"));
  __useTool(it, slot, it->info->getEquipAnim(it->getNameStr(), rt::String("use"), getAppend(placement(it, vehicle))),
            loop, nullptr);
  if (!loop && equipment) {
    // A one-shot use whose sprite or tile is missing has no animation to play, so the flag just
    // set is taken back at once.
    if (rt::Ref<tiles::render::PlayAnimation> s = equipment->get(slot); !s || !s->tile) attacking = false;
  }
}

void VehicleRenderer::__useTool(const rt::Ref<item::Item>& it, const rt::String& slot, const rt::String& anim,
                                bool loop, const rt::Ref<rt::Function>& onDone) {
  rt::Ref<tiles::render::PlayAnimation> s = equipment ? equipment->get(slot) : nullptr;
  if (!s) return;
  _showEquip = it;
  // A tool already in this animation runs on: it is not set back to frame 0 and no second USE_TOOL
  // goes out. Loop and callback below are still updated, since they may differ from the last use.
  if (s->animation != anim) {
    if (vehicle)
      vehicle->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
          rt::Atom(USE_TOOL), rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(slot), rt::Dynamic(anim)))));
    s->setAnimation(anim, -0.5, -0.5);
    s->setFrame(0);
  }
  s->loop = loop;
  s->onComplete = onDone;
}

void VehicleRenderer::__endTool(const rt::Ref<item::Item>& it) {
  const rt::String slot = slotOf(it);
  // Cleared only while it still names this item, so that ending one tool does not wipe out another
  // shown since.
  if (_showEquip.get() == it.get()) _showEquip = nullptr;
  rt::Ref<tiles::render::PlayAnimation> s = equipment && !slot.isNull() ? equipment->get(slot) : nullptr;
  if (!s || !it || !it->info) return;
  if (vehicle)
    vehicle->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(END_TOOL), rt::Dynamic(slot)));
  // Returns the tool to the state the vehicle is in now, chosen the same way as in
  // updateEquipment, and loops it again after a one-shot use.
  s->setAnimation(it->info->getEquipAnim(it->getNameStr(), stateOf(animation), getAppend(placement(it, vehicle))),
                  -0.5, -0.5);
  s->loop = true;
  s->onComplete = nullptr;
}

void VehicleRenderer::endAttack(const rt::Ref<item::Item>& it, const rt::Dynamic&) {
  attacking = false;
  __endTool(it);
}

// Plays a state once, "use" when none is given. Unlike onUseEquipment it leaves the attacking flag
// alone, so showing a tool does not count as an attack.
void VehicleRenderer::showEquip(const rt::String& slot, const rt::String& state) {
  rt::Ref<item::Item> it = vehicle && vehicle->equipment ? vehicle->equipment->getItem(slot) : nullptr;
  if (!it || !it->info) return;
  __useTool(it, slot,
            it->info->getEquipAnim(it->getNameStr(), state.isNull() ? rt::String("use") : state,
                                   getAppend(placement(it, vehicle))),
            false, nullptr);
}

void VehicleRenderer::endShowEquip(const rt::Ref<item::Item>& it, const rt::Dynamic&) { __endTool(it); }

void VehicleRenderer::endAttackRepeat(const rt::Ref<item::Item>& it, const rt::Dynamic&) {
  // endAttack by itself leaves the repeat standing; this variant drops it too.
  eqAttackRepeat = 0;
  endAttack(it);
}

void VehicleRenderer::equipmentChanged(const rt::Ref<Player>&) {}

void VehicleRenderer::update_equipment(const rt::Ref<rt::Event>&) { equipmentChanged(rider()); }

}  // namespace mining::world::vehicle
