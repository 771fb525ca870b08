/*
 * Lists the worn and carried items that show wear and can be repaired, and on selection takes the
 * recipe's ingredients and sets the item's wear back to 0. getRecipes builds the recipes and, in
 * the same pass, listed_, which remembers the slot, wear and name behind each one. onSelect looks
 * its entry up there, checks that the item is still as listed, pays, checks again, resets the wear
 * and has refill rebuild both lists. construct must have run first, since it sets the inventory,
 * the equipment, the pane and the list that the other methods use.
 */
#include "mining/ui/RepairWindow.hpp"

#include <cmath>

#include "controls/CloseButton.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/DefaultScrollUI.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using item::Recipe;
using orvex::common::Lang;

rt::Ref<rt::Array<rt::Ref<RepairWindow>>> RepairWindow::opened;

namespace {

const rt::String kRepair("repair"), kDurability("durability"), kSlot("slot"), kListItem("listItem");

// An absent element, an absent attribute and text that is no number all read as 0.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml || !xml->exists(name)) return 0;
  return rt::parseInt(xml->get(name).std()).value_or(0);
}

bool hasChild(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return false;
  rt::Dynamic it = xml->elementsNamed(name);
  return Iteration::hasNext(it);
}

rt::Ref<orvex::common::mutables::Mutable> titleText(const rt::Dynamic& v) {
  if (v.isNull()) return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
  if (auto m = v.as<orvex::common::mutables::Mutable>()) return m;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(v.toString()));
}

}  // namespace

RepairWindow::RepairWindow() : controls::ClickableWindow(nullptr) {}
RepairWindow::RepairWindow(rt::EmptyTag) : RepairWindow() {}
RepairWindow::~RepairWindow() = default;

bool RepairWindow::canRepair(const rt::Ref<item::ItemInfo>& info) {
  if (!info || !info->xml) return false;
  const rt::String named = info->xml->exists(kRepair) ? info->xml->get(kRepair) : rt::String();
  // An attribute that names an unknown item does not count, but a child element of the same name
  // still makes the item repairable.
  const bool names = (!named.isNull() && named.length() > 0 && item::ItemInfo::exists(named)) ||
                     hasChild(info->xml, kRepair);
  return names && intAttr(info->xml, kDurability) > 0;
}

// Recipes and listed_ entries are added together, so each recipe returned has the slot, wear and
// name it was made for. Clearing listed_ invalidates pointers got from find.
rt::Ref<rt::Array<rt::Ref<Recipe>>> RepairWindow::getRecipes() {
  auto out = rt::make<rt::Array<rt::Ref<Recipe>>>();
  listed_.clear();
  auto add = [&](const rt::Ref<item::ItemInfo>& info, int32_t value, const rt::String& name, const rt::String& slot) {
    // A null slot marks a carried item here and in the later checks; getRepair is told only
    // whether the item is worn.
    rt::Ref<Recipe> r = info->getRepair(value, name, !slot.isNull());
    if (!r) return;
    out->push(r);
    listed_.push_back({r, slot, value, name});
  };
  if (equipment && equipment->slot_ids) {
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> it = equipment->getItem(slot);
      if (!it || !canRepair(it->info) || it->value <= 0) continue;
      add(it->info, it->value, it->getCustomName(), slot);
    }
  }
  if (inventory) {
    for (const rt::Ref<item::ItemValueCt>& e : inventory->heldEntries()) {
      if (!e || !canRepair(e->item) || e->value <= 0 || e->count <= 0) continue;
      add(e->item, e->value, e->name, rt::String());
    }
  }
  return out;
}

