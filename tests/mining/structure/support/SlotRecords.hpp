#pragma once
// Records of the stations that hold items in slots: a structure record of a
// payload as a save of `version` frames it (a u16 payload length from
// version 56 on, in place before), and the slot part of a payload.

#include <cstdint>
#include <string>

#include "mining/structure/support/StructureRecords.hpp"
#include "mining/support/ModelFixture.hpp"

namespace structuretest {

// One held item as `Item.write` puts it: id, value, custom name (null: 0xFFFF).
inline model_test::RecordWriter& heldItem(model_test::RecordWriter& w, const char* id, int value,
                                          const char* name = nullptr) {
  w.name(id).u16(value);
  return name ? w.name(name) : w.u16(0xFFFF);
}
inline model_test::RecordWriter& emptySlot(model_test::RecordWriter& w) { return w.u16(0xFFFF); }

// The record of structure `id` at (0, 0) with that payload.
inline model_test::RecordWriter framed(const std::string& id, const model_test::RecordWriter& payload,
                                       int32_t version = 80) {
  model_test::RecordWriter w;
  w.name(id);
  i32(w, 0);
  i32(w, 0);
  if (version >= 56) w.u16(static_cast<int>(payload.bytes.size()));
  w.bytes.insert(w.bytes.end(), payload.bytes.begin(), payload.bytes.end());
  return w;
}

}  // namespace structuretest
