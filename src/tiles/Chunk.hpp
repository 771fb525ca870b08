#pragma once
// The 256 cells of one 16 x 16 block of a tile map. The chunk (x, y) covers
// tile columns 16 x .. 16 x + 15 and rows 16 y .. 16 y + 15; cell number
// lx + 16 ly holds the local cell (lx, ly), row 0 first. A cell number
// outside 0..255 reads as 0.
//
// The chunk record is 1024 bytes: the 256 cells as signed 32-bit
// little-endian integers in cell order.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace tiles {

class Chunk : public rt::Object {
 public:
  RT_CLASS(Chunk)

  static constexpr int32_t CELLS = 256;
  static constexpr int32_t RECORD_BYTES = CELLS * 4;

  Chunk(int32_t x, int32_t y);

  int32_t x = 0;
  int32_t y = 0;
  rt::Ref<rt::Array<int32_t>> tiles;

  // Cells 0..255 become 0, growing the list to 256 entries when shorter.
  void clear();
  // A cell, 0 outside 0..255 or past the end of the list.
  int32_t cell(int32_t n) const {
    const std::vector<int32_t>& v = tiles->items();
    return n >= 0 && n < CELLS && static_cast<size_t>(n) < v.size() ? v[static_cast<size_t>(n)] : 0;
  }

  static rt::Ref<Chunk> read(const rt::Ref<rt::io::Input>& i, int32_t x, int32_t y);
  void write(const rt::Ref<rt::io::Output>& o) const;
};

}  // namespace tiles