void RepairWindow::construct(const rt::Dynamic& titleValue, const rt::Ref<item::BaseInventory>& inv,
                             const rt::Ref<item::EquipmentSlots>& slots, const rt::Ref<rt::Object>& layer,
                             const rt::Dynamic& who, const rt::Dynamic& definition, const rt::Dynamic& owner,
                             double fx, double fy) {
  title = titleValue;
  inventory = inv;
  equipment = slots;
  player = who;
  xml = definition;
  item = owner;
  // 1. The pane, headed by the repair cost.
  details = rt::make<details::RecipeDetails>(false, Lang::getText(rt::String("common"), rt::String("repair_cost")));
  // 2. The script hook, holding the player and the owner weakly.
  rt::WeakRef<rt::Object> weakPlayer(rt::Ref<rt::Object>(who.object())), weakOwner(rt::Ref<rt::Object>(owner.object()));
  rt::Dynamic x = definition;
  onCraft = rt::nativeFunction([weakPlayer, x, weakOwner](rt::Args a) {
    return rt::Dynamic(CraftingWindow::_onCraft(rt::Dynamic(weakPlayer.lock()), x, rt::Dynamic(weakOwner.lock()),
                                                a.size() > 0 ? a[0] : rt::Dynamic()));
  });
  // 3. The list of repairs, with the element's extra rows.
  list = rt::create<CraftingList>(rt::Ref<rt::Object>(this), inv, rt::Dynamic(layer), rt::String(), rt::String());
  rt::Ref<orvexfl::IXml> element = definition.as<orvexfl::IXml>();
  rt::Dynamic extra = element ? element->elementPathsNamed(kListItem) : rt::Dynamic();
  list->addItems(rt::Dynamic(getRecipes()), details, extra, rt::Ref<rt::Object>(owner.object()), nullptr);
  // 4. The window: list width plus the scrollbar, list height, margins.
  static rt::Ref<controls::scroll::DefaultScrollUI> bar = rt::make<controls::scroll::DefaultScrollUI>();
  // For one column of 80 and a scrollbar 10 wide this gives 80 + 10 - 3 + 8 = 95; the title, the
  // close button and the pane are then placed from this width.
  windowWidth = list->cols * controls::ListItemRenderer::widthOf(list->renderer) + bar->getWidth() - 3 + 8;
  windowHeight = list->viewportHeight + 8;
  place(layer, fx, fy);
  set_x(get_x() - 16);
  resetClickables();
  // 5. The title.
  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), titleText(titleValue),
                            windowWidth);
  // 6.
  list->set_x(4);
  list->set_y(4);
  addChild(list);
  // 7.
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<RepairWindow>(this)), windowWidth, 0);
  addChild(close);
  clickables->clickables->addClickable(close, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  // 8.
  details->set_x(windowWidth + 4);
  addChild(details);
  if (opened) opened->push(rt::Ref<RepairWindow>(this));
}

void RepairWindow::place(const rt::Ref<rt::Object>& container, double fx, double fy) {
  // The base was built blank so that the list could name this window as its
  // handler; it is placed now as a modal, darkened window sliding in.
  placeModal(container, Prompt::frame(windowWidth, windowHeight), windowWidth, windowHeight, fx, fy);
}

rt::Ref<controls::ClickableColumns> RepairWindow::createClickables() {
  // The list's own columns serve as the window's, so the close button can share them with the
  // rows; without a list the base class's choice stands.
  if (rt::Ref<controls::ClickableColumns> columns = list ? list->windowColumns() : nullptr) return columns;
  return controls::ClickableWindow::createClickables();
}

// Rows stay enabled even when the cost cannot be met; the refusal comes from onSelect.
bool RepairWindow::isEnabled(const rt::Dynamic&) { return true; }

void RepairWindow::onHover(const rt::Dynamic& recipe) {
  rt::Ref<Recipe> r = recipe.as<Recipe>();
  if (!details || !list || !r) return;
  details->setRecipe(r, list->inventory, rt::String());
  // Adding 0.5 before floor rounds to whole pixels: a window of 128 and a pane of 61 give 33.5 and
  // so 34. It follows setRecipe because the recipe shown can change the pane's height.
  details->set_y(std::floor((windowHeight - details->_height) * 0.5 + 0.5));
}

bool RepairWindow::costsOwnKind(const rt::Ref<Recipe>& recipe, const rt::Ref<item::ItemInfo>& info) {
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items())
    if (r && Recipe::isItem(r) && (r->id == info->id || r->alternate == info->id)) return true;
  return false;
}

