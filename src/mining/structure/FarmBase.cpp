// The farm base: the slot list and its events, ticking the slots, and the
// queries on them (ripeness, the ripe-product pick, crops by id).

#include "mining/structure/FarmBase.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/FarmItemIterator.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Math.hpp"

namespace mining::structure {

// These three texts are registered again as plain strings in __reflect below, so a rename has to
// be made in both places or code that takes the names by reflection listens for the wrong event.
const rt::Atom FarmBase::ITEM_CHANGE("item_change");
const rt::Atom FarmBase::CROP_ADDED("crop_added");
const rt::Atom FarmBase::CROP_REMOVED("crop_removed");
rt::Ref<rt::Function> FarmBase::random;

namespace {
const rt::Atom kUpdateCrop("update_crop");
}  // namespace

// The test is negated because NaN fails every comparison, so it lands on 0 together with the
// negatives. There is no upper cut here: a scripted source that answers 1 or more is passed on,
// and pickRipe limits the index instead.
double FarmBase::draw() {
  const double r = random ? random->call({}).toFloat() : rt::Math::random();
  if (!(r >= 0)) return 0;  // NaN and negatives
  return r;
}

FarmBase::FarmBase(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void FarmBase::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  Structure::construct(std::move(i), x, y);
  crops = rt::make<rt::Array<rt::Ref<item::CropSlot>>>();
}

// Made on first use and then kept, so that removeSlot hands over the very function object that
// addSlot registered.
const rt::Ref<rt::Function>& FarmBase::changeListener() {
  if (!changeListener_) changeListener_ = rt::self(this, &FarmBase::changeFarmItems);
  return changeListener_;
}

// ---- the list ----

rt::Ref<item::CropSlot> FarmBase::addSlot(const rt::Ref<item::CropSlot>& slot) {
  if (!slot) return slot;
  if (!crops) crops = rt::make<rt::Array<rt::Ref<item::CropSlot>>>();
  // Slots are compared by identity, not by crop id, so two slots growing the same crop can both be
  // listed. A repeated slot leaves before the listener is added and no event goes out.
  for (int32_t k = 0; k < crops->length(); ++k)
    if (crops->get(k).get() == slot.get()) return slot;
  slot->addEventListener(kUpdateCrop, changeListener());
  crops->push(slot);
  // The slot is already in the list when the events go out, so a listener that reads getSlots or
  // getFarmItemCount sees the new state; "item_change" comes before "crop_added".
  changeFarmItems(nullptr);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CROP_ADDED, rt::Dynamic(slot)));
  return slot;
}

void FarmBase::removeSlot(const rt::Ref<item::CropSlot>& slot) {
  if (!slot || !crops) return;
  for (int32_t k = 0; k < crops->length(); ++k) {
    if (crops->get(k).get() != slot.get()) continue;
    crops->splice(k, 1);
    // A removed slot may live on elsewhere; with the listener left in place its crop changes would
    // still raise "item_change" here.
    slot->removeEventListener(kUpdateCrop, changeListener());
    changeFarmItems(nullptr);
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CROP_REMOVED, rt::Dynamic(slot)));
    return;
  }
}

// Serves both as the "update_crop" listener of the slots and as a direct call after the list
// changes, so listeners need one event for either kind of change.
void FarmBase::changeFarmItems(const rt::Ref<rt::Event>&) { dispatchEvent(rt::make<rt::Event>(ITEM_CHANGE)); }

// ---- ticking ----

void FarmBase::handleTick(int32_t n) {
  // Units that arrive while the structure cannot function are dropped, not stored for later.
  if (n <= 0 || !canFunction()) return;
  // The length is read before every step: a slot's events may change it.
  for (int32_t k = 0; crops && k < crops->length(); ++k)
    if (rt::Ref<item::CropSlot> slot = crops->get(k)) slot->tick(n);
}

bool FarmBase::canHarvest() {
  for (int32_t k = 0; crops && k < crops->length(); ++k)
    if (rt::Ref<item::CropSlot> slot = crops->get(k); slot && slot->canHarvest()) return true;
  return false;
}

// ---- queries ----

rt::Ref<item::CropSlot> FarmBase::getSlot(int32_t index) {
  if (!crops || index < 0 || index >= crops->length()) return nullptr;
  return crops->get(index);
}

