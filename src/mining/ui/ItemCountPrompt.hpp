#pragma once
// The count prompt of an item: the item (icon, name and count centred on
// x 50 at y 4) above the label, a spinner from 0 to the maximum, OK and
// Cancel. Built with rt::create (a blank window, then `construct`).
//
// `choose(n)` is the programmatic answer: the spinner takes n (clamped to
// its bounds) and the value goes to the callback once, then the window
// closes; unlike OK it does not wait for the slide-in. While a test has set
// `opened`, every prompt made is appended to it.

#include <cstdint>

#include "mining/ui/CountPrompt.hpp"
#include "runtime/Array.hpp"

namespace mining::ui {

class ItemCountPrompt : public CountPrompt {
 public:
  RT_CLASS(ItemCountPrompt)

  ItemCountPrompt() = default;
  // (container, item, maximum, label, initial value, callback(count)).
  void construct(const rt::Ref<rt::Object>& container, const rt::Dynamic& item, int32_t max,
                 const rt::Ref<orvex::common::mutables::Mutable>& label, int32_t value,
                 const rt::Ref<rt::Function>& onComplete);

  rt::Dynamic item;
  int32_t max = 0;

  void choose(int32_t count);

  static rt::Ref<rt::Array<rt::Ref<ItemCountPrompt>>> opened;

  // How far below a count prompt's top its label starts when an item stands
  // above it (at y ITEM_TOP, a tile-high icon beside its name): under the
  // item's line, which the label would otherwise reach into. The buy, sell
  // and eat prompts place their titles so too.
  static constexpr int32_t ITEM_TOP = 4;
  static int32_t labelOffset();
};

}  // namespace mining::ui
