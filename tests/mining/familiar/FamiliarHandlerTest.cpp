// The familiar handler: summoning from the "familiar" slot into the area's
// `over_objects` layer, fading out, the oxygen and orbit rules, the retry of
// an item that summons nothing, re-summoning a familiar left far behind,
// and the table of local and remote players under the stand-in session
// (`Server.displayPos`, `Server.userLeft`). Nothing is left alive after a
// familiar is dismissed.
#include <gtest/gtest.h>

#include <cmath>

#include "mining/familiar/Ground.hpp"
#include "mining/familiar/Swimming.hpp"
#include "mining/familiar/support/MovementFixture.hpp"
#include "mining/network/Server.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::familiar::Familiar;
using mining::familiar::Ground;

class FamiliarHandlerTest : public familiartest::MovementFixture {
 protected:
  void field() {
    enter({"                    ",
           "                    ",
           "####################"}, 4, 1);
  }
  int flags() { return player->__familiar_flags; }
};

TEST_F(FamiliarHandlerTest, EquippingShowsItAndTakingItOffFadesItOut) {
  field();
  auto def = charm("pup", "ground");
  wear(def);
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  EXPECT_EQ(area->renderer->over_objects->getChildIndex(g), 0);
  EXPECT_NE(flags() & 2, 0);
  EXPECT_EQ(player->__familiar_x, static_cast<int>(std::floor(g->get_x() + 0.5)));
  EXPECT_EQ(player->__familiar_y, static_cast<int>(std::floor(g->get_y() + 0.5)));
  // The slot's change runs the handler: taken off, the familiar fades over 10 frames.
  takeOff();
  EXPECT_FALSE(player->familiar->familiar);
  EXPECT_EQ(flags() & 2, 0);
  EXPECT_TRUE(g->get_parent());
  frame(11);
  EXPECT_FALSE(g->get_parent());
  EXPECT_EQ(g->get_alpha(), 0);
  // Worn again through the slot alone: summoned again.
  player->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(player),
                                rt::make<mining::item::Item>(def, 0, rt::String()));
  EXPECT_TRUE(pet<Ground>());
  EXPECT_NE(pet<Ground>().get(), g.get());
}

TEST_F(FamiliarHandlerTest, NothingWornGivesNoFamiliar) {
  field();
  player->familiar->init();
  EXPECT_FALSE(player->familiar->__getFamiliar());
  EXPECT_FALSE(player->familiar->change_familiar());
  EXPECT_EQ(player->familiar->familiar_check, -1);
}

// An item whose familiar type is not registered retries after 1000 frame
// units, not every frame.
TEST_F(FamiliarHandlerTest, AnUnknownFamiliarIsRetriedEveryThousandFrames) {
  field();
  auto def = playertest::defineItem(
      "<item id='odd_charm' slot='familiar' durability='100'><familiar id='nobody' tile='nobody'/></item>");
  wear(def);
  EXPECT_FALSE(pet());
  EXPECT_EQ(player->familiar->familiar_check, 1000);
  frame(10);
  EXPECT_EQ(player->familiar->familiar_check, 990);
  // Registered meanwhile: the retry brings it.
  charm("nobody", "ground");
  frame(989);
  EXPECT_FALSE(pet());
  frame(1);
  EXPECT_TRUE(pet<Ground>());
}

// The oxygen rule: where there is no air, an item that needs it summons
// nothing unless its familiar swims; its modifier may lift the rule but not
// impose it. The orbit rule: only items (or modifiers) with flyOrbit="true".
TEST_F(FamiliarHandlerTest, TheOxygenAndOrbitRules) {
  playertest::defineItem("<item id='air_rune' type='material'><modifiers needsO2='false'/></item>");
  playertest::defineItem("<item id='need_rune' type='material'><modifiers needsO2='true'/></item>");
  playertest::defineItem("<item id='orbit_rune' type='material'><modifiers flyOrbit='true'/></item>");
  struct Case {
    const char* what;
    const char* kind;
    const char* itemAttrs;
    const char* name;  // the item's parameter text
    bool orbit;
    bool shown;
  };
  const Case cases[] = {
      {"needs air", "ground", "", "", false, false},
      {"swims", "swimming", "", "", false, true},
      {"needsO2 false", "ground", "needsO2='false'", "", false, true},
      {"modifier lifts", "ground", "", "mair_rune&", false, true},
      {"modifier cannot impose", "ground", "needsO2='false'", "mneed_rune&", false, true},
      {"orbit refuses", "ground", "needsO2='false'", "", true, false},
      {"orbit flyOrbit", "ground", "needsO2='false' flyOrbit='true'", "", true, true},
      {"orbit modifier", "ground", "needsO2='false'", "morbit_rune&", true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "pet" + std::to_string(n++);
    if (c.orbit) areatest::AreaFixture::defineArea("<orbit id='" + id + "_sky'/>");
    enter({"WWWWWWWWWWWWWWWWWWWW",
           "WWWWWWWWWWWWWWWWWWWW",
           "####################"}, 4, 1, -1, c.orbit ? id + "_sky" : "");
    area->hasO2 = false;
    auto def = charm(id, c.kind, "underwater='true'", "", c.itemAttrs);
    auto it = rt::make<mining::item::Item>(def, 0, *c.name ? rt::String(c.name) : rt::String());
    player->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(player), it);
    player->familiar->init();
    EXPECT_EQ(static_cast<bool>(pet()), c.shown) << c.what;
    // A refused item is asked again every frame.
    if (!c.shown) {
      area->hasO2 = true;
      if (c.orbit) area->id = rt::String();
      frame(1);
      EXPECT_TRUE(pet()) << c.what;
    }
    player->familiar->destroy();
    takeOff();
    orvexfl::OrvexFL::remove(area->renderer);
    area->renderer = nullptr;
  }
}

