#pragma once
// The structure art and definitions of the core data for the structure
// tests: one tilesheet of data/core/tiles/ with the tiles and animations of
// its definition file, and the structure definitions of a file in
// data/core/defs/, read as the data loader reads them (views that resolve
// file references against data/core/).

#include "support/Paths.hpp"

#include <functional>
#include <string>

#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/File.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace structuretest {

inline void forEachElement(const std::string& path, const std::function<void(const rt::Ref<rt::Xml>&)>& f) {
  auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(path)));
  auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
  while (it->hasNext()) f(it->next());
}

// The sheet `sheet` (cells of cellWidth x cellHeight) and the "tile" and
// "animation" elements of `definitions`, both in data/core/tiles/.
inline void loadTiles(const std::string& sheet, const std::string& definitions, int cellWidth, int cellHeight) {
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
  tiles::Tile::loadTilesheet(rt::String(folder + sheet),
                             rt::Xml::parseElement(rt::String("<tilesheet width='" + std::to_string(cellWidth) +
                                                              "' height='" + std::to_string(cellHeight) + "'/>")),
                             rt::String(folder));
  forEachElement(folder + definitions, [&](const rt::Ref<rt::Xml>& e) {
    const rt::String kind = e->get_nodeName(), id = e->get(rt::String("id"));
    if (kind == rt::String("tile")) tiles::Tile::setTile(id, rt::String(folder), e);
    if (kind == rt::String("animation")) tiles::TileAnimation::setAnimation(id, e);
  });
}

// Registers the "structure" elements of data/core/defs/<definitions>.
inline void loadStructures(const std::string& definitions) {
  forEachElement(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/" + definitions, [](const rt::Ref<rt::Xml>& e) {
    if (e->get_nodeName() != rt::String("structure")) return;
    auto info = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(e, rt::String("data/core/")));
    mining::structure::StructureInfo::set(info->id, info);
  });
}

}  // namespace structuretest
