#pragma once
// The tile data of the core data folder for the data tests: a fresh tile
// registry holding one tilesheet of 16 x 16 cells from data/core/tiles/ and
// the tiles and animations of one definition file there.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>

#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace areatest {

class TilesDataFixture : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    tiles::Tile::reset();
    tiles::TileAnimation::anims = nullptr;
  }
  void TearDown() override {
    orvexfl::AutoTileBitmap::reset();
    AreaFixture::TearDown();
    platform::Lib::reset();
  }
  // Loads the sheet image `sheet` and the "tile" and "animation" elements of
  // the file `definitions`, both in data/core/tiles/.
  static void load(const std::string& sheet, const std::string& definitions) {
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String(folder + sheet), xml("<tilesheet width='16' height='16'/>"), rt::String(folder));
    auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(folder + definitions)));
    auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
    while (it->hasNext()) {
      rt::Ref<rt::Xml> e = it->next();
      const rt::String kind = e->get_nodeName(), id = e->get(rt::String("id"));
      if (kind == rt::String("tile")) tiles::Tile::setTile(id, rt::String(folder), e);
      if (kind == rt::String("animation")) tiles::TileAnimation::setAnimation(id, e);
    }
  }
};

}  // namespace areatest
