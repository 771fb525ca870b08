#pragma once
// The count prompt of eating: the food (icon and name centred on x 50 at
// y 4) above its title, a spinner from 0 to the given maximum starting at 1,
// and under it a row of what that many items give: health, stamina, oxygen,
// the amount added to a storage, and each "stat" child's buff, each as an
// icon with the total for the chosen count. Confirming hands the count to
// the opener (the "eat" action, which eats it); the prompt changes nothing.
// Built with rt::create: construct(parent, player, item, max, onComplete).
//
// The row: n entries 38 pixels apart (n = the per-item values that are not
// 0 plus the stat children), starting at floor((100 - (38n - 4)) / 2 + 0.5);
// texts 10 pixels right of their icons (18 for stats). The storage icon is
// the status bar's tile for that storage when one is defined, else a tile
// named like the storage; stat icons are the "stat.<id>" tiles, tinted gold.
// While a test has set `opened`, every prompt made is appended to it.

#include <cstdint>

#include "mining/ui/CountPrompt.hpp"
#include "runtime/Array.hpp"

namespace orvexfl {
class IXml;
}

namespace mining {
class Player;
}

namespace mining::ui {

class EatPrompt : public CountPrompt {
 public:
  RT_CLASS(EatPrompt)

  using Mutable = orvex::common::mutables::Mutable;

  EatPrompt() = default;
  void construct(const rt::Ref<rt::Object>& parent, const rt::Ref<mining::Player>& player, const rt::Dynamic& item,
                 int32_t max, const rt::Ref<rt::Function>& onComplete);

  rt::Ref<Mutable> health;
  rt::Ref<Mutable> stamina;
  rt::Ref<Mutable> oxygen;
  rt::Ref<Mutable> storage;
  rt::Ref<rt::Array<rt::Ref<Mutable>>> statsMutable;
  int32_t healthPerItem = 0;
  int32_t staminaPerItem = 0;
  int32_t oxygenPerItem = 0;
  int32_t storagePerItem = 0;
  rt::String storageType;
  rt::Ref<rt::Array<rt::Ref<orvexfl::IXml>>> stats;
  rt::Dynamic item;

  void afterSpinner(double y) override;
  void updateCount(const rt::Ref<rt::Event>& event);

  // The x of the first entry of a row of n entries.
  static int32_t rowStart(int32_t n);

  static rt::Ref<rt::Array<rt::Ref<EatPrompt>>> opened;
};

}  // namespace mining::ui
