/*
 * Extends the fuel window of a power plant with a row for choosing its animal and a second gauge
 * for that animal's food. The window itself acts as the fuel source of that gauge: its fuel
 * methods translate between food left and the animal's `value`, which grows as food is used up. A
 * change of the plant runs update, which follows the current animal; a change of the animal's
 * value runs dispatch, which announces it as a fuel event. init and destroy pair up around being
 * shown, and the window can be shown again after a close.
 */
#include "mining/ui/PowerplantWindow.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "controls/ListItemRenderer.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Event.hpp"

namespace mining::ui {

namespace _Powerplant {

// Held weakly, because the window owns the handler through handler_ and a strong reference would
// form a cycle.
Handler::Handler(const rt::Ref<PowerplantWindow>& window) : wnd_(window) {}

bool Handler::isEnabled(const rt::Dynamic&) { return true; }

// A row that is not a plant leaves the animal null, and the pane is given no item. The pane is
// centred with halves rounded up: viewport height 200 and pane height 121 give 43.5, so y is 44.
void Handler::onHover(const rt::Dynamic& row) {
  rt::Ref<PowerplantWindow> w = wnd_.lock();
  if (!w || !w->details) return;
  // The row's item is the plant, the animal's item-value holder.
  rt::Ref<item::Item> animal;
  if (auto p = row.as<structure::Powerplant>()) animal = p->getItem(rt::Dynamic());
  w->details->setInfo(rt::Dynamic(animal), nullptr);
  // Centred on the window, as a hovered recipe is.
  if (w->list) w->details->set_y(std::floor((w->list->viewportHeight + 8 - w->details->_height) * 0.5 + 0.5));
}

// A row that holds no plant falls back to the plant of the window, if that is still alive.
void Handler::onSelect(const rt::Dynamic& row) {
  rt::Ref<PowerplantWindow> w = wnd_.lock();
  rt::Ref<structure::Powerplant> p = row.as<structure::Powerplant>();
  if (!p && w) p = w->plant();
  if (p) p->selectAnimal(rt::Dynamic(rt::Ref<rt::Object>(w)), mining::Main::getLocalPlayer());
}

}  // namespace _Powerplant

void PowerplantWindow::construct(const rt::Dynamic& inv, const rt::Dynamic& title, const rt::Ref<structure::Powerplant>& plant,
                                 const rt::Dynamic& layer, const rt::Dynamic& player, const rt::Dynamic& fuelName) {
  // The base lists the recipes; the animal row follows them.
  listing_ = true;
  // While listing_ is set, a call to addItems returns at once, so the animal row cannot get in
  // among the recipes. A missing plant or info gives null for the XML.
  ui::FuelWindow::construct(inv, title, rt::Dynamic(rt::Ref<rt::Object>(plant)), layer, player, fuelName,
                            plant && plant->info ? rt::Dynamic(plant->info->xml) : rt::Dynamic(), rt::Dynamic());
  listing_ = false;
  addItems();
  // Comes last because the gauge is placed from the positions of the pane and the list.
  makeFeed();
}

// Can run more than once for a window: the previous gauge is taken off its parent first, so two
// never show together.
void PowerplantWindow::makeFeed() {
  if (feed && feed->get_parent()) feed->get_parent()->removeChild(feed);
  // The gauge shows this window's answers and sits inside it: it holds the
  // window weakly; destroy still lets it go.
  feed = ui::Fuel::inside(rt::Ref<rt::Object>(this), FEED_WIDTH, rt::String("feed"));
  feed->set_x((details ? details->get_x() : 0) + 4);
  const double lh = ui::Prompt::lineHeight();
  feedLabel = rt::make<platform::display::Sprite>();
  // The label sits one text line above the gauge, so its y is negative.
  feedLabel->set_y(-lh);
  feed->addChild(feedLabel);
  // The panel behind the gauge and the animal's icon and name.
  rt::Ref<rt::Object> panel = ui::Prompt::frame(PANEL_WIDTH, feed->_height + lh + 2 + 8);
  // Index 0 puts the panel behind the gauge and label. With gauge height 40 and line height 12 the
  // panel is 62 high and starts at y -18, so it ends at 44, 4 below the gauge.
  if (rt::Ref<platform::display::DisplayObject> d =
          panel ? orvexfl::Drawable::createOf(panel, -4, -4 - (lh + 2)) : nullptr)
    feed->addChildAt(d, 0);
  // Above the fuel gauge, on the window's right.
  feed->set_y((list ? list->viewportHeight : 0) + 8 - (2 * feed->_height + 16));
  addChildAt(feed, 0);
}

// Null when the window's structure is missing or is no Powerplant; callers check for that.
rt::Ref<structure::Powerplant> PowerplantWindow::plant() const { return rt::as<structure::Powerplant>(structure); }

// A null event skips the base class and runs just this class's part. live_ makes repeated calls
// harmless, so the plant is subscribed to once per showing.
void PowerplantWindow::init(const rt::Ref<rt::Event>& event) {
  if (event) ui::FuelWindow::init(event);
  if (live_) return;
  // The gauge must be ready before update below, which uses it without a null check. A gauge whose
  // holder was cleared by destroy is replaced here.
  live_ = true;
  // Shown again after a close: a gauge of its own again.
  if (!feed || !feed->holder()) makeFeed();
  if (rt::Ref<structure::Powerplant> p = plant())
    plant_ = rt::Subscription(p, rt::Atom(structure::Slot::UPDATED), rt::self(this, &PowerplantWindow::update));
  // The null event marks a first fill, for which update leaves the list alone.
  update(nullptr);
}

// Clearing live_ lets the next init run in full, and clearing the gauge's holder tells that init
// to make a new gauge.
void PowerplantWindow::destroy(const rt::Ref<rt::Event>& event) {
  if (event) ui::FuelWindow::destroy(event);
  live_ = false;
  plant_.clear();
  value_.clear();
  item = nullptr;
  if (feed) feed->clearHolder();
}

void PowerplantWindow::addItems() {
  if (listing_ || !list) return;
  rt::Ref<structure::Powerplant> p = plant();
  // The row appears only for a plant whose `house` has at least one entry.
  if (!p || !p->house || p->house->size() == 0) return;
  // The rows hold their handler weakly: the window keeps it.
  if (!handler_) handler_ = rt::make<_Powerplant::Handler>(rt::Ref<PowerplantWindow>(this));
  // Takes its width from the list's own renderer, so the animal row matches the recipe rows.
  auto renderer = rt::make<ui::ItemValueRenderer>(
      rt::Ref<rt::Object>(handler_), orvex::common::Lang::getText(rt::String("equipment"), rt::String("familiar")),
      controls::ListItemRenderer::widthOf(list->renderer));
  row_ = list->addMixedItem(rt::Dynamic(rt::Ref<rt::Object>(p)), renderer, 1);
}

void PowerplantWindow::update(const rt::Ref<rt::Event>& event) {
  // The old subscription goes first, so an animal that has been replaced no longer sends events
  // through this window.
  value_.clear();
  item = nullptr;
  rt::Ref<structure::Powerplant> p = plant();
  rt::Ref<item::Item> animal = p ? p->get_animal() : nullptr;
  if (animal) {
    feed->set_visible(true);
    item = animal;
    value_ = rt::Subscription(animal, rt::Atom(item::Item::UPDATE_VALUE), rt::self(this, &PowerplantWindow::dispatch));
    // Announces the new animal's food at once instead of waiting for its value to change.
    dispatch(nullptr);
    // Removes the previous animal's icon and name, which would otherwise stay under the new ones.
    feedLabel->removeChildren();
    ui::ItemRenderer::addItemCentered(feedLabel, rt::Dynamic(animal), 46, -2);
  } else {
    feed->set_visible(false);
  }
  // The pane as for no hovered row.
  onHover(rt::Dynamic());
  // Runs for a real change of the plant, not for the null call from init.
  if (event && list) list->update(nullptr);
}

void PowerplantWindow::dispatch(const rt::Ref<rt::Event>&) {
  dispatchEvent(rt::make<rt::Event>(UPDATE_FUEL));
}

// ---- the animal's food ----

int32_t PowerplantWindow::getFuel() {
  // Food left is capacity minus what is used: durability 100 and value 30 leave 70. Without an
  // animal it is 0.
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
  // The cast avoids integer division: value 30 of 100 gives 0.7, where whole numbers would give 1.
  return 1.0 - static_cast<double>(a->value) / d;
}

// The sign is turned round because `value` counts food used: adding 20 passes -20, and useFuel
// passes its amount unchanged.
void PowerplantWindow::addFuel(int32_t amount) {
  if (rt::Ref<structure::Powerplant> p = plant()) p->increaseValue(rt::Dynamic(), -amount);
}

void PowerplantWindow::useFuel(int32_t amount) {
  if (rt::Ref<structure::Powerplant> p = plant()) p->increaseValue(rt::Dynamic(), amount);
}

// False without a plant; otherwise the plant decides.
bool PowerplantWindow::spawnVehicle(const rt::Ref<item::Recipe>& recipe) {
  rt::Ref<structure::Powerplant> p = plant();
  return p && p->spawnVehicle(recipe);
}

rt::String PowerplantWindow::getFuelName() { return rt::String("feed"); }

double PowerplantWindow::getMultiplier() { return 1; }

void PowerplantWindow::playFuelSFX() { renderer::SoundSink::playSound(rt::String("eat")); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::_Powerplant::Handler, "com.tamsinvoll.mining.structure._Powerplant.Handler", rt::Object)
void mining::ui::_Powerplant::Handler::__reflect(rt::ClassBuilder<Handler>& b) {
  using H = mining::ui::_Powerplant::Handler;
  b.ctor<rt::Ref<PowerplantWindow>>()
      .property("wnd", &H::get_wnd, &H::set_wnd)
      .method("isEnabled", &H::isEnabled)
      .method("onHover", &H::onHover)
      .method("onSelect", &H::onSelect);
}

RT_REGISTER(mining::ui::PowerplantWindow, "com.tamsinvoll.mining.structure.PowerplantWindow",
            mining::ui::FuelWindow)
void mining::ui::PowerplantWindow::__reflect(rt::ClassBuilder<PowerplantWindow>& b) {
  using W = mining::ui::PowerplantWindow;
  // Registered through construct, the method that does the set-up here. useFuel gets 1 when called
  // without an amount, and init and destroy get a null event, which skips their base class calls.
  b.construct<rt::Dynamic, rt::Dynamic, rt::Ref<structure::Powerplant>, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .implements(mining::structure::IFuelable::__staticClass())
      .field("feed", &W::feed)
      .field("item", &W::item)
      .field("feedLabel", &W::feedLabel)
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
      .method("dispatch", &W::dispatch);
}
