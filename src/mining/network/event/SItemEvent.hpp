#pragma once
// How many items of one kind (definition, value, custom name) a structure's
// inventory now holds (code 43). Built from the structure inventory's
// changes; the receiving game brings its copy of the structure to the same
// count. The count is absolute, so replaying an event twice leaves what
// replaying it once does.
//
// Body (little-endian): u24 structure id (the structure event header), the
// item definition's id as a string record, u16 count, u16 value, the custom
// name as a string record (0xFFFF for none). A count above 65,533 goes out as
// 65,533 (`MAX_COUNT`); a receiving game that holds more than that of the
// kind keeps what it holds, since the true count is at least as large. A
// value outside 0..65535 is sent clamped, with a warning.
//
// Valid when the structure and the definition resolve (an id this game does
// not register leaves the definition empty, without a report) and the
// structure keeps an inventory. Its replay blocks this game's sends, so the
// inventory's own announcement is not sent back.

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class SItemEvent : public StructureNetworkEvent {
 public:
  RT_CLASS(SItemEvent)
  static constexpr int32_t CODE = 43;
  // The largest count the body carries.
  static constexpr int32_t MAX_COUNT = 0xFFFD;

  SItemEvent() = default;
  SItemEvent(rt::Ref<structure::Structure> structure, rt::Ref<item::ItemInfo> item, int32_t count, int32_t value,
             rt::String name)
      : StructureNetworkEvent(std::move(structure)),
        item(std::move(item)),
        count(count),
        value(value),
        name(std::move(name)) {}

  rt::Ref<item::ItemInfo> item;
  // The number the structure holds now of this definition, value and name.
  int32_t count = 0;
  int32_t value = 0;
  // The custom name; null for items without one.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Adds the difference between `count` and what the inventory holds of
  // (item, value, name): positive, zero or negative.
  void execute(IConnection* connection) override;

  // The count as the body carries it: within 0..MAX_COUNT.
  static int32_t wireCount(int32_t count);
};

}  // namespace mining::network::event
