/*
 * Fills a scrolling list with a holder's growth slots and turns the choice of a row into a chain
 * of popup windows whose last callback changes the slot and the inventories. Going on stage
 * subscribes to the farm and rebuilds the rows; leaving it drops the subscriptions. A crop slot
 * leads from onSelect to plant and selectCrop, or to fertilizer, fertilizerCount and onFertilize;
 * an animal slot leads through selectAnimal and chooseAnimal to setAnimal. Stock can change while
 * a window is open, so the last steps count it again before they take anything. The callbacks hold
 * the list weakly and the list holds its player weakly, so these steps have to cope with either
 * being gone.
 */
#include "mining/ui/CropSlotList.hpp"

#include <algorithm>
#include <cmath>

#include "controls/ClickableHandler.hpp"
#include "controls/ClickableWindow.hpp"
#include "mining/Player.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/CropSlotRenderer.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/Std.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

// An array put here collects a strong reference to each list as it is constructed; while it is
// null, construct records nothing.
rt::Ref<rt::Array<rt::Ref<CropSlotList>>> CropSlotList::opened;

namespace {

using orvex::common::Lang;

// kPlant and kFertilizer are both choice ids and keys read from an item's definition, so changing
// one of these texts changes the menu and the item filter together.
const rt::String kPlant("plant"), kCrop("crop"), kFertilizer("fertilizer"), kCommon("common"),
    kStructure("structure"), kActions("actions");
const rt::Atom kCropAdded{"crop_added"}, kCropRemoved{"crop_removed"};
constexpr int32_t kWindowLevel = 2;

// The pointer is borrowed: the list's farm field keeps the object alive, so callers use it at once
// and do not store it. It can be null, which each caller tests.
structure::FarmBaseInterface* faceOf(const rt::Dynamic& farm) {
  return structure::FarmBaseInterface::of(farm.as<rt::Object>());
}

rt::Ref<orvexfl::ContainerSprite> topContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// Shows a window the list opened on the window layer.
void show(const rt::Ref<platform::display::DisplayObject>& window) {
  // Without an application container the window is simply not shown, and its callbacks are
  // released with it.
  if (rt::Ref<orvexfl::ContainerSprite> top = topContainer()) top->addDisplay(window, kWindowLevel);
}

// A choice handler of no arguments that reaches the list weakly.
template <class F>
rt::Ref<rt::Function> bound(CropSlotList* list, F f) {
  // A strong reference would let an open window keep the list alive. The handler locks the list
  // for the length of one call and answers null without running f when the list is gone. Whatever
  // f captures itself, such as the slot, stays strongly held.
  rt::WeakRef<CropSlotList> self{rt::Ref<CropSlotList>(list)};
  return rt::nativeFunction([self, f](rt::Args a) {
    if (rt::Ref<CropSlotList> l = self.lock()) f(l, a);
    return rt::Dynamic();
  });
}

// Takes one item of the entry's exact variant from the inventory it was
// listed from; false, taking nothing, when that variant is not held now (a
// list row can be stale, and an inventory asked to remove a variant it lacks
// would take another one).
bool takeOne(const rt::Ref<item::ItemParent>& entry) {
  // A null entry answers false, which setAnimal relies on when it is called only to empty a slot.
  if (!entry || !entry->item || !entry->inventory) return false;
  // The count covers the item type, value and name together: an inventory with three of the type
  // but none under this name counts 0 here, and nothing is taken.
  if (entry->inventory->getItemValueCount(entry->item, entry->value, entry->name) < 1) return false;
  return entry->inventory->addItems(entry->item, -1, entry->value, entry->name);
}

}  // namespace

