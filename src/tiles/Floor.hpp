#pragma once
// All chunks of one tile map under their chunk keys, with the extent they
// cover in chunk units (maxima exclusive; empty: min 100000, max -100000).
// Chunks are never removed, so the bounds never shrink.
//
// The chunk key of (cx, cy) is cy * 32768 + cx + 0x20004000 in 32-bit
// arithmetic, distinct for cx and cy in -16384..16383; every part of the
// program that addresses chunks uses this one formula (`key`).
//
// The floor record: for each chunk (in the map's insertion order) cx and cy
// as signed 16-bit values and the chunk record, then the 16-bit terminator
// 0x7FFF in place of a cx. A coordinate that does not fit 16 bits, or the
// reserved 32767, throws "Overflow"; a record that ends early throws "Eof".

#include <cstdint>

#include "orvex/common/Bounds2D_Int.hpp"
#include "runtime/IntMap.hpp"
#include "tiles/Chunk.hpp"

namespace tiles {

class Floor : public rt::Object {
 public:
  RT_CLASS(Floor)

  static constexpr int32_t TERMINATOR = 0x7FFF;

  Floor();

  rt::Ref<rt::IntMap<rt::Ref<Chunk>>> chunks;
  rt::Ref<orvex::common::Bounds2D_Int> bounds;

  static constexpr int32_t key(int32_t cx, int32_t cy) {
    return static_cast<int32_t>(static_cast<uint32_t>(cy) * 32768u + static_cast<uint32_t>(cx) + 0x20004000u);
  }

  bool hasChunk(int32_t cx, int32_t cy) const { return chunks->exists(key(cx, cy)); }
  // The stored chunk, or null (no chunk is made).
  Chunk* findChunk(int32_t cx, int32_t cy) const {
    const rt::Ref<Chunk>* c = chunks->find(key(cx, cy));
    return c ? c->get() : nullptr;
  }
  // The stored chunk; a missing one is made empty, stored and the bounds widened
  // (its cells charged to the run budget first).
  rt::Ref<Chunk> getChunk(int32_t cx, int32_t cy);

  static rt::Ref<Floor> read(const rt::Ref<rt::io::Input>& i);
  void write(const rt::Ref<rt::io::Output>& o) const;

 private:
  void widen(int32_t cx, int32_t cy);
};

}  // namespace tiles