rt::Ref<rt::Object> FarmBase::getSlots() {
  // Creates the missing list so that callers get an iterator even when there are no slots.
  if (!crops) crops = rt::make<rt::Array<rt::Ref<item::CropSlot>>>();
  return crops->iterator();
}

int32_t FarmBase::getFarmItemCount() const { return crops ? crops->length() : 0; }

rt::Ref<item::FarmItemIterator> FarmBase::getFarmItems() {
  return rt::make<item::FarmItemIterator>(rt::Dynamic(getSlots()));
}

bool FarmBase::hasCrop(const rt::String& id) const {
  for (int32_t k = 0; crops && k < crops->length(); ++k) {
    rt::Ref<item::CropSlot> slot = crops->get(k);
    if (slot && slot->info && slot->info->id == id) return true;
  }
  return false;
}

// Works in two passes: it gathers the item of each ripe product, then draws one index. Repeats
// stay in, so they weigh the draw: of three ripe products, two giving the same item, that item
// comes up two times in three.
rt::Ref<item::ItemInfo> FarmBase::pickRipe(const rt::Dynamic& slots) {
  std::vector<rt::Ref<item::ItemInfo>> ripe;
  Iteration::forEach(slots, [&](const rt::Dynamic& v) {
    rt::Ref<item::CropSlot> slot = v.as<item::CropSlot>();
    if (!slot || !slot->items) return;
    for (int32_t k = 0; k < slot->items->length(); ++k) {
      rt::Ref<item::FarmItem> product = slot->items->get(k);
      // Growth is what remains to be grown, so exactly 0 means ripe.
      if (!product || product->growth != 0 || !product->info) continue;
      const rt::String& id = product->info->item;
      if (id.isNull() || id.length() == 0) continue;
      if (rt::Ref<item::ItemInfo> found = item::ItemInfo::get(id)) ripe.push_back(found);
    }
  });
  if (ripe.empty()) return nullptr;
  const auto n = static_cast<int32_t>(ripe.size());
  // With three entries a draw of 0.5 gives floor(1.5) = 1, the second entry. A scripted draw of 1
  // gives 3, which the next line brings back to 2, the last valid index.
  int32_t at = static_cast<int32_t>(std::floor(draw() * n));
  if (at >= n) at = n - 1;
  if (at < 0) at = 0;
  return ripe[static_cast<size_t>(at)];
}

rt::Ref<item::ItemInfo> FarmBase::getNextItem() { return pickRipe(rt::Dynamic(getSlots())); }

rt::Ref<orvex::common::mutables::Mutable> FarmBase::getSelectAnimalTitle() {
  using orvex::common::Lang;
  static const rt::String kCommon("common"), kAdd("add_animal");
  // A missing attribute and a reference that yields no text both end at the common title.
  const rt::String ref = attr("selectAnimal");
  if (!ref.isNull())
    if (rt::Ref<orvex::common::mutables::Mutable> t = Lang::getTextFromTitle(ref)) return t;
  return Lang::getText(kCommon, kAdd);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::FarmBase, "com.tamsinvoll.mining.structure.FarmBase", mining::structure::Structure)
void mining::structure::FarmBase::__reflect(rt::ClassBuilder<mining::structure::FarmBase>& b) {
  using F = mining::structure::FarmBase;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .implements(FarmBaseInterface::__staticClass())
      .field("crops", &F::crops)
      .staticValue("ITEM_CHANGE", rt::Dynamic(rt::String("item_change")))
      .staticValue("CROP_ADDED", rt::Dynamic(rt::String("crop_added")))
      .staticValue("CROP_REMOVED", rt::Dynamic(rt::String("crop_removed")))
      .staticField("random", &F::random)
      .method("handleTick", &F::handleTick)
      .method("canHarvest", &F::canHarvest)
      .method("addSlot", &F::addSlot)
      .method("removeSlot", &F::removeSlot)
      .method("changeFarmItems", &F::changeFarmItems, rt::opt(rt::Ref<rt::Event>()))
      .method("getSlot", &F::getSlot)
      .method("getCrop", &F::getCrop)
      .method("getSlots", &F::getSlots)
      .method("iterator", &F::iterator)
      .method("getFarmItemCount", &F::getFarmItemCount)
      .method("getFarmItems", &F::getFarmItems)
      .method("hasCrop", &F::hasCrop)
      .method("hasAnimal", &F::hasAnimal)
      .method("getNextItem", &F::getNextItem)
      .method("getSelectAnimalTitle", &F::getSelectAnimalTitle);
}