void CropSlotList::construct(const rt::Dynamic& who, const rt::Dynamic& holder, const rt::Ref<rt::Function>& details,
                             const rt::Dynamic& layer, const rt::Ref<rt::Function>& hook) {
  // The renderer is made before the base is constructed because its row height decides how many
  // rows the base is given.
  auto renderer = rt::make<CropSlotRenderer>(rt::Ref<rt::Object>(this));
  const double rowH = renderer->getHeight(rt::Dynamic());
  // As many whole rows as 100 pixels hold: rounded up, rows a tile and a
  // line high (28) would make a list of 112, past the panel the farm
  // window draws for it.
  const int32_t rows = rowH > 0 ? static_cast<int32_t>(std::floor(100 / rowH)) : 0;
  // With rows of 28 pixels, 100 / 28 is 3.57, so the list shows 3 rows, 84 pixels high. A height
  // of 0 gives 0 rows instead of a division by zero.
  _onSelect = hook;
  controls::ScrollList::construct(layer, renderer, rows, 1);
  farm = holder;
  showCropDetails = details;
  player_ = who.as<rt::Object>();
  if (opened) opened->push(rt::Ref<CropSlotList>(this));
}

// Locked afresh on each use, since the player can disappear between two steps of a choice. Null
// also results when the stored object is not a Player, so callers test it before they move items.
rt::Ref<mining::Player> CropSlotList::me() const { return rt::as<mining::Player>(player_.lock()); }

void CropSlotList::details(const rt::Ref<item::CropSlot>& slot) {
  if (showCropDetails) rt::callFunction(rt::Dynamic(showCropDetails), {rt::Dynamic(slot)});
}

// ---- stage and rows ----

void CropSlotList::init(const rt::Ref<rt::Event>& event) {
  controls::ScrollList::init(event);
  // Cleared even though they are assigned below: if the farm no longer offers the interface, the
  // assignments are skipped and old listeners would otherwise stay.
  added_.clear();
  removed_.clear();
  if (structure::FarmBaseInterface* face = faceOf(farm)) {
    rt::Ref<rt::EventDispatcher> events(face->farmEvents());
    added_ = rt::Subscription(events, kCropAdded, rt::self(this, &CropSlotList::add));
    removed_ = rt::Subscription(events, kCropRemoved, rt::self(this, &CropSlotList::rem));
  }
  // The event is not used by rem, so null serves for the first fill. It also picks up slots that
  // changed while the list was off stage and not listening.
  rem(nullptr);
}

void CropSlotList::destroy(const rt::Ref<rt::Event>& event) {
  controls::ScrollList::destroy(event);
  added_.clear();
  removed_.clear();
}

// A new slot goes at the end, so one row is appended and the scroll offset is left alone. Events
// whose data is not a CropSlot are ignored.
void CropSlotList::add(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::ObjectEvent>(event);
  if (e && e->data.as<item::CropSlot>()) addMixedItem(e->data, renderer);
}

void CropSlotList::rem(const rt::Ref<rt::Event>&) {
  if (!list) return;
  auto window = rt::as<controls::ClickableWindow>(get_parent());
  rt::Ref<controls::ClickableHandler> handler = window ? window->clickables : nullptr;
  // The selection's centre has to be taken while the old rows still exist; after clear there is
  // nothing left to measure. It stays null when the parent is not a ClickableWindow.
  rt::Ref<platform::geom::Point> centre = handler ? preSwitch(handler) : nullptr;
  // The list scrolls by moving up, so a y of -56 means an offset of 56.
  double offset = -list->get_y();
  list->clear();
  addItems();
  // Fewer rows may no longer reach the old offset: with 140 pixels of content in a viewport of 84,
  // an offset of 84 becomes 56.
  offset = std::min(offset, list->contentHeight() - viewportHeight);
  // This limit must come second. Content of 28 in a viewport of 84 gives -56 above, which is
  // raised to 0 here so that a short list starts at the top.
  offset = std::max(offset, 0.0);
  // When the position is unchanged only the scrollbar is refreshed, because the content height may
  // still differ.
  if (list->get_y() == -offset) {
    if (scrollbar) scrollbar->update();
  } else {
    updateScroll(offset);
  }
  // The made-up event carries the old centre, so the handler can pick its selection again among
  // the new rows at that place.
  if (centre && handler) handler->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, centre->x, centre->y, 0));
}

