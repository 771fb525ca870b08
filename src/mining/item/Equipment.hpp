#pragma once
// An item definition that is worn in an equipment slot. `flight` is read
// from its first "flight" child element; null when it has none.
//
// Interim: the flight record only; stats, slots and equip scripts come with
// the equipment layer.

#include "mining/item/Flight.hpp"
#include "mining/item/ItemInfo.hpp"

namespace mining::item {

class Equipment : public ItemInfo {
 public:
  RT_CLASS(Equipment)

  // ==== equipment ====
  explicit Equipment(const rt::Ref<orvexfl::IXml>& xml);

  rt::Ref<Flight> flight;
  // ==== end equipment ====

  // ==== equipment-info ====
  // ==== end equipment-info ====

};

}  // namespace mining::item
