// The vehicle's saved record: the world-object health, then the inner
// record (fuel, cargo, equipment, name, interior) that the player's record
// also embeds, with the health in front, for the vehicle its player rides.
#include <algorithm>
#include <string_view>

#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Std.hpp"

namespace mining::world::vehicle {

namespace {

constexpr int32_t kNoName = 0xFFFF;
// The longest name the u16 length field holds (0xFFFF means none).
constexpr size_t kMaxNameBytes = 0xFFFE;

// At most kMaxNameBytes of the UTF-8 text, cut before a continuation byte
// so the stored text stays valid.
std::string_view storedName(std::string_view v) {
  if (v.size() <= kMaxNameBytes) return v;
  size_t n = kMaxNameBytes;
  while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  return v.substr(0, n);
}

// The first version whose records hold fuel, cargo and equipment; a name
// in every record; an interior.
constexpr int32_t kInnerFrom = 55;
constexpr int32_t kInteriorFrom = 61;
constexpr int32_t kNameFrom = 76;

}  // namespace

void Vehicle::write(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  Object::write(out);
  writeInner(out, false);
}

void Vehicle::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (!in) rt::throwNullReference();
  Object::read(in, version);
  readInner(in, version, false);
}

void Vehicle::writeInner(const rt::Ref<rt::io::Output>& out, bool withHealth) {
  if (!out) rt::throwNullReference();
  if (withHealth) out->writeUInt16(std::clamp<int32_t>(health, 0, 0xFFFF));
  // A store outside the field (a script's value) is written as its nearest
  // value, so the vehicle stays in the save.
  out->writeUInt24(std::clamp<int32_t>(fuel, 0, kMaxFuel));
  if (inventory) {
    inventory->write(out);
  } else {
    out->writeUInt16(0xFFFF);
  }
  if (equipment) {
    equipment->write(out, true);
  } else {
    out->writeUInt16(0xFFFF);
  }
  if (name.isNull()) {
    out->writeUInt16(kNoName);
  } else {
    const std::string_view v = storedName(name.view());
    out->writeUInt16(static_cast<int32_t>(v.size()));
    out->writeString(rt::String(v));
  }
  writeInterior(out);
}

void Vehicle::readInner(const rt::Ref<rt::io::Input>& in, int32_t version, bool withHealth) {
  if (!in) rt::throwNullReference();
  if (withHealth) health = in->readUInt16();
  if (version < kInnerFrom) return;
  fuel = in->readUInt24();
  // (Lists without a holder are read past, so the rest stays in step.)
  (inventory ? inventory : rt::make<mining::item::Inventory>())->read(in, version);
  (equipment ? equipment : rt::make<mining::item::EquipmentSlots>())->read(in, version, true);
  if (version >= kNameFrom || hasName()) {
    const int32_t n = in->readUInt16();
    set_name(n == kNoName ? rt::String() : in->readString(n));
  }
  if (version >= kInteriorFrom) readInterior(in, version);
}

}  // namespace mining::world::vehicle
