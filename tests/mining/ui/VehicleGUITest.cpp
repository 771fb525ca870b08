// The HUD of a ridden vehicle, on a fake vehicle: the "gui" include rule of
// the vehicle definition, the status bars of each kind of vehicle, the
// attack and defend buttons with their cooldown bars, ability hotkeys, and
// the HUD made on mount and taken down on dismount.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/support/AirVehicle.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/DualO2Bar.hpp"
#include "mining/ui/FuelBar.hpp"
#include "mining/ui/HealthBar.hpp"
#include "mining/ui/IconButton.hpp"
#include "mining/ui/O2HealthBar.hpp"
#include "mining/ui/OxygenBar.hpp"
#include "mining/ui/StaminaBar.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/ui/VehicleGUIValueBar.hpp"
#include "mining/ui/VehicleHealthBar.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::VehicleGUI;
using mining::ui::_VehicleGUI::ValueBar;
using Vessel = minetest::AirVehicle;

// Tests come in two styles. Most call make() for a vehicle and then build() for its HUD, while the
// mount test lets the vehicle create the HUD itself. The refs below keep rider, vehicle and HUD
// alive between the steps of one test, and TearDown lets go of them.
class VehicleGUITest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The controller is a process-wide singleton, so one is created only if none is there yet.
    // Otherwise the member stays null, and TearDown has nothing of its own to release.
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    bartest::loadBarArt();
    rider = local();
  }
  void TearDown() override {
    // Goes through the global instance rather than the hud member, because a HUD made by showGUI()
    // is never stored in hud. The temporary Ref holds the object for the length of destroy(), and
    // our refs are dropped before the base fixture takes the world down.
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    hud = nullptr;
    vessel = nullptr;
    rider = nullptr;
    controller = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A vehicle of the definition <vehicle id='rover' attrs>inner</vehicle>.
  rt::Ref<Vessel> make(const std::string& attrs, const std::string& inner = "", double maxAir = 0) {
    // Both strings are pasted unescaped into the XML: attrs into the opening tag, so its values
    // need quotes of their own, and inner as child elements. maxAir is not part of the definition
    // but goes straight to the vehicle.
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' " + attrs + ">" + inner + "</vehicle>")),
        rt::String("data/core/")));
    vessel = rt::make<Vessel>(info, maxAir);
    return vessel;
  }
  // Replaces the hud member without destroying the previous HUD, so a test that builds twice calls
  // hud->destroy() in between.
  rt::Ref<VehicleGUI> build(const rt::Ref<Vessel>& v) {
    hud = rt::make<VehicleGUI>(rt::Ref<rt::Object>(rider), rt::Ref<mining::world::vehicle::Vehicle>(v));
    hud->init();
    return hud;
  }
  // The class names of the bars of the HUD's stack, in the order added.
  std::vector<std::string> barKinds() const {
    std::vector<std::string> out;
    if (!hud->bars) return out;
    for (const auto& b : hud->bars->getBars()) {
      const std::string name = b->__class()->name().std();
      // Keeps what follows the last dot of the class name. A name without a dot stays whole,
      // because npos + 1 wraps round to 0.
      out.push_back(name.substr(name.rfind('.') + 1));
    }
    return out;
  }

  rt::Ref<rt::Object> controller;
  rt::Ref<mining::Player> rider;
  rt::Ref<Vessel> vessel;
  rt::Ref<VehicleGUI> hud;
};

