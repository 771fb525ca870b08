/*
 * Creates, clears and serialises one block of cells. read and write mirror each other: both pass
 * the whole record through a stack buffer in a single transfer and handle bytes by shifting, so
 * the format doesn't depend on the host's byte order.
 */
#include "tiles/Chunk.hpp"

namespace tiles {

Chunk::Chunk(int32_t x, int32_t y) : x(x), y(y), tiles(rt::make<rt::Array<int32_t>>()) { clear(); }

void Chunk::clear() {
  std::vector<int32_t>& v = tiles->items();
  // Only ever grows the list; entries past the 256th in a longer list are left as they are.
  if (v.size() < static_cast<size_t>(CELLS)) v.resize(CELLS);
  std::fill(v.begin(), v.begin() + CELLS, 0);
}

rt::Ref<Chunk> Chunk::read(const rt::Ref<rt::io::Input>& i, int32_t x, int32_t y) {
  if (!i) rt::throwString("Null Object Reference");
  uint8_t raw[RECORD_BYTES];
  i->readExact(raw, sizeof raw);
  auto c = rt::make<Chunk>(x, y);
  std::vector<int32_t>& v = c->tiles->items();
  for (int32_t n = 0; n < CELLS; ++n) {
    const uint8_t* p = raw + n * 4;
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513, and FF FF FF FF gives -1. Widening to unsigned
    // first keeps the shift by 24 out of the sign bit of an int.
    v[static_cast<size_t>(n)] = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                                     uint32_t(p[3]) << 24);
  }
  return c;
}

void Chunk::write(const rt::Ref<rt::io::Output>& o) const {
  if (!o) rt::throwString("Null Object Reference");
  uint8_t raw[RECORD_BYTES];
  for (int32_t n = 0; n < CELLS; ++n) {
    // Reading through cell() yields 0 for entries a shortened list lacks, so the record keeps its
    // full length.
    const uint32_t c = static_cast<uint32_t>(cell(n));
    uint8_t* p = raw + n * 4;
    p[0] = uint8_t(c);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c >> 16);
    p[3] = uint8_t(c >> 24);
  }
  o->writeData(raw, sizeof raw);
}

}  // namespace tiles

RT_REGISTER(tiles::Chunk, "com.tamsinvoll.tiles.Chunk", rt::Object)
void tiles::Chunk::__reflect(rt::ClassBuilder<Chunk>& b) {
  b.ctor<int32_t, int32_t>()
      .field("x", &Chunk::x)
      .field("y", &Chunk::y)
      .field("tiles", &Chunk::tiles)
      .method("clear", &Chunk::clear)
      .method("write", &Chunk::write)
      .staticMethod("read", &Chunk::read);
}
