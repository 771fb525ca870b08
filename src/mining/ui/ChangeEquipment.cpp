/*
 * Runs a station window in which the player swaps worn equipment and vanity looks, slot by slot,
 * and may craft from a recipe list beside the slots. The lists and the background are made before
 * the base class and reach the constructor through a file-level variable. Each slot shown has two
 * entries, one handled by the window and one by VanitySlots; choosing an entry opens a second
 * list, whose callback makes the change. Both paths go through swap, which reports what left the
 * slots, and then giveBack, which returns it to the inventory. The one details panel is shared by
 * all three handlers, which fill and move it as the pointer moves.
 */
#include "mining/ui/ChangeEquipment.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemInfoList.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/RecipeList.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/VanityEquip.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// Null unless set from elsewhere; windows add themselves only while an array is there.
rt::Ref<rt::Array<rt::Ref<ChangeEquipment>>> ChangeEquipment::opened;

namespace {

// Compact slot rows: one tile wide, as high as the slot renderer draws them
// (a caption over a tile). The viewport holds as many as fit in about 100
// pixels, so that the window stays on the 144-pixel screen.
constexpr double kRowHeight = EquipmentSlotRenderer::HEIGHT;
constexpr int32_t kLabelWidth = 100;

double tileSize() { return tiles::Tile::SIZE; }

// What is made before the window base is built (its background needs the
// lists' sizes), handed to the constructor's body.
struct Parts {
  // Made without a handler, because the window does not exist yet; the constructor sets it.
  rt::Ref<EquipmentSlotRenderer> slotRenderer;
  rt::Ref<controls::ScrollList> slots;
  rt::Ref<details::RecipeDetails> details;
  rt::Ref<_ChangeEquipment::RecipeHandler> recipeHandler;
  rt::Ref<CraftingList> recipeList;
  rt::Ref<rt::Array<rt::Ref<item::Recipe>>> crafted;
  // S is the inner width of the slot column, A the width of its frame, H the height of both
  // frames, and R the inner width of the recipe list (0 without one).
  double S = 0, A = 0, H = 0, R = 0;
  bool built = false;
};
// Carries the parts from prepare, which runs as a base class argument before the window has
// members, to the constructor body. No second window may be prepared in between, or it would
// replace the first one's parts.
Parts pending;

rt::Ref<rt::Object> frame(double w, double h) { return Prompt::frame(w, h); }

// The recipes of an array or an iterator, as an array; anything else gives
// none (logged).
rt::Ref<rt::Array<rt::Ref<item::Recipe>>> recipeArray(const rt::Dynamic& recipes) {
  // The result is a new array on every path and holds no null entries, so callers may loop over it
  // without checks and the input array is not shared.
  auto out = rt::make<rt::Array<rt::Ref<item::Recipe>>>();
  if (recipes.isNull()) return out;
  if (auto a = recipes.as<rt::Array<rt::Ref<item::Recipe>>>()) {
    for (const rt::Ref<item::Recipe>& r : a->items())
      if (r) out->push(r);
    return out;
  }
  if (auto a = recipes.as<rt::DynArray>()) {
    for (int32_t i = 0; i < a->length(); ++i)
      if (auto r = a->get(i).as<item::Recipe>()) out->push(r);
    return out;
  }
  rt::Dynamic it = recipes;
  // Something without hasNext is taken for a collection and asked for its iterator; an iterator is
  // used as it is.
  if (!rt::Reflect::hasField(it, rt::Atom("hasNext"))) {
    if (auto it2 = rt::Reflect::callField(it, rt::Atom("iterator"), {}); !it2.isNull()) it = it2;
  }
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    if (auto r = rt::Reflect::callField(it, rt::Atom("next"), {}).as<item::Recipe>()) out->push(r);
  return out;
}

// Repackages typed recipes for the lists, which take dynamic arrays; a null array gives an empty
// one.
rt::Ref<rt::DynArray> recipeDyn(const rt::Ref<rt::Array<rt::Ref<item::Recipe>>>& recipes) {
  auto out = rt::make<rt::DynArray>();
  if (recipes)
    for (const rt::Ref<item::Recipe>& r : recipes->items()) out->push(rt::Dynamic(r));
  return out;
}

rt::Dynamic elementsNamed(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml ? xml->elementPathsNamed(rt::String(name)) : rt::Dynamic();
}

// Builds both lists, the details panel and the framed background, leaves the parts in pending and
// returns the background for the base constructor. The recipe list is made only when there is a
// player, a craft title and at least one recipe; otherwise recipeList stays null, which the rest
// of the window reads as "no crafting here".
rt::Ref<rt::Object> prepare(const rt::Ref<Player>& player, const rt::Dynamic& container, const rt::Dynamic& craftTitle,
                            const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& structure) {
  Parts p;
  const double r = tileSize();
  const double T = tileSize();
  const double B = controls::scroll::Scrollbar::uiWidth();
  p.slotRenderer = rt::make<EquipmentSlotRenderer>(nullptr, player ? player->equipment : nullptr, nullptr, true);
  // The row count is rounded to the nearest whole number: a row height of 30 gives 100 / 30 + 0.5
  // = 3.83, so 3 rows.
  p.slots = rt::create<controls::ScrollList>(container, p.slotRenderer,
                                             static_cast<int32_t>(std::floor(100 / kRowHeight + 0.5)), 2);
  p.slots->set_x(3);
  p.slots->set_y(3);
  // Room for two tiles and the scrollbar. With a tile size of 16 and a scrollbar of 8, S is 37 and
  // A is 47; r and T are equal here and cancel out in A.
  p.S = 2 * r + B - 3;
  p.A = p.S - r + T + 4 + 6;
  p.H = p.slots->viewportHeight + 6;
  auto bg = rt::make<orvexfl::CompoundDrawable>();
  bg->drawables->push(frame(p.A, p.H));
  bg->points->push(rt::make<platform::geom::Point>(0, 0));
  bg->width = p.A;
  bg->height = p.H;

  // Every station window has a purse to price things with.
  rt::Ref<item::Storage> coins = player ? player->getStorage(rt::String("coins")) : nullptr;
  // Prices are switched on only when the player's coin storage can hold something.
  p.details = rt::make<details::RecipeDetails>(coins && coins->getMaxValue() > 0);

  if (player && !craftTitle.isNull()) {
    p.crafted = recipeArray(rt::Dynamic(CraftingWindow::getRecipes(player, xml, rt::String())));
    if (p.crafted->length() > 0) {
      // The handler starts without a window and its hover and select do nothing until the
      // constructor calls set_eq.
      p.recipeHandler = rt::make<_ChangeEquipment::RecipeHandler>(nullptr);
      p.recipeList = rt::create<CraftingList>(rt::Ref<rt::Object>(p.recipeHandler), player->getInv(true), container,
                                              rt::String(), rt::String());
      p.recipeList->addItems(rt::Dynamic(recipeDyn(p.crafted)), p.details, elementsNamed(xml, "otherItem"),
                             structure.as<rt::Object>(), nullptr);
      // The second frame starts at A - 1, so that the two borders share one pixel column; the list
      // sits 3 pixels inside it, as the slots do in theirs.
      p.recipeList->set_x(p.A - 1 + 3);
      p.recipeList->set_y(3);
      p.R = p.recipeList->cols * controls::ListItemRenderer::widthOf(p.recipeList->renderer) + B - 3;
      bg->drawables->push(frame(p.R + 6, p.H));
      bg->points->push(rt::make<platform::geom::Point>(p.A - 1, 0));
      // With A 47 and R 60 the whole background is 46 + 66 = 112 wide.
      bg->width = p.A - 1 + p.R + 6;
    }
  }
  p.built = true;
  pending = std::move(p);
  return bg;
}

}  // namespace

