// Placed fuel-burning objects: the fuel and its events, the running cost,
// the switch, the look (animation and light), the fuel window, picking up
// and the record.

#include "mining/world/FuelableObject.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/ClickableHandler.hpp"
#include "controls/ClickableWindow.hpp"
#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

const rt::Atom FuelableObject::UPDATE_ON("update_on");

namespace {

using orvex::common::Lang;

// An integer attribute: null when absent or when it does not start with a number.
std::optional<int32_t> intOf(const rt::String& text) {
  if (text.isNull()) return std::nullopt;
  const rt::Dynamic n = rt::Std::parseInt(text);
  if (n.isNull()) return std::nullopt;
  return n.toInt();
}

rt::Ref<orvexfl::ContainerSprite> uiLayer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? app->container : nullptr;
}

// The fuel window's recipe list is reached by name: the window was opened by
// name (a window without a list counts as 0 high).
double recipeListHeight(const rt::Ref<rt::Object>& window) {
  static const rt::Atom kList("list"), kViewportHeight("viewportHeight");
  const rt::Dynamic list = rt::ByName::windowField(rt::Dynamic(window), kList);
  const double h = rt::ByName::windowField(list, kViewportHeight).toFloat();
  return std::isnan(h) ? 0 : h;
}

// Adds a control to the window's selection grid and moves the selection on
// twice, past the window's own controls (a window without a grid: nothing).
void addToGrid(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& control) {
  auto clickable = rt::as<controls::ClickableWindow>(window);
  if (!clickable || !clickable->clickables) return;
  if (clickable->clickables->clickables) clickable->clickables->clickables->addClickable(control, clickable, 1);
  clickable->clickables->moveSelection(0, 1);
  clickable->clickables->moveSelection(0, 1);
}

}  // namespace

void FuelableObject::construct(const rt::Ref<ObjectInfo>& i, double x, double y) {
  second = STEP;
  on = true;
  ItemObject::construct(i, x, y);
}

// ---- definitions ----

rt::String FuelableObject::itemAttr(const rt::String& name) {
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (!d || !d->item || !d->item->info || !d->item->info->xml) return rt::String();
  return d->item->info->xml->get(name);
}

rt::String FuelableObject::infoAttribute(const rt::String& name) {
  return info && info->xml ? info->xml->get(name) : rt::String();
}

// ---- the fuel ----

int32_t FuelableObject::getMaxFuel() {
  static const rt::String kDurability("durability");
  // A capacity beyond what the record's 16 bits hold, or below 0, is kept to them.
  return std::clamp(intOf(itemAttr(kDurability)).value_or(0), 0, MAX_CAPACITY);
}

double FuelableObject::getFuelPercent() {
  const int32_t capacity = getMaxFuel();
  // No capacity: an empty gauge (the holder works without fuel).
  if (capacity <= 0) return 0;
  return static_cast<double>(health) / capacity;
}

void FuelableObject::dispatchFuelChange(int32_t change) {
  // Burning is part of every tick: the event is made only for listeners.
  if (hasEventListener(UPDATE_FUEL)) dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_FUEL, change));
}

void FuelableObject::addFuel(int32_t count) {
  const int32_t old = health;
  // Taken wide, so that a huge count fills the room instead of wrapping.
  const int64_t wanted = std::clamp<int64_t>(static_cast<int64_t>(old) + count, 0, getMaxFuel());
  if (wanted == old) return;
  health = static_cast<int32_t>(wanted);
  dispatchFuelChange(health - old);
  update();
}

void FuelableObject::useFuel(int32_t amount) {
  // A negative amount would add fuel past the capacity: it burns nothing.
  if (amount < 0 || health < amount) return;
  health -= amount;
  dispatchFuelChange(-amount);
  if (health == 0) update();
}

void FuelableObject::setValue(int32_t value) {
  const int32_t capacity = getMaxFuel();
  health = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(capacity) - value, 0, capacity));
}

