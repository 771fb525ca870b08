/*
 * Turns a click on a fuel recipe into burnt items and added fuel. A selection runs from onSelect
 * to addFuel, which refuses it or settles a count, either one at once or through a prompt that
 * answers later. Both ways end in doFuel, which checks again, pays first, adds the fuel and
 * reports to the callback; for this window that is fuelAdded, which refreshes the rows and the
 * details pane. The statics take all they need as arguments and touch no window state, so they
 * work without a FuelWindow.
 */
#include "mining/ui/FuelWindow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

// Null until a list is assigned, and construct then appends nothing. The entries are owning
// references, so a listed window lives at least as long as its entry.
rt::Ref<rt::Array<rt::Ref<FuelWindow>>> FuelWindow::shown;

namespace {

// "warning" serves twice: as the sound played by warn and as the text section read by getMaxFuel.
const rt::String kFuel("fuel"), kWarnings("warning"), kMax("max_"), kCommonTexts("common"), kUseCount("use_count"),
    kItem("item"), kCoins("coins"), kListItem("listItem");
constexpr int32_t kPromptLevel = 2;

// Null and empty both become "fuel", so the text keys built from the result never end in a bare
// prefix.
rt::String nameOr(const rt::Dynamic& name) {
  if (name.isNull()) return kFuel;
  const rt::String s = name.toString();
  return s.length() > 0 ? s : kFuel;
}

// The refusal of a station window: the "warning" sound and a red popup.
void warn(const rt::Ref<orvex::common::mutables::Mutable>& text) {
  orvexfl::adv::sound::Sound::play(kWarnings);
  rt::make<orvexfl::ui::Popup>(128, 52, 0, text, 0xff2222);
}

// Free fuel units of the object (never below 0).
int32_t roomOf(structure::IFuelable* f) {
  // Subtracted in 64 bits because a large maximum minus a negative amount can exceed int32_t. An
  // overfull object, say 120 of 100, gives -20 and is clamped to 0.
  const int64_t room = static_cast<int64_t>(f->getMaxFuel()) - f->getFuel();
  return static_cast<int32_t>(std::clamp<int64_t>(room, 0, std::numeric_limits<int32_t>::max()));
}

// The runs of a recipe worth `fuel` that still add something to `room`.
int32_t runsThatFit(int32_t room, int32_t fuel) {
  if (room <= 0 || fuel <= 0) return 0;
  // Division rounded up: room 10 and fuel 4 give (10 + 4 - 1) / 4 = 3 runs, the third adding only
  // 2 of its 4 units. The sum is 64 bits wide since room may be close to the int32_t maximum.
  return static_cast<int32_t>((static_cast<int64_t>(room) + fuel - 1) / fuel);
}

}  // namespace

FuelWindow::FuelWindow() = default;
FuelWindow::FuelWindow(rt::EmptyTag e) : CraftingWindow(e) {}

void FuelWindow::construct(const rt::Dynamic& inv, const rt::Dynamic& titleValue, const rt::Dynamic& holder,
                           const rt::Dynamic& container, const rt::Dynamic& who, const rt::Dynamic& name,
                           const rt::Dynamic& definition, const rt::Dynamic& more) {
  fuelName = nameOr(name);
  structure = rt::Ref<rt::Object>(holder.object());
  extra = more;
  rt::Ref<rt::Object> p(who.object());
  rt::Ref<orvexfl::IXml> x = definition.as<orvexfl::IXml>();
  // The further recipes first, then the definition's own.
  auto recipes = rt::make<rt::DynArray>();
  if (!more.isNull()) {
    // An array is wrapped in an iterator; any other value is taken to be an iterator already.
    const rt::Dynamic it = dynamic_cast<rt::ArrayBase*>(more.object()) ? rt::Reflect::iterator(more) : more;
    while (Iteration::hasNext(it)) recipes->push(Iteration::next(it));
  }
  if (rt::Ref<rt::Object> own = getRecipes(p, x)) {
    const rt::Dynamic it(own);
    while (Iteration::hasNext(it)) recipes->push(Iteration::next(it));
  }
  // Looking the purse up makes (and announces) it when the player has none.
  bool showCoins = false;
  // showCoins stays false when the player object is not a Player or its purse has a maximum of 0
  // or less.
  if (auto mp = rt::as<mining::Player>(p))
    if (rt::Ref<item::Storage> coins = mp->getStorage(kCoins)) showCoins = coins->cached_max_value > 0;
  // The craft hook holds the player and the object weakly.
  rt::WeakRef<rt::Object> weakPlayer(p), weakHolder(structure);
  // Once the player or the object is gone its lock gives null, and _onCraft receives that null.
  // The definition x is held strongly, so it lives as long as the hook.
  auto hook = rt::nativeFunction([weakPlayer, x, weakHolder](rt::Args a) {
    return rt::Dynamic(_onCraft(rt::Dynamic(weakPlayer.lock()), rt::Dynamic(x), rt::Dynamic(weakHolder.lock()),
                                a.size() > 0 ? a[0] : rt::Dynamic()));
  });
  player = who;
  xml = definition;
  item = holder;
  const rt::Dynamic rows = x ? x->elementPathsNamed(kListItem) : rt::Dynamic();
  CraftingWindow::construct(false, rt::Dynamic(recipes), titleValue, inv.as<item::BaseInventory>(),
                            rt::Ref<rt::Object>(container.object()), showCoins, rows, holder, hook, nullptr,
                            fuelName);
  // Comes after the base construct because the gauge is placed by the window's __width and
  // __height. References to this are taken here and not in the constructor, since construct runs
  // on a window that already exists.
  gauge = addFuelDisplay(rt::Ref<rt::Object>(this), structure, rt::Dynamic(fuelName));
  if (shown) shown->push(rt::Ref<FuelWindow>(this));
}

