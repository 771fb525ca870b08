// The vehicle panel: which rows a definition gets, the defence and attack
// numbers with their bonus tints, the weapon's main stat, and values that
// follow the vehicle's events while the panel is on the stage.
#include <gtest/gtest.h>

#include "mining/item/Item.hpp"
#include "mining/support/AirVehicle.hpp"
#include "mining/ui/VehiclePanel.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "support/LiveCensus.hpp"


namespace {

using mining::ui::VehiclePanel;

// Items defined here act as name modifiers: a vehicle named "mhard&Rover" gets the bonuses of the
// item "hard". Panels are built straight from a vehicle, and those that must follow events also
// get init() and, at the end, destroy().
class VehiclePanelTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    define(R"(<item id="hard" type="material"><modifiers defense="3" attack="2"/></item>)");
    // The attack value is deliberately not a number; the tests use only the defense of this item.
    define(R"(<item id="soft" type="material"><modifiers defense="-2" attack="x"/></item>)");
    define(R"(<item id="wing" type="material"/>)");
  }
  // Gives a plain Vehicle with a definition of its own on each call. Tests that need an air store
  // create an AirVehicle instead.
  static rt::Ref<mining::world::vehicle::Vehicle> vehicle(const std::string& xml) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
    return rt::make<mining::world::vehicle::Vehicle>(info);
  }
  static std::string shown(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    return m ? m->toString().std() : "<none>";
  }
  static int32_t tintOf(const rt::Ref<orvexfl::TextSprite>& s) {
    auto ct = s->getColorTransform();
    // Turns the multipliers from 0..1 back into 0xRRGGBB. Adding 0.5 rounds to the nearest step;
    // plain truncation could turn a channel of 76 (0x4C) into 75 after the trip through a
    // fraction.
    return (static_cast<int32_t>(ct->redMultiplier * 255 + 0.5) << 16) |
           (static_cast<int32_t>(ct->greenMultiplier * 255 + 0.5) << 8) |
           static_cast<int32_t>(ct->blueMultiplier * 255 + 0.5);
  }
};

TEST_F(VehiclePanelTest, NumberForms) {
  EXPECT_EQ(VehiclePanel::twoDecimals(12).std(), "12");
  EXPECT_EQ(VehiclePanel::twoDecimals(2.555).std(), "2.56");
  // Zero gives an empty text, so a value without a bonus can be joined with it and stay as it is.
  // Only positive numbers need a sign added, since negative ones bring their own.
  EXPECT_EQ(VehiclePanel::bonusText(0).std(), "");
  EXPECT_EQ(VehiclePanel::bonusText(3).std(), "+3");
  EXPECT_EQ(VehiclePanel::bonusText(-2).std(), "-2");
}

TEST_F(VehiclePanelTest, DefenceWithTheNamesModifier) {
  struct Case {
    const char* defense;
    const char* name;
    const char* text;
    // A base of 0 with a bonus shows the bonus alone, "+3" and not "0+3". Otherwise the bonus
    // follows the base: 4 and -2 give "4-2". The tint is green for a gain, red for a loss and
    // black when the name is missing or has nothing before the "&".
    int32_t tint;
  } cases[] = {
      {"0", "mhard&Rover", "+3", 0x004C00},
      {"4", "msoft&Rover", "4-2", 0x4C0000},
      {"4", nullptr, "4", 0x000000},
      {"12", "&Rover", "12", 0x000000},
  };
  for (const Case& c : cases) {
    auto v = vehicle(std::string("<vehicle id='rover' health='10' defense='") + c.defense + "'/>");
    // Has to come before the panel, whose constructor already works out the defence; init() is not
    // called in this test.
    if (c.name) v->name = rt::String(c.name);
    VehiclePanel panel(v, 100, 80);
    EXPECT_EQ(shown(panel.defense), c.text) << c.defense;
    EXPECT_EQ(panel.defense_tint, c.tint) << c.defense;
  }
}

