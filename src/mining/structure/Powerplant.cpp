// The power plant: burning fuel and food, the housed animal and its
// exchange, the plant's window and sprite, and its record.

#include "mining/structure/Powerplant.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/PowerplantRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace mining::structure {

// `getUsableFuel` and `useFuel` divide by this, so it must not be zero.
int32_t Powerplant::ANIMAL_CT = 10;

namespace {

const rt::Atom kTick(world::Area::TICK);

}  // namespace

Powerplant::Powerplant(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

// The base runs first because the animal ids are read from `info`. The slot must exist before the
// subscription to it is made.
void Powerplant::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  frames = 0;
  Fuelable::construct(std::move(i), x, y, PLANT_MAX_FUEL);
  house = rt::make<rt::StringMap<bool>>();
  __animal = rt::make<Slot>();
  // Tied to this one slot object: putting another `Slot` into `__animal` would leave the plant
  // listening to the old one.
  slot_ = rt::Subscription(__animal, rt::Atom(Slot::UPDATED), rt::self(this, &Powerplant::slotUpdated));
  if (info && info->xml) {
    const rt::Dynamic it = info->xml->elementsNamed(rt::String("animal"));
    while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
      // Children without an id are skipped, and a repeated id only sets the same entry again.
      if (e && !e->get(rt::String("id")).isNull()) house->set(e->get(rt::String("id")), true);
    }
  }
}

void Powerplant::slotUpdated(const rt::Ref<rt::Event>&) { dispatchEvent(rt::make<rt::Event>(rt::Atom(Slot::UPDATED))); }

// ---- the animal ----

rt::Ref<item::Item> Powerplant::get_animal() const { return __animal ? __animal->item : nullptr; }

// The plain setter: it neither asks `acceptAnimal` nor gives the previous animal back. `setAnimal`
// is the method that does the exchange with an inventory.
rt::Ref<item::Item> Powerplant::set_animal(const rt::Ref<item::Item>& item) {
  if (__animal) __animal->putItem(item);
  return item;
}

int32_t Powerplant::foodCapacity() const {
  rt::Ref<item::Item> a = get_animal();
  return a ? a->getDurability() : 0;
}

rt::Ref<Slot> Powerplant::getSlot(int32_t index) { return index == 0 ? __animal : nullptr; }

rt::Ref<item::Item> Powerplant::getItem(const rt::Dynamic&) { return get_animal(); }

void Powerplant::setName(const rt::Dynamic&, const rt::String& name) {
  rt::Ref<item::Item> a = get_animal();
  if (!a) return;
  const rt::String old = a->getNameStr();
  // Null is compared apart from the text, so a change between a null and a non-null name is passed
  // on whatever the text comparison says.
  if (name.isNull() == old.isNull() && name == old) return;
  a->setName(name);
}

// The sum is made in 64 bits so that a large amount cannot overflow before it is limited. With D =
// 50 and 45 eaten, an amount of 10 gives 55 and is cut to 50; a negative amount feeds the animal,
// down to 0 eaten.
void Powerplant::increaseValue(const rt::Dynamic&, int32_t amount) {
  rt::Ref<item::Item> a = get_animal();
  if (!a) return;
  const int64_t d = a->getDurability();
  int64_t v = static_cast<int64_t>(a->value) + amount;
  if (v < 0) v = 0;
  if (v > d) v = d;
  if (v != a->value) a->setValue(static_cast<int32_t>(v));
}

void Powerplant::remove(const rt::Dynamic& player) { setAnimal(player.as<rt::Object>(), nullptr); }

// Serves as the filter of the picker; `setAnimal` itself houses whatever source it is given.
bool Powerplant::acceptAnimal(const rt::Ref<item::ItemInfo>& i) { return i && house && house->exists(i->id); }