// Left more than 1024 pixels behind (the player carried off), the familiar
// is summoned anew beside the player.
TEST_F(FamiliarHandlerTest, AFamiliarFarBehindIsSummonedAgain) {
  enter({std::string(100, ' '), std::string(100, ' '), std::string(100, '#')}, 4, 1);
  wear(charm("pup", "ground"));
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  place(70, 1);
  ASSERT_GT(g->playerDistance(), 1024);
  frame(1);
  auto now = pet<Ground>();
  ASSERT_TRUE(now);
  EXPECT_NE(now.get(), g.get());
  EXPECT_LT(now->playerDistance(), 16);
}

// Another player's familiar follows its flags: without bit 2 nothing shows;
// with it the stand-in session's position updates place it; clearing the
// bit hides it, and so does the player leaving.
TEST_F(FamiliarHandlerTest, AnotherPlayersFamiliarFollowsItsFlags) {
  field();
  auto def = charm("pup", "ground");
  auto other = remote(type("<slot id='familiar'/>"));
  other->setPosition(8 * 16, 16, true);
  area->addObject(other);
  other->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(other),
                               rt::make<mining::item::Item>(def, 0, rt::String()));
  other->__familiar_flags = 1;
  other->familiar->init();
  EXPECT_FALSE(other->familiar->familiar);
  EXPECT_FALSE(other->familiar->summon());  // summoning is the local player's only

  mining::network::Server::instance = rt::make<mining::network::Server>();
  other->__x = other->xPos;
  other->__y = other->yTile;
  other->__flags = 1;
  other->__familiar_x = 100;
  other->__familiar_y = 24;
  other->__familiar_flags = 2 | 1;
  mining::network::Server::displayPos(other, 4);
  rt::Ref<Familiar> f = other->familiar->familiar;
  ASSERT_TRUE(f);
  EXPECT_EQ(f->get_parent().get(), area->renderer->over_objects.get());
  frame(10);
  EXPECT_NEAR(f->get_x(), 100, 0.5);
  EXPECT_EQ(f->get_scaleX(), 1);
  // The local player's own bit 2 is untouched by another player's familiar.
  EXPECT_EQ(flags() & 2, 0);

  other->__familiar_flags = 1;
  mining::network::Server::displayPos(other, 4);
  EXPECT_FALSE(other->familiar->familiar);

  other->__familiar_flags = 3;
  mining::network::Server::displayPos(other, 4);
  ASSERT_TRUE(other->familiar->familiar);
  mining::network::Server::userLeft(rt::String("other"), other);
  EXPECT_FALSE(other->familiar->familiar);
  other->familiar->destroy();
  mining::network::Server::instance = nullptr;
}

// Summoning and dismissing leaves nothing alive.
TEST_F(FamiliarHandlerTest, NothingIsLeftAliveAfterAFamiliarIsDismissed) {
  field();
  auto def = charm("pup", "ground", "", "<attack damage='2' range='0.5'/>");
  testsupport::expectNoLiveGrowth(
      [&] {
        orvexfl::DeveloperConsole::clear();
        player->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(player),
                                      rt::make<mining::item::Item>(def, 0, rt::String()));
        player->familiar->init();
        frame(5);
        takeOff();
        frame(12);
        player->familiar->destroy();
        orvexfl::DeveloperConsole::clear();
      },
      8, 10);
}

}  // namespace
