// A row of the farm window: the products of one item, their yield, growth
// and ripeness, and collecting them.

#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/InfoItem.hpp"

#include <algorithm>
#include <cstdint>

#include "mining/Player.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/seam/ItemPictures.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/StringTools.hpp"

namespace mining::item {

// `UPDATE_CROP` tells that the row's entries changed, `UPDATE_PERCENT` that its ripeness may have.
// The second is also the event the row listens for on its products.
const rt::Atom CompositeFarmItem::UPDATE_CROP("update_crop");
const rt::Atom CompositeFarmItem::UPDATE_PERCENT("update_percent");

// `items` and `crops` run in parallel: the product at an index grows in the slot at the same
// index. Every change has to touch both.
CompositeFarmItem::CompositeFarmItem(const rt::Ref<ItemInfo>& product)
    : item(product), items(rt::make<rt::Array<rt::Ref<FarmItem>>>()), crops(rt::make<rt::Array<rt::Ref<CropSlot>>>()) {}

// The bound function is made once and kept, so that removing a listener names the same function
// object that was added.
const rt::Ref<rt::Function>& CompositeFarmItem::percentListener() {
  if (!percentListener_) percentListener_ = rt::self(this, &CompositeFarmItem::updatePercent);
  return percentListener_;
}

// ---- shown like an item ----

rt::Dynamic CompositeFarmItem::getName() { return item ? rt::Dynamic(item->getName()) : rt::Dynamic(); }

rt::Dynamic CompositeFarmItem::createIcon() { return item ? rt::Dynamic(item->createIcon()) : rt::Dynamic(); }

rt::Dynamic CompositeFarmItem::getElement() { return item ? rt::Dynamic(item->getElement()) : rt::Dynamic(); }

double CompositeFarmItem::addInfo(const rt::Ref<ItemInfo::Container>& target, double width, double x, double y) {
  // Without a definition nothing is drawn, and the unchanged `y` tells the caller that no height
  // was used.
  if (!item) return y;
  const double below = item->addInfo(target, width, x, y);
  // The slots growing it, each row headed by its slot.
  static const rt::String kSlots("slots");
  return CropInfo::addProduction(target, width, x, below, rt::Dynamic(items), kSlots,
                                 rt::Dynamic(rt::bind(rt::Ref<CompositeFarmItem>(this), &CompositeFarmItem::renderItem)));
}

rt::Dynamic CompositeFarmItem::renderItem(int32_t index, const rt::Dynamic& pane, const rt::Dynamic& width,
                                          const rt::Dynamic& x, const rt::Dynamic& y) {
  // The index counts products but is looked up in `crops`, which works only while both arrays keep
  // the same order. A missing slot or pane yields null.
  rt::Ref<CropSlot> slot = crops ? crops->get(index) : nullptr;
  auto target = pane.as<platform::display::DisplayObjectContainer>();
  if (!slot || !target) return rt::Dynamic();
  // The slot is centred on the row: an `x` of 10 and a width of 100 put it at 60.
  return rt::Dynamic(seam::ItemPictures::addItemCentered(target, rt::Dynamic(slot), x.toFloat() + width.toFloat() / 2,
                                                         y.toFloat()));
}

// ---- the row ----

bool CompositeFarmItem::canHarvest() const {
  // A `growth` of 0 means ripe, and one ripe product is enough for the whole row.
  for (int32_t k = 0; items && k < items->length(); ++k)
    if (rt::Ref<FarmItem> f = items->get(k); f && f->growth == 0) return true;
  return false;
}

int32_t CompositeFarmItem::getMin() const {
  // Summing in 64 bits keeps many large yields from wrapping around, and the result is then held
  // to the 32-bit range. `getMax` does the same.
  int64_t sum = 0;
  for (int32_t k = 0; items && k < items->length(); ++k)
    if (rt::Ref<FarmItem> f = items->get(k); f && f->info) sum += f->info->min;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t CompositeFarmItem::getMax() const {
  int64_t sum = 0;
  for (int32_t k = 0; items && k < items->length(); ++k)
    if (rt::Ref<FarmItem> f = items->get(k); f && f->info) sum += f->info->max;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Averages the ripeness of the products, each weighted by its mean yield. A half-grown product
// yielding 1 to 3 weighs 2 and a ripe one yielding 4 to 8 weighs 6, so the row shows (0.5 * 2 + 1
// * 6) / 8 = 0.875.
double CompositeFarmItem::getPercent() const {
  double weighted = 0, weights = 0;
  for (int32_t k = 0; items && k < items->length(); ++k) {
    rt::Ref<FarmItem> f = items->get(k);
    if (!f || !f->info) continue;
    const double w = (static_cast<double>(f->info->min) + f->info->max) * 0.5;
    // `growth` is what remains of `whole` and counts down to 0. With 50 left of 200 the product is
    // 0.75 ripe, and the clamp keeps a remainder larger than the whole at 0.
    const double whole = static_cast<double>(f->time) * FarmItem::FARM_SPEED;
    // A product without growing time is ripe at once.
    const double p = whole > 0 ? std::clamp(1 - f->growth / whole, 0.0, 1.0) : 1.0;
    weighted += p * w;
    weights += w;
  }
  // An empty row, or one whose products yield nothing, has no weight and gives 0 instead of
  // dividing by zero.
  if (!(weights > 0)) return 0;
  return weighted / weights;
}

// Harvests every product of the row and hands the player the sum in one go. `singleProduct`
// selects how this is told: a warning or gain popup for one row, or a coloured notice line that
// stays silent when nothing was ripe.
int32_t CompositeFarmItem::collect(const rt::Ref<rt::Object>& player, bool singleProduct) {
  int64_t sum = 0;
  // A snapshot: a harvest's events may change the row.
  std::vector<rt::Ref<FarmItem>> list;
  for (int32_t k = 0; items && k < items->length(); ++k) list.push_back(items->get(k));
  for (const auto& f : list)
    if (f) sum += f->harvest();
  // A negative sum counts as nothing harvested, and a huge one stops at the largest 32-bit count.
  const auto total = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  using orvex::common::Lang;
  if (total < 1) {
    if (singleProduct) {
      static const rt::String kWarning("warning"), kGrowing("growing");
      orvexfl::adv::sound::Sound::play(kWarning);
      // The sound plays in any case, but the popup is made only while an adventure application
      // runs.
      if (rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance))
        rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(kWarning, kGrowing), 0xFF2222);
    }
    return 0;
  }
  auto p = rt::as<mining::Player>(player);
  if (!p || !item) return total;
  if (singleProduct) {
    // Into the storehouse, with the gain popup.
    p->addItems(item, total, 0, rt::String(), true, true);
  } else {
    p->checkSeenItem(item);
    // The storehouse comes first, and the carried inventory is used only by a player without one.
    if (p->storehouseInventory)
      p->storehouseInventory->addItems(item, total);
    else if (p->inventory)
      p->inventory->addItems(item, total);
    static const rt::String kSection("object.tooltip"), kHarvest("harvest"), kPlace("{item}");
    // A definition without a name is shown by its id.
    rt::String name = item->getName() ? item->getName()->get().toString() : item->id;
    rt::String shown = rt::String("[color=ff2222]") + Item::getIconDisplay(item, rt::String()) + " " + name +
                       "[/color]";
    // The count is written only when it is not 1, so three of an item end in " x3" and a single
    // one has no number.
    if (total != 1) shown = shown + " x" + rt::String(std::to_string(total));
    rt::Ref<orvex::common::MutableString> text = Lang::getText(kSection, kHarvest);
    rt::String pattern = text ? text->get().toString() : rt::String();
    // Without the text the item alone is told.
    if (pattern.isNull() || pattern.empty()) pattern = kPlace;
    // The language text holds "{item}" where the coloured item goes. The fallback pattern is that
    // placeholder alone, so the same replacement serves both cases.
    const rt::String line = rt::StringTools::replace(pattern, kPlace, shown);
    mining::seam::NoticeSink::notifyFormatted(line, 0xFFFFFF, static_cast<int32_t>(0xAA000000u));
  }
  // Experience equals the number of items collected, one point each.
  p->addExp(total);
  return total;
}

void CompositeFarmItem::clear() {
  // Listeners come off while the old list can still be walked. Dropped products would otherwise go
  // on reporting to a row that no longer shows them.
  for (int32_t k = 0; items && k < items->length(); ++k)
    if (rt::Ref<FarmItem> f = items->get(k)) f->removeEventListener(UPDATE_PERCENT, percentListener());
  // New arrays replace the old ones instead of emptying them, so code still holding an old list
  // keeps its contents.
  items = rt::make<rt::Array<rt::Ref<FarmItem>>>();
  crops = rt::make<rt::Array<rt::Ref<CropSlot>>>();
  // Both events go out after the lists are replaced, so listeners already see the empty row.
  dispatchEvent(rt::make<rt::Event>(UPDATE_CROP));
  updatePercent();
}

// Sends the change on as the row's own event, so a listener needs only the row and not each
// product. It carries no value; `getPercent` has to be asked.
void CompositeFarmItem::updatePercent(const rt::Ref<rt::Event>&) { dispatchEvent(rt::make<rt::Event>(UPDATE_PERCENT)); }

void CompositeFarmItem::addEntry(const rt::Ref<FarmItem>& farmItem, const rt::Ref<CropSlot>& slot) {
  if (!farmItem) return;
  items->push(farmItem);
  // The slot is stored even when null, because skipping it would shift every later pair.
  // `renderItem` copes with the gap.
  crops->push(slot);
  farmItem->addEventListener(UPDATE_PERCENT, percentListener());
  dispatchEvent(rt::make<rt::Event>(UPDATE_CROP));
  updatePercent();
}

bool CompositeFarmItem::removeEntry(const rt::Ref<FarmItem>& farmItem) {
  // The index found in `items` serves both splices below. A product not in the row returns false
  // with no event sent.
  const int32_t at = items ? items->indexOf(farmItem) : -1;
  if (at < 0) return false;
  farmItem->removeEventListener(UPDATE_PERCENT, percentListener());
  items->splice(at, 1);
  crops->splice(at, 1);
  dispatchEvent(rt::make<rt::Event>(UPDATE_CROP));
  updatePercent();
  return true;
}

}  // namespace mining::item

