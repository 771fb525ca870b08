#pragma once
// The local player of a running game with a "familiar" slot, standing in a
// small ASCII area, and familiars made from inline definitions: `type`
// registers a familiar definition, `summoner` an item definition whose
// "familiar" child names it, `summon` builds the familiar for an item worn
// in the slot (not on the stage unless `show` puts it there). Sized tiles
// come from `sizedTile`, so a familiar has a box without image files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/EquipFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

namespace familiartest {

using mining::familiar::Familiar;
using mining::familiar::FamiliarType;

// Ground under row 6; the player stands on row 5.
inline const std::vector<std::string> kField = {
    "                    ",  // 0
    "                    ",  // 1
    "                    ",  // 2
    "                    ",  // 3
    "                    ",  // 4
    "                    ",  // 5
    "####################",  // 6
};

class FamiliarFixture : public equiptest::EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    FamiliarType::reset();
    Familiar::random = rt::fn([this]() { return draw; });
    sizedTile("fam_t", 16, 16);
    player = fresh("<slot id='familiar' priority='1'/>");
    area = ascii_area::AsciiArea{kField}.named("fam_field").build();
    area->init();
    player->setPosition(5 * 16, 5 * 16);
    area->addObject(player);
  }
  void TearDown() override {
    for (const auto& f : made) {
      if (f->get_parent()) f->get_parent()->removeChild(f);
    }
    made.clear();
    area = nullptr;
    Familiar::random = nullptr;
    FamiliarType::reset();
    EquipFixture::TearDown();
  }

  // A registered tile with a w x h frame.
  static rt::Ref<tiles::Tile> sizedTile(const char* id, int32_t w, int32_t h) {
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    rt::Ref<tiles::Tile> t = tiles::Tile::get(rt::String(id));
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String(id), rt::make<platform::display::BitmapData>(w, h), w,
                                                   h, nullptr);
    t->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
    return t;
  }
  // Registers an animation of `frames` frames of 4 time units.
  static void anim(const std::string& id, int frames = 2) {
    tiles::TileAnimation::setAnimation(
        rt::String(id), rt::Xml::parseElement(rt::String("<animation count='" + std::to_string(frames) +
                                                          "' length='4'/>")));
  }
  // Registers the familiar definition `<familiar id=ID ATTRS>INNER</familiar>`.
  static rt::Ref<orvexfl::IXml> famType(const std::string& id, const std::string& attrs = "",
                                     const std::string& inner = "") {
    auto view = rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<familiar id='" + id + "' " + attrs + ">" + inner + "</familiar>")),
        rt::String("data/"));
    FamiliarType::loadFamiliar(view);
    return view;
  }
  // An item definition summoning familiar `familiarId`; `childAttrs` go on
  // its "familiar" child (default tile "fam_t").
  static rt::Ref<mining::item::ItemInfo> summoner(const std::string& id, const std::string& familiarId,
                                                  const std::string& itemAttrs = "durability='100'",
                                                  const std::string& childAttrs = "tile='fam_t'",
                                                  const std::string& inner = "") {
    return def("<item id='" + id + "' slot='familiar' " + itemAttrs + "><familiar id='" + familiarId + "' " +
               childAttrs + ">" + inner + "</familiar></item>");
  }
  // The familiar child of the item's definition, as a view.
  static rt::Ref<orvexfl::IXml> childOf(const rt::Ref<mining::item::ItemInfo>& info) {
    rt::Dynamic it = info->xml->elementPathsNamed(rt::String("familiar"));
    return mining::Iteration::next(it).as<orvexfl::IXml>();
  }
  // The familiar of a worn item of `info` at `value` (worn first).
  rt::Ref<Familiar> summon(const rt::Ref<mining::item::ItemInfo>& info, int32_t value = 0, const char* name = nullptr,
                           const rt::Ref<mining::Player>& owner = nullptr) {
    rt::Ref<mining::Player> p = owner ? owner : player;
    rt::Ref<mining::item::Item> it = item(info, name, value);
    if (p.get() == player.get()) wear("familiar", it);
    rt::Ref<orvexfl::IXml> child = childOf(info);
    rt::Ref<FamiliarType> t = FamiliarType::getType(child->get(rt::String("id")), it->getCustomName());
    if (!t) return nullptr;
    rt::Ref<Familiar> f = t->create(it, p, child);
    if (f) made.push_back(f);
    return f;
  }
  // Puts the familiar on the stage (its init runs).
  void show(const rt::Ref<Familiar>& f) { platform::Lib::stage()->addChild(f); }
  static void step(const rt::Ref<Familiar>& f, int frames = 1, double delta = 1) {
    for (int i = 0; i < frames; ++i) f->advanceFrame(delta);
  }

  double draw = 0;  // what Familiar.random answers
  rt::Ref<mining::world::Area> area;
  std::vector<rt::Ref<Familiar>> made;
};

}  // namespace familiartest
