// The rows of a farm window, kept in step with the farm and its slots.

#include "mining/item/CompositeFarmItems.hpp"

#include <vector>

#include "mining/Iteration.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::item {

// The same text names the event by which the farm announces a new slot and the event by which this
// set announces a new row; init listens for the first on the farm, addFarmItem dispatches the
// second on the set itself.
const rt::Atom CompositeFarmItems::CROP_ADDED("crop_added");

namespace {

const rt::Atom kCropRemoved("crop_removed");
const rt::Atom kUpdateCrop("update_crop");
const rt::Atom kPrepareChangeCrop("prepare_change_crop");

// Gives null for an event of another type or one whose data is no slot, and the four handlers then
// do nothing.
rt::Ref<CropSlot> slotOf(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::ObjectEvent>(event);
  return e ? e->data.as<CropSlot>() : nullptr;
}

// Collects the products into a separate vector, so that the callers' loops do not depend on the
// slot's own array while rows dispatch their events. A null slot, a null list and null entries add
// nothing.
std::vector<rt::Ref<FarmItem>> productsOf(const rt::Ref<CropSlot>& slot) {
  std::vector<rt::Ref<FarmItem>> out;
  for (int32_t k = 0; slot && slot->items && k < slot->items->length(); ++k)
    if (rt::Ref<FarmItem> f = slot->items->get(k)) out.push_back(f);
  return out;
}

// A product without info has a null id, which addFarmItem takes as belonging to no row.
rt::String idOf(const rt::Ref<FarmItem>& f) { return f && f->info ? f->info->item : rt::String(); }

}  // namespace

CompositeFarmItems::CompositeFarmItems(const rt::Ref<rt::Object>& f)
    : farm(f),
      items(rt::make<rt::StringMap<rt::Ref<CompositeFarmItem>>>()),
      order(rt::make<rt::Array<rt::Ref<CompositeFarmItem>>>()),
      heard_(rt::make<rt::Array<rt::Ref<CropSlot>>>()) {}

// May run again on the same farm: addCrop passes over slots already heard, and the farm's two
// listeners are taken off before they are put on. Without a farm interface it does nothing.
void CompositeFarmItems::init() {
  structure::FarmBaseInterface* face = structure::FarmBaseInterface::of(farm);
  if (!face) return;
  if (!cropAdded_) {
    cropAdded_ = rt::self(this, &CompositeFarmItems::cropAdded);
    cropRemoved_ = rt::self(this, &CompositeFarmItems::cropRemoved);
    addItems_ = rt::self(this, &CompositeFarmItems::addFarmItems);
    removeItems_ = rt::self(this, &CompositeFarmItems::removeFarmItems);
  }
  // Slots already on the farm are walked here, since the listeners below only report those that
  // come or go later.
  Iteration::forEach(rt::Dynamic(face->getSlots()), [&](const rt::Dynamic& v) {
    if (auto slot = v.as<CropSlot>()) addCrop(slot);
  });
  rt::EventDispatcher* d = face->farmEvents();
  d->removeEventListener(CROP_ADDED, cropAdded_);
  d->removeEventListener(kCropRemoved, cropRemoved_);
  d->addEventListener(CROP_ADDED, cropAdded_);
  d->addEventListener(kCropRemoved, cropRemoved_);
}

void CompositeFarmItems::destroy() {
  // The rows are emptied but stay in both collections, so the window's references to them remain
  // valid.
  for (int32_t k = 0; k < order->length(); ++k)
    if (rt::Ref<CompositeFarmItem> row = order->get(k)) row->clear();
  // Every slot heard, also those the farm no longer lists.
  while (heard_->length() > 0) stopSlot(heard_->get(0));
  // Without a completed init there are no farm listeners to take off, and cropAdded_ is still
  // null.
  if (structure::FarmBaseInterface* face = structure::FarmBaseInterface::of(farm); face && cropAdded_) {
    rt::EventDispatcher* d = face->farmEvents();
    d->removeEventListener(CROP_ADDED, cropAdded_);
    d->removeEventListener(kCropRemoved, cropRemoved_);
  }
}

// Ends the listening only and leaves the slot's products in their rows; removeCrop takes them out
// itself and destroy clears whole rows. It must drop the slot from heard_, because the loop in
// destroy takes the first entry until none is left. That loop also relies on heard_ holding no
// null, which addCrop ensures.
void CompositeFarmItems::stopSlot(const rt::Ref<CropSlot>& slot) {
  if (!slot) return;
  heard_->remove(slot);
  if (addItems_) {
    slot->removeEventListener(kUpdateCrop, addItems_);
    slot->removeEventListener(kPrepareChangeCrop, removeItems_);
  }
}