ChangeEquipment::ChangeEquipment(const rt::Dynamic& player, const rt::Dynamic& container, const rt::Dynamic& title,
                                 const rt::Dynamic& craftTitle, const rt::Dynamic& recipes, const rt::Dynamic& xml,
                                 const rt::Dynamic& structure)
    : controls::ClickableWindow(
          container.as<rt::Object>(),
          prepare(player.as<Player>(), container, craftTitle, xml.as<orvexfl::IXml>(), structure), true, true, true,
          0.25, 0.6),
      craftTitle(craftTitle),
      xml(xml.as<orvexfl::IXml>()),
      player_(player.as<Player>()),
      container_(container.as<rt::Object>()) {
  // Emptying pending here also drops its references, so that the parts live only as long as the
  // window needs them.
  Parts p = std::exchange(pending, Parts{});
  // With a recipe list the window stands at the left edge (the base placed it at 0.25).
  if (p.recipeList) set_x(0);
  rt::Ref<Player> who = get_player();
  const double r = tileSize();
  const double T = tileSize();

  // Needs the window itself, so it cannot be made in prepare; its renderer is used for the second
  // entry of each slot below.
  vanity = rt::make<_ChangeEquipment::VanitySlots>(rt::Ref<ChangeEquipment>(this), who);
  p.slotRenderer->set_handler(rt::Ref<rt::Object>(this));
  details = p.details;
  slots = p.slots;
  recipeList = p.recipeList;
  recipeHandler_ = p.recipeHandler;
  if (recipeHandler_) recipeHandler_->set_eq(rt::Ref<ChangeEquipment>(this));

  this->recipes = recipeArray(recipes);
  // Only warns. The recipe stays in the array, but slotOf finds no slot for it, so it matches no
  // row and no list.
  for (const rt::Ref<item::Recipe>& r : this->recipes->items())
    if (!r->createdId.isNull() && (!r->creates || !r->creates->item))
      RT_TRACE(rt::Dynamic(rt::String("Warning: equipment recipe " + r->id.std() + " creates a missing item " +
                                      r->createdId.std() + "; it is left out")));
  addChild(slots);
  if (recipeList) addChild(recipeList);
  // createClickables reads slots and recipeList, so both are set before this point.
  resetClickables();

  if (who && who->equipment && who->equipment->slot_ids) {
    // The ids are copied so that the loop does not walk the player's own array while rows are
    // being added.
    std::vector<rt::String> ids;
    for (const rt::String& id : who->equipment->slot_ids->items()) ids.push_back(id);
    for (const rt::String& id : ids) {
      // A slot that no recipe of this station fills gets no row, even if the player wears
      // something there.
      if (!hasSlot(id)) continue;
      // The same id goes in twice. The renderer tells the two apart: this one reports to the
      // window, the next one to VanitySlots.
      slots->addMixedItem(rt::Dynamic(id), p.slotRenderer);
      slots->addMixedItem(rt::Dynamic(id), vanity->renderer);
    }
  }
  CraftingList::addAdditional(slots, details, r + T + 4, elementsNamed(this->xml, "selfItem"),
                              structure.as<rt::Object>(), nullptr, nullptr);

  // Left edge of the close button, with the details 3 pixels further in. With S 37 it is 47
  // without a recipe list, and with R 60 it is 60 + 41 + 12 = 113, in both cases to the right of
  // the frames.
  const double D = recipeList ? p.R + (p.S - r + T + 4) + 12 : p.S - r + T + 4 + 6;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  if (recipeList)
    if (auto t = craftTitle.as<Mutable>()) InventoryWindow::addLabel(self, t, p.R, recipeList->get_x(), kLabelWidth);
  // The station's title heads the slot column, which is narrower than a
  // title tab: the tab is as wide as the column (wider only as far as its
  // text needs) and starts no further left than the window, which stands at
  // the screen's left edge beside a recipe list, so that it neither leaves
  // the screen nor runs into the recipe list's tab.
  if (auto t = title.as<Mutable>()) {
    const double span = p.S - r + T + 4;
    auto tab = InventoryWindow::addLabel(self, t, span, slots->get_x(),
                                         std::min(kLabelWidth, static_cast<int32_t>(std::floor(span))));
    if (tab && tab->get_x() < 0) tab->set_x(0);
  }
  details->set_x(D + 3);
  addChild(details);
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<rt::Object>(this)), D, 0);
  addChild(close);
  clickables->clickables->addClickable(close, self, 1);
  // Kept because updateDetails needs the column width after the parts are gone.
  S_ = p.S;
  // Comes last, so that whoever reads the array finds a finished window.
  if (opened) opened->push(rt::Ref<ChangeEquipment>(this));
}

