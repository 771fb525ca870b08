#pragma once
// Registers the HUD bars' art of data/ui/ (the "bar" frame, the 8 x 8 bar
// icons and the achievement flash with its animation) as the game does, for
// tests of bars, counters and banners.

#include <string>

#include "platform/File.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace bartest {

// Registers the sheet `file` of `folder` cut in w x h tiles.
inline void loadSheet(const std::string& folder, const char* file, int w, int h) {
  tiles::Tile::loadTilesheet(rt::String(file),
                             rt::Xml::parseElement(rt::String(std::string("<tilesheet sheet='") + file + "' width='" +
                                                              std::to_string(w) + "' height='" + std::to_string(h) +
                                                              "'/>")),
                             rt::String(folder));
}

// Registers the "tile" and "animation" elements of the file at `path`.
inline void loadTiles(const std::string& path) {
  auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(path)));
  auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
  while (it->hasNext()) {
    rt::Ref<rt::Xml> e = it->next();
    if (e->get_nodeName() == rt::String("tile")) tiles::Tile::setTile(e->get(rt::String("id")), rt::String(""), e);
    if (e->get_nodeName() == rt::String("animation")) tiles::TileAnimation::setAnimation(e->get(rt::String("id")), e);
  }
}

inline void loadBarArt() {
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/ui/";
  loadSheet(folder, "bar.png", 52, 5);
  loadSheet(folder, "bar_icons.png", 8, 8);
  loadSheet(folder, "achievement_flash.png", 32, 32);
  loadTiles(folder + "bar.xml");
}

}  // namespace bartest
