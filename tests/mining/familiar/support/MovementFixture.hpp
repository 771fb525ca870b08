#pragma once
// A running game for the familiar movement and handler tests: a local player with a "familiar"
// slot standing in an area drawn from characters (mining/support/AsciiArea),
// whose renderer is on the stage so that the familiar's sprite, the frame
// hub and the fades run as in play; familiar types and charms made from XML
// text; plain 16 x 16 tiles with the animations "idle", "walk", "swim",
// "swim.idle", "fly" and "attack" for each familiar tile the tests name.
//
//   enter({"        ",
//          "########"});             // the player stands on row 0 at column `px`
//   auto pet = charm("pup", "ground");
//   wear(pet);                       // the handler summons it
//   frame(10);

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace familiartest {

class MovementFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::item::ItemInfo::reset();
    mining::familiar::FamiliarType::reset();
    // Turning around at the end of an idle cycle never happens unless a test asks.
    mining::familiar::Familiar::random = rt::fn([this]() { return roll; });
    player = local(type("<slot id='familiar'/>"));
    player->paused->set(rt::Dynamic(false));
    player->health = player->getMaxHealth();
  }
  void TearDown() override {
    if (player && player->familiar) player->familiar->destroy();
    if (area && area->renderer) {
      orvexfl::OrvexFL::remove(area->renderer);
      area->renderer = nullptr;
    }
    mining::familiar::Familiar::random = nullptr;
    mining::familiar::FamiliarType::reset();
    mining::item::ItemInfo::reset();
    area = nullptr;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }

  static rt::Ref<orvexfl::IXml> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
  }

  // A 16 x 16 tile of the core familiar sheet with the familiar animations.
  static void art(const std::string& tile) {
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    if (!tiles::Tile::exists(rt::String("fam_pup"))) structuretest::loadTiles("familiar_tiles.png", "familiar_tiles.xml", 16, 16);
    if (!tiles::Tile::exists(rt::String(tile)))
      tiles::Tile::setTile(rt::String(tile), rt::String(folder),
                           rt::Xml::parseElement(rt::String("<tile id='" + tile + "' sheet='familiar_tiles.png' x='0' y='0'/>")));
    for (const char* a : {"idle", "walk", "swim", "swim.idle", "fly", "attack"}) {
      const std::string id = tile + "." + a;
      tiles::TileAnimation::setAnimation(
          rt::String(id), rt::Xml::parseElement(rt::String("<animation id='" + id + "' tile='" + tile +
                                                           "' x='0' count='2' length='1'/>")));
    }
  }

  // A familiar type `id` of the kind ("ground", "flying", "swimming") with
  // further attributes and children, and a charm for it ("<id>_charm").
  rt::Ref<mining::item::ItemInfo> charm(const std::string& id, const std::string& kind,
                                        const std::string& attrs = "", const std::string& inner = "",
                                        const std::string& itemAttrs = "") {
    art(id);
    mining::familiar::FamiliarType::set(
        rt::String(id), view("<familiar id='" + id + "' type='" + kind + "' " + attrs + ">" + inner + "</familiar>"));
    return playertest::defineItem("<item id='" + id + "_charm' slot='familiar' durability='1000' " + itemAttrs +
                                  "><action id='equip'/><familiar id='" + id + "' tile='" + id + "'/></item>");
  }

  // The area drawn from rows (row 0 at the top), on the stage, the player
  // standing with its feet on the bottom of row `py`, column `px`.
  rt::Ref<mining::world::Area> enter(std::vector<std::string> rows, int32_t px = 1, int32_t py = 0,
                                     int32_t loop = -1, const std::string& id = "",
                                     const std::string& attrs = "") {
    ascii_area::AsciiArea a;
    a.rows = std::move(rows);
    if (loop > 0) a.looping(loop);
    if (!id.empty()) a.named(id, attrs);
    area = a.build();
    areatest::AreaFixture::giveView(area);
    platform::Lib::current()->addChild(area->renderer);
    place(px, py);
    area->addObject(player);
    return area;
  }
  // Puts the player on cell (x, y).
  void place(int32_t x, int32_t y) { player->setPosition(x * 16, y * 16, true); }

  // Wears a new item of the charm in the "familiar" slot and starts the handler.
  rt::Ref<mining::item::Item> wear(const rt::Ref<mining::item::ItemInfo>& info, int32_t value = 0) {
    auto it = rt::make<mining::item::Item>(info, value, rt::String());
    player->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(player), it);
    player->familiar->init();
    return it;
  }
  void takeOff() { player->equipment->unequip(rt::String("familiar"), rt::Dynamic(player), false); }

  template <class T = mining::familiar::Familiar>
  rt::Ref<T> pet() {
    return player->familiar ? rt::as<T>(player->familiar->familiar) : nullptr;
  }
  // The familiar's cell: column of its box's left edge (nearest), row of its bottom pixel.
  static std::pair<int, int> cellOf(const rt::Ref<mining::familiar::Familiar>& f) {
    auto r = f->getRectangle();
    return {static_cast<int>(std::floor(r->x / 16 + 0.5)), static_cast<int>(std::floor((r->y + r->height - 1) / 16))};
  }

  rt::Ref<mining::Player> player;
  rt::Ref<mining::world::Area> area;
  double roll = 0.99;
};

}  // namespace familiartest