// The held animal leaves before the new one enters, so an exchange passes through an empty slot. A
// null source just empties the plant, which is how `remove`, `_removeBy` and the "common.remove"
// choice work.
void Powerplant::setAnimal(const rt::Ref<rt::Object>& player, const rt::Ref<item::ItemParent>& source) {
  auto p = rt::as<mining::Player>(player);
  if (rt::Ref<item::Item> held = get_animal()) {
    // The food eaten and the name go back with the item, so housing it again continues from the
    // same state.
    if (p && p->inventory) p->inventory->addItems(held->info, 1, held->value, held->getNameStr());
    set_animal(nullptr);
  }
  if (source && source->item && source->count > 0) {
    if (source->inventory) source->inventory->addItems(source->item, -1, source->value, source->name);
    // A new item is made for the slot, carrying the source's value and name, because the inventory
    // counts stacks while the slot holds one animal.
    set_animal(rt::make<item::Item>(source->item, source->value, source->name));
  }
}

void Powerplant::_removeBy(const rt::Ref<rt::Object>& player) { setAnimal(player, nullptr); }

void Powerplant::selectAnimal(const rt::Dynamic& window, const rt::Ref<rt::Object>& player) {
  rt::Ref<item::Item> a = get_animal();
  if (!a) {
    _onSelect(player);
    return;
  }
  if (orvexfl::adv::AdvApp::shiftDown) {
    setAnimal(player, nullptr);
    return;
  }
  // Two parallel lists: the label and the action at one index belong together, so every push to
  // one needs a push to the other.
  auto names = rt::make<rt::Array<rt::String>>();
  auto actions = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  const rt::Ref<Powerplant> self(this);
  if (a->info)
    a->info->getActionChoices(names, actions, player, a->value, a->getNameStr(), window,
                              rt::Dynamic(rt::Ref<rt::Object>(self)));
  // The callbacks may outlive the plant in an open window. A weak reference keeps them from
  // holding it alive, and they do nothing once it is gone.
  rt::WeakRef<Powerplant> weak(self);
  rt::Ref<rt::Object> who = player;
  names->push(rt::String("switch"));
  actions->push(rt::nativeFunction([weak, who](rt::Args) {
    if (auto s = weak.lock()) s->_onSelect(who);
    return rt::Dynamic();
  }));
  // One entry means the animal offered no action and only "switch" is there. The test must come
  // before "common.remove" is added, or the count would never be 1.
  if (actions->length() == 1) {
    rt::callFunction(rt::Dynamic(actions->get(0)), {});
    return;
  }
  names->push(rt::String("common.remove"));
  actions->push(rt::nativeFunction([weak, who](rt::Args) {
    if (auto s = weak.lock()) s->setAnimal(who, nullptr);
    return rt::Dynamic();
  }));
  // The choice window on layer 2 of the game's UI layer; the labels are text references of the section
  // "actions" ("common.remove" names its own section).
  auto labels = rt::make<rt::DynArray>();
  auto callbacks = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < names->length(); ++i) {
    labels->push(rt::Dynamic(names->get(i)));
    callbacks->push(rt::Dynamic(actions->get(i)));
  }
  rt::Ref<orvexfl::ContainerSprite> layer = windowLayer();
  auto choice = mining::seam::WindowOpener::open("choice", {layer, rt::String("actions"), labels, callbacks});
  if (layer) layer->addDisplay(choice, 2);
}

// Opens the item list with two callbacks: one decides which items are offered, the other houses
// the chosen one. Without a player the list gets a null inventory and `coins` stays false.
void Powerplant::_onSelect(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  bool coins = false;
  // True only when the player has a "coins" storage with a maximum above zero.
  if (p)
    if (rt::Ref<item::Storage> s = p->getStorage(rt::String("coins"))) coins = s->getMaxValue() > 0;
  const rt::Ref<Powerplant> self(this);
  rt::WeakRef<Powerplant> weak(self);
  rt::Ref<rt::Object> who = player;
  auto filter = rt::nativeFunction([weak](rt::Args a) {
    auto s = weak.lock();
    return rt::Dynamic(s && !a.empty() && s->acceptAnimal(a[0].as<item::ItemInfo>()));
  });
  auto select = rt::nativeFunction([weak, who](rt::Args a) {
    // A call without an argument, or with one that is no `ItemParent`, becomes a null source and
    // so sends the housed animal back.
    if (auto s = weak.lock()) s->setAnimal(who, a.empty() ? nullptr : a[0].as<item::ItemParent>());
    return rt::Dynamic();
  });
  rt::Ref<orvexfl::ContainerSprite> layer = windowLayer();
  auto list = mining::seam::WindowOpener::open(
      "itemList", {layer, p ? p->getInv(true) : nullptr,
                   rt::Dynamic(orvex::common::Lang::getText(rt::String("common"), rt::String("add_animal"))), coins,
                   filter, select, true,
                   rt::Dynamic(orvex::common::Lang::getText(rt::String("common"), rt::String("none")))});
  if (layer) layer->addDisplay(list, 2);
}

