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
  // The equipment's numbers (each base value with its modifier bonus), its
  // notes, flight, pump, hit-effect, storage and stamina lines and the
  // objects it is worn on, then the plain item lines. A parameter "u" naming
  // a registered item shows the plain lines, the "use_item" sentence and
  // that item's lines (with this definition as their owner) instead.
  double innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                      const rt::String& parameters, bool flag = false,
                      const rt::Dynamic& owner = rt::Dynamic()) override;
  // A stat line of base and bonus, coloured by the bonus's sign; nothing
  // when they add up to 0.
  static double addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& title,
                        double value, int32_t bonus = 0, bool colon = true, bool plus = false);
  // Base then bonus, each rounded to two decimals and left out when 0:
  // 5+2, 5-1, +3, 5.
  static rt::String toStr(double value, int32_t bonus, bool plus = false);
  // The pool's icon and "<key>_per_hit" with the amount, the key being the
  // fuel name of the object the item is worn on when that has a text.
  double addStorage(const rt::Ref<Container>& c, double width, double x, double y, const rt::String& pool,
                    int32_t amount);
  // ==== end equipment-info ====

};

}  // namespace mining::item
