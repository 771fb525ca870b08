/*
 * One player exists here in two forms: rich() sets the values on a live Player, and described()
 * states them again as a PlayerShape for the test writer. The bytes that record() takes from the
 * first can then be compared with those written from the second, so a value changed in one form
 * must be changed in the other. SetUp registers the definitions that rich() looks up by id, which
 * is why it has to run first.
 */
#pragma once
// A running game with what player records name: a player type with skills
// and big vitals (so no maximum trims what a record holds), equipment slots
// "weapon", "back", "head" and a vanity slot "vanity_head", a difficulty
// mode "hard", the skill "mining", the vehicle "cart" and a few items
// (a stone, a durable sword, a hat); and the matching plain description
// of the same player for PlayerRecordWriter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Skill.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlayerRecordWriter.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace precord_test {

using mining::test::PlayerRecordWriter;
using mining::test::PlayerShape;

class PlayerRecordFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    // The trace list is shared by all tests of the program, so older lines are dropped. Capture
    // begins after start(), which keeps startup lines out of what traced() counts.
    model_test::traces().clear();
    previous = rt::Trace::setFunction(&model_test::captureTrace);
    mining::Skill::load(model_test::element(R"(<skill id="mining"><stat id="dig" value="1"/></skill>)"),
                        rt::String("data/core/"), rt::Dynamic());
    mining::DifficultyMode::load(model_test::element(R"(<difficulty id="hard"/>)"));
    for (const char* xml : {R"(<item id="stone" weight="1"/>)",
                            R"(<item id="sword" slot="weapon" attack="3" durability="50"><action id="equip"/></item>)",
                            R"(<item id="hat" slot="head" defense="1"><action id="equip"/></item>)"})
      mining::item::ItemInfo::loadItem(model_test::view(xml));
    mining::world::ObjectInfo::loadInfo(
        rt::make<mining::world::vehicle::VehicleInfo>(model_test::view(R"(<vehicle id="cart" health="40"/>)")));
    type = rt::make<mining::PlayerInfo>(model_test::view(
        R"(<player id="hero" health="300" stamina="300" oxygen="300" maxLevel="10"><skill id="mining" maxLevel="5"/></player>)"));
    // Cleared once the definitions are loaded, so a test that reads the flag sees what happened
    // after SetUp.
    mining::Main::error = false;
  }
  // __WRITE_IDS is a static, so it is switched off here in case a test turned it on; otherwise it
  // could change what later records hold.
  void TearDown() override {
    mining::world::Area::__WRITE_IDS = false;
    rt::Trace::setFunction(previous);
    MainFixture::TearDown();
  }

  static rt::Ref<mining::item::ItemInfo> def(const char* id) { return mining::item::ItemInfo::_get(rt::String(id)); }

  // A player of the type at (x, y) with the fixture's slots.
  rt::Ref<mining::Player> make(int32_t x = 16, int32_t y = 32) {
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(x), rt::Dynamic(y));
    // The type's XML declares no slots, so they are assigned here. Their order, weapon, back,
    // head, is the order in which described() lists them.
    auto ids = rt::make<rt::Array<rt::String>>();
    for (const char* id : {"weapon", "back", "head"}) ids->push(rt::String(id));
    p->equipment = rt::make<mining::item::EquipmentSlots>(ids);
    auto vids = rt::make<rt::Array<rt::String>>();
    vids->push(rt::String("vanity_head"));
    p->vanity = rt::make<mining::item::EquipmentSlots>(vids);
    return p;
  }

  // A player holding something of every field the record carries, and its
  // description (`described`) for the test writer.
  rt::Ref<mining::Player> rich() {
    rt::Ref<mining::Player> p = make();
    // Only what the description names: the type's presets and looks go.
    p->stickyItems = rt::make<rt::StringMap<bool>>();
    p->colors = rt::make<rt::StringMap<int32_t>>();
    p->offsets = rt::make<orvexfl::LayerManager::Offsets>();
    p->seen_items = rt::make<rt::StringMap<bool>>();
    p->health = 150;
    p->difficulty = mining::DifficultyMode::modes->get(rt::String("hard"));
    p->location = rt::String("cave");
    p->prevLocation = rt::String("town");
    p->prevX = 5;
    // prevY and slideX are negative on purpose of coverage: a record that lost the sign would
    // differ.
    p->prevY = -7;
    p->stamina = 40;
    p->oxygen = 30;
    p->inventory->addItems(def("stone"), 3);
    // The two sword calls differ in value and name: one unnamed sword of value 4, then two named
    // "&Edge" of value 0. described() has them as a single sword entry with a total of 3.
    p->inventory->addItems(def("sword"), 1, 4);
    p->inventory->addItems(def("sword"), 2, 0, rt::String("&Edge"));
    p->stickyItems->set(rt::String("stone"), true);
    p->equipment->get(rt::String("weapon"))->set(rt::Dynamic(rt::make<mining::item::Item>(def("sword"), 2, rt::String("&Old"))));
    p->vanity->get(rt::String("vanity_head"))->set(rt::Dynamic(rt::make<mining::item::Item>(def("hat"), 0, rt::String())));
    p->stats->get(rt::String("speed"))->permaBuff(2);
    p->experience = 1234;
    p->hotkeys->push(rt::String("stone"));
    // A null string leaves a gap at index 1 and keeps "sword" at index 2; described() shows it as
    // nullopt.
    p->hotkeys->push(rt::String());
    p->hotkeys->push(rt::String("sword"));
    p->slideX = -3;
    p->slideY = 2;
    // Level 2 lies within the maximum of 5 that the type sets for this skill.
    p->skills->set(rt::String("mining"), 2);
    p->entry = rt::String("start_cave");
    // The cart is created at (16, 32), the default position of make(), so player and vehicle share
    // one spot.
    auto cart = rt::cast<mining::world::vehicle::Vehicle>(
        mining::world::ObjectInfo::_get(rt::String("cart"))->create(rt::Dynamic(16), rt::Dynamic(32)));
    // 33 differs from the 40 of the definition, so a record that carried the default health would
    // be noticed.
    cart->health = 33;
    p->set_vehicle(cart);
    p->colors->set(rt::String("skin"), 0xC08060);
    p->offsets->set(rt::String("beard"), orvexfl::TileOffset::HIDDEN);  // the default looks always hide it
    p->offsets->set(rt::String("hair"), rt::make<orvexfl::TileOffset>(rt::String("hair"), 2));
    p->offsets->set(rt::String("hat"), orvexfl::TileOffset::HIDDEN);
    // "gem" has no item definition in this fixture; the map holds plain ids, so it can be listed
    // all the same.
    for (const char* id : {"stone", "sword", "gem"}) p->seen_items->set(rt::String(id), true);
    return p;
  }
  // Built from literals without looking at a player, so a wrong value in the live object cannot
  // slip into the expectation.
  static PlayerShape described() {
    PlayerShape s;
    s.health = 150;
    s.difficulty = std::string("hard");
    s.location = std::string("cave");
    s.prevLocation = std::string("town");
    s.prevX = 5;
    s.prevY = -7;
    s.stamina = 40;
    s.oxygen = 30;
    // Read the sword entry as 3 in total: one unnamed of value 4, written {4, 1}, and under
    // "&Edge" two of value 0, written {0, 2}.
    s.inventory = {{"stone", 3, {}, {}}, {"sword", 3, {{4, 1}}, {{std::string("&Edge"), {{0, 2}}}}}};
    s.sticky = {"stone"};
    s.weapon = "sword";
    // Empty slots keep their rows, with nullopt for the item and the name.
    s.equipment = {{"weapon", std::string("sword"), 2, std::string("&Old"), 0},
                   {"back", std::nullopt, 0, std::nullopt, 0},
                   {"head", std::nullopt, 0, std::nullopt, 0}};
    s.vanity = {{"vanity_head", std::string("hat"), 0, std::nullopt, 0}};
    s.stats = {{"speed", 2, 0, 0}};
    // The same permanent buff of 2 is stated in both stats and oldStats, so the two have to change
    // together.
    s.oldStats.speed = 2;
    s.experience = 1234;
    s.hotkeys = {std::string("stone"), std::nullopt, std::string("sword")};
    s.slideX = -3;
    s.slideY = 2;
    s.skills = {{"mining", 2}};
    s.entry = std::string("start_cave");
    // The 33 is the cart health that rich() sets.
    s.vehicle = PlayerShape::Vehicle{std::string("cart"), PlayerRecordWriter::vehicleInner(33, 81), std::nullopt};
    s.colors = {{"skin", 0xC08060}};
    // A HIDDEN offset is described as 0xFFFFFF without a name, while hair has the index 2 and its
    // name.
    s.offsets = {{"beard", 0xFFFFFF, std::nullopt}, {"hair", 2, std::string("hair")}, {"hat", 0xFFFFFF, std::nullopt}};
    s.seen = {"stone", "sword", "gem"};
    return s;
  }

  static std::vector<uint8_t> record(const rt::Ref<mining::Player>& p) {
    auto out = rt::make<rt::io::BytesOutput>();
    p->write(out);
    return out->data();
  }
  // Where two records part, for failure messages.
  static std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // i ends as the length of the common start. If one record is the beginning of the other, that
    // is the shorter size, and one side of the message stays empty.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
                      std::to_string(i) + ":";
    // Up to 12 bytes of each record follow. For {1, 2, 3} and {1, 2, 4, 5} the text is "sizes 3/4,
    // first difference at 2: 3 | 4 5".
    for (size_t k = i; k < i + 12 && k < a.size(); ++k) out += " " + std::to_string(a[k]);
    out += " |";
    for (size_t k = i; k < i + 12 && k < b.size(); ++k) out += " " + std::to_string(b[k]);
    return out;
  }
  // Counts lines, not occurrences: a line that holds the text twice adds one. This lets a test
  // check that a message was logged exactly once.
  static size_t traced(const std::string& text) {
    size_t n = 0;
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

  rt::Ref<mining::PlayerInfo> type;
  // The trace function found in SetUp, kept so that TearDown can put it back.
  rt::TraceFn previous = nullptr;
};

}  // namespace precord_test
