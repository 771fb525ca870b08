#include "mining/item/FeedItem.hpp"

#include <utility>

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<FeedItem>>> FeedItem::opened = rt::make<rt::Array<rt::Ref<FeedItem>>>();

FeedItem::FeedItem(rt::Dynamic player_, rt::Ref<ItemInfo> info_, int32_t durability_, rt::String name_,
                   rt::Ref<rt::Function> message_, rt::Ref<rt::Function> amount_, rt::Ref<rt::Function> giveUp_)
    : player(std::move(player_)),
      info(std::move(info_)),
      durability(durability_),
      name(std::move(name_)),
      onMessage(std::move(message_)),
      onAmount(std::move(amount_)),
      onGiveUp(std::move(giveUp_)) {}

rt::Ref<FeedItem> FeedItem::open(const rt::Dynamic& player, const rt::Ref<ItemInfo>& info, int32_t durability,
                                 const rt::String& name, const rt::Ref<rt::Function>& message,
                                 const rt::Ref<rt::Function>& amount, const rt::Ref<rt::Function>& giveUp) {
  auto feed = rt::make<FeedItem>(player, info, durability, name, message, amount, giveUp);
  opened->push(feed);
  return feed;
}

rt::Dynamic FeedItem::message(const rt::Dynamic& parameters, const rt::Dynamic& list) {
  return onMessage ? (*onMessage)(parameters, list) : rt::Dynamic();
}

void FeedItem::amount(int32_t n) {
  if (onAmount) (*onAmount)(rt::Dynamic(n));
}

void FeedItem::giveUp() {
  if (onGiveUp) (*onGiveUp)();
}

}  // namespace mining::item

RT_REGISTER(mining::item::FeedItem, "com.tamsinvoll.mining.item.FeedItem", rt::Object)
void mining::item::FeedItem::__reflect(rt::ClassBuilder<FeedItem>& b) {
  b.ctor<rt::Dynamic, rt::Ref<ItemInfo>, int32_t, rt::String, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         rt::Ref<rt::Function>>()
      .field("player", &FeedItem::player)
      .field("info", &FeedItem::info)
      .field("durability", &FeedItem::durability)
      .field("name", &FeedItem::name)
      .field("onMessage", &FeedItem::onMessage)
      .field("onAmount", &FeedItem::onAmount)
      .field("onGiveUp", &FeedItem::onGiveUp)
      .staticField("opened", &FeedItem::opened)
      .staticMethod("open", &FeedItem::open)
      .method("message", &FeedItem::message)
      .method("amount", &FeedItem::amount)
      .method("giveUp", &FeedItem::giveUp);
}