TEST_F(VehicleGUITest, IncludeRuleOfTheGuiElements) {
  struct Case {
    const char* gui;
    std::vector<std::pair<const char*, bool>> parts;
  };
  // With no attributes every part asked for is included, and a false takes out just the part it
  // names. hideAll turns the default round, so only a part set to true is left. Where two gui
  // elements disagree on equipButtons, the false of the second one is expected.
  const Case cases[] = {
      {"", {{"bars", true}, {"coins", true}, {"clock", true}}},
      {"<gui bars='false'/>", {{"bars", false}, {"coins", true}, {"equipButtons", true}}},
      {"<gui hideAll='true' hotkeys='true'/>", {{"hotkeys", true}, {"clock", false}, {"bars", false}}},
      {"<gui hideAll='true' equipButtons='true'/><gui equipButtons='false'/>", {{"equipButtons", false}}},
      {"<gui coins='false'/>", {{"coins", false}, {"identify", true}}},
  };
  for (const Case& c : cases) {
    auto v = make("health='10'", c.gui);
    // include() is asked on a HUD that never had init() called, so the rule needs only the
    // vehicle's definition.
    VehicleGUI gui(rt::Ref<rt::Object>(rider), v);
    for (const auto& [name, shown] : c.parts) EXPECT_EQ(gui.include(rt::String(name)), shown) << c.gui << " " << name;
  }
}

TEST_F(VehicleGUITest, BarsByKindOfVehicle) {
  struct Case {
    const char* attrs;
    double air;
    std::vector<std::string> bars;
  };
  // The lists are compared in order, so they also fix how the bars are stacked. An air store (30)
  // swaps OxygenBar for DualO2Bar. Without air or stamina the rider gets the combined O2HealthBar,
  // and with stamina a HealthBar and StaminaBar. The drone rows have no oxygen bar, and the one
  // without health has no VehicleHealthBar either.
  const Case cases[] = {
      {"health='10' fuel='50'", 30, {"VehicleHealthBar", "DualO2Bar", "HealthBar", "FuelBar"}},
      {"health='10'", 0, {"VehicleHealthBar", "OxygenBar", "O2HealthBar"}},
      {"health='10' stamina='true'", 0, {"VehicleHealthBar", "OxygenBar", "HealthBar", "StaminaBar"}},
      {"drone='true' fuel='5'", 0, {"FuelBar"}},
      {"drone='true' stamina='true' health='3'", 0, {"VehicleHealthBar", "HealthBar", "StaminaBar"}},
  };
  for (const Case& c : cases) {
    build(make(c.attrs, "", c.air));
    EXPECT_EQ(barKinds(), c.bars) << c.attrs;
    EXPECT_DOUBLE_EQ(hud->bars->get_alpha(), 0.8);
    hud->destroy();
  }
  build(make("health='10'", "<gui bars='false'/>"));
  // The stack is left null here, not empty, which is why barKinds() tests it before use.
  EXPECT_FALSE(hud->bars);
}

TEST_F(VehicleGUITest, AttackButtonCarriesTheCooldownOfTheFirstTimedAttack) {
  // The first attack has cooldown 0 and is passed over, so the bar belongs to index 1. Its length
  // is cooldown times hits: 20 * 3 = 60.
  auto v = make("health='10' attack_icon='fuel'",
                "<attack damage='1' cooldown='0'/><attack damage='2' cooldown='20' hits='3'/>");
  auto engine = rt::create<mining::world::vehicle::VehicleRenderer>(rt::Ref<mining::world::vehicle::Vehicle>(v));
  // Set before build(), so the renderer is already on the vehicle when the HUD creates the
  // cooldown bar that reads from it.
  v->renderer = engine;
  build(v);
  ASSERT_TRUE(hud->equipb);
  ASSERT_EQ(hud->equipb->length(), 1);  // no "block_icon": no defend button
  rt::Ref<mining::ui::EquipmentButton> attack = hud->equipb->get(0);
  rt::Ref<ValueBar> bar;
  for (int32_t i = 0; i < attack->get_numChildren(); ++i)
    if (auto b = rt::as<ValueBar>(attack->getChildAt(i))) bar = b;
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->attack, 1);
  EXPECT_EQ(bar->max, 60);
  EXPECT_EQ(bar->get_x(), 16);
  EXPECT_EQ(bar->get_y(), 31);
  EXPECT_FALSE(bar->get_visible());  // ready
  engine->cooldowns = rt::make<rt::IntMap<double>>();
  // 15 of 60 are left, so the fill is 1 - 15 / 60 = 0.75: the bar grows as the attack gets ready.
  engine->cooldowns->set(1, 15);
  frame();
  EXPECT_TRUE(bar->get_visible());
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.75);
  // Without the cap, 1 - 500 / 60 would give a negative scale. Capped, it is 1 - 60 / 60 = 0.
  engine->cooldowns->set(1, 500);  // capped at the bar's length
  frame();
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0);
  engine->cooldowns->set(1, 0);
  frame();
  EXPECT_FALSE(bar->get_visible());
}