RT_REGISTER(mining::item::CompositeFarmItem, "com.tamsinvoll.mining.item.CompositeFarmItem", rt::EventDispatcher)
void mining::item::CompositeFarmItem::__reflect(rt::ClassBuilder<CompositeFarmItem>& b) {
  using C = CompositeFarmItem;
  // Callers by reflection may leave out the arguments that have a default here; `collect` then
  // acts as for a single product, with its warning and popup.
  b.ctor<rt::Ref<ItemInfo>>()
      .implements(InfoItem::__staticClass())
      .field("item", &C::item)
      .field("items", &C::items)
      .field("crops", &C::crops)
      .method("getName", &C::getName)
      .method("createIcon", &C::createIcon)
      .method("getElement", &C::getElement)
      .method("addInfo", &C::addInfo)
      .method("renderItem", &C::renderItem, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
              rt::opt(rt::Dynamic()))
      .method("canHarvest", &C::canHarvest)
      .method("getMin", &C::getMin)
      .method("getMax", &C::getMax)
      .method("getPercent", &C::getPercent)
      .method("collect", &C::collect, rt::opt(true))
      .method("clear", &C::clear)
      .method("updatePercent", &C::updatePercent, rt::opt(rt::Ref<rt::Event>()))
      .method("addEntry", &C::addEntry)
      .method("removeEntry", &C::removeEntry);
}