// Only appends: the caller clears the rows first, or each slot would appear twice.
void CropSlotList::addItems() {
  structure::FarmBaseInterface* face = faceOf(farm);
  if (!face) return;
  rt::Dynamic it(face->getSlots());
  while (orvex::common::iteratorHasNext(it)) {
    rt::Dynamic slot = orvex::common::iteratorNext(it);
    if (slot.as<item::CropSlot>()) addMixedItem(slot, renderer);
  }
}

// ---- the rows' handler ----

void CropSlotList::onSelect(const rt::Dynamic& row) {
  rt::Ref<item::CropSlot> slot = row.as<item::CropSlot>();
  if (!slot) return;
  // The host is asked before any menu is built, for animals and crops alike. Only a true answer
  // stops here.
  if (_onSelect && rt::callFunction(rt::Dynamic(_onSelect), {rt::Dynamic(slot)}).toBool()) return;
  // An Animal is also a CropSlot, so it has to be sorted out before the crop menu is built.
  if (auto animal = rt::as<item::Animal>(slot)) {
    selectAnimal(animal);
    return;
  }
  // The two arrays are parallel: the call at an index belongs to the id at the same index, so they
  // are always pushed in pairs. Each call captures the slot rather than the row, and stays valid
  // when the rows are rebuilt while the choice is open.
  auto ids = rt::make<rt::DynArray>();
  auto calls = rt::make<rt::DynArray>();
  ids->push(rt::Dynamic(kPlant));
  calls->push(rt::Dynamic(bound(this, [slot](const rt::Ref<CropSlotList>& l, rt::Args) { l->plant(slot); })));
  ids->push(rt::Dynamic(kFertilizer));
  calls->push(rt::Dynamic(bound(this, [slot](const rt::Ref<CropSlotList>& l, rt::Args) { l->fertilizer(slot); })));
  ids->push(rt::Dynamic(rt::String("common.remove")));
  calls->push(rt::Dynamic(bound(this, [slot](const rt::Ref<CropSlotList>& l, rt::Args) { l->remove(slot); })));
  show(rt::make<Choice>(rt::Ref<rt::Object>(topContainer()), kStructure, ids, calls));
}

// A row value that is not a crop slot reaches the callback as null, which the host has to accept.
void CropSlotList::onHover(const rt::Dynamic& row) { details(row.as<item::CropSlot>()); }

bool CropSlotList::isEnabled(const rt::Dynamic&) { return true; }

// ---- crop slots ----

bool CropSlotList::isCrop(const rt::Ref<item::ItemInfo>& info) {
  if (!info || !info->hasActionId(kPlant)) return false;
  rt::Ref<orvexfl::IXml> action = info->getActionXml(kPlant);
  // The crop named by the action must exist too; otherwise the list would offer a seed that
  // selectCrop then refuses.
  return action && action->exists(kCrop) && item::CropInfo::exists(action->get(kCrop));
}

int32_t CropSlotList::fertilizerValue(const rt::Ref<item::ItemInfo>& info) {
  if (!info || !info->xml || !info->xml->exists(kFertilizer)) return 0;
  const rt::Dynamic v = rt::Std::parseInt(info->xml->get(kFertilizer));
  if (v.isNull()) return 0;
  const int64_t n = v.toInt();
  return n > 0 ? static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)) : 0;
}

bool CropSlotList::isFertilizer(const rt::Ref<item::ItemInfo>& info) { return fertilizerValue(info) > 0; }

