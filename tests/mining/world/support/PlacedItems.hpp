#pragma once
// A running game with the field area and a local player for the tests of
// placed items: items registered from XML text as the data loader does
// (each with its item object definition), tiles with or without a sheet of
// a given cell size, and the texts placed objects show.

#include <gtest/gtest.h>

#include "mining/Main.hpp"

#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

namespace placedtest {

class PlacedItemsFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::Main::installSkins();  // the windows' buttons take their looks from the skins
    orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String(
                                          "<lang id='en'>"
                                          "<section id='object.tooltip'><text id='collect'>Take {item}</text></section>"
                                          "<section id='actions'><text id='collect'>Take</text></section>"
                                          "<section id='common'><text id='sign_message'>Text?</text></section>"
                                          "<section id='custom'><text id='look'>Look at {item}</text></section>"
                                          "<section id='item.names'><text id='lamp'>Lamp</text></section>"
                                          "</lang>")),
                                      rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
  }

  // Registers the item element (and so its item object definition); answers the definition.
  static rt::Ref<mining::world::ItemObjectInfo> placeable(const std::string& text) {
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/")));
    rt::Ref<rt::Xml> e = rt::Xml::parseElement(rt::String(text));
    const rt::String id = e->exists(rt::String("alias")) ? e->get(rt::String("alias")) : e->get(rt::String("id"));
    return rt::as<mining::world::ItemObjectInfo>(mining::world::ObjectInfo::_get(id));
  }
  // A tile without a sheet.
  static rt::Ref<tiles::Tile> tile(const std::string& id) {
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='" + id + "'/>")));
    return tiles::Tile::_get(rt::String(id));
  }
  // A tile whose sheet has cells of width x height pixels.
  static rt::Ref<tiles::Tile> sizedTile(const std::string& id, int32_t width, int32_t height) {
    rt::Ref<tiles::Tile> t = tile(id);
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String(id), rt::make<platform::display::BitmapData>(width, height),
                                                   width, height, nullptr);
    t->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
    return t;
  }
};

}  // namespace placedtest
