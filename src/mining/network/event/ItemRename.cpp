/*
 * Keeps the part of a rename that does not depend on the holder's type outside the template, so
 * its instances share one wire format and one replay.
 */
#include "mining/network/event/ItemRename.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"

namespace mining::network::event::item_rename {

void write(const rt::Ref<rt::io::Output>& out, const char* event, const rt::Ref<item::ItemInfo>& item, int32_t value,
           const rt::String& from, const rt::String& to) {
  PItemEvent::writeItem(out, item);
  WireU16::write(out, value, event, "value");
  out->writeStr(from);
  out->writeStr(to);
}

void read(const rt::Ref<rt::io::Input>& in, rt::Ref<item::ItemInfo>& item, int32_t& value, rt::String& from,
          rt::String& to) {
  // The fields carry no tags, so this order must match the one in write.
  item = PItemEvent::readItem(in);
  value = in->readUInt16();
  from = in->readStr();
  to = in->readStr();
}

void apply(const rt::Ref<item::Inventory>& inventory, const rt::Ref<item::ItemInfo>& item, int32_t value,
           const rt::String& from, const rt::String& to) {
  // A missing inventory or definition makes the rename a no-op.
  if (inventory && item) inventory->changeName(item, value, from, to);
}

}  // namespace mining::network::event::item_rename
