#include "mining/world/Area.hpp"

#include "mining/world/Generate.hpp"
#include "runtime/Std.hpp"

#include <vector>

namespace mining::world {

bool Area::isLit(int32_t x, int32_t y) const { return (waterFlags(x, y) & FLAG_LIT) != 0; }

void Area::setLit(int32_t x, int32_t y) { waterWriteFlags(x, y, waterFlags(x, y) | FLAG_LIT); }

void Area::setUnlit(int32_t x, int32_t y) { waterWriteFlags(x, y, waterFlags(x, y) & ~FLAG_LIT); }

void Area::setLightTile(int32_t x, int32_t y) {
  if (waterHasFront(x, y) || waterHasBack(x, y)) setLit(x, y);
}

void Area::lightTiles(int32_t x, int32_t y, int32_t r, int32_t w, int32_t h) {
  if (r < 1 || w < 1 || h < 1) return;
  // A breadth-first walk from the w x h block out to r - 1 steps. It runs
  // whenever the player enters a new cell, so the queue and the visited
  // marks live in scratch buffers kept between calls: every cell it can
  // reach lies in the block grown by r - 1 on each side.
  struct Cell {
    int32_t x, y, depth;
  };
  static thread_local std::vector<Cell> queue;
  static thread_local std::vector<uint8_t> visited;
  const int64_t ox = static_cast<int64_t>(x) - (r - 1), oy = static_cast<int64_t>(y) - (r - 1);
  const int64_t cols = static_cast<int64_t>(w) + 2 * (static_cast<int64_t>(r) - 1);
  const int64_t rows = static_cast<int64_t>(h) + 2 * (static_cast<int64_t>(r) - 1);
  queue.clear();
  visited.assign(static_cast<size_t>(cols * rows), 0);
  auto visit = [&](int32_t cx, int32_t cy, int32_t depth) {
    uint8_t& mark = visited[static_cast<size_t>((cy - oy) * cols + (cx - ox))];
    if (mark) return;
    mark = 1;
    setLightTile(cx, cy);
    queue.push_back({cx, cy, depth});
  };
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) visit(x + j, y + i, 0);
  for (size_t head = 0; head < queue.size(); ++head) {
    const Cell n = queue[head];
    if (n.depth >= r - 1) return;
    visit(n.x + 1, n.y, n.depth + 1);
    visit(n.x - 1, n.y, n.depth + 1);
    visit(n.x, n.y + 1, n.depth + 1);
    visit(n.x, n.y - 1, n.depth + 1);
  }
}

bool Area::showLightTiles() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return true;
  rt::String v = def->get(rt::String("lightTiles"));
  return v.isNull() || v != rt::String("false");
}

double Area::getBackDarkness() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def || !def->exists(rt::String("backDarkness"))) return 0.5;
  return rt::Std::parseFloat(def->get(rt::String("backDarkness")));
}

}  // namespace mining::world
