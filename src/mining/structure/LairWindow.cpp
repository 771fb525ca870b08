/*
 * Feeds the animal housed in a lair by presenting the window as a fuel holder, with the animal's
 * remaining durability as the fuel. The constructor fills in the crafting window's fields and
 * builds the gauge, and `init` then starts listening to the lair. Each lair change runs `update`,
 * which moves the second subscription to the current animal; that animal's value changes come back
 * through `dispatch` as the event the gauge knows. Selecting a feeding recipe opens the feeding
 * dialogue, which gets the window as its holder and reports back to `fuelAdded`. `destroy` drops
 * both subscriptions.
 */
#include "mining/structure/LairWindow.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/LairHandler.hpp"
#include "mining/structure/PenInternal.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassValue.hpp"

namespace mining::structure::_Lair {

// The same text is repeated as the reflected static value at the end of the file; the two have to
// agree, or listeners that take the name from reflection would miss the event.
const rt::Atom LairWindow::UPDATE_FUEL("update_fuel");

namespace {


const rt::Atom kUpdated("updated"), kUpdateValue("update_value"), kCreates("creates");
const rt::String kFeed("feed");

// Null when the lair or its definition is missing, so callers need no checks of their own.
rt::Dynamic xmlOf(const rt::Ref<Lair>& l) {
  return l && l->info ? rt::Dynamic(l->info->xml) : rt::Dynamic();
}

// The lair definition's "recipe" children available to the player, as the
// crafting window lists them.
rt::Ref<rt::DynArray> recipesOf(const rt::Ref<Lair>& l, const rt::Ref<rt::Object>& player) {
  // Returns a new array on each call, and an empty one rather than null when there is no
  // definition.
  auto out = rt::make<rt::DynArray>();
  rt::Ref<orvexfl::IXml> xml = l && l->info ? l->info->xml : nullptr;
  if (!xml) return out;
  mining::Iteration::forEach(rt::Dynamic(ui::CraftingWindow::getRecipes(player, xml)),
                             [&](const rt::Dynamic& r) { out->push(r); });
  return out;
}

}  // namespace

bool LairWindow::createsSomething(const rt::Dynamic& recipe) {
  // The field is looked up by name, so the recipe may be any reflected object. A null recipe
  // counts as creating nothing, which is why onSelect tests for null before it asks.
  return !recipe.isNull() && !rt::ByName::reflectField(recipe, kCreates).isNull();
}

LairWindow::LairWindow(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Ref<Lair>& l,
                       const rt::Dynamic& layer, const rt::Ref<rt::Object>& player)
    : lair(l), player_(player) {
  // The base is default-constructed, so its fields are set by hand here. The `this->` is needed:
  // title, inventory, layer and player are also parameter names and would otherwise hide the
  // fields.
  this->title = title;
  this->inventory = inventory;
  this->layer = layer;
  this->player = rt::Dynamic(player);
  this->xml = xmlOf(l);
  // Registers the window in the list of open ones, if that list exists.
  if (opened) opened->push(rt::Ref<CraftingWindow>(this));
  // Read once, for the player who opens the window; `update` does not read the list again.
  recipes = recipesOf(l, player);
  // Looking the coin purse up makes (and announces) it when missing.
  if (auto p = rt::as<mining::Player>(player))
    if (rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"))) coinFlag = coins->cached_max_value > 0;
  // The window base calls `init` and `destroy` (overrides) on joining and
  // leaving the stage.
  rows = rt::make<rt::DynArray>();
  // The crafting window adds this window's rows before its recipes.
  addItems();
  // The window passes itself as the gauge's fuel holder, so the gauge gets its numbers from the
  // getFuel family below. The label is a child of the gauge and is therefore shown and hidden with
  // it.
  feed = rt::make<ui::Fuel>(rt::Ref<rt::Object>(this), 92, kFeed);
  feedLabel = rt::make<platform::display::Sprite>();
  feed->addChild(feedLabel);
  addChild(feed);
}

void LairWindow::init(const rt::Ref<rt::Event>& event) {
  CraftingWindow::init(event);
  lairUpdated_ = rt::Subscription(lair, kUpdated, rt::self(this, &LairWindow::update));
  // Changes made before the window joined the stage were not heard, so the state is brought up to
  // date once by hand. False skips the row refresh.
  update(rt::Dynamic(false));
}

void LairWindow::destroy(const rt::Ref<rt::Event>& event) {
  CraftingWindow::destroy(event);
  // Both subscriptions must go, since the lair and the animal can outlive the window's time on the
  // stage. The lair and the recipes are kept, so a later `init` can subscribe again.
  lairUpdated_.clear();
  valueUpdated_.clear();
  item = nullptr;
}

void LairWindow::addItems() {
  // An empty or missing `house` list means that no animal fits, and the window then has no animal
  // row.
  if (!lair || !lair->house || lair->house->size() == 0) return;
  rt::Ref<orvex::common::mutables::Mutable> label =
      orvex::common::Lang::getTextFromTitle(lair->attr("slot"));
  using orvex::common::Lang;
  // The definition's "slot" text names the row; without one the general "familiar" text of the
  // equipment section is used.
  rt::Dynamic shown =
      label ? rt::Dynamic(label) : rt::Dynamic(Lang::getText(rt::String("equipment"), rt::String("familiar")));
  auto row = rt::make<rt::Anon>();
  // The row's value is the lair and not the animal, so the row remains valid when the animal is
  // switched or removed.
  row->set(rt::String("value"), rt::Dynamic(rt::Ref<rt::Object>(lair)));
  row->set(rt::String("handler"), rt::Dynamic(rt::make<Handler>(rt::Ref<LairWindow>(this))));
  row->set(rt::String("label"), shown);
  rows->push(rt::Dynamic(row));
}

void LairWindow::update(const rt::Dynamic& refresh) {
  // The old animal is let go before the new one is looked up. Otherwise a switched or removed
  // animal would go on triggering gauge updates.
  valueUpdated_.clear();
  item = nullptr;
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  if (animal) {
    setGaugeVisible(true);
    item = animal;
    valueUpdated_ = rt::Subscription(animal, kUpdateValue, rt::self(this, &LairWindow::dispatch));
    // Sent at once, because a newly housed animal has not changed its value yet and the gauge
    // would keep showing the previous one's food.
    dispatch();
    // The label is emptied first so that icons do not pile up. In the other branch it can stay as
    // it is, since hiding the gauge hides it too.
    orvexfl::OrvexFL::removeAllChildren(feedLabel);
    ui::ItemRenderer::addItemCentered(feedLabel, rt::Dynamic(animal), 46, -2);
  } else {
    setGaugeVisible(false);
  }
  onHover(rt::Dynamic());
  // A bool is used as it stands; any other value is read as a number, and nonzero asks for the
  // refresh.
  if (refresh.isBool() ? refresh.toBool() : refresh.toInt() != 0) refreshRows();
}

// The incoming event is ignored, which lets this serve both as the animal's listener and as a
// plain call from `update`.
void LairWindow::dispatch(const rt::Ref<rt::Event>&) { dispatchEvent(rt::make<rt::Event>(UPDATE_FUEL)); }

bool LairWindow::isEnabled(const rt::Dynamic& recipe) {
  if (createsSomething(recipe)) return true;
  // Reached for feeding recipes alone: they need an animal in the lair.
  return lair && lair->getItem(rt::Dynamic());
}

void LairWindow::onHover(const rt::Dynamic& recipe) { details = recipe; }

void LairWindow::onSelect(const rt::Dynamic& recipe) {
  if (recipe.isNull()) return;
  // Crafting is the crafting window's; feeding only while an animal is housed.
  if (createsSomething(recipe) || !isEnabled(recipe)) return;
  rt::Ref<LairWindow> keep(this);
  // Called back with (recipe, count); the window is held weakly.
  rt::WeakRef<LairWindow> weak(keep);
  // If the window is gone when the dialogue reports back, the callback does nothing. A call
  // without arguments passes a null recipe on.
  auto done = rt::nativeFunction([weak](rt::Args a) {
    if (rt::Ref<LairWindow> w = weak.lock()) w->fuelAdded(a.size() > 0 ? a[0] : rt::Dynamic());
    return rt::Dynamic();
  });
  ui::FuelWindow::addFuel(rt::Dynamic(rt::Ref<rt::Object>(keep)), inventory, recipe, rt::Dynamic(kFeed),
                          rt::Dynamic(done));
}

void LairWindow::fuelAdded(const rt::Dynamic& recipe) {
  refreshRows();
  details = rt::Dynamic();
  onHover(recipe);
}

void LairWindow::refreshRows() {
  // The recipe rows are the crafting window's; nothing is listed yet.
}

void LairWindow::setGaugeVisible(bool visible) {
  if (feed) feed->set_visible(visible);
}

// ---- the fuel holder ----

int32_t LairWindow::getFuel() {
  // `value` counts what has been used up, so the food is what remains of the durability. With
  // durability 100 and value 30 the fuel is 70. An empty lair has 0.
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  return animal ? Lair::durabilityOf(animal) - animal->value : 0;
}

int32_t LairWindow::getUsableFuel() { return getFuel(); }

int32_t LairWindow::getMaxFuel() {
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  return animal ? Lair::durabilityOf(animal) : 0;
}

double LairWindow::getFuelPercent() {
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  const int32_t durability = animal ? Lair::durabilityOf(animal) : 0;
  // No capacity: an empty gauge rather than a division by zero.
  if (durability <= 0) return 0;
  // The cast forces a floating-point division: with value 30 and durability 100 the result is 0.7,
  // whereas integer division would give 0 and show a full gauge.
  return 1.0 - static_cast<double>(animal->value) / durability;
}

void LairWindow::addFuel(int32_t amount) {
  // The sign is turned because food and `value` run in opposite directions: adding 20 food asks
  // the lair for an increase of -20.
  if (lair) lair->increaseValue(rt::Dynamic(), -amount);
}

void LairWindow::useFuel(int32_t amount) {
  // Using food raises the animal's value, so the amount keeps its sign.
  if (lair) lair->increaseValue(rt::Dynamic(), amount);
}

bool LairWindow::spawnVehicle(const rt::Ref<item::Recipe>& vehicle) {
  // The crafting window places what a recipe builds beside the lair.
  rt::Ref<mining::Main> app = mining::Main::running();
  // Outside a running game the player is passed as null; the lair's definition and the lair itself
  // go along in either case.
  return ui::CraftingWindow::_spawnVehicle(app ? rt::Dynamic(app->player) : rt::Dynamic(), xmlOf(lair),
                                           rt::Dynamic(rt::Ref<rt::Object>(lair)), rt::Dynamic(vehicle));
}

// The same constant is given to the gauge and to the feeding dialogue, so all three agree on the
// fuel's name.
rt::String LairWindow::getFuelName() { return kFeed; }

double LairWindow::getMultiplier() { return 1.0; }

void LairWindow::playFuelSFX() {
  static const rt::String kEat("eat");
  // The sound is optional: without an "eat" effect the feeding stays silent.
  if (orvexfl::adv::sound::SoundManager::exists(kEat)) orvexfl::adv::sound::SoundManager::playSFX(kEat);
}

}  // namespace mining::structure::_Lair

RT_REGISTER(mining::structure::_Lair::LairWindow, "com.tamsinvoll.mining.structure._Lair.LairWindow",
            mining::ui::CraftingWindow)
void mining::structure::_Lair::LairWindow::__reflect(rt::ClassBuilder<LairWindow>& b) {
  using W = LairWindow;
  // Default arguments of C++ do not carry over to calls made through reflection, so they are
  // stated again with rt::opt. A change to a default in the header has to be repeated here.
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Ref<Lair>, rt::Dynamic, rt::Ref<rt::Object>>()
      .implements(IFuelable::__staticClass())
      .field("feed", &W::feed)
      .field("item", &W::item)
      .field("feedLabel", &W::feedLabel)
      .field("lair", &W::lair)
      .field("recipes", &W::recipes)
      .field("rows", &W::rows)
      .field("details", &W::details)
      .field("coinFlag", &W::coinFlag)
      .staticValue("UPDATE_FUEL", rt::Dynamic(rt::String("update_fuel")))
      .method("init", &W::init, rt::opt(rt::Dynamic()))
      .method("destroy", &W::destroy, rt::opt(rt::Dynamic()))
      .method("addItems", &W::addItems)
      .method("onSelect", &W::onSelect)
      .method("onHover", &W::onHover)
      .method("isEnabled", &W::isEnabled)
      .method("getFuel", &W::getFuel)
      .method("getUsableFuel", &W::getUsableFuel)
      .method("getMaxFuel", &W::getMaxFuel)
      .method("getFuelPercent", &W::getFuelPercent)
      .method("addFuel", &W::addFuel)
      .method("useFuel", &W::useFuel, rt::opt(1))
      .method("getFuelName", &W::getFuelName)
      .method("spawnVehicle", &W::spawnVehicle)
      .method("getMultiplier", &W::getMultiplier)
      .method("playFuelSFX", &W::playFuelSFX)
      .method("update", &W::update, rt::opt(false))
      .method("dispatch", &W::dispatch, rt::opt(rt::Dynamic()))
      .method("fuelAdded", &W::fuelAdded)
      .staticMethod("createsSomething", &W::createsSomething);
}