bool RepairWindow::enoughBesides(const rt::Ref<Recipe>& recipe, const rt::Ref<item::ItemInfo>& info) {
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r || !Recipe::isItem(r) || !(r->id == info->id || r->alternate == info->id)) continue;
    // One unit is set aside for the item being repaired: a cost of 2 needs 3 held, as 2 - 1 = 1
    // falls short while 3 - 1 = 2 does not.
    if (r->getCount(player.as<rt::Object>(), inventory) - 1 < r->count) return false;
  }
  return true;
}

// Matches by object identity, not by content, as two items of one kind can have like recipes. The
// pointer lasts only until getRecipes runs again.
const RepairWindow::Listed* RepairWindow::find(const rt::Ref<Recipe>& recipe) const {
  for (const Listed& e : listed_)
    if (e.recipe.get() == recipe.get()) return &e;
  return nullptr;
}

bool RepairWindow::present(const Listed& e) {
  rt::Ref<item::ItemInfo> info = e.recipe->creates ? e.recipe->creates->item : nullptr;
  if (!info) return false;
  if (!e.slot.isNull()) {
    if (!equipment) return false;
    rt::Ref<item::Item> it = equipment->getItem(e.slot);
    // Kind, wear and name must all match, so an item listed at wear 12 that has reached 13 counts
    // as gone and leads to a refill before anything is paid.
    return it && it->info.get() == info.get() && it->value == e.value && it->getCustomName() == e.name;
  }
  return inventory && inventory->getItemValueCount(info, e.value, e.name) > 0;
}

void RepairWindow::refill() {
  if (!list) return;
  // The recipes are computed now, not when the adder runs, so the rows it adds are those listed_
  // describes.
  rt::Ref<rt::Array<rt::Ref<Recipe>>> fresh = getRecipes();
  rt::Ref<details::RecipeDetails> pane = details;
  rt::Dynamic extra;
  if (rt::Ref<orvexfl::IXml> element = xml.as<orvexfl::IXml>()) extra = element->elementPathsNamed(kListItem);
  rt::Ref<rt::Object> owner(item.object());
  // The adder is handed to the list, so a strong reference back could make the list keep itself
  // alive.
  rt::WeakRef<CraftingList> weakList(list);
  auto adder = rt::nativeFunction([fresh, pane, extra, owner, weakList](rt::Args) {
    if (rt::Ref<CraftingList> l = weakList.lock()) l->addItems(rt::Dynamic(fresh), pane, extra, owner, nullptr);
    return rt::Dynamic();
  });
  list->setItems(adder, clickables);
}