// Joins the clickable columns of both lists, each paired with the x at which its list starts. The
// pairs must stay in the same order, left to right: with A 47 the splits are 3 and 49. Before
// slots is set the base version answers instead.
rt::Ref<controls::ClickableColumns> ChangeEquipment::createClickables() {
  if (!slots) return ClickableWindow::createClickables();
  auto members = rt::make<rt::Array<rt::Ref<controls::ClickableColumns>>>();
  auto splits = rt::make<rt::Array<double>>();
  members->push(slots->list->clickables);
  splits->push(slots->get_x());
  if (recipeList) {
    members->push(recipeList->list->clickables);
    splits->push(recipeList->get_x());
  }
  return rt::make<controls::CompoundClickableColumns>(members, splits);
}

// Reads the slot from the XML of the created item, not from the recipe. A recipe that creates
// nothing, or an item without a slot, gives a null string.
rt::String ChangeEquipment::slotOf(const rt::Ref<item::Recipe>& recipe) {
  if (!recipe || !recipe->creates || !recipe->creates->item || !recipe->creates->item->xml) return rt::String();
  rt::Dynamic s = recipe->creates->item->xml->get(rt::String("slot"));
  return s.isNull() ? rt::String() : s.toString();
}

// Tells whether the station has a recipe for the slot, not whether the player has such a slot;
// VanitySlots::hasSlot answers that other question for vanity.
bool ChangeEquipment::hasSlot(const rt::String& slot) {
  if (!recipes || slot.isNull()) return false;
  for (const rt::Ref<item::Recipe>& r : recipes->items())
    if (filter(slot, r)) return true;
  return false;
}

