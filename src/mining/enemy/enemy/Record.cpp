#include <algorithm>

#include "mining/enemy/Enemy.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"

namespace mining::enemy {

namespace {
constexpr int32_t kNoId = 0xFFFFFF;
}  // namespace

void Enemy::write(const rt::Ref<rt::io::Output>& out) {
  world::Object::write(out);
  writeInterior(out);
  writeData(out);
  // Sub-objects travel only with network transfers; saves end here.
  if (!world::Area::__WRITE_IDS || !subobjects) return;
  for (int32_t i = 0; i < subobjects->length(); ++i) {
    const rt::Ref<world::Object> sub = subobjects->get(i);
    if (!sub) rt::throwString(rt::kNullObjectReference);
    sub->write(out);
    out->writeUInt24(sub->__id < 0 ? kNoId : (sub->__id & 0xFFFFFF));
  }
}

void Enemy::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  world::Object::read(in, version);
  // The definition may have lowered its health since the save.
  health = std::min(getMaxHealth(), health);
  if (version >= 67) readInterior(in, version);
  readData(in, version);
  if (version < 75 || !subobjects) return;
  // A payload from a local save has no sub-object records: the first read
  // past its end stops the loop, and the rest keep their state. A source
  // that knows it is at its end says so without the failed read.
  if (in->knownLeft() == 0) return;
  try {
    for (int32_t i = 0; i < subobjects->length(); ++i) {
      const rt::Ref<world::Object> sub = subobjects->get(i);
      if (!sub) break;
      sub->read(in, version);
      const int32_t id = in->readUInt24();
      if (id != kNoId) sub->__loadId(id);
    }
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
  }
}

}  // namespace mining::enemy