void CropSlotList::plant(const rt::Ref<item::CropSlot>& slot) {
  rt::Ref<mining::Player> p = me();
  if (!p || !slot) return;
  // The filter is run by the item list, possibly after this list is gone; it then accepts nothing.
  auto filter = rt::nativeFunction([self = rt::WeakRef<CropSlotList>(rt::Ref<CropSlotList>(this))](rt::Args a) {
    rt::Ref<CropSlotList> l = self.lock();
    return rt::Dynamic(l && l->isCrop(rt::arg(a, 0).as<item::ItemInfo>()));
  });
  auto chosen = bound(this, [slot](const rt::Ref<CropSlotList>& l, rt::Args a) {
    l->selectCrop(slot, rt::arg(a, 0).as<item::ItemParent>());
  });
  show(rt::make<ItemList>(rt::Ref<rt::Object>(topContainer()), p->getInv(true),
                          rt::Dynamic(Lang::getText(kStructure, kPlant)), p->includeCost(), filter, chosen, false));
}

// Checks come first, then payment, refund and change. Planting wheat in a slot that grows "corn"
// takes one wheat seed, returns one "corn_seed" and then sets the crop. The refund reads the old
// crop's id from the slot, so it must stay before changeCrop. If no item type has that id, nothing
// is returned.
void CropSlotList::selectCrop(const rt::Ref<item::CropSlot>& slot, const rt::Ref<item::ItemParent>& entry) {
  rt::Ref<mining::Player> p = me();
  // Without the player the replaced seed would have nowhere to go.
  if (!slot || !entry || !entry->item || !p) return;
  rt::Ref<orvexfl::IXml> action = entry->item->getActionXml(kPlant);
  rt::Ref<item::CropInfo> crop = action ? item::CropInfo::get(action->get(kCrop)) : nullptr;
  // Compared before payment, so choosing the crop already growing costs no seed.
  if (!crop || crop == slot->info) return;
  // One seed is paid first; nothing changes when that variant (value and
  // custom name) is no longer held or cannot be taken.
  if (!takeOne(entry)) return;
  // The replaced crop's seed comes back; an empty slot gives none.
  if (slot->info)
    if (rt::Ref<item::ItemInfo> seed = item::ItemInfo::get(slot->info->id + rt::String("_seed"))) p->addItems(seed, 1);
  slot->changeCrop(crop, entry->name);
  details(slot);
}

void CropSlotList::fertilizer(const rt::Ref<item::CropSlot>& slot) {
  rt::Ref<mining::Player> p = me();
  if (!p || !slot) return;
  auto chosen = bound(this, [slot](const rt::Ref<CropSlotList>& l, rt::Args a) {
    l->fertilizerCount(slot, rt::arg(a, 0).as<item::ItemParent>());
  });
  // The test is static and needs no list, so unlike the seed filter it captures nothing.
  auto filter = rt::nativeFunction(
      [](rt::Args a) { return rt::Dynamic(isFertilizer(rt::arg(a, 0).as<item::ItemInfo>())); });
  show(rt::make<ItemList>(rt::Ref<rt::Object>(topContainer()), p->getInv(true),
                          rt::Dynamic(Lang::getText(kCommon, rt::String("select_fertilizer"))), p->includeCost(),
                          filter, chosen, true));
}

void CropSlotList::fertilizerCount(const rt::Ref<item::CropSlot>& slot, const rt::Ref<item::ItemParent>& entry) {
  if (!slot || !entry || !entry->item) return;
  const int32_t most = slot->getMaxFertilizer(entry);
  // With no room for even one item the prompt would have no valid count, so none is opened.
  if (most <= 0) return;
  // The entry is captured with the slot so that the items are later taken from the inventory and
  // variant the player picked.
  auto chosen = bound(this, [slot, entry](const rt::Ref<CropSlotList>& l, rt::Args a) {
    l->onFertilize(slot, entry, rt::arg(a, 0).toInt());
  });
  show(rt::create<ItemCountPrompt>(rt::Ref<rt::Object>(topContainer()), rt::Dynamic(entry), most,
                                   Lang::getText(kCommon, rt::String("use_count")),
                                   slot->getMaxFertilizer(entry, true), chosen));
}