// A null slot from the recipe matches nothing, not even a null argument, so recipes without a
// usable item drop out here.
bool ChangeEquipment::filter(const rt::String& slot, const rt::Ref<item::Recipe>& recipe) {
  const rt::String s = slotOf(recipe);
  return !s.isNull() && s == slot;
}

// Reads the other way round from its name: false means the slot already holds the recipe's item,
// and onSelect uses the result as "may be chosen". Items are compared by definition, so a
// different value or name does not count as a different item. An empty slot or a missing player
// gives true.
bool ChangeEquipment::isEquipped(const rt::String& slot, const rt::Ref<item::Recipe>& recipe) {
  rt::Ref<Player> p = get_player();
  if (!recipe || !p || !p->equipment || slot.isNull()) return true;
  rt::Ref<item::Item> held = p->equipment->getItem(slot);
  if (!held || !recipe->creates) return true;
  return held->info != recipe->creates->item;
}

// Two recipes that create the same item list it twice. The created item is not null here, because
// filter has already required it.
rt::Ref<rt::DynArray> ChangeEquipment::offeredFor(const rt::String& slot) {
  auto out = rt::make<rt::DynArray>();
  if (!recipes) return out;
  for (const rt::Ref<item::Recipe>& r : recipes->items())
    if (filter(slot, r)) out->push(rt::Dynamic(r->creates->item));
  return out;
}

