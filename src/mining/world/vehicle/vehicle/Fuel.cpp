// Fuel, weight and cargo of a vehicle: the fuel store and the report of each
// change, the refuel sound, the weight of what the vehicle carries and its
// limit, the cargo and the windows opened over it.
#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Throw.hpp"

namespace mining::world::vehicle {

namespace {

const rt::String kTrue("true");

int32_t toInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool isDroneXml(const rt::Ref<orvexfl::IXml>& xml) {
  static const rt::String kDrone("drone");
  return xml && xml->get(kDrone) == kTrue;
}

// Marks a vehicle as being weighed while its weight is summed, so that a
// vehicle met again inside the sum (inside its own interior, directly or
// through other vehicles' interiors) is reported instead of recursing.
class WeighingScope {
 public:
  explicit WeighingScope(bool& flag) : flag_(flag) {
    if (flag_) rt::throwString(Vehicle::INSIDE_ITSELF);
    flag_ = true;
  }
  ~WeighingScope() { flag_ = false; }
  WeighingScope(const WeighingScope&) = delete;
  WeighingScope& operator=(const WeighingScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// ---- the fuel store ----

int32_t Vehicle::fuelInRange(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMaxFuel)); }

void Vehicle::changeFuel(int64_t next) {
  const int32_t value = fuelInRange(next);
  const int32_t old = fuel;
  if (value == old) return;
  fuel = value;
  updateFuel(toInt32(static_cast<int64_t>(value) - old));
}

int32_t Vehicle::getFuel() { return fuel; }

// The whole store is usable.
int32_t Vehicle::getUsableFuel() { return fuel; }

int32_t Vehicle::getMaxFuel() { return vinfo ? vinfo->fuel : 0; }

rt::String Vehicle::getFuelName() { return fuelName; }

// A vehicle always works at full speed.
double Vehicle::getMultiplier() { return 1.0; }

bool Vehicle::burnsFuel() { return !isPowered(); }

double Vehicle::getFuelPercent() { return static_cast<double>(fuel) / static_cast<double>(getMaxFuel()); }

bool Vehicle::hasFuel() { return fuel > 0; }

bool Vehicle::canAddFuel() { return fuel < getMaxFuel(); }

void Vehicle::useFuel(int32_t amount) { changeFuel(static_cast<int64_t>(fuel) - amount); }

void Vehicle::addFuel(int32_t amount) {
  int64_t next = static_cast<int64_t>(fuel) + amount;
  const int32_t capacity = getMaxFuel();
  if (next > capacity) next = capacity;
  changeFuel(next);
}

void Vehicle::setFuel(int32_t value) { changeFuel(value); }

void Vehicle::refuel() { addFuel(toInt32(static_cast<int64_t>(getMaxFuel()) - fuel)); }

void Vehicle::updateFuel(int32_t change) {
  // Only a change on behalf of the local player's own action (or made while
  // such an action runs) is sent to the other players.
  bool local = orvexfl::TouchAdapter::__is_action_key;
  if (!local && player)
    if (rt::Ref<Main> app = Main::running()) local = app->player.get() == player.get();
  orvexfl::transition::ActionKeyScope scope(local);
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_FUEL, change));
}

void Vehicle::playFuelSFX() {
  static const rt::String kFuel("fuel");
  if (info) playSound(kFuel, true);
}

// ---- weight ----

int32_t Vehicle::interiorWeight() {
  // (Plain pointers: this runs on every overweight test, and copying
  // references that are dropped at once is a cost of its own.)
  auto* inside = dynamic_cast<Area*>(interior.get());
  ObjectLayer* layer = inside ? inside->objects.get() : nullptr;
  if (!layer || !layer->objectList) return 0;
  if (weightLayer_.expired() || weightLayer_.unsafeGet() != layer || ObjectLayer::revision != weightObjects_) {
    // What stands inside changed: sort the objects again. Those whose weight
    // is what they carry (players, storehouses, vehicles with their riders
    // and interiors) are asked on every call; the others weigh what their
    // definition says and are summed once.
    weightLayer_ = nullptr;
    weightLive_.clear();
    int64_t fixed = 0;
    for (const rt::Ref<orvex::pack::Boundable>& b : layer->objectList->items()) {
      if (b.get() == this) rt::throwString(INSIDE_ITSELF);
      auto* o = dynamic_cast<Object*>(b.get());
      if (!o) continue;
      if (dynamic_cast<Vehicle*>(o) || dynamic_cast<Player*>(o) || dynamic_cast<StorehouseObject*>(o))
        weightLive_.push_back(o);
      else
        fixed += o->getWeight().toInt();
    }
    weightFixed_ = toInt32(fixed);
    weightLayer_ = rt::Ref<rt::Object>(layer);
    weightObjects_ = ObjectLayer::revision;
  }
  int64_t sum = weightFixed_;
  // The list only holds objects that are still inside: any removal changed
  // the revision, and the list was made again above.
  for (Object* o : weightLive_) sum += o->getWeight().toInt();
  return toInt32(sum);
}

