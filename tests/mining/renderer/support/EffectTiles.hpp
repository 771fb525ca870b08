#pragma once
// Registers the effect pictures of data/core/tiles (blood short and tall,
// the item bubble, the clock parts) for the effect-sprite tests.

#include "mining/structure/support/StructureData.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"

namespace loot_test {

inline void loadEffectTiles() {
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
  tiles::Tile::loadTilesheet(rt::String(folder + "blood_tall.png"),
                             rt::Xml::parseElement(rt::String("<tilesheet width='32' height='64'/>")),
                             rt::String(folder));
  structuretest::loadTiles("effect_tiles.png", "effect_tiles.xml", 32, 32);
}

// A fixture file of tests/mining/renderer/fixtures as text.
inline std::string fixture(const std::string& name) {
  return platform::File::getContent(
             rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/tests/mining/renderer/fixtures/" + name))
      .std();
}

}  // namespace loot_test
