// What a familiar costs its summoning item, as tables: charges, upkeep while
// busy, spawn rules (and their one-second floor), hunger, the light and the
// mining bonus following the item's value, and the bonus the player's break
// power charges.

#include <gtest/gtest.h>

#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/familiar/support/FamiliarFixture.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace {

using familiartest::Familiar;
using familiartest::FamiliarType;

class FamiliarUpkeepTest : public familiartest::FamiliarFixture {
 protected:
  int32_t mineSpeed() { return player->stats->get(rt::String("mine_speed"))->get(); }
  int32_t objectsOf(const char* id) {
    int32_t n = 0;
    auto& list = area->objects->objectList;
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto o = rt::as<mining::world::Object>(list->get(i)); o && o->info && o->info->id == rt::String(id)) ++n;
    return n;
  }
};

TEST_F(FamiliarUpkeepTest, ChargesStopAtTheDurabilityAndNeedTheWornLocalItem) {
  famType("imp");
  auto info = summoner("stone", "imp");
  struct Case {
    int32_t value, charge, after;
  } cases[] = {{0, 5, 5}, {98, 5, 100}, {100, 5, 100}, {10, 0, 10}, {10, -4, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " + " + std::to_string(c.charge));
    rt::Ref<Familiar> f = summon(info, c.value);
    f->increaseValue(c.charge);
    EXPECT_EQ(f->item->value, c.after);
  }
  // Taken off: charges are ignored.
  rt::Ref<Familiar> f = summon(info, 10);
  wear("familiar", nullptr);
  f->increaseValue(5);
  EXPECT_EQ(f->item->value, 10);
}

TEST_F(FamiliarUpkeepTest, UpkeepIsPaidInWholeUnitsWhileBusy) {
  famType("imp", "costPerSecond='15'");  // 0.25 a frame
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"));
  // 1.25 pays 1 on the fifth frame; exactly 1 (the eighth) does not pay yet.
  const int32_t expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 2};
  f->setAnimation(rt::String("familiar.walk"));
  for (int i = 0; i < 9; ++i) {
    f->loop = true;
    step(f);
    EXPECT_EQ(f->item->value, expected[i]) << "frame " << i + 1;
  }
  EXPECT_DOUBLE_EQ(f->partialCost, 0.25);
  // Idle costs nothing.
  f->playIdle();
  step(f, 20);
  EXPECT_EQ(f->item->value, 2);
}

TEST_F(FamiliarUpkeepTest, SpawnRulesProduceAtTheirCooldownWhileTheItemCanPay) {
  def("<item id='pebble'/>");
  struct Case {
    const char* rule;
    int32_t value;
    int frames;
    int objects;
    int32_t valueAfter;
  } cases[] = {
      {"cooldown='100' cost='5'", 0, 101, 1, 5},
      {"cooldown='100' cost='5'", 97, 101, 0, 97},   // cannot pay: the period passes without an object
      {"cooldown='100' cost='5'", 97, 201, 0, 97},   // and the next try comes a period later
      {"cost='1'", 0, 151, 3, 3},                    // no cooldown: one a second, not one a frame
      {"cooldown='0'", 0, 101, 2, 0},
      {"cooldown='100' item='nothing'", 0, 101, 0, 0},  // an unknown item: nothing made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    FamiliarType::reset();
    const std::string rule(c.rule);
    famType("imp", "", "<spawn " + (rule.find("item=") == std::string::npos ? std::string("item='pebble' ") : "") +
                           rule + "/>");
    rt::Ref<Familiar> f = summon(summoner("stone", "imp"), c.value);
    area->removeObjects(area->getTileRect(0, 0, 20, 6));
    f->playIdle();
    step(f, c.frames);
    EXPECT_EQ(objectsOf("pebble"), c.objects);
    EXPECT_EQ(f->item->value, c.valueAfter);
  }
  EXPECT_TRUE(loggedLine("No Item found: nothing"));
}

TEST_F(FamiliarUpkeepTest, ASpawnedObjectSitsOnTheRowOfTheFamiliarsBottom) {
  def("<item id='pebble'/>");
  famType("imp", "", "<spawn item='pebble' cooldown='50'/>");
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"));
  f->set_y(f->get_y() - 5);  // between rows
  f->playIdle();
  step(f, 51);
  ASSERT_EQ(objectsOf("pebble"), 1);
  auto& list = area->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i)
    if (auto o = rt::as<mining::world::Object>(list->get(i)); o && o->info && o->info->id == rt::String("pebble")) {
      rt::Ref<platform::geom::Rectangle> r = f->getRectangle();
      EXPECT_DOUBLE_EQ(o->xPos, std::floor(r->x + 0.5));
      EXPECT_EQ(static_cast<int32_t>(o->yTile) % 16, 0);
      EXPECT_EQ(o->yTile, std::floor((r->y + r->height - 1) / 16) * 16);
    }
}

