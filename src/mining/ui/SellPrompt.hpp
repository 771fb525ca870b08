#pragma once
// The count prompt of a sale: the entry (icon and name centred on x 50 at
// y 4) above "sell_item", a spinner from 0 to what still fits into the coin
// purse starting at 1, and under it the "coins" icon with the proceeds,
// which follow the spinner. Confirming hands the count to the opener; the
// prompt itself moves and pays nothing. Built with rt::create:
// construct(player, layer, coins, maxCoins, item, count, onComplete).
//
// One item fetches floor(cost x the player's sale factor + 0.5). The limit is
// min(count, ceil((maxCoins - coins) / costPerItem)), so the last item may
// be paid only in part; a price below 1 has no purse limit (the count
// alone), and the limit is never below 0. While a test has set `opened`,
// every prompt made is appended to it.

#include <cstdint>

#include "mining/ui/CountPrompt.hpp"
#include "runtime/Array.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class SellPrompt : public CountPrompt {
 public:
  RT_CLASS(SellPrompt)

  SellPrompt() = default;
  void construct(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& layer, int32_t coins,
                 int32_t maxCoins, const rt::Dynamic& item, int32_t count, const rt::Ref<rt::Function>& onComplete);

  rt::Ref<orvex::common::mutables::Mutable> cost;
  int32_t costPerItem = 0;
  rt::Dynamic item;
  int32_t max = 0;

  void afterSpinner(double y) override;
  void updateCost(const rt::Ref<rt::Event>& event);

  // min(count, ceil((maxCoins - coins) / costPerItem)); the count alone for a
  // price below 1; never below 0.
  static int32_t limit(int32_t coins, int32_t maxCoins, int32_t count, int32_t costPerItem);
  // floor(cost x the player's sale factor + 0.5); 0 for a cost below 1.
  static int32_t unitPrice(const rt::Ref<mining::Player>& player, int32_t cost);

  static rt::Ref<rt::Array<rt::Ref<SellPrompt>>> opened;

 private:
  rt::Ref<platform::display::DisplayObject> iconShown_;
};

}  // namespace mining::ui