// Takes null quietly, since an empty slot also reports a "replaced" item. The value and the name
// go along with the definition, so that the item returns as it was worn and not as a fresh one.
void ChangeEquipment::giveBack(const rt::Ref<item::Item>& old) {
  rt::Ref<Player> p = get_player();
  if (!old || !old->info || !p || !p->inventory) return;
  if (!old->info->hasActionId(rt::String("equip"))) return;  // such an item is used up by the change
  if (!p->inventory->addItems(old->info, 1, old->value, old->getNameStr()))
    RT_TRACE(rt::Dynamic(rt::String("Warning: the inventory refused the replaced item " + old->info->id.std())));
}

// Puts item in slot and returns every item that left the set, each with the slot it came from. The
// first pair is for slot itself and may hold null; a null set gives an empty list. The caller
// decides what happens to the items, as worn equipment and vanity follow different rules.
std::vector<std::pair<rt::String, rt::Ref<item::Item>>> ChangeEquipment::swap(
    const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot, const rt::Dynamic& owner,
    const rt::Ref<item::Item>& item) {
  // The other slots are noted before the change, since afterwards there is no telling what was in
  // them. If a new weapon pushes out a shield, the shield's slot no longer holds the noted item
  // and the pair is added to left.
  std::vector<std::pair<rt::String, rt::Ref<item::Item>>> before, left;
  if (!slots) return left;
  if (slots->slot_ids)
    for (const rt::String& id : slots->slot_ids->items())
      if (id != slot)
        if (rt::Ref<item::Item> held = slots->getItem(id)) before.emplace_back(id, held);
  left.emplace_back(slot, slots->forceEquip(slot, owner, item));
  // The forced change clears whatever the new item pushes aside without
  // touching an inventory; those items are handed back like the replaced one.
  for (auto& [id, held] : before)
    if (slots->getItem(id) != held) left.emplace_back(id, held);
  return left;
}

// Last step of a paid slot change, called from the recipe list. A null recipe, or one that creates
// nothing, passes a null item on, and the old item is still handed back.
void ChangeEquipment::changeEquip(const rt::String& slot, const rt::Ref<item::Recipe>& recipe) {
  // Holds the window for the whole call, in case a step below lets go of the last other reference.
  rt::Ref<ChangeEquipment> keep(this);
  rt::Ref<Player> p = get_player();
  details->setInfo(rt::Dynamic(), nullptr);
  if (!p || !p->equipment) return;
  rt::Ref<item::Item> item = recipe && recipe->creates ? recipe->creates->asItem() : nullptr;
  const auto left = swap(p->equipment, slot, rt::Dynamic(p), item);
  // Shows the new item at once. The old ones are returned only after the slots have their final
  // contents.
  onHover(rt::Dynamic(slot));
  for (const auto& [from, old] : left) giveBack(old);
}

// Takes a slot id; null or an empty slot clears the panel. Besides the pointer, changeEquip and
// VanitySlots call it to refresh the panel.
void ChangeEquipment::onHover(const rt::Dynamic& data) {
  rt::Ref<Player> p = get_player();
  rt::Ref<item::Item> item;
  if (!data.isNull() && p && p->equipment) item = p->equipment->getItem(data.toString());
  details->setInfo(item ? rt::Dynamic(item) : rt::Dynamic(), nullptr);
  updateDetails();
}

// Call it after the panel's contents change, because the vertical position depends on the new
// height: a viewport of 96 and a panel of 60 give (120 - 60) / 2 = 30.
void ChangeEquipment::updateDetails() {
  const double r = tileSize();
  const double T = tileSize();
  // Puts the panel just right of the slot column, over the recipe list; RecipeHandler::onHover
  // moves it to the other side. Without a recipe list it stays where the constructor put it.
  if (recipeList) details->set_x(S_ - r + T + 4 + 3);
  details->set_y(std::floor((slots->viewportHeight + 6 + 18 - details->_height) * 0.5));
}

bool ChangeEquipment::isEnabled(const rt::Dynamic&) { return true; }

