/*
 * Names a product by its place in the slot's list, so sender and receiver must keep that list in
 * the same order for the right product to restart.
 */
#include "mining/network/event/HarvestEvent.hpp"

#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"

namespace mining::network::event {

HarvestEvent::HarvestEvent(rt::Ref<structure::Structure> s, rt::Ref<item::CropSlot> sl, int32_t i,
                           rt::Ref<item::FarmItem> product)
    : CropNetworkEvent(std::move(s), std::move(sl), i), item(std::move(product)) {}

void HarvestEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  CropNetworkEvent::write(out, users);
  int32_t at = NOT_LISTED;
  // Products are matched by identity, not by content. Places 0 to 254 can be sent; an item found
  // nowhere among them goes out as NOT_LISTED.
  if (slot && slot->items && item) {
    const auto& products = slot->items->items();
    // Only the places a byte can name below the "not listed" mark.
    for (size_t i = 0; i < products.size() && i < static_cast<size_t>(NOT_LISTED); ++i)
      if (products[i].get() == item.get()) {
        at = static_cast<int32_t>(i);
        break;
      }
  }
  out->writeByte(at);
}

void HarvestEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  CropNetworkEvent::read(in, users);
  const int32_t at = in->readByte();
  item = nullptr;
  // The slot was resolved by the base read above, which must therefore run first. With 3 products,
  // places 0 to 2 give an item and 3 or more leaves it null.
  if (slot && slot->items && at < slot->items->length()) item = slot->items->get(at);
}

void HarvestEvent::execute(IConnection*) {
  if (!item) return;
  rt::Ref<item::FarmItem> product = item;
  // Growth is set before the dispatch, so listeners read the restarted count: at a speed of 200, a
  // time of 3 gives 600.
  product->growth = product->time * item::FarmItem::FARM_SPEED;
  product->dispatchEvent(rt::make<rt::Event>(item::FarmItem::UPDATE_PERCENT));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::HarvestEvent, "com.tamsinvoll.mining.network.event.HarvestEvent",
            mining::network::event::CropNetworkEvent)
void mining::network::event::HarvestEvent::__reflect(rt::ClassBuilder<HarvestEvent>& b) {
  using E = HarvestEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::CropSlot>, int32_t,
         rt::Ref<mining::item::FarmItem>>()
      .field("item", &E::item)
      .staticValue("CODE", E::CODE)
      .staticValue("NOT_LISTED", E::NOT_LISTED);
}
