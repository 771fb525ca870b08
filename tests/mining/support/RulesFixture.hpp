#pragma once
// The start of the movement-rule tests: the world reset and its log captured
// (areatest::AreaFixture), the "empty" tile registered, and players of a
// small type (base speed 10, slots back, head, neck, ring and weapon) placed
// in areas drawn with AsciiArea, wearing equipment made from XML text.

#include <gtest/gtest.h>

#include <string>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"

namespace rules_test {

using ascii_area::AsciiArea;
using mining::Player;
using mining::world::Area;

class RulesFixture : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    ascii_area::ensureTile("empty");
  }

  static rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String("data/core/"));
  }
  // A player type with the slots above; `attrs` adds attributes.
  static rt::Ref<mining::PlayerInfo> type(const std::string& attrs = "") {
    return rt::make<mining::PlayerInfo>(view("<player id='walker' speed='10' " + attrs +
                                             "><slot id='back'/><slot id='head'/><slot id='neck'/>"
                                             "<slot id='ring'/><slot id='weapon'/></player>"));
  }
  static rt::Ref<Player> player(const std::string& attrs = "") {
    return rt::make<Player>(nullptr, type(attrs), rt::Dynamic(), rt::Dynamic());
  }
  // Puts the player into `area` standing in cell (column, row).
  static rt::Ref<Player> place(const rt::Ref<Player>& p, const rt::Ref<Area>& area, int32_t column, int32_t row) {
    p->setPosition(column * 16, row * 16, true);
    area->addObject(p);
    return p;
  }
  // An equipment definition from XML text.
  static rt::Ref<mining::item::Equipment> gear(const std::string& text) {
    return rt::make<mining::item::Equipment>(view(text));
  }
  // Equips the definition in `slot` through the player's own slots.
  static void wear(const rt::Ref<Player>& p, const char* slot, const rt::Ref<mining::item::ItemInfo>& info) {
    p->equipment->forceEquip(rt::String(slot), rt::Dynamic(p), rt::make<mining::item::Item>(info, 0, rt::String()));
  }
  // Flight gear of that height (its other flight attributes in `flightAttrs`).
  static rt::Ref<mining::item::Equipment> wings(const std::string& id, int32_t height,
                                                const std::string& flightAttrs = "", const std::string& slot = "back",
                                                const std::string& inner = "") {
    return gear("<item id='" + id + "' slot='" + slot + "'><flight height='" + std::to_string(height) + "' " +
                flightAttrs + ">" + inner + "</flight></item>");
  }
};

}  // namespace rules_test