rt::Dynamic FuelableObject::getFuelPerSecond() {
  rt::Ref<Area> a = getArea();
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (!a || !d || !d->item || !d->item->info) return rt::Dynamic();
  rt::Ref<item::EquipCost> cost = d->item->info->equipCost;
  if (!cost) return rt::Dynamic();
  if (cost->daylight != 0) {
    const bool bright = mining::Main::getSunlight(a, yTile) > 0.8;
    if ((cost->daylight == 1) != bright) return rt::Dynamic();
  } else if (cost->day != 0) {
    if ((cost->day == 1) == mining::Main::isNight()) return rt::Dynamic();
  }
  if (cost->durability == 0) return rt::Dynamic();
  return rt::Dynamic(cost->durability);
}

void FuelableObject::handleTick(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::FloatEvent>(event);
  enter_frame(e ? e->value : 0);
}

void FuelableObject::enter_frame(double delta) {
  if (!on) return;
  second -= delta;
  if (second >= 0) return;
  // At most one step a tick, however large the delta.
  second += STEP;
  if (second < 0) second = 0;
  const int32_t n = getFuelPerSecond().toInt();
  if (n > 0)
    useFuel(n);
  else if (n < 0)
    addFuel(-n);
}

bool FuelableObject::isPowered(const rt::Ref<rt::DynArray>&) { return on && health > 0; }

void FuelableObject::setOn(bool value) {
  if (value == on) return;
  on = value;
  update();
  dispatchEvent(rt::make<rt::Event>(UPDATE_ON));
}

void FuelableObject::toggleOn() {
  setOn(!on);
  if (toggle)
    rt::ByName::callWindow(rt::Dynamic(toggle), rt::Atom("setText"),
                           {rt::Dynamic(Lang::getText(rt::String("actions"), rt::String(on ? "turn_off" : "turn_on")))});
}

rt::String FuelableObject::getFuelName() {
  static const rt::String kFuelName("fuelName");
  return infoAttribute(kFuelName);
}

bool FuelableObject::spawnVehicle(const rt::Ref<item::Recipe>& recipe) {
  // The crafting window places what a recipe builds beside the holder.
  return structure::IFuelable::placeRecipeResult(rt::Ref<rt::Object>(this),
                                                 info ? rt::Dynamic(info->xml) : rt::Dynamic(), recipe);
}

void FuelableObject::playItemSound(const rt::String& role) {
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (!renderer || !d || !d->item || !d->item->info) return;
  const rt::String id = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(d->item->info->xml), role);
  // The sound sink records instead of playing while a test listens (it has no range).
  if (renderer::SoundSink::recorded) {
    renderer::SoundSink::playLoc(id, renderer);
    return;
  }
  orvexfl::adv::sound::Sound::playLoc(id, renderer, nullptr, false, getSoundScale());
}

void FuelableObject::playFuelSFX() {
  static const rt::String kFuel("fuel");
  playItemSound(kFuel);
}

// ---- the look ----

rt::String FuelableObject::getAnim(const rt::String& name) {
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (!d || !d->item || !d->item->info) return rt::String("single");
  return d->item->info->getAnim(name);
}

void FuelableObject::update() {
  static const rt::String kOn("on"), kOff("off");
  playAnimation(isPowered(nullptr) ? kOn : kOff, nullptr, true);
  updateLight();
}

void FuelableObject::updateLight() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (!d || !d->light) return;
  const bool powered = isPowered(nullptr);
  rt::Ref<Area> a = getArea();
  if (!light && powered) {
    light = makeLight(d->light);
    if (a) light->addToArea(a);
  } else if (light && !powered) {
    if (a && light->get_area() == a) light->removeFromArea(a);
    light = nullptr;
  }
}

rt::Ref<LightInfo> FuelableObject::getLight(const rt::Ref<ObjectInfo>&) { return nullptr; }

rt::Ref<lerps::LerpSpriteBase> FuelableObject::createRenderer() {
  static const rt::String kOn("on"), kOff("off");
  rt::Ref<lerps::LerpSpriteBase> sprite = makeAnimSprite();
  if (auto player = rt::as<tiles::render::PlayAnimation>(sprite)) {
    player->setAnimation(getAnim(isPowered(nullptr) ? kOn : kOff), -0.5, 0);
    player->loop = true;
    player->onComplete = nullptr;
  }
  updateLight();
  return sprite;
}

