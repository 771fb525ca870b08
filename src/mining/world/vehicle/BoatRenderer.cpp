/*
 * Floats the hull picture on the waves and lets the rider fish from the boat. `handle_frame` sets
 * the heights from `waterLine` and the wave, then refreshes the dismount spot unless a tool swing
 * is under way. `onKey` chooses between leaving and `cast`, which uses the rod, starts the swing
 * and leaves the fishing game in the seat's `equipComplete` for the swing's end. That same field
 * marks a swing in progress and blocks a second cast.
 */
#include "mining/world/vehicle/BoatRenderer.hpp"

#include <cmath>

#include "controls/CEvent.hpp"
#include "mining/Player.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Boat.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"

namespace mining::world::vehicle {

namespace {

// Rounds to the nearest cell, with halves going up: 100 pixels give cell 6 and 104 give cell 7.
int32_t nearestCell(double v) { return rt::floatToInt(std::floor(v / 16.0 + 0.5)); }

bool isSelect(const rt::Ref<rt::Event>& e) {
  auto c = rt::as<controls::CEvent>(e);
  return c && c->key == rt::String("select");
}

}  // namespace

BoatRenderer::BoatRenderer() = default;

void BoatRenderer::construct(const rt::Ref<Boat>& boat) {
  // The base class goes first, because reading the water line needs the vehicle it stores. The
  // frame callback must exist before `init` listens with it.
  VehicleRenderer::construct(boat);
  handleFrameFn_ = rt::self(this, &BoatRenderer::handle_frame);
  waterLine = readWaterLine(0);
}

void BoatRenderer::init(const rt::Ref<rt::Event>& e) {
  rt::Ref<BoatRenderer> hold(this);
  VehicleRenderer::init(e);
  listenFrame(handleFrameFn_);
  handle_frame(nullptr);
}

bool BoatRenderer::checkFrame(double) { return true; }

void BoatRenderer::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  rt::Ref<Area> area = v->getArea();
  if (area && area->renderer) {
    // The sky is drawn in the coordinates of the area view's parent.
    const double x = get_x() + area->renderer->get_x();
    // Stays 0 when there is no sky or no wave layer, and the hull then rests at the plain water
    // line.
    double h = 0;
    if (renderer::Parallax* sky = renderer::Parallax::instance.get())
      if (renderer::Waves* waves = sky->waves.get()) h = waves->getWaveHeight(x);
    // Rounded to whole pixels, and negative because y grows downwards: a water line of 5 and a
    // wave of 1.7 give -7.
    const double y = -std::floor(waterLine + h + 0.5);
    if (anim_sprite) anim_sprite->set_y(y);
    // The seat sits half the vehicle's height above the picture's middle: with `y` at -7 and a
    // height of 32 it goes to -23.
    placeSeat(std::floor(y - v->_height * 0.5 + 0.5));
    if (equipmentSprite) equipmentSprite->set_y(y);
  }
  // Not while the rider's sprite swings a tool: a cast keeps its spot.
  if (isLocalRider() && canControl())
    if (auto* boat = dynamic_cast<Boat*>(v.get())) boat->checkDismount();
}

void BoatRenderer::onKey(const rt::Ref<rt::Event>& e) {
  rt::Ref<BoatRenderer> hold(this);
  if (checkObjectStructure(e)) return;
  rt::Ref<Vehicle> v = vehicle;
  // Besides the key and the rider's state, this checks that the seat has a child, which `cast`
  // takes without testing. Any other key or state goes to the inherited dismount handling.
  const bool casting = v && isLocalRider() && !v->canDismount() && isSelect(e) && player &&
                       player->get_numChildren() > 0;
  if (!casting) {
    checkDismount(e);
    return;
  }
  cast();
}

// Relies on `onKey` having checked the vehicle and the seat's first child, so it must not be
// called without those checks.
void BoatRenderer::cast() {
  rt::Ref<Vehicle> v = vehicle;
  auto seat = rt::as<renderer::PlayerRendererBase>(player->getChildAt(0));
  rt::Ref<Player> rider = rt::as<Player>(v->getOwner());
  if (!seat || seat->equipComplete || !rider) return;
  rt::Ref<item::Item> rod = rider->getFishingRod();
  if (!rod) return;
  rt::Ref<Area> area = v->getArea();
  if (!area || area->isFishable(nearestCell(v->xPos), nearestCell(v->yTile)) != 1) return;
  // Comes after the other conditions because it spends durability and stamina; a cast refused
  // earlier costs nothing.
  if (!rider->useEquipment(rod, nullptr, nullptr)) return;
  static const rt::String weapon("weapon");
  seat->useTool(rt::as<item::Equipment>(rod->info), nullptr, rod->name, weapon);
  // The end of the cast's swing starts the game at a spot that was fishable.
  auto game = rt::make<effects::Fishing>(rod, seat, area, true);
  seat->equipComplete = game->starter(1);
  Player::_increaseValue(rt::Dynamic(rider), rod, 1);
  // Only the rod shows in the swing: the layers of the rod's other slots
  // that hold nothing in use are hidden.
  rt::Ref<item::ItemInfo> def = rod->info;
  // The rod is used and the game is set to start by now, so returning here only leaves the layers
  // visible.
  if (!def || !def->slots || !seat->sprite || !seat->sprite->items) return;
  for (const rt::String& slot : def->slots->items()) {
    if (rider->equipment && rider->equipment->getItemUsed(slot)) continue;
    if (const auto* layer = seat->sprite->items->find(slot); layer && *layer) (*layer)->set_alpha(0);
  }
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::BoatRenderer, "com.tamsinvoll.mining.world.vehicle.BoatRenderer",
            mining::world::vehicle::VehicleRenderer)
void mining::world::vehicle::BoatRenderer::__reflect(rt::ClassBuilder<BoatRenderer>& b) {
  using C = BoatRenderer;
  b.construct<rt::Ref<Boat>>()
      .field("waterLine", &C::waterLine)
      .method("init", &C::init)
      .method("onKey", &C::onKey)
      .method("checkFrame", &C::checkFrame)
      .method("handle_frame", &C::handle_frame);
}