TEST_F(VehiclePanelTest, LabelsShowTheirLanguageTextWithAColon) {
  // The language is loaded and selected before the panel exists, so the label finds its text on
  // construction. The colon is added by the panel and is not in the language file.
  orvex::common::Lang::loadLanguage(
      *rt::Xml::parseElement(rt::String("<lang id='en'><section id='stats'><text id='attack'>Attack</text>"
                                        "</section></lang>")),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  VehiclePanel panel(vehicle("<vehicle id='cart' health='10'/>"), 100, 80);
  ASSERT_TRUE(panel.weap);
  EXPECT_EQ(shown(panel.weap->text), "Attack:");
}

TEST_F(VehiclePanelTest, RowsFollowTheDefinition) {
  auto plain = vehicle("<vehicle id='cart' health='10'/>");
  VehiclePanel a(plain, 100, 80);
  EXPECT_FALSE(a.power);
  EXPECT_FALSE(a.progress);
  EXPECT_FALSE(a.oxygen);
  EXPECT_FALSE(a.flight_height);
  EXPECT_FALSE(a.max_depth);
  a.updatePower();  // no row: nothing

  // fuel brings the power row and its progress bar, flight_height its own row, and the submarine
  // type the depth row.
  auto full = vehicle("<vehicle id='sub' type='submarine' health='10' fuel='100' flight_height='5'/>");
  VehiclePanel b(full, 100, 80);
  EXPECT_TRUE(b.power);
  EXPECT_TRUE(b.progress);
  EXPECT_TRUE(b.flight_height);
  EXPECT_TRUE(b.max_depth);
  EXPECT_FALSE(b.oxygen);  // a submarine without an air store has no oxygen row
}

TEST_F(VehiclePanelTest, OxygenRowForAnAirStore) {
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<vehicle id='sub' type='submarine' health='10'/>")), rt::String("")));
  auto none = rt::make<minetest::AirVehicle>(info, 0);
  EXPECT_FALSE(VehiclePanel(none, 100, 80).oxygen);  // an empty store: no row
  auto sub = rt::make<minetest::AirVehicle>(info, 30);
  // Set before the panel is built, so the first text is current air over capacity, 12/30. The
  // later change goes through setOxygen(), which the panel follows after init().
  sub->air = 12;
  VehiclePanel panel(sub, 100, 80);
  panel.init(nullptr);
  EXPECT_EQ(shown(panel.oxygen), "12/30");
  sub->setOxygen(5);
  EXPECT_EQ(shown(panel.oxygen), "5/30");
  panel.destroy(nullptr);
}

TEST_F(VehiclePanelTest, ValuesFollowTheVehicleWhileShown) {
  auto v = vehicle("<vehicle id='sub' type='submarine' health='50' fuel='100' flight_height='5'/>");
  // Health and fuel are lowered first so that the additions below have room under the maxima of 50
  // and 100.
  v->health = 20;
  v->fuel = 0;  // a battery vehicle starts full
  auto panel = rt::make<VehiclePanel>(v, 100, 80);
  panel->init(nullptr);
  panel->init(nullptr);  // twice in a row: one subscription each
  EXPECT_EQ(shown(panel->health), "20/50");
  EXPECT_EQ(shown(panel->power), "0/100");
  v->addHealth(5);
  EXPECT_EQ(shown(panel->health), "25/50");
  v->addFuel(40);
  EXPECT_EQ(shown(panel->power), "40/100");
  // The definition's own ceiling, then one from an item, then from nothing
  // that names an item.
  EXPECT_EQ(shown(panel->flight_height), "5");
  // The ceiling arrives as a pair of item id and height, and the row shows the second half.
  v->flight_height->set(rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(rt::String("wing")), rt::Dynamic(7))));
  EXPECT_EQ(shown(panel->flight_height), "7");
  v->flight_height->set(rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(rt::String("")), rt::Dynamic(3))));
  EXPECT_EQ(shown(panel->flight_height), "3");
  // A plain string is not such a pair, and the row falls back to "-".
  v->max_depth->set(rt::Dynamic(rt::String("none")));
  EXPECT_EQ(shown(panel->max_depth), "-");
  // Off the stage it follows nothing.
  panel->destroy(nullptr);
  // The vehicle now has 30 health, but the panel keeps its last text of 25/50.
  v->addHealth(5);
  EXPECT_EQ(shown(panel->health), "25/50");
}