void FuelableObject::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool loop) {
  auto player = rt::as<tiles::render::PlayAnimation>(renderer);
  if (!player) {
    Object::playAnimation(name, onComplete, loop);
    return;
  }
  player->setAnimation(getAnim(name), -0.5, 0);
  player->loop = loop;
  player->onComplete = onComplete ? rt::nativeFunction([onComplete](rt::Args) {
    onComplete->call({});
    return rt::Dynamic();
  })
                                  : nullptr;
}

// ---- area membership ----

void FuelableObject::addedToArea() {
  // Not the item object's clearing of the front tile, nor its light
  // registration: the light is lit by updateLight. Only a light already lit
  // (the object left an area burning and comes back, or moves on) shines in
  // the area it joins.
  static const rt::Atom kTick(Area::TICK);
  rt::Ref<Area> a = getArea();
  tick_ = rt::Subscription(a, kTick, rt::self(this, &FuelableObject::handleTick));
  if (light && a) light->addToArea(a);
}

void FuelableObject::removedFromArea(const rt::Ref<rt::Object>& a) {
  ItemObject::removedFromArea(a);
  tick_.clear();
}

// ---- operating ----

rt::Dynamic FuelableObject::getAction(const rt::Ref<rt::Object>&) {
  if (!isVisible()) return rt::Dynamic();
  rt::Ref<ItemObjectInfo> d = getInfo();
  return rt::Dynamic(
      itemText(Lang::getText(rt::String("object.tooltip"), rt::String("use")), d && d->item ? d->item->info : nullptr));
}

rt::Ref<rt::DynArray> FuelableObject::foodRecipes() {
  static const rt::String kFood("food"), kId("id"), kValue("value");
  auto recipes = rt::make<rt::DynArray>();
  if (!info || !info->xml) return recipes;
  for (rt::Dynamic it = info->xml->elementsNamed(kFood); Iteration::hasNext(it);) {
    rt::Dynamic e = Iteration::next(it);
    const rt::String id = ElementValue::attr(e, kId);
    if (id.isNull() || id.length() == 0) continue;
    rt::Ref<item::ItemInfo> fuel = item::ItemInfo::get(id);  // "No Item found: " for an unknown id
    if (!fuel) continue;
    recipes->push(rt::Dynamic(item::Recipe::createFuel(fuel, intOf(ElementValue::attr(e, kValue)).value_or(0))));
  }
  return recipes;
}

void FuelableObject::doOperate(const rt::Ref<rt::Object>& player) {
  static const rt::String kOnSwitch("onSwitch");
  openFuelWindow(player, foodRecipes(), infoAttribute(kOnSwitch) == rt::String("true"));
}

void FuelableObject::openFuelWindow(const rt::Ref<rt::Object>& player, const rt::Ref<rt::DynArray>& recipes,
                                    bool withSwitch) {
  auto p = rt::as<mining::Player>(player);
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<orvexfl::ContainerSprite> layer = uiLayer();
  auto window = rt::cast<platform::display::DisplayObjectContainer>(mining::seam::WindowOpener::open(
      "fuel", {p ? rt::Dynamic(p->getInv(false)) : rt::Dynamic(), d && d->item ? rt::Dynamic(d->item->name) : rt::Dynamic(),
               rt::Dynamic(rt::Ref<rt::Object>(this)), rt::Dynamic(layer), rt::Dynamic(player),
               rt::Dynamic(getFuelName()), info ? rt::Dynamic(info->xml) : rt::Dynamic(),
               recipes ? rt::Dynamic(recipes) : rt::Dynamic()}));
  const double listHeight = recipeListHeight(window);
  if (withSwitch) {
    rt::WeakRef<FuelableObject> self(this);
    toggle = mining::seam::WindowOpener::open(
        "textButton", {0.0, listHeight + 8 + 2,
                       Lang::getText(rt::String("actions"), rt::String(on ? "turn_off" : "turn_on")),
                       rt::nativeFunction([self](rt::Args) {
                         if (rt::Ref<FuelableObject> o = self.lock()) o->toggleOn();
                         return rt::Dynamic();
                       }),
                       60.0});
    window->addChild(toggle);
    addToGrid(window, toggle);
  }
  rt::WeakRef<FuelableObject> self(this);
  rt::WeakRef<rt::Object> who(player);
  rt::Ref<rt::Object> shown =
      collectWindow(window, window->get_width(), listHeight + 8, rt::nativeFunction([self, who](rt::Args) {
                      if (rt::Ref<FuelableObject> o = self.lock()) o->collect(who.lock());
                      return rt::Dynamic();
                    }));
  if (auto display = rt::as<platform::display::DisplayObject>(shown); display && layer) layer->addDisplay(display, 2);
}

