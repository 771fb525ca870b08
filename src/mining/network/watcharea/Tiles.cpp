// The area watcher's tile batch: this game's own cell changes, one entry per
// cell and layer with its latest value, sent as one TileBatchEvent.

#include "mining/network/NetTrace.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/world/TileEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

namespace {
// TilePos's hash, (x + 2 layer) * 8 - y, spread over the table's bits.
uint32_t slotHash(int32_t x, int32_t y, int32_t layer, uint32_t bits) {
  const uint32_t h = (static_cast<uint32_t>(x) + 2u * static_cast<uint32_t>(layer)) * 8u - static_cast<uint32_t>(y);
  return (h * 0x9E3779B1u) >> (32 - bits);
}
}  // namespace

WatchArea::Queued& WatchArea::slotOf(const Cell& cell) {
  if (tile_queue_.empty()) tile_queue_.assign(kSlots, Queued{{0, 0, 0}, 0, 0, nullptr});
  for (uint32_t i = slotHash(cell.x, cell.y, cell.layer, kSlotBits);; i = (i + 1) & (kSlots - 1)) {
    Queued& q = tile_queue_[i];
    if (q.generation != generation_ || q.cell == cell) return q;
  }
}

const WatchArea::Queued* WatchArea::findQueued(const Cell& cell) const {
  if (tile_queue_.empty()) return nullptr;
  for (uint32_t i = slotHash(cell.x, cell.y, cell.layer, kSlotBits);; i = (i + 1) & (kSlots - 1)) {
    const Queued& q = tile_queue_[i];
    if (q.generation != generation_) return nullptr;
    if (q.cell == cell) return &q;
  }
}

void WatchArea::clearQueue() {
  if (++generation_ != 0) return;
  // Wrapped: every slot is marked free again.
  for (Queued& q : tile_queue_) q.generation = 0;
  generation_ = 1;
}

void WatchArea::set_tile(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  auto* t = dynamic_cast<world::TileEvent*>(e.get());
  if (!t) return;
  const Cell cell{t->x, t->y, t->layer};
  if (NetTrace::on()) NetTrace::changed(area ? area->__id : -1, t->x, t->y, t->layer, t->tile);
  Queued& q = slotOf(cell);
  if (q.generation != generation_) {
    rt::Ref<TilePos> pos = takeTilePos(t->x, t->y, t->layer);
    q = Queued{cell, t->tile, generation_, pos.get()};
    tile_list->push(std::move(pos));
    if (tile_list->length() >= MAX_BATCH) flushQueue();
    return;
  }
  // Changed again: its latest value, at the place of its latest change.
  q.tile = t->tile;
  std::vector<rt::Ref<TilePos>>& items = tile_list->items();
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].get() == q.pos) {
      rt::Ref<TilePos> moved = std::move(items[i]);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      items.push_back(std::move(moved));
      break;
    }
}

void WatchArea::flush_queue(const rt::Ref<rt::Event>&) {
  if (!tile_list->items().empty()) flushQueue();
}

void WatchArea::flushQueue() {
  if (!area || tile_list->items().empty()) return;
  for (const rt::Ref<TilePos>& pos : tile_list->items()) {
    const Queued* q = findQueued(Cell{pos->x, pos->y, pos->layer});
    pos->tile = q ? q->tile : 0;
  }
  const int32_t n = area->tile_index_count;
  // The event keeps this list; the watcher goes on with a new one, so a
  // batch that its receiver holds on to keeps its own cells.
  rt::Ref<rt::Array<rt::Ref<TilePos>>> batch = std::move(tile_list);
  tile_list = rt::make<rt::Array<rt::Ref<TilePos>>>();
  clearQueue();
  const int32_t from = indices;
  indices = n;
  send(rt::make<event::TileBatchEvent>(area, batch, from, n));
  // The send has written the batch; cells nobody else holds serve the next.
  if (batch->refCount() == 1)
    for (rt::Ref<TilePos>& pos : batch->items())
      if (pos && pos->refCount() == 1 && spare_.size() < static_cast<size_t>(MAX_BATCH))
        spare_.push_back(std::move(pos));
}

rt::Ref<TilePos> WatchArea::takeTilePos(int32_t x, int32_t y, int32_t layer) {
  if (spare_.empty()) return rt::make<TilePos>(x, y, layer, 0);
  rt::Ref<TilePos> pos = std::move(spare_.back());
  spare_.pop_back();
  pos->x = x;
  pos->y = y;
  pos->layer = layer;
  pos->tile = 0;
  return pos;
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
  const Queued* q = findQueued(Cell{x, y, layer});
  return q ? q->tile : fallback;
}

}  // namespace mining::network
