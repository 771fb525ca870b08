#pragma once
// The feeding selection: the player picks items to feed into a broken item
// to repair it, over the broken definition's durability scale.
//
// Stand-in: `open` makes the selection and records it in `opened` (oldest
// first) instead of showing a window; whoever answers it (a test, later the
// window) calls `message`, `amount` or `giveUp`.

#include <cstdint>

#include "mining/item/ItemInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

class FeedItem : public rt::Object {
 public:
  RT_CLASS(FeedItem)

  FeedItem(rt::Dynamic player, rt::Ref<ItemInfo> info, int32_t durability, rt::String name,
           rt::Ref<rt::Function> message, rt::Ref<rt::Function> amount, rt::Ref<rt::Function> giveUp);
  explicit FeedItem(rt::EmptyTag) {}

  rt::Dynamic player;
  rt::Ref<ItemInfo> info;
  int32_t durability = 0;
  rt::String name;
  // (parameters, list) -> the selection's message text.
  rt::Ref<rt::Function> onMessage;
  // (n): the amount fed, on the broken definition's scale.
  rt::Ref<rt::Function> onAmount;
  // (): the player gave up repairing.
  rt::Ref<rt::Function> onGiveUp;

  // Every selection opened, oldest first.
  static rt::Ref<rt::Array<rt::Ref<FeedItem>>> opened;

  static rt::Ref<FeedItem> open(const rt::Dynamic& player, const rt::Ref<ItemInfo>& info, int32_t durability,
                                const rt::String& name, const rt::Ref<rt::Function>& message,
                                const rt::Ref<rt::Function>& amount, const rt::Ref<rt::Function>& giveUp);

  rt::Dynamic message(const rt::Dynamic& parameters, const rt::Dynamic& list);
  void amount(int32_t n);
  void giveUp();
};

}  // namespace mining::item