// ---- power and fuel ----

bool Powerplant::canConnectPower() { return true; }

// The list of visited structures is ignored because no link is followed, so there is no loop to
// guard against. One food unit left is enough to answer true.
bool Powerplant::isPowered(const rt::Ref<rt::DynArray>&) {
  if (fuel > 0) return true;
  rt::Ref<item::Item> a = get_animal();
  return a && a->value < a->getDurability();
}

// Part units are dropped: with 3 fuel, D = 50 and 25 eaten, 25 food units make 2 and the result is
// 5. With 45 eaten the food adds nothing here, although `isPowered` still answers true.
int32_t Powerplant::getUsableFuel() {
  rt::Ref<item::Item> a = get_animal();
  if (!a) return fuel;
  const int32_t left = std::max(0, a->getDurability() - a->value);
  return fuel + left / ANIMAL_CT;
}

// For an amount of 3 with 25 food units left, all 25 are eaten, 25 / 10 = 2 units count as paid
// and 1 comes from the fuel. The 5 odd food units are used up without lowering the fuel cost. The
// product is made in 64 bits so that a large amount cannot overflow.
void Powerplant::useFuel(int32_t amount) {
  if (rt::Ref<item::Item> a = get_animal()) {
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(a->getDurability()) - a->value);
    const int64_t eaten = std::min<int64_t>(left, static_cast<int64_t>(amount) * ANIMAL_CT);
    amount -= static_cast<int32_t>(eaten / ANIMAL_CT);
    increaseValue(rt::Dynamic(), static_cast<int32_t>(eaten));
    // Eating can finish the food and change what `isPowered` answers, so the animation is
    // refreshed even when no fuel is burned.
    updateAnim();
  }
  if (amount >= 1) Fuelable::useFuel(amount);
}

// Follows `isPowered`, so a fed animal shows "on" with no fuel in stock. Without a definition the
// bare name is returned.
rt::String Powerplant::getAnimation() {
  static const rt::String kOn("on"), kOff("off"), kIdle("idle");
  const bool on = isPowered();
  if (!info) return on ? kOn : kOff;
  return info->getAnim(on ? kOn : kOff, kIdle, animation);
}

rt::String Powerplant::getIdle() { return getAnimation(); }

void Powerplant::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  Fuelable::addedToArea(a, built);
  tick_ = rt::Subscription(rt::as<rt::EventDispatcher>(a), kTick, rt::self(this, &Powerplant::handleTick));
}

void Powerplant::removedFromArea(const rt::Ref<rt::Object>& a) {
  Fuelable::removedFromArea(a);
  // Ends the burning but leaves `frames` as it is, so time already gathered still counts if the
  // plant joins an area again.
  tick_.clear();
}

void Powerplant::handleTick(const rt::Ref<rt::Event>& event) {
  if (seam::Session::live().joined()) return;
  auto e = rt::as<orvexfl::events::FloatEvent>(event);
  // A NaN added to `frames` would stay there and stop burning for good, and an infinite value
  // would cause a burn on every later tick.
  if (!e || !std::isfinite(e->value)) return;
  frames += e->value;
  if (frames >= BURN_FRAMES) {
    // Subtracts rather than resets, so the surplus is kept: 195 + 10 = 205 burns once and leaves
    // 5. A single step of 450 burns once and leaves 250, and the next tick burns again.
    frames -= BURN_FRAMES;
    useFuel(1);
  }
}