int32_t CropSlotList::onFertilize(const rt::Ref<item::CropSlot>& slot, const rt::Ref<item::ItemParent>& entry,
                                  int32_t count) {
  if (!slot || !entry || !entry->item || !entry->inventory || count <= 0) return 0;
  const int32_t value = fertilizerValue(entry->item);
  if (value <= 0) return 0;
  // The prompt was filled from the list: the inventory may hold less now.
  // Only what is really removed is paid, and only that raises the level.
  count = std::min(count, entry->inventory->getItemValueCount(entry->item, entry->value, entry->name));
  // Nor is an item burnt for nothing: only the items that still raise the
  // level (the last may overfill) are used, however full the slot got since
  // the prompt opened.
  const int64_t room = static_cast<int64_t>(slot->getMaxPercent()) - slot->percent;
  // Rounded up: with a level of 75 out of 100 and items worth 10, room is 25 and (25 + 9) / 10
  // allows 3 items. A request for 5 is cut to 3, or to 2 if only 2 are held. A full slot gives 0.
  count = static_cast<int32_t>(std::min<int64_t>(count, room > 0 ? (room + value - 1) / value : 0));
  if (count <= 0) return 0;
  // Payment comes before the level changes, so a refused removal leaves the slot as it was.
  if (!entry->inventory->addItems(entry->item, -count, entry->value, entry->name)) return 0;
  // In the example above, 75 + 3 * 10 passes 105 to setPercent. The sum is formed in 64 bits so
  // that a huge item value is capped rather than wrapped to a negative level.
  const int64_t level = static_cast<int64_t>(slot->percent) + static_cast<int64_t>(count) * value;
  slot->setPercent(static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX)));
  return count;
}

void CropSlotList::remove(const rt::Ref<item::CropSlot>& slot) {
  // A slot without a structure, or a structure that is in no Area, is left alone. The rows are not
  // touched here: the list follows through the farm's "crop_removed" event.
  rt::Ref<structure::Structure> s = slot ? slot->getStructure() : nullptr;
  rt::Ref<world::Area> area = s ? rt::as<world::Area>(s->getArea()) : nullptr;
  if (area) area->removeStructure(s, get_player());
}

// ---- animal slots ----

void CropSlotList::selectAnimal(const rt::Ref<item::Animal>& animal) {
  if (!animal) return;
  if (!animal->info) {
    chooseAnimal(animal);
    return;
  }
  if (orvexfl::adv::AdvApp::shiftDown) {
    setAnimal(animal, nullptr);
    return;
  }
  auto names = rt::make<rt::Array<rt::String>>();
  auto calls = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  rt::Ref<item::Item> it = animal->getItem();
  // Only the exact text "false" turns the actions off; a missing attribute or definition leaves
  // them on.
  const bool actions = !(animal->info->xml && animal->info->xml->get(rt::String("includeActions")) == rt::String("false"));
  if (actions && it && it->info)
    it->info->getActionChoices(names, calls, get_player(), it->value, it->getNameStr(),
                               rt::Dynamic(rt::as<orvexfl::Window>(get_parent())), rt::Dynamic(animal), false, true);
  names->push(rt::String("switch"));
  calls->push(bound(this, [animal](const rt::Ref<CropSlotList>& l, rt::Args) { l->chooseAnimal(animal); }));
  // One call means that no item action was added before "switch", so the menu is skipped. The test
  // has to stand before "remove" is pushed, or the count would never be 1.
  if (calls->length() == 1) {
    chooseAnimal(animal);
    return;
  }
  names->push(rt::String("common.remove"));
  // The null entry makes setAnimal take the animal out and put nothing in.
  calls->push(bound(this, [animal](const rt::Ref<CropSlotList>& l, rt::Args) { l->setAnimal(animal, nullptr); }));
  auto ids = rt::make<rt::DynArray>();
  auto fns = rt::make<rt::DynArray>();
  // Choice is given dynamic arrays, so the typed ones are copied. A name without a matching call
  // gets a null function, which keeps the later pairs aligned.
  for (int32_t k = 0; k < names->length(); ++k) {
    ids->push(rt::Dynamic(names->get(k)));
    fns->push(rt::Dynamic(k < calls->length() ? calls->get(k) : rt::Ref<rt::Function>()));
  }
  show(rt::make<Choice>(rt::Ref<rt::Object>(topContainer()), kActions, ids, fns));
}