TEST_F(VehiclePanelTest, AttackFromTheDefinition) {
  auto armed = vehicle("<vehicle id='tank' health='10'><attack damage='4'/><attack damage='9'/></vehicle>");
  armed->name = rt::String("mhard&Tank");
  VehiclePanel a(armed, 100, 80);
  a.init(nullptr);
  // The base is the 9, not the 4 or the sum of 13, and "hard" adds its attack of 2.
  EXPECT_EQ(shown(a.attack), "9+2");
  EXPECT_EQ(tintOf(a.attack_text), 0x004C00);
  a.destroy(nullptr);

  auto unarmed = vehicle("<vehicle id='cart' health='10'/>");
  VehiclePanel b(unarmed, 100, 80);
  b.init(nullptr);
  EXPECT_EQ(shown(b.attack), "-");
  // The icon holder itself exists without a weapon; it just has no children.
  EXPECT_EQ(b.attack_icon->get_numChildren(), 0);
  b.destroy(nullptr);
}

TEST_F(VehiclePanelTest, WeaponInTheAttackSlotPicksItsMainStat) {
  struct Case {
    const char* stats;
    const char* label;
    const char* value;
  } cases[] = {
      {"attack='5' cut='5'", "attack", "5"},  // ties go to attack
      {"attack='0' cut='0' fishing='0' range='3'", "range", "3"},
      {"cut='2'", "cut", "2"},
      {"fishing='4'", "fishing", "4"},
      {"", nullptr, "-"},  // nothing: "-" and the previous label
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new id for each round (gun0, gun1, ...) keeps a definition from an earlier case from being
    // picked up.
    const std::string id = "gun" + std::to_string(n++);
    define("<item id='" + id + "' type='tool' slot='attack' " + c.stats + "/>");
    auto v = vehicle("<vehicle id='tank' health='10'/>");
    auto ids = rt::make<rt::Array<rt::String>>();
    ids->push(rt::String("attack"));
    v->equipment = rt::make<mining::item::EquipmentSlots>(ids);
    // The weapon is in its slot before the panel is built, so init() finds it there.
    v->equipment->get(rt::String("attack"))
        ->set(rt::Dynamic(rt::make<mining::item::Item>(def(id.c_str()), 0, rt::String())));
    VehiclePanel panel(v, 100, 80);
    // Read before init(), which may change the label. The case without stats needs the earlier
    // text to compare with.
    const std::string before = shown(panel.weap->text);
    panel.init(nullptr);
    EXPECT_EQ(shown(panel.attack), c.value) << c.stats;
    // The expected label goes through Lang as well, so the check holds whatever language is loaded
    // at this point.
    if (c.label)
      EXPECT_EQ(shown(panel.weap->text), orvex::common::Lang::getText("stats", c.label)->get().toString().std() + ":") << c.stats;
    else
      EXPECT_EQ(shown(panel.weap->text), before);
    // Emptying the slot follows at once.
    v->equipment->get(rt::String("attack"))->set(rt::Dynamic());
    EXPECT_EQ(shown(panel.attack), "-");
    panel.destroy(nullptr);
  }
}

TEST_F(VehiclePanelTest, ShownPanelsLeaveNothingAlive) {
  // Created outside the measured function so that it outlives the panel. A subscription left
  // behind on it would keep panel objects alive and show up as growth.
  auto v = vehicle("<vehicle id='sub' type='submarine' health='50' fuel='100' flight_height='5'/>");
  testsupport::expectNoLiveGrowth([&] {
    auto panel = rt::make<VehiclePanel>(v, 100, 80);
    panel->init(nullptr);
    v->addFuel(1);
    panel->destroy(nullptr);
  });
}

}  // namespace
