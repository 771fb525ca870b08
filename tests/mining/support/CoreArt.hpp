#pragma once
// Reads a tile sheet of the core data and its definitions (tiles, animations,
// baked layers) the way the game's start loads them, for tests that draw the
// real art without starting the game.

#include <string>
#include "support/Paths.hpp"

#include "orvexfl/LayerManager.hpp"
#include "platform/File.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace playertest {

// One tile sheet of the core data, cut in cells of width x height.
inline void loadCoreSheet(const std::string& sheet, int width, int height) {
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
  tiles::Tile::loadTilesheet(rt::String(sheet),
                             rt::Xml::parseElement(rt::String("<tilesheet id='" + sheet + "' sheet='" + sheet +
                                                              "' width='" + std::to_string(width) + "' height='" +
                                                              std::to_string(height) + "'/>")),
                             rt::String(folder));
}

// The tiles, animations and baked layers a definitions file of the core data's tiles folder declares.
inline void loadCoreDefinitions(const std::string& definitions) {
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
  auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(folder + definitions)));
  auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
  while (it->hasNext()) {
    rt::Ref<rt::Xml> e = it->next();
    const rt::String kind = e->get_nodeName(), id = e->get(rt::String("id"));
    if (kind == rt::String("tile"))
      tiles::Tile::setTile(id, rt::String(""), e);
    else if (kind == rt::String("animation"))
      tiles::TileAnimation::setAnimation(id, e);
    else if (kind == rt::String("layers"))
      orvexfl::LayerManager::load(e);
  }
}

inline void loadCoreArt(const std::string& sheet, int width, int height, const std::string& definitions) {
  loadCoreSheet(sheet, width, height);
  loadCoreDefinitions(definitions);
}

}  // namespace playertest