// Opens a list of the station's recipes for one slot. It gets all recipes and narrows them through
// onlySlot, while enabled bars the item already worn.
void ChangeEquipment::onSelect(const rt::Dynamic& data) {
  if (data.isNull()) return;
  rt::Ref<Player> p = get_player();
  if (!p) return;
  const rt::String slot = data.toString();
  rt::WeakRef<ChangeEquipment> weak(rt::Ref<ChangeEquipment>(this));
  // The paid recipe must reach the slot even if this window went first: the
  // callback keeps it (the recipe list lets the callback go when it closes).
  rt::Ref<ChangeEquipment> self(this);
  auto onCraft = rt::nativeFunction([self, slot](rt::Args a) {
    self->changeEquip(slot, rt::arg(a, 0).as<item::Recipe>());
    return rt::Dynamic();
  });
  // These two only decide what the list shows, so they do not keep the window alive; once it is
  // gone they answer false.
  auto onlySlot = rt::nativeFunction([weak, slot](rt::Args a) {
    rt::Ref<ChangeEquipment> w = weak.lock();
    return rt::Dynamic(w && w->filter(slot, rt::arg(a, 0).as<item::Recipe>()));
  });
  auto enabled = rt::nativeFunction([weak, slot](rt::Args a) {
    rt::Ref<ChangeEquipment> w = weak.lock();
    return rt::Dynamic(w && w->isEquipped(slot, rt::arg(a, 0).as<item::Recipe>()));
  });
  auto list = rt::create<RecipeList>(rt::Dynamic(recipeDyn(recipes)), onCraft,
                                     rt::Dynamic(Lang::getText(rt::String("equipment"), slot)), p->getInv(true),
                                     container_.lock(), rt::Ref<rt::Object>(p), rt::String("common.remove"), onlySlot,
                                     enabled);
  if (auto c = rt::as<orvexfl::ContainerSprite>(container_.lock())) c->addDisplay(list, 2);
}

