// Death, game over and respawn of the player.
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Stat.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "mining/ui/GameOver.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "runtime/Function.hpp"

using mining::Main;
using mining::Player;

namespace {

class PlayerDeathTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
  }
  void TearDown() override {
    // The count is static and would outlive the test; left above zero, it would hold back the
    // fades of later tests.
    orvexfl::WindowCount::window_ct = 0;
    LocalPlayerFixture::TearDown();
  }
  // A type whose respawn entry is at tile (2.5, 10) of "home".
  static rt::Ref<mining::PlayerInfo> respawning(const std::string& more = "") {
    // At 16 pixels a tile this entry becomes xPos 40 and yTile 160, the numbers the tests look
    // for.
    return type(R"(<respawn area="home" x="2.5" y="10"/>)" + more);
  }
  // The iris now on the screen, or null.
  rt::Ref<orvexfl::transition::EllipseFade> iris() {
    // Looks exactly two levels deep, at the direct children of each layer. A child that isn't a
    // container casts to null and is skipped.
    for (int32_t l = 0; l < app->container->get_numChildren(); ++l) {
      auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(l));
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (auto f = rt::as<orvexfl::transition::EllipseFade>(layer->getChildAt(i))) return f;
    }
    // Null also serves as the answer that no fade has started yet.
    return nullptr;
  }
  // Whether the game-over screen shows (the first child of the container's layer 0).
  bool gameOverShown() {
    // A missing app, container or layer counts as not shown, so the check can be made at any
    // moment.
    auto box = app ? app->container : nullptr;
    if (!box || box->get_numChildren() < 1) return false;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(0));
    return layer && layer->get_numChildren() > 0 && rt::as<mining::ui::GameOver>(layer->getChildAt(0));
  }
};

TEST_F(PlayerDeathTest, ARemotePlayersDeathHookChangesNothing) {
  rt::Ref<Player> p = remote(respawning());
  field->addObject(p);
  int events = 0;
  // The listener catches even a health change that would be undone before the hook returns.
  p->addEventListener(mining::world::HealthEvent::CHANGE_HEALTH, rt::fn([&](rt::Ref<rt::Event>) { ++events; }));
  const int32_t health = p->health, x = p->xPos;
  p->onDeath(rt::Dynamic(), nullptr);
  EXPECT_EQ(p->health, health);
  EXPECT_EQ(p->xPos, x);
  EXPECT_EQ(p->area.lock(), field);
  EXPECT_EQ(events, 0);
}

TEST_F(PlayerDeathTest, TheLocalPlayerIsMovedToTheRespawnEntryAndLeavesTheArea) {
  rt::Ref<Player> p = local(respawning());
  field->addObject(p);
  // Stamina and prevLocation get values that differ from the expected ones, so that the refill and
  // the clearing become visible.
  p->stamina = 3;
  p->prevLocation = rt::String("dungeon");
  std::vector<bool> flagDuringDeath;
  // Removal from the area happens in the middle of the death, which makes it a good moment to
  // sample the action flag.
  field->objects->addEventListener(rt::Atom("rem_object"), rt::fn([&](rt::Ref<rt::Event>) {
    flagDuringDeath.push_back(orvexfl::TouchAdapter::__is_action_key);
  }));
  // Starting from false proves that the true seen by the listener was raised by onDeath, and that
  // the old value is put back afterwards.
  orvexfl::TouchAdapter::__is_action_key = false;
  p->onDeath(rt::Dynamic(), nullptr);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_EQ(flagDuringDeath, std::vector<bool>({true}));
  // Moving to the entry doesn't revive the player: health stays 0 until onRespawn sets it to 1.
  EXPECT_EQ(p->health, 0);
  EXPECT_EQ(p->stamina, p->getMaxStamina());
  EXPECT_EQ(p->location.std(), "home");
  EXPECT_EQ(p->__location_id, -1);
  EXPECT_TRUE(p->prevLocation.isNull());
  EXPECT_EQ(p->xPos, 40);
  EXPECT_EQ(p->yTile, 160);
  EXPECT_FALSE(p->area.lock());
}