void CropSlotList::chooseAnimal(const rt::Ref<item::Animal>& animal) {
  rt::Ref<mining::Player> p = me();
  structure::FarmBaseInterface* face = faceOf(farm);
  if (!p || !animal) return;
  // An argument that is not an ItemParent arrives as null, so choosing the empty entry clears the
  // slot.
  auto chosen = bound(this, [animal](const rt::Ref<CropSlotList>& l, rt::Args a) {
    l->setAnimal(animal, rt::arg(a, 0).as<item::ItemParent>());
  });
  rt::Ref<rt::Function> accept = animal->acceptAnimal.as<rt::Function>();
  // A slot without an accept function takes no animal, so the list offers only the empty entry.
  if (!accept) accept = rt::nativeFunction([](rt::Args) { return rt::Dynamic(false); });
  rt::Dynamic title = face ? rt::Dynamic(face->getSelectAnimalTitle()) : rt::Dynamic(Lang::getText(kCommon, rt::String("add_animal")));
  show(rt::make<ItemList>(rt::Ref<rt::Object>(topContainer()), p->getInv(true), title, p->includeCost(), accept,
                          chosen, false, rt::Dynamic(Lang::getText(kCommon, rt::String("none")))));
}

void CropSlotList::setAnimal(const rt::Ref<item::Animal>& animal, const rt::Ref<item::ItemParent>& entry) {
  rt::Ref<mining::Player> p = me();
  // Without the player the animal taken out would be lost: nothing changes.
  if (!animal || !p) return;
  rt::Ref<item::Item> old = animal->getItem();
  // The old animal returns with its own value and name, so it comes back as the same variant that
  // was put in.
  if (old && old->info) p->addItems(old->info, 1, old->value, old->getNameStr());
  if (takeOne(entry)) {
    setItem(animal, rt::make<item::Item>(entry->item, entry->value, entry->name));
    return;
  }
  // Reached with a null entry or when the chosen one could not be taken. The old animal is already
  // back with the player, so leaving it in the slot would duplicate it. A slot that was empty is
  // not touched.
  if (old) setItem(animal, nullptr);
}

void CropSlotList::setItem(const rt::Ref<item::Animal>& animal, const rt::Ref<item::Item>& it) {
  if (!animal) return;
  animal->setItem(it);
  // Reported after the change, so the host's details show the slot's new content.
  details(animal);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CropSlotList, "com.tamsinvoll.mining.ui.CropSlotList", controls::ScrollList)
void mining::ui::CropSlotList::__reflect(rt::ClassBuilder<CropSlotList>& b) {
  using T = CropSlotList;
  // The types follow construct's parameter order: player, farm, details callback, layer, select
  // hook.
  b.construct<rt::Dynamic, rt::Dynamic, rt::Ref<rt::Function>, rt::Dynamic, rt::Ref<rt::Function>>()
      .property("player", &T::get_player, &T::set_player)
      .field("showCropDetails", &T::showCropDetails)
      .field("farm", &T::farm)
      .field("_onSelect", &T::_onSelect)
      .method("add", &T::add)
      .method("rem", &T::rem)
      .method("addItems", &T::addItems)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("plant", &T::plant)
      .method("selectCrop", &T::selectCrop)
      .method("fertilizer", &T::fertilizer)
      .method("fertilizerCount", &T::fertilizerCount)
      .method("onFertilize", &T::onFertilize)
      .method("remove", &T::remove)
      .method("selectAnimal", &T::selectAnimal)
      .method("chooseAnimal", &T::chooseAnimal)
      .method("setAnimal", &T::setAnimal)
      .method("setItem", &T::setItem)
      .method("isCrop", &T::isCrop)
      .staticMethod("isFertilizer", &T::isFertilizer)
      .staticMethod("fertilizerValue", &T::fertilizerValue)
      .staticField("opened", &T::opened);
}
