/*
 * Shows a plant's fuel window with an extra row for its animal and a second gauge for the animal's
 * food. construct builds the list and the gauge, init subscribes to the plant, and update follows
 * whichever animal is housed, with dispatch passing each value change on as a fuel event. The
 * window itself answers the gauge's questions, reading the animal afresh on each call, while food
 * changes go through the plant. Handler links the animal row to the window and the plant. destroy
 * ends the subscriptions and cuts the gauge's reference back to the window, and a later init
 * builds a new gauge.
 */
#include "mining/structure/PowerplantWindow.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Event.hpp"

namespace mining::structure {

namespace _Powerplant {

Handler::Handler(const rt::Ref<PowerplantWindow>& window) : wnd(window) {}

// The row can be selected whether or not an animal is housed, since selecting it is how one is
// chosen.
bool Handler::isEnabled(const rt::Dynamic&) { return true; }

// A row that holds no plant clears the shown animal instead of leaving the previous one in place.
void Handler::onHover(const rt::Dynamic& row) {
  rt::Ref<PowerplantWindow> w = wnd;
  if (!w) return;
  if (row.isNull()) {
    w->shownAnimal = rt::Dynamic();
    return;
  }
  // The row's item is the plant, the animal's item-value holder.
  if (auto p = row.as<Powerplant>())
    w->shownAnimal = rt::Dynamic(p->getItem(rt::Dynamic()));
  else
    w->shownAnimal = rt::Dynamic();
}

// A row without a plant falls back to the window's own plant; with neither, the selection does
// nothing.
void Handler::onSelect(const rt::Dynamic& row) {
  rt::Ref<PowerplantWindow> w = wnd;
  rt::Ref<Powerplant> p = row.as<Powerplant>();
  if (!p && w) p = w->plant();
  if (p) p->selectAnimal(rt::Dynamic(rt::Ref<rt::Object>(w)), mining::Main::getLocalPlayer());
}

}  // namespace _Powerplant

void PowerplantWindow::construct(const rt::Dynamic& inv, const rt::Dynamic& title, const rt::Ref<Powerplant>& plant,
                                 const rt::Dynamic& layer, const rt::Dynamic& player, const rt::Dynamic& fuelName) {
  // Set ahead of the base call, because that call reaches addItems, which pushes into this list.
  if (!rows) rows = rt::make<rt::DynArray>();
  // The base lists the recipes and calls addItems for the animal row.
  ui::FuelWindow::construct(inv, title, rt::Dynamic(rt::Ref<rt::Object>(plant)), layer, player, fuelName,
                            plant && plant->info ? rt::Dynamic(plant->info->xml) : rt::Dynamic(), rt::Dynamic());
  makeFeed();
}

// Removing the old gauge first lets init call this again without leaving two gauges in the window.
void PowerplantWindow::makeFeed() {
  if (feed && feed->get_parent()) feed->get_parent()->removeChild(feed);
  // The gauge shows this window's answers: it points back at the window,
  // a cycle that destroy breaks.
  feed = rt::make<ui::Fuel>(rt::Ref<rt::Object>(this), FEED_WIDTH, rt::String("feed"));
  feed->set_x(4);
  const int32_t lh = LINE_HEIGHT;
  feedLabel = rt::make<platform::display::Sprite>();
  feedLabel->set_y(-lh);
  feed->addChild(feedLabel);
  // The panel behind the gauge and its icon.
  auto panel = rt::make<platform::display::Sprite>();
  panel->get_graphics()->beginFill(0x202028, 0.8);
  // The panel starts lh + 6 above the gauge's origin, so this height puts its lower edge 4 below
  // the gauge: with a gauge height of 20 and lh 16 it runs from -22 to 24.
  panel->get_graphics()->drawRect(0, 0, 100, feed->_height + lh + 2 + 8);
  panel->get_graphics()->endFill();
  panel->set_x(-4);
  panel->set_y(-4 - (lh + 2));
  // Index 0 puts the panel behind the label that was added before it.
  feed->addChildAt(panel, 0);
  // A gauge height of 20 gives y = 8 - 56 = -48, so the gauge ends at -28, above the window's
  // origin.
  feed->set_y(8 - (2 * feed->_height + 16));
  addChildAt(feed, 0);
}

rt::Ref<Powerplant> PowerplantWindow::plant() const { return rt::as<Powerplant>(structure); }

// A null event skips the base part and runs only this class's own setup; destroy follows the same
// rule.
void PowerplantWindow::init(const rt::Ref<rt::Event>& event) {
  if (event) ui::FuelWindow::init(event);
  // A repeated init before destroy stops here, so the subscription is not renewed and the gauge is
  // not checked again.
  if (live_) return;
  live_ = true;
  // Shown again after a close: a gauge of its own again.
  if (!feed || !feed->fuelable) makeFeed();
  if (rt::Ref<Powerplant> p = plant())
    plant_ = rt::Subscription(p, rt::Atom(Slot::UPDATED), rt::self(this, &PowerplantWindow::update));
  update(nullptr);
}

void PowerplantWindow::destroy(const rt::Ref<rt::Event>& event) {
  if (event) ui::FuelWindow::destroy(event);
  live_ = false;
  plant_.clear();
  value_.clear();
  item = nullptr;
  // Breaks the cycle between window and gauge. init takes the null as the sign that this gauge is
  // spent and makes another.
  if (feed) feed->fuelable = nullptr;
}

// A plant with a missing or empty house gets no animal row. The row's item is the plant itself,
// which Handler reads back from the row it is given.
void PowerplantWindow::addItems() {
  if (!rows) rows = rt::make<rt::DynArray>();
  rt::Ref<Powerplant> p = plant();
  if (!p || !p->house || p->house->size() == 0) return;
  auto row = rt::make<rt::Anon>();
  row->set("item", rt::Dynamic(rt::Ref<rt::Object>(p)));
  row->set("handler", rt::Dynamic(rt::make<_Powerplant::Handler>(rt::Ref<PowerplantWindow>(this))));
  row->set("label", rt::Dynamic(orvex::common::Lang::getText(rt::String("equipment"), rt::String("familiar"))));
  row->set("width", rt::Dynamic(FEED_WIDTH));
  rows->push(rt::Dynamic(row));
}

void PowerplantWindow::update(const rt::Ref<rt::Event>& event) {
  // The old subscription goes first, so a replaced animal can no longer trigger dispatch.
  value_.clear();
  item = nullptr;
  rt::Ref<Powerplant> p = plant();
  rt::Ref<item::Item> animal = p ? p->get_animal() : nullptr;
  if (animal) {
    feed->set_visible(true);
    item = animal;
    value_ = rt::Subscription(animal, rt::Atom(item::Item::UPDATE_VALUE), rt::self(this, &PowerplantWindow::dispatch));
    // The new animal may hold a different amount of food, so the gauge is told at once instead of
    // at the next value change.
    dispatch(nullptr);
    feedLabel->removeChildren();
    ui::ItemRenderer::addItemCentered(feedLabel, rt::Dynamic(animal), 46, -2);
  } else {
    // The old icon stays in feedLabel, hidden with the gauge, until the next animal replaces it.
    feed->set_visible(false);
  }
  // The shown animal may be the one that just left, so the hover state is cleared on every update.
  onHover(rt::Dynamic());
  // Only updates that carry an event are counted; the direct call from init passes null.
  if (event) ++listUpdates;
}

// The event is sent from the window, not the animal, because the window is the fuel source the
// gauge was built with.
void PowerplantWindow::dispatch(const rt::Ref<rt::Event>&) {
  dispatchEvent(rt::make<rt::Event>(UPDATE_FUEL));
}

// Only the null row is handled here; for a plant's row Handler sets shownAnimal.
void PowerplantWindow::onHover(const rt::Dynamic& row) {
  if (row.isNull()) shownAnimal = rt::Dynamic();
  ui::FuelWindow::onHover(row);
}

// ---- the animal's food ----

int32_t PowerplantWindow::getFuel() {
  // The item's value counts food already used, so what is left is the difference: durability 10
  // and value 3 leave 7. No animal counts as no food.
  rt::Ref<item::Item> a = plant() ? plant()->get_animal() : nullptr;
  return a ? a->getDurability() - a->value : 0;
}

int32_t PowerplantWindow::getUsableFuel() { return getFuel(); }

int32_t PowerplantWindow::getMaxFuel() {
  rt::Ref<item::Item> a = plant() ? plant()->get_animal() : nullptr;
  return a ? a->getDurability() : 0;
}

double PowerplantWindow::getFuelPercent() {
  rt::Ref<item::Item> a = plant() ? plant()->get_animal() : nullptr;
  if (!a) return 0;
  const int32_t d = a->getDurability();
  // No finite ratio for an animal without food capacity: an empty gauge.
  if (d <= 0) return 0;
  // The cast keeps the division from truncating: 3 of 10 used gives 0.7, where integer division
  // would give a full gauge.
  return 1.0 - static_cast<double>(a->value) / d;
}

// Adding food lowers the used amount, hence the sign: addFuel(2) passes -2 to the plant, and
// useFuel(2) passes 2.
void PowerplantWindow::addFuel(int32_t amount) {
  if (rt::Ref<Powerplant> p = plant()) p->increaseValue(rt::Dynamic(), -amount);
}

void PowerplantWindow::useFuel(int32_t amount) {
  if (rt::Ref<Powerplant> p = plant()) p->increaseValue(rt::Dynamic(), amount);
}

// Gives false without a plant, the same answer as when the plant declines the recipe.
bool PowerplantWindow::spawnVehicle(const rt::Ref<item::Recipe>& recipe) {
  rt::Ref<Powerplant> p = plant();
  return p && p->spawnVehicle(recipe);
}

rt::String PowerplantWindow::getFuelName() { return rt::String("feed"); }

double PowerplantWindow::getMultiplier() { return 1; }

void PowerplantWindow::playFuelSFX() { renderer::SoundSink::playSound(rt::String("eat")); }

}  // namespace mining::structure

