/*
 * Decides what a spaceship and its rider may do from the definitions of the ship, the area and the
 * target. Interaction tries the vehicle's base rule first, narrowed while the ship is above
 * ground, and then a second path for targets marked for ships. The mount, flip and position hooks
 * run the inherited behaviour before they recheck the local rider's tooltip, so the hint is judged
 * on the new state.
 */
#include "mining/world/vehicle/Spaceship.hpp"

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/vehicle/VehicleKindsInternal.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

using namespace kinds_detail;

namespace {

const rt::String& spaceshipAttr() {
  static const rt::String a("spaceship");
  return a;
}

// Whether the object stands on ground: the cell under its own cell holds a
// tile other than "empty" (front first, then back).
bool restsOnGround(const rt::Ref<rt::Object>& object) {
  // Anything that is not a world object, or that is in no area, counts as not on ground. Cells are
  // 16 pixels wide: a yTile of 32 is row 2, so row 3 is tested.
  rt::Ref<world::Object> o = rt::as<world::Object>(object);
  rt::Ref<Area> a = o ? o->getArea() : nullptr;
  return a && solidCell(*a, nearest(o->xPos / 16.0), nearest(o->yTile / 16.0) + 1);
}

// An item lying in the world whose item cannot be placed again.
bool isLooseItem(const rt::Ref<rt::Object>& o) {
  static const rt::String place("place");
  rt::Ref<world::ItemObject> io = rt::as<world::ItemObject>(o);
  if (!io) return false;
  rt::Ref<item::Item> it = io->item();
  return it && it->info && !it->info->hasActionId(place);
}

}  // namespace

Spaceship::Spaceship(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Flying(info, x, y) {
  static const rt::String hasO2Attr("hasO2");
  // The presence of the attribute decides and its value is not read. The flag is raised here but
  // never cleared, and a ship without a definition gets air too.
  if (!(info && info->xml && info->xml->exists(hasO2Attr))) hasO2 = true;
}

bool Spaceship::canDismount() { return _canDismount; }

bool Spaceship::canFly() {
  rt::Ref<Area> a = getArea();
  // A ship in no area, or in an area without a definition, is not forbidden to fly.
  rt::Ref<orvexfl::IXml> def = a ? Generate::get(a->id) : nullptr;
  static const rt::String canFlyAttr("canFly");
  return !def || def->get(canFlyAttr) != falseText();
}

bool Spaceship::canJump() {
  static const rt::String canJumpAttr("canJump");
  return !(info && info->xml && info->xml->get(canJumpAttr) == falseText());
}

rt::Ref<orvex::common::MutableString> Spaceship::getDefaultTooltip() {
  return orvex::common::Lang::getText(rt::String("structure.tooltip"), rt::String("spaceship"));
}

bool Spaceship::canInteract(const rt::Ref<rt::Object>& object, int32_t layer) {
  if (!object) rt::throwNullReference();
  // Standing above ground, the ship reaches what lies on the ground only when
  // it is marked for ships, or is a loose item that cannot be placed.
  const bool byBaseRule = !(aboveGround && restsOnGround(object)) || isLooseItem(object);
  // An object on the ground below a ship that is above ground skips the base rule but can still
  // pass the test below. An object the base rule refuses gets the same second chance.
  if (byBaseRule && Vehicle::canInteract(object, layer)) return true;
  return reachable(*this, object) && objectSays(object, spaceshipAttr());
}

bool Spaceship::canInteractStructure(const rt::Ref<rt::Object>& s) { return structureSays(s, spaceshipAttr()); }

void Spaceship::refreshHint() {
  // Ships without a local rider are skipped, which makes the hooks below cheap for them.
  if (riderIsLocal(*this)) checkTooltip();
}

void Spaceship::onFlip() {
  AttackableObject::onFlip();
  refreshHint();
}

void Spaceship::onMount() {
  Flying::onMount();
  refreshHint();
}

void Spaceship::onPositionChanged() {
  Vehicle::onPositionChanged();
  refreshHint();
}

RT_REGISTER(Spaceship, "com.tamsinvoll.mining.world.vehicle.Spaceship", Flying)
void Spaceship::__reflect(rt::ClassBuilder<Spaceship>& b) {
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .method("onFlip", &Spaceship::onFlip)
      .method("canFly", &Spaceship::canFly)
      .method("canJump", &Spaceship::canJump)
      .method("onMount", &Spaceship::onMount)
      .method("canDismount", &Spaceship::canDismount)
      .method("canInteract", &Spaceship::canInteract)
      .method("getDefaultTooltip", &Spaceship::getDefaultTooltip)
      .method("onPositionChanged", &Spaceship::onPositionChanged)
      .method("canInteractStructure", &Spaceship::canInteractStructure);
}

}  // namespace mining::world::vehicle