void FuelWindow::onSelect(const rt::Dynamic& value) {
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  if (!recipe) return;
  if (recipe->creates) {
    CraftingWindow::onSelect(value);
    return;
  }
  // With no list there is no paying inventory; addFuel then traces an error and takes nothing.
  addFuel(rt::Dynamic(structure), rt::Dynamic(list ? list->inventory : nullptr), value, rt::Dynamic(fuelName),
          rt::Dynamic(rt::self(this, &FuelWindow::fuelAdded)));
}

void FuelWindow::onHover(const rt::Dynamic& value) {
  if (!details || !list) return;
  // The recipe is set before the pane is placed, so that _height is read for the content now
  // shown.
  details->setRecipe(value.as<item::Recipe>(), list->inventory, fuelName);
  // Centres the pane on the list, rounded to a whole pixel: a viewport of 300 and a pane of 107
  // give 201 * 0.5 + 0.5 = 101.
  details->set_y(std::floor((list->viewportHeight + 8 - details->_height) * 0.5 + 0.5));
}

void FuelWindow::fuelAdded(const rt::Dynamic& recipe, const rt::Dynamic&) {
  // Keeps the window alive to the end of the call, even if one of the updates drops the last other
  // reference to it.
  rt::Ref<FuelWindow> keep(this);
  if (list) list->update(nullptr);
  if (details) details->setInfo(rt::Dynamic(), nullptr);
  onHover(recipe);
}

// Room 10, fuel 4 and 5 affordable runs give largest = min(5, 3) = 3 and suggested = min(10 / 4,
// 3) = 2. Room 3 with the same fuel gives largest 1 and suggested 0, as even one run would
// overfill. The early return also keeps a fuel of 0 away from the division.
FuelWindow::Counts FuelWindow::countsFor(int32_t room, int32_t fuel, int32_t affordable) {
  Counts c;
  if (fuel <= 0 || room <= 0 || affordable <= 0) return c;
  c.largest = std::min(affordable, runsThatFit(room, fuel));
  c.suggested = std::min(room / fuel, c.largest);
  return c;
}

// A null name looks up "max_fuel".
rt::Ref<orvex::common::mutables::Mutable> FuelWindow::getMaxFuel(const rt::Dynamic& name) {
  return orvex::common::Lang::getText(kWarnings, kMax + nameOr(name));
}

void FuelWindow::addFuel(const rt::Dynamic& fuelable, const rt::Dynamic& inventory, const rt::Dynamic& value,
                         const rt::Dynamic& name, const rt::Dynamic& callback) {
  rt::Ref<rt::Object> holder(fuelable.object());
  structure::IFuelable* f = structure::IFuelable::of(holder);
  rt::Ref<item::BaseInventory> inv = inventory.as<item::BaseInventory>();
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  if (!f || !inv || !recipe) {
    RT_TRACE(rt::Dynamic(rt::String("Error: no fuel added: ") +
                         rt::String(!f ? "not a fuel-burning object" : !inv ? "no inventory" : "no recipe")));
    return;
  }
  // Full, or nothing this recipe could add: refused as full (no item is
  // ever burnt for no fuel).
  const int32_t room = roomOf(f);
  const double percent = f->getFuelPercent();
  // The tests overlap on purpose of coverage: a NaN fraction fails the first comparison and is
  // left to the others, and a maximum of 0 with a negative amount would still show room. Fullness
  // is tested before payment, so a full object is reported as full even when the inventory could
  // not pay either.
  if (percent >= 1 || room <= 0 || recipe->fuel <= 0 || f->getMaxFuel() <= 0) {
    warn(getMaxFuel(name));
    return;
  }
  // Affordability is asked for the local player, since this static is given no player of its own.
  const int32_t n = inv->maxCraft(mining::Main::getLocalPlayer(), recipe);
  if (n <= 0) {
    CraftingWindow::showRefusal();
    return;
  }
  const Counts counts = countsFor(room, recipe->fuel, n);
  // One run is always within bounds here: room, fuel and n are all above 0 by now.
  if (mining::Main::NO_COUNT || orvexfl::adv::AdvApp::shiftDown) {
    doFuel(fuelable, inventory, value, callback, 1);
    return;
  }
  // The prompt shows the item the recipe burns, when its first requirement
  // is one.
  rt::Dynamic shownItem;
  if (recipe->requires_ && recipe->requires_->length() > 0)
    if (rt::Ref<npc::Requirement> first = recipe->requires_->get(0); first && first->type == kItem)
      if (rt::Ref<item::ItemInfo> def = item::ItemInfo::get(first->id)) shownItem = rt::Dynamic(def);
  rt::Ref<orvexfl::ContainerSprite> container =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  // The closure owns the object, the inventory, the recipe and the callback for as long as the
  // prompt keeps it. An answer without a count becomes 0, which doFuel ignores.
  auto chosen = rt::nativeFunction([fuelable, inventory, value, callback](rt::Args a) {
    doFuel(fuelable, inventory, value, callback, a.size() > 0 ? a[0].toInt() : 0);
    return rt::Dynamic();
  });
  rt::Ref<ItemCountPrompt> prompt =
      rt::create<ItemCountPrompt>(rt::Ref<rt::Object>(container), shownItem, counts.largest,
                                  orvex::common::Lang::getText(kCommonTexts, kUseCount), counts.suggested, chosen);
  // Without an application there is no container, and the prompt is added to no layer.
  if (container) container->addDisplay(prompt, kPromptLevel);
}

