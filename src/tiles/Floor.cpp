#include "tiles/Floor.hpp"

#include <algorithm>

#include "runtime/RunBudget.hpp"

namespace tiles {

Floor::Floor()
    : chunks(rt::make<rt::IntMap<rt::Ref<Chunk>>>()), bounds(rt::make<orvex::common::Bounds2D_Int>()) {
  bounds->min_x = bounds->min_y = 100000;
  bounds->max_x = bounds->max_y = -100000;
}

void Floor::widen(int32_t cx, int32_t cy) {
  bounds->min_x = std::min(bounds->min_x, cx);
  bounds->min_y = std::min(bounds->min_y, cy);
  bounds->max_x = std::max(bounds->max_x, cx + 1);
  bounds->max_y = std::max(bounds->max_y, cy + 1);
}

rt::Ref<Chunk> Floor::getChunk(int32_t cx, int32_t cy) {
  const int32_t k = key(cx, cy);
  if (const rt::Ref<Chunk>* c = chunks->find(k)) return *c;
  // A new chunk's cells are charged to the run that makes it, before they
  // are made (its cell list gives them back when it goes), so that tile
  // writes spread over many chunks stop at the run's memory allowance.
  rt::RunBudget::chargeMemory(static_cast<int64_t>(Chunk::CELLS) * sizeof(int32_t));
  auto c = rt::make<Chunk>(cx, cy);
  chunks->set(k, c);
  widen(cx, cy);
  return c;
}

rt::Ref<Floor> Floor::read(const rt::Ref<rt::io::Input>& i) {
  if (!i) rt::throwString("Null Object Reference");
  auto f = rt::make<Floor>();
  for (;;) {
    const int32_t cx = i->readInt16();
    if (cx == TERMINATOR) return f;
    const int32_t cy = i->readInt16();
    f->widen(cx, cy);
    f->chunks->set(key(cx, cy), Chunk::read(i, cx, cy));
  }
}

void Floor::write(const rt::Ref<rt::io::Output>& o) const {
  if (!o) rt::throwString("Null Object Reference");
  for (const auto& e : *chunks) {
    const Chunk& c = *e.value;
    // 32767 would read back as the end of the record and lose the chunks after it.
    if (c.x == TERMINATOR) rt::throwString(rt::io::kOverflow);
    o->writeInt16(c.x);
    o->writeInt16(c.y);
    c.write(o);
  }
  o->writeInt16(TERMINATOR);
}

}  // namespace tiles

RT_REGISTER(tiles::Floor, "com.tamsinvoll.tiles.Floor", rt::Object)
void tiles::Floor::__reflect(rt::ClassBuilder<Floor>& b) {
  b.ctor<>()
      .field("chunks", &Floor::chunks)
      .field("bounds", &Floor::bounds)
      .method("hasChunk", &Floor::hasChunk)
      .method("getChunk", &Floor::getChunk)
      .method("write", &Floor::write)
      .staticMethod("read", &Floor::read);
}
