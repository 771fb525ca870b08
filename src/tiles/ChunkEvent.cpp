/*
 * Carries a map, a chunk and a layer as an event, holding the first two by reference.
 */
#include "tiles/ChunkEvent.hpp"

#include <utility>

#include "tiles/TileMap.hpp"

namespace tiles {

ChunkEvent::ChunkEvent(rt::Atom type, const rt::Ref<TileMap>& map, const rt::Ref<Chunk>& chunk, int32_t layer)
    : rt::Event(std::move(type), false, false), map(map), chunk(chunk), layer(layer) {}
ChunkEvent::ChunkEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}
// Defined here, where the include above makes TileMap a complete type; the header only
// forward-declares it.
ChunkEvent::~ChunkEvent() = default;

// The copy refers to the same map and chunk objects, not to duplicates of them.
rt::Ref<rt::Event> ChunkEvent::clone() { return rt::make<ChunkEvent>(type, map, chunk, layer); }

}  // namespace tiles

RT_REGISTER(tiles::ChunkEvent, "com.tamsinvoll.tiles.ChunkEvent", rt::Event)
void tiles::ChunkEvent::__reflect(rt::ClassBuilder<ChunkEvent>& b) {
  b.ctor<rt::Atom, rt::Ref<tiles::TileMap>, rt::Ref<tiles::Chunk>, int32_t>()
      .field("map", &ChunkEvent::map)
      .field("chunk", &ChunkEvent::chunk)
      .field("layer", &ChunkEvent::layer)
      .staticValue("CHUNK_UPDATE", CHUNK_UPDATE.str());
}