// ---- window and sprite ----

void Powerplant::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::ContainerSprite> layer = windowLayer();
  // The arguments are positional and must keep this order. An operator that is not a `Player`
  // gives the window a null inventory.
  auto window = seam::WindowOpener::open(
      "powerplant", {p ? rt::Dynamic(p->getInv(true)) : rt::Dynamic(), rt::Dynamic(getTitle(player)),
                     rt::Dynamic(rt::Ref<Powerplant>(this)), rt::Dynamic(layer), rt::Dynamic(player),
                     rt::Dynamic(getFuelName())});
  showWindow(window, player);
}

rt::Ref<platform::display::DisplayObject> Powerplant::createRenderer() {
  return rt::make<PowerplantRenderer>(rt::Ref<Powerplant>(this));
}

// ---- record ----

void Powerplant::write(const rt::Ref<rt::io::Output>& out) {
  // `read` takes the parts in this same order. The animal is written even when there is none,
  // since `read` expects an item record at this place.
  Fuelable::write(out);
  item::Item::write(out, get_animal());
}

void Powerplant::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Fuelable::read(in, version, extra);
  // Older records stop after the fuel part, and reading further would take bytes that belong to
  // whatever follows.
  if (version < ANIMAL_VERSION) return;
  // A record that ends before its animal keeps the plant empty, with a
  // warning, rather than losing the structure.
  rt::Ref<item::Item> housed;
  try {
    housed = item::Item::read(in, version);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the power plant record of " +
                                    (infoId().isNull() ? std::string("null") : infoId().std()) +
                                    " ends before its animal (" + e.value().toString().std() + "); it houses none")));
    housed = nullptr;
  }
  // Stands outside the try block, so an exception raised while the slot changes is not mistaken
  // for a short record.
  set_animal(housed);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Powerplant, "com.tamsinvoll.mining.structure.Powerplant", mining::structure::Fuelable)
void mining::structure::Powerplant::__reflect(rt::ClassBuilder<mining::structure::Powerplant>& b) {
  using P = mining::structure::Powerplant;
  // The optional values stand in for arguments a caller by name leaves out: `useFuel` then burns 1
  // unit, and `remove` gets a null player.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .implements(mining::item::ItemValue::__staticClass())
      .implements(mining::structure::SlotList::__staticClass())
      .property("animal", &P::get_animal, &P::set_animal)
      .field("__animal", &P::__animal)
      .field("house", &P::house)
      .field("frames", &P::frames)
      .staticField("ANIMAL_CT", &P::ANIMAL_CT)
      .method("getSlot", &P::getSlot)
      .method("get_animal", &P::get_animal)
      .method("set_animal", &P::set_animal)
      .method("addedToArea", &P::addedToArea)
      .method("removedFromArea", &P::removedFromArea)
      .method("handleTick", &P::handleTick)
      .method("getUsableFuel", &P::getUsableFuel)
      .method("getAnimation", &P::getAnimation)
      .method("getIdle", &P::getIdle)
      .method("isPowered", &P::isPowered, rt::opt(rt::Dynamic()))
      .method("canConnectPower", &P::canConnectPower)
      .method("useFuel", &P::useFuel, rt::opt(1))
      .method("acceptAnimal", &P::acceptAnimal)
      .method("selectAnimal", &P::selectAnimal)
      .method("setName", &P::setName)
      .method("increaseValue", &P::increaseValue)
      .method("remove", &P::remove, rt::opt(rt::Dynamic()))
      .method("getItem", &P::getItem, rt::opt(rt::Dynamic()))
      .method("setAnimal", &P::setAnimal)
      .method("_onSelect", &P::_onSelect)
      .method("onOperate", &P::onOperate)
      .method("_removeBy", &P::_removeBy)
      .method("createRenderer", &P::createRenderer)
      .method("write", &P::write)
      .method("read", &P::read, rt::opt(rt::Dynamic()));
}
