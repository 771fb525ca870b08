#pragma once
// The count prompt of a purchase: the entry (icon and name centred on x 50
// at y 4) above the title, a spinner from 0 to what may be bought starting at
// 1, and under it the currency icon with the total price, which follows the
// spinner. Confirming hands the count to the opener; the prompt itself moves
// and pays nothing. Built with rt::create (a blank window, then `construct`):
// construct(layer, coins, item, count, onComplete, costPerItem, icon = null,
// text = null).
//
// The limit is min(count, floor(coins / costPerItem)), fixed when the prompt
// is built; a price below 1 has no money limit (the count alone), and the
// limit is never below 0. The icon is the tile named `icon` ("coins" when
// null), animated when a tile animation has that id, at half size when its
// cell is 16 pixels high or more. The title is `text`, or "buy_item" of
// "common" when null. While a test has set `opened`, every prompt made is
// appended to it.

#include <cstdint>

#include "mining/ui/CountPrompt.hpp"
#include "runtime/Array.hpp"

namespace mining::ui {

class BuyPrompt : public CountPrompt {
 public:
  RT_CLASS(BuyPrompt)

  BuyPrompt() = default;
  void construct(const rt::Ref<rt::Object>& layer, int32_t coins, const rt::Dynamic& item, int32_t count,
                 const rt::Ref<rt::Function>& onComplete, int32_t costPerItem, const rt::String& icon = rt::String(),
                 const rt::Ref<orvex::common::mutables::Mutable>& text = nullptr);

  // The shown total (large-number format of count x costPerItem).
  rt::Ref<orvex::common::mutables::Mutable> cost;
  int32_t costPerItem = 0;
  rt::String icon;
  // The entry being bought, as given.
  rt::Dynamic item;
  // The most the spinner allows.
  int32_t max = 0;

  void afterSpinner(double y) override;
  void updateCost(const rt::Ref<rt::Event>& event);

  // min(count, floor(coins / costPerItem)); the count alone for a price
  // below 1; never below 0.
  static int32_t limit(int32_t coins, int32_t count, int32_t costPerItem);

  static rt::Ref<rt::Array<rt::Ref<BuyPrompt>>> opened;

 private:
  rt::Ref<platform::display::DisplayObject> iconShown_;
};

}  // namespace mining::ui
