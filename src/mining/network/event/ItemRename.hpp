#pragma once
// The body every rename of one held item shares, after its holder's header
// (`Holder`: the object or structure event base): one item of a definition
// and value moves from one custom name to another in the holder's inventory
// (`Inventory.changeName`, which announces the rename whether or not an item
// moved). The kinds keep their own codes and say which inventory they mean.
//
// Body (little-endian), after the holder's header: the item definition's id
// as a string record, u16 value (clamped to 0..65535 with a warning naming
// the event), the old and the new custom name as string records (0xFFFF for
// none). An unknown id reads as no definition, without a report.
//
// Valid when the definition resolves and the holder has the inventory.

#include <cstdint>
#include <utility>

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/NetworkEvent.hpp"

namespace mining::item {
class Inventory;
}

namespace mining::network::event {

// The wire and the replay of the rename, apart from the holder.
namespace item_rename {
void write(const rt::Ref<rt::io::Output>& out, const char* event, const rt::Ref<item::ItemInfo>& item, int32_t value,
           const rt::String& from, const rt::String& to);
void read(const rt::Ref<rt::io::Input>& in, rt::Ref<item::ItemInfo>& item, int32_t& value, rt::String& from,
          rt::String& to);
void apply(const rt::Ref<item::Inventory>& inventory, const rt::Ref<item::ItemInfo>& item, int32_t value,
           const rt::String& from, const rt::String& to);
}  // namespace item_rename

template <class Holder>
class ItemRename : public Holder {
 public:
  rt::Ref<item::ItemInfo> item;
  int32_t value = 0;
  // The custom name the item had and the one it has now (null: none).
  rt::String from;
  rt::String to;

  bool isValid() override { return item && renamed(); }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override {
    Holder::write(out, users);
    item_rename::write(out, eventName(), item, value, from, to);
  }
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override {
    Holder::read(in, users);
    item_rename::read(in, item, value, from, to);
  }
  void execute(IConnection*) override {
    if (item) item_rename::apply(renamed(), item, value, from, to);
  }

 protected:
  ItemRename() = default;
  template <class Target>
  ItemRename(Target target, rt::Ref<item::ItemInfo> item, int32_t value, rt::String from, rt::String to)
      : Holder(std::move(target)), item(std::move(item)), value(value), from(std::move(from)), to(std::move(to)) {}

  // The holder's inventory the rename applies to; null when the holder did
  // not resolve or keeps none.
  virtual rt::Ref<item::Inventory> renamed() = 0;
  // The event's name in the log line of a value out of range.
  virtual const char* eventName() const = 0;
};

}  // namespace mining::network::event