TEST_F(FamiliarUpkeepTest, HungerLightAndBonusFollowTheItemsValue) {
  famType("imp", "", "<light tile='glow'/><breakPower amount='3' cost='4'/>");
  struct Case {
    const char* itemAttrs;
    int32_t value;
    bool hungry, light, bonus, notified;
  } cases[] = {
      {"durability='100'", 90, false, true, true, false},
      {"durability='100'", 91, true, true, true, true},
      {"durability='100'", 96, true, true, false, true},   // no room for one more bonus charge
      {"durability='100'", 100, true, false, false, true},  // used up: the light goes out
      {"durability='100' breakable='true'", 95, true, true, true, false},
      {"", 0, false, true, true, false},  // no durability: never hungry, free
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.itemAttrs) + " " + std::to_string(c.value));
    auto info = summoner(std::string("stone") + std::to_string(&c - cases), "imp", c.itemAttrs);
    const int32_t notices = mining::ui::NotificationQueue::handedOver;
    const int32_t speed = mineSpeed();
    rt::Ref<Familiar> f = summon(info, c.value);
    show(f);
    EXPECT_EQ(f->shownHungry, c.hungry);
    EXPECT_EQ(static_cast<bool>(f->light->get_area()), c.light);
    EXPECT_EQ(f->mine_speed_boost, c.bonus);
    EXPECT_EQ(mineSpeed(), speed + (c.bonus ? 3 : 0));
    EXPECT_EQ(mining::ui::NotificationQueue::handedOver - notices, c.notified ? 1 : 0);
    if (c.hungry) { EXPECT_DOUBLE_EQ(f->flash_ct, c.notified ? 15 : f->flash_ct); }
    // Leaving the stage takes the bonus back exactly once and the light out.
    f->get_parent()->removeChild(f);
    EXPECT_EQ(mineSpeed(), speed);
    EXPECT_FALSE(f->light->get_area());
    // The bonus alone, as scripts ask for it: switched once however often asked.
    f->updateMineSpeed();
    f->updateMineSpeed();
    EXPECT_EQ(mineSpeed(), speed + (f->mine_speed_boost ? 3 : 0));
    f->item->value = 100;  // used up (written directly: no "update_value")
    f->updateMineSpeed();
    const bool free = std::string(c.itemAttrs).empty();  // without a durability it stays on
    EXPECT_EQ(f->mine_speed_boost, free);
    EXPECT_EQ(mineSpeed(), speed + (free ? 3 : 0));
  }
}

TEST_F(FamiliarUpkeepTest, TheHungryFamiliarFlashesEveryFifteenFrames) {
  famType("imp");
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"), 95);
  show(f);
  f->set_alpha(1);
  ASSERT_TRUE(f->shownHungry);
  std::vector<double> alphas;
  for (int i = 0; i < 32; ++i) {
    step(f);
    alphas.push_back(f->get_alpha());
  }
  EXPECT_DOUBLE_EQ(alphas[14], 1);
  EXPECT_DOUBLE_EQ(alphas[15], 0.5);
  EXPECT_DOUBLE_EQ(alphas[30], 1);
  // Fed again: normal alpha.
  f->item->setValue(10);
  EXPECT_FALSE(f->shownHungry);
  EXPECT_DOUBLE_EQ(f->get_alpha(), 1);
}

TEST_F(FamiliarUpkeepTest, TheBreakPowerChargesTheSummonedFamiliarsBonus) {
  famType("imp", "", "<breakPower amount='2' cost='3'/>");
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"));
  show(f);
  player->familiar->familiar = f;
  const double power = player->getBreakPower(nullptr, false);
  EXPECT_EQ(f->item->value, 0);
  EXPECT_DOUBLE_EQ(player->getBreakPower(nullptr, true), power);
  EXPECT_EQ(f->item->value, 3);
  player->familiar->familiar = nullptr;
  player->getBreakPower(nullptr, true);
  EXPECT_EQ(f->item->value, 3);
}

}  // namespace