TEST_F(PlayerDeathTest, ARiderLeavesTheVehicleBeforeItIsMoved) {
  rt::Ref<Player> p = local(respawning());
  field->addObject(p);
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  p->set_vehicle(car);
  std::vector<int32_t> xAtDismount;
  // Added after mounting, so the list holds the dismount alone.
  p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) { xAtDismount.push_back(p->xPos); }));
  const int32_t x = p->xPos;
  p->onDeath(rt::Dynamic(), nullptr);
  EXPECT_FALSE(p->vehicle);
  // The dismount must still see the old x. Had the move come first, the list would hold 40.
  EXPECT_EQ(xAtDismount, std::vector<int32_t>({x}));
  EXPECT_EQ(p->xPos, 40);
}

TEST_F(PlayerDeathTest, CompletingDeathOnALaterFrameActsForTheLocalUser) {
  rt::Ref<Player> p = local(respawning());
  field->addObject(p);
  std::vector<bool> flag;
  field->objects->addEventListener(rt::Atom("rem_object"), rt::fn([&](rt::Ref<rt::Event>) {
    flag.push_back(orvexfl::TouchAdapter::__is_action_key);
  }));
  // What a death script's completion finds when it ends on a later frame.
  orvexfl::TouchAdapter::__is_action_key = false;
  // Called directly instead of through onDeath, so _onDeath has to raise the flag and restore it
  // on its own.
  p->_onDeath(rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(flag, std::vector<bool>({true}));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(PlayerDeathTest, TheDeathScriptRunsWithNoHealthAndNoAreaBeforeTheRespawn) {
  orvexfl::events::EventHandler::setGlobal(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                                               notes.push_back(rt::arg(a, 0).toString().std());
                                               return rt::Dynamic();
                                             })));
  // The script looks both globals up when it runs, which is why "where" can be set after the
  // player is built.
  rt::Ref<Player> p = local(respawning(R"(<onDeath><action>getGlobal('note')(getGlobal('where')())</action></onDeath>)"));
  field->addObject(p);
  orvexfl::events::EventHandler::setGlobal(rt::String("where"), rt::Dynamic(rt::nativeFunction([p](rt::Args) {
    return rt::Dynamic(rt::String(std::to_string(p->health) + " " + (p->location.isNull() ? "null" : p->location.std())));
  })));
  p->onDeath(rt::Dynamic(), nullptr);
  // One note of "0 null" shows that the script ran once, with health already gone and the location
  // cleared; "home" is filled in only afterwards.
  EXPECT_EQ(notes, std::vector<std::string>({"0 null"}));
  EXPECT_EQ(p->location.std(), "home");
}

TEST_F(PlayerDeathTest, ComingBackToLifeRecomputesTheHairAndRecoloursOnAChange) {
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<item id="hood" slot="head" hair="false"/>)")), rt::String("")));
  rt::Ref<Player> p = local();
  p->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("head")}));
  // The listener owns a share of the counter, so the number stays valid for as long as the
  // listener exists, even past the end of this test.
  auto counter = std::make_shared<int>(0);
  const int& recolours = *counter;
  p->addEventListener(Player::UPDATE_COLORS, rt::fn([counter](rt::Ref<rt::Event>) { ++*counter; }));
  // The hair is recomputed on the way up from 0, so each half of the test has to bring the player
  // down first.
  p->setHealth(0, false);
  // Nothing on the head: the hair stays as it was, no recolouring.
  p->showHair = Player::SHOW_HAIR;
  p->setHealth(5, false);
  EXPECT_EQ(p->showHair, Player::SHOW_HAIR);
  EXPECT_EQ(recolours, 0);
  // A hood worn while down hides the hair on the way back up.
  p->setHealth(0, false);
  // Equipping while down leaves the recomputing to the next setHealth.
  p->equipment->forceEquip(rt::String("head"), rt::Dynamic(p),
                           rt::make<mining::item::Item>(mining::item::ItemInfo::get(rt::String("hood")), 0, rt::String()));
  p->setHealth(5, false);
  EXPECT_EQ(p->showHair, Player::NO_HAIR);
  // The change from SHOW_HAIR to NO_HAIR brings exactly one recolouring; the first revival, with
  // the hair unchanged, added none.
  EXPECT_EQ(recolours, 1);
}