bool FuelableObject::canCollect(const rt::Ref<rt::Object>& player) {
  // Without a player to take it the object stays where it is, whole.
  return getArea() && rt::as<mining::Player>(player);
}

void FuelableObject::collect(const rt::Ref<rt::Object>& player) {
  if (!canCollect(player)) return;
  rt::Ref<Area> a = getArea();
  auto p = rt::as<mining::Player>(player);
  rt::Ref<FuelableObject> keep(this);
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (d && d->item && d->item->info) {
    // The item comes back worn by what the object lacks of a full load; a
    // load above the capacity (an older record) gives an unworn item.
    const int32_t value = std::max(0, getMaxFuel() - health);
    p->addItems(d->item->info, 1, value, d->item->getNameStr());
  }
  if (a->objects) a->objects->destroyObject(keep, nullptr, nullptr);
  p->onPositionChanged();
}

// ---- record ----

void FuelableObject::innerWrite(const rt::Ref<rt::io::Output>&) {}

void FuelableObject::innerRead(const rt::Ref<rt::io::Input>&, int32_t) {}

void FuelableObject::write(const rt::Ref<rt::io::Output>& out) {
  Object::write(out);
  innerWrite(out);
  out->writeByte(on ? 1 : 0);
}

void FuelableObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  innerRead(in, version);
  if (version < SWITCH_VERSION) return;
  try {
    on = in->readByte() == 1;
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    // A record that ends before the switch: the object is on.
    on = true;
    RT_TRACE(rt::Dynamic(rt::String("Warning: the record of ") + (info ? info->id : rt::String("null")) +
                         " ends before its switch; it is on"));
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::FuelableObject, "com.tamsinvoll.mining.world.FuelableObject", mining::world::ItemObject)
void mining::world::FuelableObject::__reflect(rt::ClassBuilder<mining::world::FuelableObject>& b) {
  using F = mining::world::FuelableObject;
  b.construct<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .implements(mining::structure::IFuelable::__staticClass())
      .field("on", &F::on)
      .field("second", &F::second)
      .field("toggle", &F::toggle)
      .staticValue("UPDATE_ON", rt::Dynamic(rt::String("update_on")));
  mining::structure::IFuelable::bindOperations(b);
  b.method("setValue", &F::setValue)
      .method("getFuelPerSecond", &F::getFuelPerSecond)
      .method("handleTick", &F::handleTick)
      .method("enter_frame", &F::enter_frame)
      .method("isPowered", &F::isPowered, rt::opt(rt::Dynamic()))
      .method("setOn", &F::setOn)
      .method("toggleOn", &F::toggleOn)
      .method("update", &F::update)
      .method("updateLight", &F::updateLight)
      .method("getAnim", &F::getAnim)
      .method("collect", &F::collect)
      .method("canCollect", &F::canCollect)
      .method("innerWrite", &F::innerWrite)
      .method("innerRead", &F::innerRead)
      .method("createRenderer", &F::createRenderer)
      .method("addedToArea", &F::addedToArea)
      .method("removedFromArea", &F::removedFromArea)
      .method("isBack", &F::isBack)
      .method("getAction", &F::getAction)
      .method("playAnimation", &F::playAnimation)
      .method("write", &F::write)
      .method("read", &F::read)
      .method("getLight", &F::getLight)
      .method("doOperate", &F::doOperate);
}
