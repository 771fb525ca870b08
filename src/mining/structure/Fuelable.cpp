// Fuel-burning structures: the stock and its changes, what counts as fuel
// here, the sprite's fuel state, the fuel window, upgrades and the record.

#include "mining/structure/Fuelable.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/seam/StationRecipes.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

namespace {

const rt::String& kMaxFuel() {
  static const rt::String s("maxFuel");
  return s;
}

// A lenient integer: a text that does not start with a number gives 0.
int32_t lenientInt(const rt::String& text) {
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}

rt::Ref<rt::Object> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? app->player : nullptr;
}

}  // namespace

Fuelable::Fuelable(rt::Ref<StructureInfo> i, int32_t x, int32_t y, int32_t defaultMax) {
  construct(std::move(i), x, y, defaultMax);
}

void Fuelable::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y, int32_t defaultMax) {
  Structure::construct(std::move(i), x, y);
  fuel = 0;
  // The default applies only when the attribute is absent. One that is present but not a number
  // gives a capacity of 0, and canAddItem then refuses everything while the stock is 0 or more.
  max_fuel = info && info->xml && info->xml->exists(kMaxFuel()) ? lenientInt(info->xml->get(kMaxFuel())) : defaultMax;
}

// ---- the stock ----

double Fuelable::getFuelPercent() {
  // Keeps the division from meeting 0. The result can exceed 1, since a stock may lie above the
  // capacity: 150 of 100 gives 1.5.
  if (max_fuel <= 0) return 0;
  return static_cast<double>(fuel) / max_fuel;
}

// Listeners receive the difference, not the new stock: going from 80 to 50 sends -30. The field is
// set first, so a listener that reads fuel sees 50. The value is not checked here; addFuel and
// useFuel keep it in range before they call.
void Fuelable::changeFuel(int32_t value) {
  const int32_t change = value - fuel;
  if (change == 0) return;
  fuel = value;
  // Burning is part of every working tick: the event is made only for listeners.
  if (hasEventListener(UPDATE_FUEL)) dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_FUEL, change));
}

// With 90 in stock, a capacity of 100 and an amount of 25, wanted is min(115, 100) = 100 and the
// event reports 10; the other 15 units are lost.
void Fuelable::addFuel(int32_t amount) {
  // The sum is taken wide, so a huge amount fills the room instead of wrapping.
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(fuel) + amount, max_fuel);
  if (wanted == fuel) return;
  // A stock above a smaller capacity (an old save) is not cut by refuelling:
  // only an addition that raises it counts.
  if (wanted < fuel && amount >= 0) return;
  changeFuel(static_cast<int32_t>(std::max<int64_t>(wanted, 0)));
  if (renderer) updateAnim();
}

void Fuelable::useFuel(int32_t amount) {
  // All or nothing: a request for 8 with 5 in stock burns none, and the caller gets no sign of it,
  // so it has to check the stock beforehand.
  if (amount < 0 || fuel < amount) return;
  if (amount == 0) return;
  changeFuel(fuel - amount);
  // Burning changes the picture only when it reaches 0, so the animation lookup is skipped on the
  // other ticks.
  if (fuel == 0 && renderer) updateAnim();
}

rt::String Fuelable::getFuelName() {
  static const rt::String kName("fuelName");
  return info && info->xml ? info->xml->get(kName) : rt::String();
}

double Fuelable::getMultiplier() { return 1; }

void Fuelable::playFuelSFX() {
  static const rt::String kFuel("fuel");
  playOnce(orvexfl::adv::sound::Sound::resolve(nullptr, info ? rt::Dynamic(info->xml) : rt::Dynamic(), kFuel));
}

// ---- what counts as fuel ----

int32_t Fuelable::getFuelForItem(const rt::Ref<item::ItemInfo>& item) {
  if (!item || !info || !info->xml) return 0;
  // The answer depends on the local player as well as on the structure's definition; the player is
  // null while no application is running.
  return mining::seam::StationRecipes::fuelForItem(localPlayer(), info->xml, item);
}

// Room for a single unit is enough. At 95 of 100 an item worth 20 is accepted, and addFuel then
// keeps 5 of it.
bool Fuelable::canAddItem(const rt::Ref<item::ItemInfo>& item) { return fuel < max_fuel && getFuelForItem(item) > 0; }

void Fuelable::doAddItem(const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t, const rt::String&) {
  // Multiplied in 64 bits so that a large count cannot wrap, then cut to the int32 range. A
  // negative product becomes 0 and adds nothing.
  const int64_t units = static_cast<int64_t>(count) * getFuelForItem(item);
  addFuel(static_cast<int32_t>(std::clamp<int64_t>(units, 0, 0x7FFFFFFF)));
}

bool Fuelable::spawnVehicle(const rt::Ref<item::Recipe>& recipe) {
  // The crafting window places what a recipe builds beside the holder.
  return structure::IFuelable::placeRecipeResult(rt::Ref<rt::Object>(this),
                                                 info ? rt::Dynamic(info->xml) : rt::Dynamic(), recipe);
}

// ---- the sprite ----

rt::String Fuelable::getAnimation() {
  static const rt::String kOn("on"), kOff("off"), kIdle("idle");
  if (!info) return fuel < 1 ? kOff : kOn;
  return info->getAnim(fuel < 1 ? kOff : kOn, kIdle, animation);
}

