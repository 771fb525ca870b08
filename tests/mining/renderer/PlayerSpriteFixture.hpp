#pragma once
// A running game with the core player art loaded (data/core/tiles/player_tiles.*,
// the sheet, its tiles, the miner's baked layers and every player animation)
// and players of a small type whose slots carry render priorities. Tiles and
// animations a test adds go through `animation`; `item` makes an equipment
// definition from XML text; `wear` puts an item into a slot; `logged` tells
// whether a line was traced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/CoreArt.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/File.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace spritetest {

inline rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }

class PlayerSpriteFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    lines().clear();
    previous_ = rt::Trace::setFunction(&capture);
    // The game's start loads the core data; without it the art is read here as the loader would.
    if (tiles::Tile::_get(rt::String("player_body"))) return;
    playertest::loadCoreArt("player_tiles.png", 16, 24, "player_tiles.xml");
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    LocalPlayerFixture::TearDown();
  }

  // Slots: cape (-1), body (0.5), head (2), pickaxe and ring without a render priority.
  static constexpr const char* kSlots =
      "<slot id='pickaxe' priority='9'/><slot id='head' priority='5' renderPriority='2'/>"
      "<slot id='body' priority='5' renderPriority='0.5'/><slot id='cape' priority='4' renderPriority='-1'/>"
      "<slot id='ring' priority='3'/><offset id='beard'/>";

  // A local player of the miner's looks: skin, hair and shirt colours and a beard.
  rt::Ref<mining::Player> hero(const std::string& attrs = "", const std::string& inner = "") {
    const std::string beardLayer = attrs.find("beardLayer") == std::string::npos ? "beardLayer='body' " : "";
    auto p = local(type(std::string(kSlots) + inner, "layers='miner_layers' " + beardLayer + attrs));
    p->colors->set(rt::String("skin"), 0xC68E5A);
    p->colors->set(rt::String("hair"), 0xB5532A);
    p->colors->set(rt::String("shirt"), 0x4F6B3A);
    if (!p->offsets) p->offsets = rt::make<orvexfl::LayerManager::Offsets>();
    p->offsets->set(rt::String("beard"), rt::make<orvexfl::TileOffset>(rt::String("beard")));
    return p;
  }
  static rt::Ref<mining::item::ItemInfo> item(const std::string& text) {
    return rt::make<mining::item::Equipment>(rt::make<orvexfl::XmlPath>(xml(text), rt::String("data/core/")));
  }
  static rt::Ref<mining::item::Item> wear(const rt::Ref<mining::Player>& p, const char* slot,
                                          const rt::Ref<mining::item::ItemInfo>& info, bool vanity = false) {
    auto it = rt::make<mining::item::Item>(info, 0, rt::String());
    (vanity ? p->vanity : p->equipment)->forceEquip(rt::String(slot), rt::Dynamic(p), it);
    return it;
  }
  static void animation(const char* id, const std::string& text) {
    tiles::TileAnimation::setAnimation(rt::String(id), xml(text));
  }
  static bool logged(const std::string& prefix) {
    for (const std::string& l : lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }

 private:
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) { lines().push_back(v.toString().std()); }
  rt::TraceFn previous_ = nullptr;
};

}  // namespace spritetest
