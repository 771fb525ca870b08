/*
 * Shows a lair as a crafting window with an animal row and a feed gauge, and answers the gauge's
 * questions as a fuel holder. The lair's "updated" event leads to update, which picks up the
 * housed animal and follows its value; each change of that value is sent on as UPDATE_FUEL.
 * Recipes that create something go to the base window, the others feed the animal. The lair must
 * be set before the base is constructed, and the gauge can be built only afterwards, when list and
 * details exist.
 */
#include "mining/ui/LairWindow.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/ui/LairHandler.hpp"
#include "controls/ListItemRenderer.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/IXml.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/ByName.hpp"

namespace mining::ui::_Lair {

// The reflected static value at the end of the file repeats this text as a literal, so the two
// must be changed together.
const rt::Atom LairWindow::UPDATE_FUEL("update_fuel");

namespace {

const rt::Atom kUpdated("updated"), kUpdateValue("update_value"), kCreates("creates");
const rt::String kFeed("feed"), kCoins("coins"), kListItem("listItem");

// Null when the lair, its info or the info's xml is null; callers pass that null on.
rt::Ref<orvexfl::IXml> xmlOf(const rt::Ref<structure::Lair>& l) { return l && l->info ? l->info->xml : nullptr; }

}  // namespace

// Separates the two kinds of recipe in the list: those with a non-null "creates" field are
// crafted, and those without it are feed. A null recipe counts as not creating.
bool LairWindow::createsSomething(const rt::Dynamic& recipe) {
  return !recipe.isNull() && !rt::ByName::reflectField(recipe, kCreates).isNull();
}

LairWindow::LairWindow() = default;
LairWindow::LairWindow(rt::EmptyTag e) : CraftingWindow(e) {}
LairWindow::~LairWindow() = default;

// The order matters: the base construction calls back into addItems, which returns without a row
// if lair is still null.
void LairWindow::construct(const rt::Dynamic& inv, const rt::Dynamic& titleValue, const rt::Ref<structure::Lair>& l,
                           const rt::Dynamic& container, const rt::Ref<rt::Object>& who) {
  lair = l;
  rt::Ref<orvexfl::IXml> x = xmlOf(l);
  // The lair definition's "recipe" children available to the player.
  rt::Ref<rt::Object> recipes = ui::CraftingWindow::getRecipes(who, x);
  // Looking the coin purse up makes (and announces) it when missing.
  bool showCoins = false;
  // Coins appear only for a real player whose purse has a maximum above 0; for any other owner the
  // purse is not looked up.
  if (auto p = rt::as<mining::Player>(who))
    if (rt::Ref<item::Storage> coins = p->getStorage(kCoins)) showCoins = coins->cached_max_value > 0;
  // The craft hook holds the player and the lair weakly: a window left open
  // keeps neither alive.
  rt::WeakRef<rt::Object> weakPlayer(who), weakLair{rt::Ref<rt::Object>(l)};
  // The references are locked when the hook runs, so a player or lair that has gone by then
  // reaches _onCraft as null. The definition x is captured strongly.
  auto hook = rt::nativeFunction([weakPlayer, x, weakLair](rt::Args a) {
    return rt::Dynamic(_onCraft(rt::Dynamic(weakPlayer.lock()), rt::Dynamic(x), rt::Dynamic(weakLair.lock()),
                                a.size() > 0 ? a[0] : rt::Dynamic()));
  });
  player = rt::Dynamic(who);
  xml = rt::Dynamic(x);
  // The base and this class each have a member called item: the base's holds the lair, while this
  // class's holds the housed animal. The qualifier is needed to reach the right one.
  CraftingWindow::item = rt::Dynamic(rt::Ref<rt::Object>(l));
  const rt::Dynamic extra = x ? x->elementPathsNamed(kListItem) : rt::Dynamic();
  // The base calls addItems (the animal row) before it lists the recipes.
  CraftingWindow::construct(false, rt::Dynamic(recipes), titleValue, inv.as<item::BaseInventory>(),
                            rt::Ref<rt::Object>(container.object()), showCoins, extra,
                            rt::Dynamic(rt::Ref<rt::Object>(l)), hook, nullptr, kFeed);
  makeFeed();
}

// Builds the gauge with its label above it and a panel behind both. It reads positions from
// details and list, so it has to follow the base construction.
void LairWindow::makeFeed() {
  // The gauge shows this window's answers and sits inside it: it holds the
  // window weakly.
  feed = ui::Fuel::inside(rt::Ref<rt::Object>(this), FEED_WIDTH, kFeed);
  feed->set_x((details ? details->get_x() : 0) + 4);
  const double h = ui::Prompt::lineHeight();
  feedLabel = rt::make<platform::display::Sprite>();
  // Puts the label one text line above the gauge, whose own top is at 0.
  feedLabel->set_y(-h);
  feed->addChild(feedLabel);
  // The panel behind the gauge and the animal's icon and name.
  rt::Ref<rt::Object> panel = ui::Prompt::frame(PANEL_WIDTH, feed->_height + h + 10);
  // The panel starts above the label and ends 4 pixels below the gauge. With h = 20 and a gauge
  // height of 16 it is 46 high and spans -26 to 20. Index 0 keeps it behind the gauge and label.
  if (rt::Ref<platform::display::DisplayObject> d = panel ? orvexfl::Drawable::createOf(panel, -4, -(h + 6)) : nullptr)
    feed->addChildAt(d, 0);
  // Its lower edge level with the list's.
  feed->set_y((list ? list->viewportHeight : 0) + 8 - feed->_height - 4);
  addChildAt(feed, 0);
}

void LairWindow::init(const rt::Ref<rt::Event>& event) {
  CraftingWindow::init(event);
  // The lair is followed only from here until destroy. The first update passes false: it sets up
  // animal, gauge and details without refreshing the list.
  lairUpdated_ = rt::Subscription(lair, kUpdated, rt::self(this, &LairWindow::update));
  update(rt::Dynamic(false));
}

void LairWindow::destroy(const rt::Ref<rt::Event>& event) {
  CraftingWindow::destroy(event);
  // Both subscriptions go, so neither the lair nor its animal calls into a window that has left
  // the stage.
  lairUpdated_.clear();
  valueUpdated_.clear();
  item = nullptr;
}

void LairWindow::addItems() {
  // A lair whose house has no slots gets no animal row, and its window then lists recipes only.
  if (!list || !lair || !lair->house || lair->house->size() == 0) return;
  using orvex::common::Lang;
  rt::Ref<orvex::common::mutables::Mutable> label = Lang::getTextFromTitle(lair->attr("slot"));
  // The slot's own title comes first; this general text stands in when the definition gives none.
  if (!label) label = Lang::getText(rt::String("equipment"), rt::String("familiar"));
  // The rows hold their handler weakly: the window keeps it.
  if (!handler_) handler_ = rt::make<Handler>(rt::Ref<LairWindow>(this));
  auto renderer = rt::make<ui::ItemValueRenderer>(rt::Ref<rt::Object>(handler_), label,
                                                  controls::ListItemRenderer::widthOf(list->renderer));
  row_ = list->addMixedItem(rt::Dynamic(rt::Ref<rt::Object>(lair)), renderer, 1);
}

// Brings the window in line with the animal now housed. It runs at init and on each "updated"
// event of the lair, and refreshes the list only if asked to.
void LairWindow::update(const rt::Dynamic& refresh) {
  // Dropped first, so an animal that was removed or swapped no longer reports its value here.
  valueUpdated_.clear();
  item = nullptr;
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  if (animal) {
    if (feed) feed->set_visible(true);
    item = animal;
    valueUpdated_ = rt::Subscription(animal, kUpdateValue, rt::self(this, &LairWindow::dispatch));
    // The new animal has sent no event yet, so one is sent by hand to make listeners read its feed
    // level.
    dispatch();
    if (feedLabel) {
      // Without clearing, the icon and name of each animal would pile up on the earlier ones.
      orvexfl::OrvexFL::removeAllChildren(feedLabel);
      ui::ItemRenderer::addItemCentered(feedLabel, rt::Dynamic(animal), 46, -2);
    }
  } else if (feed) {
    feed->set_visible(false);
  }
  // A null recipe resets the details pane, which may still describe something from before the
  // change.
  onHover(rt::Dynamic());
  // The flag may arrive as a boolean or as a number, where any integer but 0 means yes.
  if ((refresh.isBool() ? refresh.toBool() : refresh.toInt() != 0) && list) list->update(nullptr);
}

// Used both as the listener for the animal's value and called directly by update; the incoming
// event is ignored.
void LairWindow::dispatch(const rt::Ref<rt::Event>&) { dispatchEvent(rt::make<rt::Event>(UPDATE_FUEL)); }

// Recipes that create something are always enabled here, as their costs are not looked at; feed
// needs a housed animal.
bool LairWindow::isEnabled(const rt::Dynamic& recipe) {
  if (createsSomething(recipe)) return true;
  return lair && lair->getItem(rt::Dynamic());
}

void LairWindow::onHover(const rt::Dynamic& recipe) {
  if (!details || !list) return;
  // The recipe is set before the pane is centred, because its height changes with the content.
  details->setRecipe(recipe.as<item::Recipe>(), list->inventory, kFeed);
  // Centred on the window, as in any crafting window.
  details->set_y(std::floor((list->viewportHeight + 8 - details->_height) * 0.5 + 0.5));
}

void LairWindow::onSelect(const rt::Dynamic& recipe) {
  if (recipe.isNull()) return;
  if (createsSomething(recipe)) {
    CraftingWindow::onSelect(recipe);
    return;
  }
  // Feeding only while an animal is housed.
  if (!isEnabled(recipe)) return;
  // Holds the window for the length of the call, even if addFuel leads to its being closed.
  rt::Ref<LairWindow> keep(this);
  // Called back with (recipe, count); the window is held weakly.
  rt::WeakRef<LairWindow> weak(keep);
  auto done = rt::nativeFunction([weak](rt::Args a) {
    if (rt::Ref<LairWindow> w = weak.lock()) w->fuelAdded(a.size() > 0 ? a[0] : rt::Dynamic());
    return rt::Dynamic();
  });
  ui::FuelWindow::addFuel(rt::Dynamic(rt::Ref<rt::Object>(keep)), rt::Dynamic(list ? list->inventory : nullptr),
                          recipe, rt::Dynamic(kFeed), rt::Dynamic(done));
}

// Runs after feeding: the list is refreshed for the changed stock, then the pane is emptied and
// filled again with the same recipe so its figures are new.
void LairWindow::fuelAdded(const rt::Dynamic& recipe) {
  rt::Ref<LairWindow> keep(this);
  if (list) list->update(nullptr);
  if (details) details->setInfo(rt::Dynamic(), nullptr);
  onHover(recipe);
}

// ---- the fuel holder ----

int32_t LairWindow::getFuel() {
  // The animal's value counts what is used up, not what is left: a durability of 100 and a value
  // of 30 leave 70. An empty lair answers 0.
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  return animal ? structure::Lair::durabilityOf(animal) - animal->value : 0;
}

int32_t LairWindow::getUsableFuel() { return getFuel(); }

// The durability is the gauge's full mark, and 0 stands for no animal. It ignores the current
// value.
int32_t LairWindow::getMaxFuel() {
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  return animal ? structure::Lair::durabilityOf(animal) : 0;
}

double LairWindow::getFuelPercent() {
  rt::Ref<item::Item> animal = lair ? lair->get_animal() : nullptr;
  const int32_t durability = animal ? structure::Lair::durabilityOf(animal) : 0;
  // No capacity: an empty gauge rather than a division by zero.
  if (durability <= 0) return 0;
  // The cast keeps the fraction: 30 of 100 gives 1 - 0.3 = 0.7, where an integer division would
  // give 0 and show a full gauge.
  return 1.0 - static_cast<double>(animal->value) / durability;
}

void LairWindow::addFuel(int32_t amount) {
  // The sign is turned because feeding lowers the used-up value: adding 10 asks for a change of
  // -10.
  if (lair) lair->increaseValue(rt::Dynamic(), -amount);
}

void LairWindow::useFuel(int32_t amount) {
  // The opposite of addFuel: using feed raises the value, so the amount goes in unchanged.
  if (lair) lair->increaseValue(rt::Dynamic(), amount);
}

bool LairWindow::spawnVehicle(const rt::Ref<item::Recipe>& vehicle) {
  // The crafting window places what a recipe builds beside the lair.
  rt::Ref<mining::Main> app = mining::Main::running();
  // With no running game a null player is passed, and the base's static helper does the rest with
  // this lair and its definition.
  return ui::CraftingWindow::_spawnVehicle(app ? rt::Dynamic(app->player) : rt::Dynamic(), rt::Dynamic(xmlOf(lair)),
                                           rt::Dynamic(rt::Ref<rt::Object>(lair)), rt::Dynamic(vehicle));
}

// The same name is given to the base construction, the gauge, the details pane and the fuel
// window, so they all speak of one kind of fuel.
rt::String LairWindow::getFuelName() { return kFeed; }

double LairWindow::getMultiplier() { return 1.0; }

void LairWindow::playFuelSFX() {
  static const rt::String kEat("eat");
  // The sound is looked up first, so a game without it feeds silently.
  if (orvexfl::adv::sound::SoundManager::exists(kEat)) orvexfl::adv::sound::SoundManager::playSFX(kEat);
}

}  // namespace mining::ui::_Lair

RT_REGISTER(mining::ui::_Lair::LairWindow, "com.tamsinvoll.mining.structure._Lair.LairWindow",
            mining::ui::CraftingWindow)
void mining::ui::_Lair::LairWindow::__reflect(rt::ClassBuilder<LairWindow>& b) {
  using W = LairWindow;
  // The argument types follow construct in number and order and must change with it. None is
  // optional, unlike those of update, useFuel and the event methods below.
  b.construct<rt::Dynamic, rt::Dynamic, rt::Ref<structure::Lair>, rt::Dynamic, rt::Ref<rt::Object>>()
      .implements(structure::IFuelable::__staticClass())
      .field("feed", &W::feed)
      .field("item", &W::item)
      .field("feedLabel", &W::feedLabel)
      .field("lair", &W::lair)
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