rt::Dynamic Vehicle::getWeight() {
  WeighingScope scope(weighing_);
  int64_t sum = inventory ? inventory->weight : 0;
  if (auto* rider = dynamic_cast<Player*>(player.get()); rider && rider->inventory) sum += rider->inventory->weight;
  sum += interiorWeight();
  return rt::Dynamic(toInt32(sum));
}

int32_t Vehicle::getAddWeight(const rt::Ref<rt::Object>& except) {
  rt::Ref<Area> inside = rt::as<Area>(interior);
  if (!inside || !inside->objects || !inside->objects->objectList) return 0;
  int64_t sum = 0;
  for (const rt::Ref<orvex::pack::Boundable>& b : inside->objects->objectList->items()) {
    if (b.get() == except.get()) continue;
    if (auto* o = dynamic_cast<Object*>(b.get())) sum += o->getWeight().toInt();
  }
  return toInt32(sum);
}

bool Vehicle::isOverweight() {
  const int32_t limit = vinfo && vinfo->max_weight ? vinfo->max_weight->get().toInt() : 0;
  return limit > 0 && getWeight().toInt() > limit;
}

// ---- cargo ----

rt::Dynamic Vehicle::getInventory() { return fullInventory ? rt::Dynamic(fullInventory) : rt::Dynamic(); }

rt::Dynamic Vehicle::getBaseInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }

rt::Dynamic Vehicle::getWatchInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }

void Vehicle::item_added(const rt::Ref<item::ItemEvent>& event) {
  static const rt::String kPopup("foundItemPopup");
  rt::Ref<Player> rider = rt::as<Player>(player);
  if (!rider || !event) return;
  // Only the first items of a kind the cargo did not hold before.
  if (event->delta == 0 || event->delta != event->count) return;
  if (!event->item || event->item->type == item::ItemCategory::none) return;
  if (!rider->seen_items || rider->seen_items->exists(event->item->id)) return;
  rt::Ref<orvexfl::IXml> xml = rider->getXml();
  if (xml && xml->get(kPopup) == kTrue && Player::ITEM_DISCOVER) {
    rt::Ref<Main> app = Main::running();
    if (app && app->player.get() == rider.get()) mining::seam::WindowOpener::open("itemFound", {event->item});
  }
  rider->seen_items->set(event->item->id, true);
}

void Vehicle::manageInventory(const rt::Ref<rt::Object>& who) {
  rt::Ref<Player> p = rt::as<Player>(who ? who : player);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!p || !app || !app->container) return;
  const rt::Ref<rt::Object> layer(app->container);
  if (isDroneXml(vinfo ? vinfo->xml : nullptr)) {
    app->container->addDisplay(mining::seam::WindowOpener::open("weightInventory", {p, layer}), 2);
    return;
  }
  app->container->addDisplay(mining::seam::WindowOpener::open("vehicleInventory", {p, rt::Ref<rt::Object>(this), layer}), 2);
}

// What a recipe of this vehicle's fuel list builds is placed beside the vehicle
// for the running game's own player, as a station's recipes are.
bool Vehicle::spawnVehicle(const rt::Ref<item::Recipe>& recipe) {
  return structure::IFuelable::placeRecipeResult(rt::Ref<rt::Object>(this),
                                                 info ? rt::Dynamic(info->xml) : rt::Dynamic(), recipe);
}

}  // namespace mining::world::vehicle
