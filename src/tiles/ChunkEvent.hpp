#pragma once
// The notice with which a tile map announces that chunks must be redrawn:
// type "chunk_update", the map, the chunk (null: every chunk of the map) and
// the layer (0..3; -1: every layer). Not bubbling, not cancelable.

#include <cstdint>

#include "runtime/Event.hpp"
#include "tiles/Chunk.hpp"

namespace tiles {

class TileMap;

class ChunkEvent : public rt::Event {
 public:
  RT_CLASS(ChunkEvent)

  static inline const rt::Atom CHUNK_UPDATE{"chunk_update"};

  ChunkEvent(rt::Atom type, const rt::Ref<TileMap>& map, const rt::Ref<Chunk>& chunk, int32_t layer);
  explicit ChunkEvent(rt::EmptyTag);
  ~ChunkEvent() override;

  rt::Ref<TileMap> map;
  rt::Ref<Chunk> chunk;
  int32_t layer = -1;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace tiles
