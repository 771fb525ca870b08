/*
 * Gives a test a filled tile registry. Setup writes the sheet image and then hands the elements of
 * the data document, one after the other, to the static loader that fits their node name; a test
 * afterwards finds the results by id through the two static helpers. The loaders store into static
 * registries, so nothing is passed from the fixture to the code under test.
 */
#pragma once
// Loads tests/tiles/data/tiles.xml as the data loader would: tilesheets
// (over a generated block image in the test's folder), autotile rule sets and
// tiles and animations, in document order.

#include <string>
#include "support/Paths.hpp"

#include "runtime/XmlIterator.hpp"
#include "platform/File.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileTestSupport.hpp"

namespace tiletest {

class TileDataTest : public TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    // The image has to be in the folder first, since the tilesheet elements are loaded against
    // that folder.
    writeSheet("blocks.png", 64, 64);
    load(std::string(CRAGMERE_SOURCE_DIR) + "/tests/tiles/data/tiles.xml");
  }
  void load(const std::string& file) {
    auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(file)));
    auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
    while (it->hasNext()) {
      rt::Ref<rt::Xml> e = it->next();
      const rt::String kind = e->get_nodeName(), id = e->get(rt::String("id"));
      if (kind == rt::String("tilesheet"))
        tiles::Tile::loadTilesheet(id, e, rt::String(folder()));
      else if (kind == rt::String("autotile"))
        tiles::Autotile::setAutotile(e);
      else if (kind == rt::String("tile"))
        tiles::Tile::setTile(id, rt::String(""), e);
      else if (kind == rt::String("animation"))
        tiles::TileAnimation::setAnimation(id, e);
    }
  }
  static rt::Ref<tiles::Tile> tile(const char* id) { return tiles::Tile::get(rt::String(id)); }
  // The id must belong to a loaded sheet, as the lookup is dereferenced; the pointer returned does
  // not own the sheet.
  static const platform::display::Tilesheet* sheet(const char* id) {
    return orvexfl::AutoTileBitmap::bitmaps->get(rt::String(id))->sheet.get();
  }
};

}  // namespace tiletest
