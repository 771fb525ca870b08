// The interior of a rideable object in a running game: leaving it through
// the iris fade (the player is moved only once the screen is closed, and the
// iris centre drops for a player whose pickaxe's flag is not yet earned),
// and an "enterInterior" script that ends in a plain "stop" keeping the
// player outside while one that stops with complete="true" lets him in.

#include <gtest/gtest.h>

#include <string>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/transition/EllipseFade.hpp"

using mining::world::Area;
using mining::world::RideableInfo;
using mining::world::RideableObject;

namespace {

class Raft : public RideableObject {
 public:
  Raft(rt::Ref<RideableInfo> info, int32_t x, int32_t y) : RideableObject(info, x, y) {}
  int32_t getLayer() override { return 0; }
  rt::String getName() override { return rt::String("Raft"); }
  rt::Dynamic getBaseInventory() override { return rt::Dynamic(); }
  rt::String getBGAnim() override { return rt::String("idle"); }
};

class RideableInteriorFlowTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    areatest::AreaFixture::begin();
    start();
    areatest::AreaFixture::defineArea(R"(<area id="raft_inside"/>)");
    areatest::AreaFixture::defineArea(R"(<area id="sea"/>)");
    sea = rt::make<Area>(rt::String("sea"));
    sea->init();
    hero = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(-32.0), rt::Dynamic(0.0));
    hero->health = 10;  // a living player (one without a type starts without health)
    hero->areas = rt::make<mining::world::Areas>();
    app->player = hero;
    sea->addObject(hero);
  }
  void TearDown() override {
    areatest::AreaFixture::end();
    MainFixture::TearDown();
  }
  rt::Ref<Raft> raft(const std::string& scripts) {
    auto info = rt::make<RideableInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(
            "<raft id='raft'><interior area='raft_inside' enterX='16' enterY='32' exitX='2' exitY='-1'/>" + scripts +
            "</raft>")),
        rt::String("")));
    auto r = rt::make<Raft>(info, 160, 48);
    sea->addObject(r);
    return r;
  }
  // The iris now on the screen, or null.
  rt::Ref<orvexfl::transition::EllipseFade> iris() {
    for (int32_t l = 0; l < app->container->get_numChildren(); ++l) {
      auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(l));
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (auto f = rt::as<orvexfl::transition::EllipseFade>(layer->getChildAt(i))) return f;
    }
    return nullptr;
  }
  rt::Ref<Area> where() { return hero->getArea(); }

  rt::Ref<Area> sea;
  rt::Ref<mining::Player> hero;
};

TEST_F(RideableInteriorFlowTest, LeavingWaitsForTheClosedIrisThenStepsOutBesideTheObject) {
  auto r = raft("");
  r->enter(hero);
  rt::Ref<Area> inside = where();
  ASSERT_TRUE(inside);
  ASSERT_EQ(inside->id, rt::String("raft_inside"));

  r->exit(hero, 4);
  auto fade = iris();
  ASSERT_TRUE(fade);
  const double centreY = fade->get_y();
  // The player stays inside while the iris closes over its 30 frames.
  frame(20);
  EXPECT_EQ(where().get(), inside.get());
  for (int i = 0; i < 60 && where().get() == inside.get(); ++i) frame();
  EXPECT_EQ(where().get(), sea.get());
  EXPECT_EQ(hero->xPos, 160 + 2 * 16 + 4);  // the exit is in tiles
  EXPECT_EQ(hero->yTile, 48 - 16);
  // The iris opens again and goes away.
  for (int i = 0; i < 60 && iris(); ++i) frame();
  EXPECT_FALSE(iris());

  // A pickaxe whose flag the player has not earned lowers the iris centre
  // by 48 pixels; once the flag is held it is centred again.
  auto pick = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(areatest::xml("<item id='pick' flag='deep'/>"), rt::String()));
  hero->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("pickaxe")}));
  hero->equipment->forceEquip(rt::String("pickaxe"), rt::Dynamic(hero), rt::make<mining::item::Item>(pick, 0, rt::String()));
  for (bool held : {false, true}) {
    SCOPED_TRACE(held);
    if (held) {
      if (!hero->state->flags) hero->state->flags = rt::make<rt::StringMap<bool>>();
      hero->state->flags->set(rt::String("deep"), true);
    }
    r->enter(hero);
    ASSERT_EQ(where().get(), inside.get());
    r->exit(hero, 0);
    fade = iris();
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->get_y(), held ? centreY : centreY + 48);
    for (int i = 0; i < 200 && iris(); ++i) frame();
    EXPECT_EQ(where().get(), sea.get());
  }
}

TEST_F(RideableInteriorFlowTest, AnEnterScriptEndingInStopKeepsThePlayerOutside) {
  struct Case {
    const char* script;
    bool inside;
  };
  for (const Case& c : {Case{"<enterInterior><stop/></enterInterior>", false},
                        Case{"<enterInterior><stop complete='true'/></enterInterior>", true},
                        Case{"<enterInterior></enterInterior>", true}}) {
    SCOPED_TRACE(c.script);
    sea->addObject(hero);
    auto r = raft(c.script);
    r->enter(hero);
    frame(2);
    ASSERT_TRUE(where());
    EXPECT_EQ(where()->id == rt::String("raft_inside"), c.inside);
    sea->removeObject(r);
  }
}

}  // namespace