TEST_F(VehicleGUITest, ACooldownBarWithoutLengthStaysHiddenAndLeavesItsFill) {
  auto engine = rt::make<mining::world::vehicle::VehicleRenderer>();
  engine->cooldowns = rt::make<rt::IntMap<double>>();
  // The attack does have a cooldown running, so only the bar's zero length can be what keeps it
  // hidden.
  engine->cooldowns->set(0, 10);
  auto bar = rt::make<ValueBar>(engine, 0, 0);
  // A marker unlike an empty or a full bar: finding it unchanged after the frame shows that no
  // fill was worked out from a length of 0.
  bar->progress->set_scaleX(0.4);
  platform::Lib::current()->addChild(bar);
  frame();
  EXPECT_FALSE(bar->get_visible());
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.4);
  platform::Lib::current()->removeChild(bar);  // gives the frame hub back
}

TEST_F(VehicleGUITest, DefendButtonNeedsItsTile) {
  build(make("health='10' block_icon='missing_shield'", "<attack cooldown='5' useDefend='true'/>"));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: missing_shield"));
  // The button list exists even when no button could be made.
  ASSERT_TRUE(hud->equipb);
  EXPECT_EQ(hud->equipb->length(), 0);  // no attack icon tile, no shield tile
  hud->destroy();
  build(make("health='10' block_icon='oxygen' icon='health'", "<attack cooldown='5' useDefend='true'/>"));
  ASSERT_EQ(hud->equipb->length(), 2);  // the display tile stands in for the attack icon
  // Attack comes first and defend second, so defend is at index 1.
  EXPECT_EQ(hud->equipb->get(1)->_key, rt::String("defend"));
}

TEST_F(VehicleGUITest, AbilityHotkeysComeBeforeTheRidersItems) {
  auto v = make("health='10'");
  v->abilities = rt::make<rt::IntMap<rt::Ref<mining::world::vehicle::Ability>>>();
  auto ability = rt::make<mining::world::vehicle::Ability>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<ability icon='fuel' hotkey='6'/>")),
                                 rt::String("data/core/")),
      nullptr);
  // Slots count from 0, so the ability with hotkey 6 is stored under 5, and useHotkey(5) below
  // runs it.
  v->abilities->set(5, ability);
  build(v);
  auto button = rt::as<mining::ui::IconButton>(hud->hotkey->get(5));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->get_x(), 22 + 152);
  EXPECT_FALSE(rt::as<mining::ui::IconButton>(hud->hotkey->get(0)));
  hud->useHotkey(5);
  EXPECT_EQ(ability->runs, 1);
  // lastPlayer is a weak reference and has to be locked. Comparing pointers checks for this very
  // rider.
  EXPECT_EQ(ability->lastPlayer.lock().get(), rider.get());
}

TEST_F(VehicleGUITest, MountShowsTheHudAndDismountTakesItDown) {
  auto v = make("health='10'");
  field->addObject(v);  // leaving needs an area
  v->setPlayer(rider);
  v->showGUI();
  auto shown = rt::as<VehicleGUI>(v->gui);
  ASSERT_TRUE(shown);
  EXPECT_EQ(mining::ui::GUI::instance.get(), shown.get());
  v->showGUI();  // the same rider keeps the same HUD
  EXPECT_EQ(rt::as<VehicleGUI>(v->gui).get(), shown.get());
  // The check after this asks only that the instance is no longer this HUD. It may be null or
  // another HUD, and TearDown destroys whatever is left.
  v->doDismount();
  EXPECT_NE(mining::ui::GUI::instance.get(), shown.get());
}

}  // namespace