void CompositeFarmItems::addCrop(const rt::Ref<CropSlot>& slot) {
  if (!slot) return;
  // addCrop can be called before init, so the slot listeners are made here when they are missing.
  if (!addItems_) {
    addItems_ = rt::self(this, &CompositeFarmItems::addFarmItems);
    removeItems_ = rt::self(this, &CompositeFarmItems::removeFarmItems);
  }
  // A slot heard already is not heard twice (nor its products counted twice).
  if (heard_->contains(slot)) return;
  heard_->push(slot);
  slot->addEventListener(kUpdateCrop, addItems_);
  slot->addEventListener(kPrepareChangeCrop, removeItems_);
  _addFarmItems(slot);
}

void CompositeFarmItems::removeCrop(const rt::Ref<CropSlot>& slot) {
  if (!slot || !heard_->contains(slot)) return;
  // The products are found through the slot's own list, so the slot must still hold them when this
  // runs.
  stopSlot(slot);
  _removeFarmItems(slot);
}

void CompositeFarmItems::cropAdded(const rt::Ref<rt::Event>& event) {
  if (rt::Ref<CropSlot> slot = slotOf(event)) addCrop(slot);
}

void CompositeFarmItems::cropRemoved(const rt::Ref<rt::Event>& event) {
  if (rt::Ref<CropSlot> slot = slotOf(event)) removeCrop(slot);
}

void CompositeFarmItems::addFarmItems(const rt::Ref<rt::Event>& event) {
  if (rt::Ref<CropSlot> slot = slotOf(event)) _addFarmItems(slot);
}

// Runs before the slot changes its crop, while its list still names the old products; afterwards
// they could no longer be matched to their rows.
void CompositeFarmItems::removeFarmItems(const rt::Ref<rt::Event>& event) {
  if (rt::Ref<CropSlot> slot = slotOf(event)) _removeFarmItems(slot);
}

void CompositeFarmItems::_addFarmItems(const rt::Ref<CropSlot>& slot) {
  for (const auto& f : productsOf(slot)) addFarmItem(f, slot);
}

void CompositeFarmItems::_removeFarmItems(const rt::Ref<CropSlot>& slot) {
  for (const auto& f : productsOf(slot)) removeFarmItem(f);
}

// Finds the row by item id or makes one. When two slots grow the same item, the first product
// creates the row and announces it, and the second only joins, with the row's own events.
void CompositeFarmItems::addFarmItem(const rt::Ref<FarmItem>& farmItem, const rt::Ref<CropSlot>& slot) {
  const rt::String id = idOf(farmItem);
  if (id.isNull()) return;
  if (rt::Ref<CompositeFarmItem> row = items->get(id)) {
    // A product already in its row stays there once.
    if (row->items->contains(farmItem)) return;
    row->addEntry(farmItem, slot);
    return;
  }
  // An id that the item registry does not know gets no row, and the product is left out.
  rt::Ref<ItemInfo> product = ItemInfo::get(id);
  if (!product) return;
  auto row = rt::make<CompositeFarmItem>(product);
  // The row gets its first product and is entered in both collections before the event goes out,
  // so listeners find it filled and listed.
  row->addEntry(farmItem, slot);
  items->set(id, row);
  order->push(row);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CROP_ADDED, rt::Dynamic(row)));
}

void CompositeFarmItems::removeFarmItem(const rt::Ref<FarmItem>& farmItem) {
  // An emptied row is not dropped: a later product of the same item joins it, without a second
  // "crop_added" and without changing the order.
  if (rt::Ref<CompositeFarmItem> row = items->get(idOf(farmItem))) row->removeEntry(farmItem);
}

}  // namespace mining::item

RT_REGISTER(mining::item::CompositeFarmItems, "com.tamsinvoll.mining.item.CompositeFarmItems", rt::EventDispatcher)
void mining::item::CompositeFarmItems::__reflect(rt::ClassBuilder<CompositeFarmItems>& b) {
  using C = CompositeFarmItems;
  b.ctor<rt::Ref<rt::Object>>()
      .field("farm", &C::farm)
      .field("items", &C::items)
      .field("order", &C::order)
      .staticValue("CROP_ADDED", rt::Dynamic(rt::String("crop_added")))
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("addCrop", &C::addCrop)
      .method("removeCrop", &C::removeCrop)
      .method("cropAdded", &C::cropAdded)
      .method("cropRemoved", &C::cropRemoved)
      .method("addFarmItems", &C::addFarmItems)
      .method("removeFarmItems", &C::removeFarmItems)
      .method("_addFarmItems", &C::_addFarmItems)
      .method("_removeFarmItems", &C::_removeFarmItems)
      .method("addFarmItem", &C::addFarmItem)
      .method("removeFarmItem", &C::removeFarmItem);
}