TEST_F(PlayerDeathTest, ALocalPlayerDyingOutsideAnAreaReachesGameOver) {
  rt::Ref<Player> p = local(type());
  const int32_t x = p->xPos;
  p->onDeath(rt::Dynamic(), nullptr);
  // Without a respawn entry the position stays.
  EXPECT_EQ(p->xPos, x);
  ASSERT_TRUE(iris());
  // Enough frames for the fade to run out, since the screen is looked for only after it.
  frame(200);
  EXPECT_TRUE(gameOverShown());
}

TEST_F(PlayerDeathTest, AnOpenWindowDelaysTheFade) {
  rt::Ref<Player> p = local(type());
  orvexfl::WindowCount::window_ct = 2;
  p->gameOver();
  // The fade waits for the count to reach zero, however many frames pass.
  frame(3);
  EXPECT_FALSE(iris());
  orvexfl::WindowCount::window_ct = 0;
  // One frame is enough, so the wait checks the count on each frame.
  frame(1);
  EXPECT_TRUE(iris());
}

TEST_F(PlayerDeathTest, TheFadeDropsWhileThePickaxeSlotsFlagIsMissing) {
  // The camera rule reads the flag from the "pickaxe" slot's definition.
  struct Case {
    const char* slot;
    bool flag;
    double drop;
  };
  double centre = 0;
  // The view drops by 48 only when the slot names a flag and the player lacks it. A missing
  // definition or one without a flag counts as nothing to wait for.
  for (const Case& c : std::vector<Case>{{nullptr, false, 0},
                                         {R"(<slot id="pickaxe"/>)", false, 0},
                                         {R"(<slot id="pickaxe" flag="deep"/>)", false, 48},
                                         {R"(<slot id="pickaxe" flag="deep"/>)", true, 0}}) {
    SCOPED_TRACE(c.slot ? c.slot : "none");
    rt::Ref<Player> p = local();
    auto xml = rt::make<mining::item::EquipmentSlots::XmlMap>();
    // Without a definition the slot still exists, but the map has no entry for it.
    if (c.slot) xml->set(rt::String("pickaxe"), rt::Xml::parseElement(rt::String(c.slot)));
    p->equipment = rt::make<mining::item::EquipmentSlots>(
        rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("pickaxe")}), xml);
    if (c.flag) p->setFlag(rt::String("deep"), true);
    p->gameOver();
    rt::Ref<orvexfl::transition::EllipseFade> fade = iris();
    ASSERT_TRUE(fade);
    // The row without a definition has to come first, because its position is the base the other
    // rows are measured from.
    if (!c.slot) centre = fade->get_y();
    EXPECT_DOUBLE_EQ(fade->get_y() - centre, c.drop);
    // The iris search returns the first fade it finds, so an old one left in place would be
    // measured again in the next row.
    fade->get_parent()->removeChild(fade);
  }
}

TEST_F(PlayerDeathTest, RespawnGivesOneHealthAndInvulnerability) {
  struct Case {
    int32_t left, expected;
  };
  // The respawn grants at least 20 and never shortens a longer protection: 5 left is raised to 20,
  // while 30 left stays 30.
  for (const Case& c : std::vector<Case>{{0, 20}, {5, 20}, {30, 30}}) {
    rt::Ref<Player> p = remote();
    p->setHealth(0, false);
    // With 0 left no buff is set at all, which covers a player who had no protection before.
    if (c.left > 0) p->stats->get(rt::String("invulnerable"))->tempBuff(1, c.left);
    p->onRespawn();
    EXPECT_EQ(p->health, 1);
    EXPECT_EQ(p->stats->get(rt::String("invulnerable"))->temp_buff_time, c.expected) << c.left;
    // The strength stays 1 even when a buff was already running, so the two don't add up to 2.
    EXPECT_EQ(p->stats->get(rt::String("invulnerable"))->get(), 1);
  }
}

}  // namespace