namespace _ChangeEquipment {

RecipeHandler::RecipeHandler(const rt::Ref<ChangeEquipment>& eq) : eq_(eq) {}

bool RecipeHandler::isEnabled(const rt::Dynamic&) { return true; }

// Data that is not a recipe leaves the panel as it was, whereas the window's own onHover clears
// it.
void RecipeHandler::onHover(const rt::Dynamic& data) {
  rt::Ref<ChangeEquipment> eq = get_eq();
  if (!eq || !eq->recipeList) return;
  auto recipe = data.as<item::Recipe>();
  if (!recipe) return;
  eq->details->setRecipe(recipe, eq->recipeList->inventory);
  // Ends the panel at the recipe list's left edge, so that it covers the slots and not the recipes
  // being read. The width is that of the contents just set, so this follows setRecipe.
  eq->details->set_x(eq->recipeList->get_x() - eq->details->_width);
  eq->details->set_y(std::floor((eq->slots->viewportHeight + 6 - eq->details->_height) / 2 + 0.5));
}

void RecipeHandler::onSelect(const rt::Dynamic& data) {
  rt::Ref<ChangeEquipment> eq = get_eq();
  auto recipe = data.as<item::Recipe>();
  if (!eq || !eq->recipeList || !recipe) return;
  rt::WeakRef<RecipeHandler> weak(rt::Ref<RecipeHandler>(this));
  // The callback only refreshes the panel, so a weak reference is enough: if the handler is gone,
  // there is nothing left to refresh.
  auto done = rt::nativeFunction([weak](rt::Args a) {
    if (rt::Ref<RecipeHandler> h = weak.lock())
      h->handleCraft(rt::arg(a, 0).as<item::BaseInventory>(), rt::arg(a, 1).as<item::Recipe>());
    return rt::Dynamic();
  });
  CraftingWindow::craft(done, eq->recipeList->inventory, recipe, nullptr);
}

// Shows the recipe again with the inventory passed back after crafting; without a recipe the panel
// is left empty. The position is not touched.
void RecipeHandler::handleCraft(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::Recipe>& recipe) {
  rt::Ref<ChangeEquipment> eq = get_eq();
  if (!eq) return;
  eq->details->setInfo(rt::Dynamic(), nullptr);
  if (recipe) eq->details->setRecipe(recipe, inventory);
}

// Stands in for the window as handler of the vanity entries. object is handed to swap as the
// owner, where the window passes the player.
VanitySlots::VanitySlots(const rt::Ref<ChangeEquipment>& equipment, const rt::Ref<Player>& player)
    : equipment_(equipment) {
  object = rt::make<VanityEquip>(player);
  renderer = rt::make<EquipmentSlotRenderer>(rt::Ref<rt::Object>(this), player ? player->vanity : nullptr, nullptr,
                                             true);
}

// Looked up through the window on each call, so it gives null as soon as the window or its player
// is gone.
rt::Ref<item::EquipmentSlots> VanitySlots::vanitySlots() const {
  rt::Ref<ChangeEquipment> eq = get_equipment();
  rt::Ref<Player> p = eq ? eq->get_player() : nullptr;
  return p ? p->vanity : nullptr;
}

// True for an empty slot too: it asks whether the vanity set has the slot, not whether something
// is in it.
bool VanitySlots::hasSlot(const rt::String& slot) const {
  rt::Ref<item::EquipmentSlots> v = vanitySlots();
  return !slot.isNull() && v && v->get(slot);
}

bool VanitySlots::isEnabled(const rt::Dynamic&) { return true; }

// Three outcomes: no such vanity slot clears the panel, a look is shown as an item, and an empty
// slot shows the general vanity text.
void VanitySlots::onHover(const rt::Dynamic& data) {
  rt::Ref<ChangeEquipment> eq = get_equipment();
  if (!eq) return;
  const rt::String slot = data.isNull() ? rt::String() : data.toString();
  if (!hasSlot(slot)) {
    eq->onHover(rt::Dynamic());
    return;
  }
  // vanitySlots() is not null here, because hasSlot has just looked the slot up in it.
  if (rt::Ref<item::Item> item = vanitySlots()->getItem(slot))
    eq->details->setInfo(rt::Dynamic(item), nullptr);
  else
    eq->details->setText(Lang::getText(rt::String("equipment"), rt::String("vanity")));
  eq->updateDetails();
}

void VanitySlots::onSelect(const rt::Dynamic& data) {
  rt::Ref<ChangeEquipment> eq = get_equipment();
  if (!eq || data.isNull()) return;
  const rt::String slot = data.toString();
  rt::Ref<Player> p = eq->get_player();
  if (!hasSlot(slot)) {
    if (p) p->showWarning(rt::Dynamic(Lang::getText(rt::String("equipment"), rt::String("vanity_fail"))));
    return;
  }
  rt::WeakRef<VanitySlots> weak(rt::Ref<VanitySlots>(this));
  auto chosen = rt::nativeFunction([weak, slot](rt::Args a) {
    if (rt::Ref<VanitySlots> v = weak.lock()) v->select(slot, rt::arg(a, 0).as<item::ItemInfo>());
    return rt::Dynamic();
  });
  // offeredFor has already narrowed the items to this slot, so no filter callback is needed as in
  // the window's list.
  auto list = rt::make<ItemInfoList>(eq->container_.lock(), eq->offeredFor(slot),
                                     rt::Dynamic(Lang::getText(rt::String("equipment"), slot)), false, nullptr, chosen,
                                     true, nullptr);
  if (auto c = rt::as<orvexfl::ContainerSprite>(eq->container_.lock())) c->addDisplay(list, 2);
}

// Applies a chosen look; null info takes the present one off. Nothing is paid on this path, and
// that is why the looks offered here must not end up in the inventory.
void VanitySlots::select(const rt::String& slot, const rt::Ref<item::ItemInfo>& info) {
  rt::Ref<ChangeEquipment> eq = get_equipment();
  rt::Ref<item::EquipmentSlots> v = vanitySlots();
  if (!eq || !v) return;
  rt::Ref<ChangeEquipment> keep(eq);
  // Only the looks the station offers for this slot are handed out.
  auto offers = [&eq](const rt::String& id, const rt::Ref<item::ItemInfo>& def) {
    rt::Ref<rt::DynArray> offered = eq->offeredFor(id);
    for (int32_t i = 0; i < offered->length(); ++i)
      if (offered->get(i).as<item::ItemInfo>() == def) return true;
    return false;
  };
  if (info && !offers(slot, info)) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the station does not offer " + info->id.std() + " for " + slot.std())));
    return;
  }
  eq->details->setInfo(rt::Dynamic(), nullptr);
  rt::Ref<item::Item> item = info ? info->asItem() : nullptr;
  const auto left = ChangeEquipment::swap(v, slot, rt::Dynamic(object), item);
  eq->onHover(rt::Dynamic(slot));
  // A look the station hands out for its slot was free: it is not given back.
  for (const auto& [from, old] : left)
    if (old && old->info && !offers(from, old->info)) eq->giveBack(old);
}

}  // namespace _ChangeEquipment

}  // namespace mining::ui