void RepairWindow::onSelect(const rt::Dynamic& recipeValue) {
  // Scripts run below and close may be called, either of which can release the window; this
  // reference keeps it alive to the end of the method.
  rt::Ref<RepairWindow> hold(this);
  rt::Ref<Recipe> recipe = recipeValue.as<Recipe>();
  const Listed* found = recipe ? find(recipe) : nullptr;
  if (!found || !inventory) return;
  // A copy, because getRecipes clears listed_, and a refill set off while paying would leave the
  // pointer dangling.
  const Listed entry = *found;
  rt::Ref<item::ItemInfo> info = recipe->creates ? recipe->creates->item : nullptr;
  if (!info) return;
  // 1. The item must still be there as it was listed; nothing is paid for
  // one that has gone.
  if (!present(entry)) {
    refill();
    return;
  }
  // A carried item cannot pay for its own repair: the units of its kind
  // that pay must be others.
  const bool selfCost = entry.slot.isNull() && costsOwnKind(recipe, info);
  // The own-kind test runs first and short-circuits, so a refusal by it takes no ingredients.
  if ((selfCost && !enoughBesides(recipe, info)) || !inventory->useIngredients(recipe, 1)) {
    CraftingWindow::showRefusal();
    return;
  }
  if (!present(entry)) {
    if (!selfCost) {
      // The item went while paying (a script, an event): the cost goes back.
      inventory->addIngredients(recipe, 1);
    }
    // Otherwise the worn unit itself was handed in and another of its kind
    // kept: the same as paying with that one and repairing this.
    refill();
    return;
  }
  // 2-3. Back to no wear.
  rt::String shownName = entry.name;
  if (!entry.slot.isNull()) {
    equipment->increaseValue(rt::Dynamic(Main::getLocalPlayer() ? Main::getLocalPlayer() : player.as<rt::Object>()),
                             entry.slot, -entry.value);
    // The slot is read again because the change may have emptied or refilled it; wear still left
    // is cleared only on an item of the same kind.
    rt::Ref<item::Item> now = equipment->getItem(entry.slot);
    if (now && now->value != 0 && now->info.get() == info.get()) now->setValue(0);
    shownName = now ? now->getCustomName() : rt::String();
  } else if (info->xml && info->xml->exists(kDurability)) {
    // Carried units are addressed by kind, name and present wear, so entry.value says which to
    // change and 0 is the new wear.
    inventory->changeValue(info, entry.name, entry.value, 0);
  }
  // 4.
  refill();
  // 5. The notice.
  rt::Ref<item::ItemMutable> name = item::Item::_getName(item::Item::langText(info), shownName);
  const rt::String label = rt::String("[color=ff2222]") + item::Item::getIconDisplay(info, shownName) +
                           rt::String(" ") + (name ? name->toString() : info->id) + rt::String("[/color]");
  const rt::String text =
      Lang::getText(rt::String("common"), rt::String("repaired"))->get().toString().replace(rt::String("{item}"), label);
  const double t = tiles::Tile::SIZE;
  rt::make<orvexfl::ui::Popup>((t + 4) * 0.5 + 128, (144 - t) * 0.5, -t,
                               rt::make<orvex::common::mutables::Static>(rt::Dynamic(text)),
                               orvexfl::ui::Popup::DEFAULT_COLOR, orvexfl::ui::Popup::DEFAULT_BG, 20, 20, 20, nullptr,
                               true);
  // 6. The script hook, for the first repair only.
  if (rt::Ref<rt::Function> hook = onCraft) {
    // Cleared before the call, so neither a later repair nor one made from within the script runs
    // the hook again.
    onCraft = nullptr;
    rt::Ref<rt::Function> previous = onClose;
    // Installed before the hook runs, so a close it asks for already finds the wrapped onClose,
    // which passes on the earlier handler along with a second call of the hook, now with the
    // recipe.
    onClose = rt::nativeFunction([hook, recipe, previous](rt::Args) {
      CraftingWindow::closeFunc(rt::nativeFunction([hook, recipe](rt::Args) {
                                  hook->call(rt::Args(std::vector<rt::Dynamic>{rt::Dynamic(recipe)}));
                                  return rt::Dynamic();
                                }),
                                previous);
      return rt::Dynamic();
    });
    // This first call carries no recipe, and a true result closes the window at once.
    if (hook->call(rt::Args()).toBool()) close();
  }
  // 7.
  orvexfl::adv::sound::Sound::play(rt::String("workshop"));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RepairWindow, "com.tamsinvoll.mining.ui.RepairWindow", controls::ClickableWindow)
void mining::ui::RepairWindow::__reflect(rt::ClassBuilder<RepairWindow>& b) {
  using T = RepairWindow;
  // The position fractions may be left out when constructing by reflection and are then 0.2 and
  // 0.5.
  b.construct<rt::Dynamic, rt::Ref<item::BaseInventory>, rt::Ref<item::EquipmentSlots>, rt::Ref<rt::Object>,
              rt::Dynamic, rt::Dynamic, rt::Dynamic, double, double>(rt::opt(0.2), rt::opt(0.5))
      .field("list", &T::list)
      .field("details", &T::details)
      .field("equipment", &T::equipment)
      .field("inventory", &T::inventory)
      .field("onCraft", &T::onCraft)
      .field("title", &T::title)
      .field("player", &T::player)
      .field("xml", &T::xml)
      .field("item", &T::item)
      .staticMethod("canRepair", &T::canRepair)
      .method("getRecipes", &T::getRecipes)
      .method("isEnabled", &T::isEnabled)
      .method("onHover", &T::onHover)
      .method("onSelect", &T::onSelect)
      .staticField("opened", &T::opened);
}
