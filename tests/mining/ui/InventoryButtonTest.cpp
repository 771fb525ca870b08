// The HUD's inventory and quest buttons on a running game with the core data:
// the load bar and bag follow the inventory and the capacity, flash while
// over capacity (also for a capacity of 0 under load), a ridden vehicle's
// cargo counts unless it is a drone, and the quest badge counts new quests.
#include <gtest/gtest.h>

#include <string>

#include "mining/State.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/InventoryButton.hpp"
#include "mining/ui/GUIQuestButton.hpp"
#include "mining/ui/support/HudGear.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::_GUI::InventoryButton;
using mining::ui::_GUI::QuestButton;

class InventoryButtonTest : public hudtest::HudGear {
 protected:
  void TearDown() override {
    vehicle = nullptr;
    HudGear::TearDown();
  }
  rt::Ref<InventoryButton> button() {
    return onStage(rt::make<InventoryButton>(rt::Ref<rt::Object>(player), rt::fn([] {}), rt::String("inventory"), 1.0));
  }
  void capacity(int32_t c) { player->capacity->set(rt::Dynamic(c)); }
  // The bar's green (and blue) colour multiplier.
  static double green(const rt::Ref<InventoryButton>& b) { return b->progress->colorTint().gm; }
  void ride(const std::string& attrs) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' " + attrs + "/>")), rt::String("data/core/")));
    vehicle = rt::make<mining::world::vehicle::Vehicle>(info);
    vehicle->setPlayer(player);
  }
  rt::Ref<mining::world::vehicle::Vehicle> vehicle;
};

TEST_F(InventoryButtonTest, TheLoadFollowsTheInventoryAndFlashesOverCapacity) {
  capacity(10);
  rt::Ref<InventoryButton> b = button();
  EXPECT_EQ(b->getPercent(), 0);
  EXPECT_EQ(b->tile->frame, 0);
  give("hunting_bow", 10);  // weight 1 each: exactly the capacity
  EXPECT_EQ(b->getPercent(), 1);
  EXPECT_EQ(b->flashing, 0);
  EXPECT_EQ(b->tile->frame, b->tile->getMaxFrame());  // the fullest frame of the bag
  give("hunting_bow", 1);
  EXPECT_EQ(b->getPercent(), 1);
  EXPECT_EQ(b->flashing, 30);
  // The bar turns red every 30 time units and back.
  frames(29);
  EXPECT_EQ(green(b), 1);
  frames(1);
  EXPECT_DOUBLE_EQ(green(b), 0.3);
  frames(30);
  EXPECT_EQ(green(b), 1);
  frames(30);
  EXPECT_DOUBLE_EQ(green(b), 0.3);
  // Back under capacity: no more flashing, the colour comes back next frame.
  give("hunting_bow", -2);
  EXPECT_EQ(b->flashing, 0);
  EXPECT_DOUBLE_EQ(green(b), 0.3);
  frames(1);
  EXPECT_EQ(green(b), 1);
  EXPECT_EQ(b->progress->progress->get_scaleX() >= 0, true);
}

TEST_F(InventoryButtonTest, NoCapacityReadsEmptyWithoutLoadAndFullAndFlashingUnderOne) {
  struct Case {
    const char* who;  // "player", "cart" (a vehicle with no cargo room) or "drone"
    int32_t load;
    double percent;
    bool flashing;
  };
  const Case cases[] = {
      {"player", 0, 0, false}, {"player", 3, 1, true},  // the player's capacity is 0 here
      {"cart", 0, 0, false},   {"cart", 3, 1, true},    // the cart's max_weight is 0
      {"drone", 3, 0.3, false},                         // a drone counts the player's own load
  };
  for (const Case& c : cases) {
    const std::string who = c.who;
    capacity(who == "player" ? 0 : 10);
    if (who == "cart") ride("max_weight='0'");
    if (who == "drone") ride("max_weight='0' drone='true'");
    rt::Ref<InventoryButton> b = button();
    if (who == "cart")
      vehicle->inventory->addItems(def("hunting_bow"), c.load);
    else
      give("hunting_bow", c.load);
    EXPECT_DOUBLE_EQ(b->getPercent(), c.percent) << who << " " << c.load;
    EXPECT_EQ(b->flashing > 0, c.flashing) << who << " " << c.load;
    if (vehicle) vehicle->doDismount();
    vehicle = nullptr;
    player->inventory->addItems(def("hunting_bow"), -c.load);
  }
}

TEST_F(InventoryButtonTest, ARiddenVehiclesCargoCounts) {
  capacity(100);
  ride("max_weight='4'");
  rt::Ref<InventoryButton> b = button();
  give("hunting_bow", 50);  // the rider's own load does not count
  EXPECT_EQ(b->getPercent(), 0);
  vehicle->inventory->addItems(def("hunting_bow"), 2);
  EXPECT_DOUBLE_EQ(b->getPercent(), 0.5);
  vehicle->vinfo->max_weight->set(rt::Dynamic(1));
  EXPECT_EQ(b->getPercent(), 1);
  EXPECT_EQ(b->flashing, 30);
  vehicle->doDismount();
}

TEST_F(InventoryButtonTest, TheQuestBadgeCountsNewQuestsUntilTheLogOpens) {
  auto q = onStage(rt::make<QuestButton>(rt::Ref<rt::Object>(player), rt::String("questlog"), rt::fn([] {}),
                                         rt::String("quest"), 0.0));
  auto add = [&](bool withQuest) {
    player->state->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
        rt::Atom(mining::State::ADD_QUEST), withQuest ? rt::Dynamic(rt::String("q")) : rt::Dynamic()));
  };
  add(false);  // no quest object: nothing
  EXPECT_EQ(q->unread_quests, 0);
  EXPECT_FALSE(q->indicator->get_visible());
  for (int i = 0; i < 3; ++i) add(true);
  EXPECT_EQ(q->unread_quests, 3);
  frames(41);  // the first shows, the next two fade out and in again
  EXPECT_TRUE(q->indicator->get_visible());
  EXPECT_EQ(q->indicator->get_alpha(), 1);
  EXPECT_EQ(q->mutable_->get().toString(), rt::String("3"));
  q->setQuests(3);  // the same count: no fade
  EXPECT_FALSE(q->indicator->tracks);
  q->setQuests(0);  // the log opens
  frames(21);
  EXPECT_FALSE(q->indicator->get_visible());
}

}  // namespace