RT_REGISTER(mining::structure::_Powerplant::Handler, "com.tamsinvoll.mining.structure._Powerplant.Handler", rt::Object)
void mining::structure::_Powerplant::Handler::__reflect(rt::ClassBuilder<Handler>& b) {
  using H = mining::structure::_Powerplant::Handler;
  b.ctor<rt::Ref<PowerplantWindow>>()
      .field("wnd", &H::wnd)
      .method("isEnabled", &H::isEnabled)
      .method("onHover", &H::onHover)
      .method("onSelect", &H::onSelect);
}

RT_REGISTER(mining::structure::PowerplantWindow, "com.tamsinvoll.mining.structure.PowerplantWindow",
            mining::ui::FuelWindow)
void mining::structure::PowerplantWindow::__reflect(rt::ClassBuilder<PowerplantWindow>& b) {
  using W = mining::structure::PowerplantWindow;
  // init and destroy default to a null event, so a call without arguments leaves the base window's
  // part out. useFuel without an argument uses one unit.
  b.construct<rt::Dynamic, rt::Dynamic, rt::Ref<Powerplant>, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .implements(mining::structure::IFuelable::__staticClass())
      .field("feed", &W::feed)
      .field("item", &W::item)
      .field("feedLabel", &W::feedLabel)
      .field("rows", &W::rows)
      .field("shownAnimal", &W::shownAnimal)
      .field("listUpdates", &W::listUpdates)
      .method("init", &W::init, rt::opt(nullptr))
      .method("destroy", &W::destroy, rt::opt(nullptr))
      .method("addItems", &W::addItems)
      .method("getFuel", &W::getFuel)
      .method("getUsableFuel", &W::getUsableFuel)
      .method("getFuelName", &W::getFuelName)
      .method("playFuelSFX", &W::playFuelSFX)
      .method("getMaxFuel", &W::getMaxFuel)
      .method("addFuel", &W::addFuel)
      .method("useFuel", &W::useFuel, rt::opt(1))
      .method("getFuelPercent", &W::getFuelPercent)
      .method("getMultiplier", &W::getMultiplier)
      .method("spawnVehicle", &W::spawnVehicle)
      .method("update", &W::update)
      .method("dispatch", &W::dispatch)
      .method("onHover", &W::onHover);
}
