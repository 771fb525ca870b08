// The area watcher's tile batch: this game's own cell changes, one entry per
// cell and layer with its latest value, sent as one TileBatchEvent.

#include "mining/network/WatchArea.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/world/TileEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

void WatchArea::set_tile(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  auto t = rt::as<world::TileEvent>(e);
  if (!t) return;
  const Cell cell{t->x, t->y, t->layer};
  auto [it, fresh] = tile_queue_.try_emplace(cell, Queued{t->tile, nullptr});
  if (fresh) {
    it->second.pos = rt::make<TilePos>(t->x, t->y, t->layer, 0);
    tile_list->push(it->second.pos);
    if (tile_list->length() >= MAX_BATCH) flushQueue();
    return;
  }
  // Changed again: its latest value, at the place of its latest change.
  it->second.tile = t->tile;
  std::vector<rt::Ref<TilePos>>& items = tile_list->items();
  for (size_t i = items.size(); i-- > 0;)
    if (items[i] == it->second.pos) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  items.push_back(it->second.pos);
}

void WatchArea::flush_queue(const rt::Ref<rt::Event>&) {
  if (!tile_list->items().empty()) flushQueue();
}

void WatchArea::flushQueue() {
  if (!area || tile_list->items().empty()) return;
  for (const rt::Ref<TilePos>& pos : tile_list->items()) {
    auto it = tile_queue_.find(Cell{pos->x, pos->y, pos->layer});
    pos->tile = it == tile_queue_.end() ? 0 : it->second.tile;
  }
  const int32_t n = area->tile_index_count;
  // The event keeps this list; the watcher goes on with a new one, so a
  // batch that its receiver holds on to keeps its own cells.
  rt::Ref<rt::Array<rt::Ref<TilePos>>> batch = std::move(tile_list);
  tile_list = rt::make<rt::Array<rt::Ref<TilePos>>>();
  tile_queue_.clear();
  const int32_t from = indices;
  indices = n;
  send(rt::make<event::TileBatchEvent>(area, batch, from, n));
}

bool WatchArea::removeTile(const rt::Ref<TilePos>& pos, const rt::Ref<rt::Array<rt::Ref<TilePos>>>& list) {
  if (!list) return false;
  std::vector<rt::Ref<TilePos>>& items = list->items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->equals(pos)) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

int32_t WatchArea::queuedTile(int32_t x, int32_t y, int32_t layer, int32_t fallback) const {
  auto it = tile_queue_.find(Cell{x, y, layer});
  return it == tile_queue_.end() ? fallback : it->second.tile;
}

}  // namespace mining::network
