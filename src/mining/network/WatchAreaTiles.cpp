// The tile cells this game changes in a watched area, batched for the others.

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"

namespace mining::network {

// Moves a cell changed again to the back with its new value: (3, 4) on layer 0 queued as 7 and
// then as 9 leaves one entry, 9.
void WatchArea::queueTile(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  if (!tileQueue) tileQueue = rt::make<rt::Array<rt::Ref<TilePos>>>();
  auto cell = rt::make<TilePos>(x, y, layer, tile);
  std::vector<rt::Ref<TilePos>>& items = tileQueue->items();
  for (size_t i = 0; i < items.size(); ++i)
    if (cell->equals(items[i])) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  tileQueue->push(cell);
  if (tileQueue->length() >= FLUSH_AT) flushQueue();
}

void WatchArea::flushQueue() {
  if (!area || !tileQueue || tileQueue->length() == 0) return;
  // Read once so that successive ranges meet: with 40 announced and 43 present, this batch gets 40
  // and 43, and the next starts at 43.
  const int32_t end = area->tile_index_count;
  auto batch = rt::make<event::TileBatchEvent>(area, tileQueue, announcedTiles, end);
  announcedTiles = end;
  // The event was given the old array, so the queue continues in a fresh one. This precedes the
  // send, so a cell queued during it joins the next batch.
  tileQueue = rt::make<rt::Array<rt::Ref<TilePos>>>();
  sentBatches->push(batch);
  if (Server::instance)
    Server::instance->sendEvent(batch);
  else if (Client::instance)
    Client::instance->sendEvent(rt::Dynamic(batch));
}

void WatchArea::onFlushQueue(const rt::Ref<rt::Event>&) { flushQueue(); }

}  // namespace mining::network