rt::String Fuelable::getIdle() {
  static const rt::String kOn("on"), kOff("off"), kIdle("idle");
  // Unlike getAnimation, this also counts missing power as off when the structure uses power: with
  // 40 fuel and no power it idles as "off".
  const bool off = fuel < 1 || (usePower && !isPowered());
  if (!info) return off ? kOff : kOn;
  return info->getAnim(off ? kOff : kOn, kIdle, animation);
}

void Fuelable::updateAnim() {
  auto player = rt::as<tiles::render::PlayAnimation>(renderer);
  // A one-time animation that is playing finishes first.
  if (!player || player->onComplete) return;
  const rt::String a = getAnimation();
  // Switching only to a different name keeps a running loop from jumping back to its first frame
  // on every refuelling, and a name without a registered animation leaves the present one in
  // place.
  if (!a.isNull() && a != player->animation && tiles::TileAnimation::find(a)) {
    player->setAnimation(a, 0, 0);
    player->loop = true;
    player->onComplete = nullptr;
    animationUpdated(renderer);
    return;
  }
  player->loop = true;
}

rt::Ref<platform::display::DisplayObject> Fuelable::getRenderer() {
  rt::Ref<platform::display::DisplayObject> r = Structure::getRenderer();
  // Brings the sprite in line with the stock before it is handed out. The base call goes first
  // because updateAnim works on the renderer field.
  updateAnim();
  return r;
}

// ---- operating ----

void Fuelable::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  // A player object of another type gives null here, and the window then receives null in place of
  // the inventory.
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  // The arguments go by position, so a missing value is passed as null to keep the later ones in
  // their places.
  auto window = mining::seam::WindowOpener::open(
      "fuel", {p ? rt::Dynamic(p->getInv(true)) : rt::Dynamic(), rt::Dynamic(getTitle(player)),
               rt::Dynamic(rt::Ref<rt::Object>(this)), rt::Dynamic(container), rt::Dynamic(player),
               rt::Dynamic(getFuelName()), info ? rt::Dynamic(info->xml) : rt::Dynamic(), rt::Dynamic()});
  showWindow(window, player);
}

// An old structure that is not a Fuelable leaves the stock as it is. The field is assigned
// directly, so no UPDATE_FUEL goes out.
void Fuelable::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  // The stock is taken over as it was, not cut to the new capacity.
  if (auto f = rt::as<Fuelable>(old)) fuel = f->fuel;
}

// ---- record ----

void Fuelable::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  // The limits are applied to a copy, so saving never alters the live stock.
  int32_t stock = fuel;
  if (stock < 0 || stock > MAX_STOCK) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the fuel stock " + std::to_string(stock) + " of " + infoId().std() +
                                    " is saved as " + std::to_string(std::clamp(stock, 0, MAX_STOCK)))));
    stock = std::clamp(stock, 0, MAX_STOCK);
  }
  // Three unsigned bytes after the base record; read has to take them in the same order and width.
  out->writeUInt24(stock);
}

void Fuelable::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  // Records of earlier versions hold no stock, and reading one would consume bytes that belong to
  // whatever follows.
  if (version < FUEL_VERSION) return;
  try {
    fuel = in->readUInt24();
  } catch (const rt::LimitExceeded&) {
    // Must stand before the general handler, which would otherwise swallow an exceeded limit and
    // treat it as a record without a stock.
    throw;
  } catch (...) {
    // The failed read never reached the assignment, so fuel still has its former value and loading
    // goes on.
    RT_TRACE(rt::Dynamic(rt::String("Warning: the record of " + infoId().std() + " has no fuel stock; it keeps " +
                                    std::to_string(fuel))));
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Fuelable, "com.tamsinvoll.mining.structure.Fuelable", mining::structure::Structure)
void mining::structure::Fuelable::__reflect(rt::ClassBuilder<mining::structure::Fuelable>& b) {
  using F = mining::structure::Fuelable;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t, int32_t>(rt::opt(F::DEFAULT_MAX_FUEL))
      .implements(mining::structure::IFuelable::__staticClass())
      .field("fuel", &F::fuel)
      .field("max_fuel", &F::max_fuel)
      .staticValue("UPDATE_FUEL", rt::Dynamic(rt::String("update_fuel")));
  mining::structure::IFuelable::bindOperations(b);
  // The two defaults given for doAddItem belong to its last two parameters, which its body does
  // not use.
  b.method("hasFuel", &F::hasFuel)
      .method("canAddFuel", &F::canAddFuel)
      .method("getFuelForItem", &F::getFuelForItem)
      .method("getAnimation", &F::getAnimation)
      .method("updateAnim", &F::updateAnim)
      .method("getIdle", &F::getIdle)
      .method("getRenderer", &F::getRenderer)
      .method("onOperate", &F::onOperate)
      .method("upgradeFrom", &F::upgradeFrom)
      .method("canAddItem", &F::canAddItem)
      .method("doAddItem", &F::doAddItem, rt::opt(0), rt::opt(rt::String()))
      .method("write", &F::write)
      .method("read", &F::read, rt::opt(rt::Dynamic()));
}