RT_REGISTER(mining::ui::ChangeEquipment, "com.tamsinvoll.mining.ui.ChangeEquipment", controls::ClickableWindow)
void mining::ui::ChangeEquipment::__reflect(rt::ClassBuilder<ChangeEquipment>& b) {
  using T = ChangeEquipment;
  // The default covers the last argument, so script code may leave structure out and it arrives as
  // null.
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>(
       rt::opt(rt::Dynamic()))
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &T::details)
      .property("player", &T::get_player, nullptr)
      .field("recipes", &T::recipes)
      .field("slots", &T::slots)
      .field("recipeList", &T::recipeList)
      .field("vanity", &T::vanity)
      .field("craftTitle", &T::craftTitle)
      .field("xml", &T::xml)
      .method("createClickables", &T::createClickables)
      .method("hasSlot", &T::hasSlot)
      .method("filter", &T::filter)
      .method("isEquipped", &T::isEquipped)
      .method("changeEquip", &T::changeEquip)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("updateDetails", &T::updateDetails)
      .staticField("opened", &T::opened);
}

RT_REGISTER(mining::ui::_ChangeEquipment::RecipeHandler, "com.tamsinvoll.mining.ui._ChangeEquipment.RecipeHandler",
            rt::Object)
void mining::ui::_ChangeEquipment::RecipeHandler::__reflect(rt::ClassBuilder<RecipeHandler>& b) {
  using H = RecipeHandler;
  // eq has no setter for scripts; the link to the window is set from C++ alone.
  b.ctor<rt::Ref<mining::ui::ChangeEquipment>>()
      .implements(controls::ItemHandler::__staticClass())
      .property("eq", &H::get_eq, nullptr)
      .method("onSelect", &H::onSelect)
      .method("onHover", &H::onHover)
      .method("isEnabled", &H::isEnabled)
      .method("handleCraft", &H::handleCraft);
}

RT_REGISTER(mining::ui::_ChangeEquipment::VanitySlots, "com.tamsinvoll.mining.ui._ChangeEquipment.VanitySlots",
            rt::Object)
void mining::ui::_ChangeEquipment::VanitySlots::__reflect(rt::ClassBuilder<VanitySlots>& b) {
  using V = VanitySlots;
  b.ctor<rt::Ref<mining::ui::ChangeEquipment>, rt::Ref<mining::Player>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("renderer", &V::renderer)
      .property("equipment", &V::get_equipment, nullptr)
      .field("object", &V::object)
      .method("onSelect", &V::onSelect)
      .method("onHover", &V::onHover)
      .method("isEnabled", &V::isEnabled)
      .method("select", &V::select);
}