void FuelWindow::doFuel(const rt::Dynamic& fuelable, const rt::Dynamic& inventory, const rt::Dynamic& value,
                        const rt::Dynamic& callback, int32_t count) {
  if (count <= 0) return;
  rt::Ref<rt::Object> holder(fuelable.object());
  structure::IFuelable* f = structure::IFuelable::of(holder);
  rt::Ref<item::BaseInventory> inv = inventory.as<item::BaseInventory>();
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  if (!f || !inv || !recipe || recipe->fuel <= 0) return;
  // Only the runs that still add fuel are burnt: the object may have filled
  // up while the prompt was open.
  count = std::min(count, runsThatFit(roomOf(f), recipe->fuel));
  if (count <= 0) return;
  // Payment decides: if the ingredients cannot be taken, no achievement, sound or fuel follows.
  if (!inv->useIngredients(recipe, count)) return;
  recipe->gainAchievement();
  f->playFuelSFX();
  // Room 2,000,000,000 and fuel 1,500,000,000 allow 2 runs, whose 3,000,000,000 units do not fit
  // int32_t. The product is therefore made in 64 bits and capped before the call.
  const int64_t units = static_cast<int64_t>(recipe->fuel) * count;
  f->addFuel(static_cast<int32_t>(std::min<int64_t>(units, std::numeric_limits<int32_t>::max())));
  // The callback hears the count really burnt, which may be lower than the one chosen.
  if (!callback.isNull()) rt::callFunction(callback, {value, rt::Dynamic(count)});
}

rt::Ref<Fuel> FuelWindow::addFuelDisplay(const rt::Ref<rt::Object>& target, const rt::Ref<rt::Object>& fuelable,
                                         const rt::Dynamic& name) {
  rt::Ref<controls::ClickableWindow> window = rt::as<controls::ClickableWindow>(target);
  if (!window) return nullptr;
  if (!structure::IFuelable::of(fuelable)) {
    RT_TRACE(rt::Dynamic(rt::String("Error: no fuel gauge: not a fuel-burning object")));
    return nullptr;
  }
  auto gauge = rt::make<Fuel>(fuelable, GAUGE_WIDTH, nameOr(name));
  // The gauge starts 6 pixels right of the window; its panel reaches 4 pixels further out on each
  // side, which is why PANEL_WIDTH is GAUGE_WIDTH + 8.
  gauge->set_x(window->__width + 6);
  rt::Ref<rt::Object> panel = Prompt::frame(PANEL_WIDTH, gauge->_height + 8);
  if (rt::Ref<platform::display::DisplayObject> d = panel ? orvexfl::Drawable::createOf(panel, -4, -4) : nullptr)
    gauge->addChildAt(d, 0);
  // Lines the panel's bottom edge up with the window's: for a window 200 high and a gauge 20 high
  // the gauge sits at 176 and the panel spans 172 to 200.
  gauge->set_y(window->__height - gauge->_height - 4);
  window->addChildAt(gauge, 0);
  return gauge;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::FuelWindow, "com.tamsinvoll.mining.ui.FuelWindow", mining::ui::CraftingWindow)
void mining::ui::FuelWindow::__reflect(rt::ClassBuilder<mining::ui::FuelWindow>& b) {
  using T = mining::ui::FuelWindow;
  // The one default belongs to the last argument, the further recipes.
  b.construct<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic,
              rt::Dynamic>(rt::opt(rt::Dynamic()))
      .field("structure", &T::structure)
      .field("fuelName", &T::fuelName)
      .field("gauge", &T::gauge)
      .field("extra", &T::extra)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("fuelAdded", &T::fuelAdded, rt::opt(rt::Dynamic()))
      .staticMethod("addFuel", &T::addFuel)
      .staticMethod("doFuel", &T::doFuel)
      .staticMethod("getMaxFuel", &T::getMaxFuel)
      .staticMethod("addFuelDisplay", &T::addFuelDisplay)
      .staticField("shown", &T::shown);
}
