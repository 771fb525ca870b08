/*
 * Checks how a player's health, stamina, oxygen and power rise, fall and hit their limits, and
 * which events and popups go with it. One group of tests listens for change events on the player
 * and notes whether a maximum was being adjusted at that moment; the other gives the player a worn
 * battery and a fake fuel source. Table tests that need a clean state make a new player for each
 * row and set it as app->player, because a remote player's warnings are not shown. The popup list
 * keeps growing, so these tables compare it with its earlier size.
 */
#include <string>
#include <vector>

#include "mining/support/VitalsFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/item/Storage.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/WeakRef.hpp"

using mining::Player;
using vitalstest::VitalsFixture;

namespace {

class PlayerVitalsTest : public VitalsFixture {
 protected:
  // Counts the dispatches of `type` on the player, noting `__adjust_max` at each.
  struct Counter {
    int count = 0;
    // Gets one entry per dispatch, so comparing it with {true} checks two things at once: that
    // there was a single event and that the flag was set during it.
    std::vector<bool> adjusting;
  };
  // The listener holds the player weakly: the player holds the listener.
  void count(const char* type, Counter& c) {
    rt::WeakRef<Player> p(player);
    // The counter is captured by reference, so it must outlive the last event of this type that
    // the player dispatches.
    player->addEventListener(rt::Atom(type), rt::fn([&c, p](rt::Dynamic) {
                               ++c.count;
                               rt::Ref<Player> who = p.lock();
                               c.adjusting.push_back(who && who->__adjust_max);
                               return rt::Dynamic();
                             }));
  }
};

// Each maximum is a sum: health 20 + 5, stamina 25 + 3 from a temporary buff, oxygen 10 + 2 from
// the stat + 4 from equipment = 16. An empty equipment value counts as nothing, which brings
// oxygen back to 12.
TEST_F(PlayerVitalsTest, MaximaFollowTheTypeTheStatsAndTheEquipment) {
  EXPECT_EQ(player->getMaxHealth(), 20);
  EXPECT_EQ(player->getMaxStamina(), 25);
  EXPECT_EQ(player->getMaxOxygen(), 10);
  player->stats->get("health")->permaBuff(5);
  player->stats->get("stamina")->tempBuff(3, 10);
  player->stats->get("oxygen")->permaBuff(2);
  player->eq_oxygen->set(rt::Dynamic(4));
  EXPECT_EQ(player->getMaxHealth(), 25);
  EXPECT_EQ(player->getMaxStamina(), 28);
  EXPECT_EQ(player->getMaxOxygen(), 16);
  player->eq_oxygen->set(rt::Dynamic());
  EXPECT_EQ(player->getMaxOxygen(), 12);
}

// Stamina losses: a table of (stamina before, loss) and what follows.
TEST_F(PlayerVitalsTest, StaminaLossesTurnShortfallsIntoHealthDamageWithOneWarning) {
  struct Case {
    const char* name;
    int stamina, loss, staminaAfter, healthAfter;
    bool warned;
  };
  // Stamina stops at 0 and the rest comes off health: a loss of 13 from 10 is 3 short, so health
  // goes from 20 to 17. Using up exactly all of it is no shortfall and gives no warning.
  const Case cases[] = {
      {"part", 10, 4, 6, 20, false},
      {"exactly all", 10, 10, 0, 20, false},
      {"three short", 10, 13, 0, 17, true},
      {"nothing", 10, 0, 10, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = makePlayer();
    app->player = player;
    player->stamina = c.stamina;
    Counter changes;
    count("change_stamina", changes);
    const size_t shown = popups().size();
    player->loseStamina(c.loss);
    EXPECT_EQ(player->stamina, c.staminaAfter);
    EXPECT_EQ(player->health, c.healthAfter);
    // One event for a changed value, none when a loss of 0 leaves it as it was.
    EXPECT_EQ(changes.count, c.stamina != c.staminaAfter ? 1 : 0);
    EXPECT_EQ(popups().size() - shown, c.warned ? 1u : 0u);
    // The flag means that the warning is armed, so it is false once the warning has been shown.
    EXPECT_EQ(player->staminaWarning, !c.warned);
  }
}

TEST_F(PlayerVitalsTest, TheStaminaWarningStaysSilentUntilARaiseReArmsIt) {
  player->stamina = 2;
  // 3 points short, which takes health from 20 to 17 before the next loss takes it to 13.
  player->loseStamina(5);
  ASSERT_EQ(popups(), std::vector<std::string>{"You are exhausted!"});
  player->loseStamina(4);  // stamina 0: 4 more health, no second warning
  EXPECT_EQ(player->health, 13);
  EXPECT_EQ(popups().size(), 1u);
  player->addStamina(1);
  EXPECT_TRUE(player->staminaWarning);
  // Stamina is 1 here, so the loss is 2 short. The raise before it armed the warning again, hence
  // the second popup.
  player->loseStamina(3);
  EXPECT_EQ(popups().size(), 2u);
}

TEST_F(PlayerVitalsTest, ARemotePlayerIsDisarmedWithoutSeeingTheWarning) {
  rt::Ref<Player> remote = makePlayer();
  remote->stamina = 0;
  remote->loseStamina(1);
  EXPECT_FALSE(remote->staminaWarning);
  EXPECT_TRUE(popups().empty());
}

TEST_F(PlayerVitalsTest, RunningShortOfOxygenDrownsTwentyHealthAPoint) {
  // Raises the maximum to 50, so that the player has enough health to survive 40 points of damage.
  player->stats->get("health")->permaBuff(30);
  player->health = 50;
  player->oxygen = 3;
  player->loseOxygen(5);
  EXPECT_EQ(player->oxygen, 0);
  EXPECT_EQ(player->health, 10);  // 2 points short: 40 damage
  EXPECT_EQ(popups(), std::vector<std::string>{"You are drowning!"});
  player->health = 50;
  player->loseOxygen(1);  // the warning is shown once
  EXPECT_EQ(player->health, 30);
  EXPECT_EQ(popups().size(), 1u);
}

TEST_F(PlayerVitalsTest, AnyOxygenLeftBelowTheMaximumShowsTheOxygenBar) {
  EXPECT_FALSE(player->state->getFlag("show_oxygen"));
  // A loss of 0 still checks the level: at 10 of 10 the flag stays off, while at 9 the same call
  // sets it without using any oxygen.
  player->loseOxygen(0);  // at the maximum: nothing
  EXPECT_FALSE(player->state->getFlag("show_oxygen"));
  player->oxygen = 9;
  player->loseOxygen(0);
  EXPECT_TRUE(player->state->getFlag("show_oxygen"));
  EXPECT_EQ(player->oxygen, 9);
}

TEST_F(PlayerVitalsTest, AddsCapAtTheMaximumAndReArmTheirWarnings) {
  player->stamina = 20;
  player->staminaWarning = false;
  Counter changes;
  count("change_stamina", changes);
  player->addStamina(100);
  EXPECT_EQ(player->stamina, 25);
  EXPECT_TRUE(player->staminaWarning);
  player->addStamina(3);  // already full: no change, no event
  EXPECT_EQ(changes.count, 1);
  // Only the upper end is capped: 25 - 30 leaves -5, where loseStamina would have stopped at 0.
  player->addStamina(-30);  // a negative add has no floor
  EXPECT_EQ(player->stamina, -5);

  player->oxygen = 2;
  player->oxygenWarning = false;
  player->addOxygen(5);
  EXPECT_EQ(player->oxygen, 7);
  EXPECT_TRUE(player->oxygenWarning);
  player->setOxygen(3);
  EXPECT_EQ(player->oxygen, 3);
  player->restoreOxygen();
  EXPECT_EQ(player->oxygen, 10);
}

TEST_F(PlayerVitalsTest, RestoreStaminaAimsAtTheRoundedFractionAndNeverLowers) {
  player->stamina = 4;
  player->restoreStamina(0.5);
  EXPECT_EQ(player->stamina, 13);  // floor(12.5 + 0.5)
  // The aim is again 13, but 20 is already above it and must not be cut down.
  player->stamina = 20;
  player->restoreStamina(0.5);
  EXPECT_EQ(player->stamina, 20);
  player->setStamina(7);
  EXPECT_EQ(player->stamina, 7);
  player->restoreStamina();
  EXPECT_EQ(player->stamina, 25);
}

TEST_F(PlayerVitalsTest, AddHealthOnARemotePlayerChangesNothing) {
  rt::Ref<Player> remote = makePlayer();
  remote->health = 5;
  int events = 0;
  remote->addEventListener(rt::Atom("change_health"), rt::fn([&events](rt::Dynamic) {
                             ++events;
                             return rt::Dynamic();
                           }));
  // The same kind of call works on the local player below, where 5 + 100 is capped at 20. For the
  // remote one neither the value nor an event may result.
  remote->addHealth(10);
  EXPECT_EQ(remote->health, 5);
  EXPECT_EQ(events, 0);
  player->health = 5;
  player->addHealth(100);
  EXPECT_EQ(player->health, 20);
}

TEST_F(PlayerVitalsTest, MaximumUpdatesCutTheValueAndAlwaysAnnounceWhileAdjusting) {
  Counter health, stamina, oxygen;
  count("change_health", health);
  count("change_stamina", stamina);
  count("change_oxygen", oxygen);
  player->stamina = 10;  // below the maximum: unchanged, still announced
  player->updateMaxStamina(rt::Dynamic());
  EXPECT_EQ(player->stamina, 10);
  player->oxygen = 15;
  player->updateMaxOxygen(rt::Dynamic());
  EXPECT_EQ(player->oxygen, 10);
  // Lowers the maximum to 15, below the current 20, so the update has something to cut.
  player->stats->get("health")->tempBuff(-5, 3);
  player->updateMaxHealth(rt::Dynamic());  // (the stat's own listener may have run it already)
  EXPECT_EQ(player->health, 15);
  EXPECT_EQ(stamina.adjusting, std::vector<bool>{true});
  EXPECT_EQ(oxygen.adjusting, std::vector<bool>{true});
  // The update may run twice here, so the number of events is not fixed; what counts is that the
  // flag was set at each one and is cleared afterwards.
  ASSERT_GE(health.count, 1);
  for (bool adjusting : health.adjusting) EXPECT_TRUE(adjusting);
  EXPECT_FALSE(player->__adjust_max);
}

TEST_F(PlayerVitalsTest, PercentagesOfAZeroMaximumAreZero) {
  // The maximum comes from the type, so this makes it 0 while the player still holds 3. The answer
  // must be 0, not the result of a division by zero.
  type->stamina = 0;
  type->oxygen = 0;
  player->stamina = 3;
  player->oxygen = 3;
  EXPECT_EQ(player->getStaminaPercent(), 0.0);
  EXPECT_EQ(player->getOxygenPercent(), 0.0);
  type->stamina = 4;
  player->stamina = 1;
  EXPECT_EQ(player->getStaminaPercent(), 0.25);
}

// A fuel source holding `fuel` units that records what it was asked to use.
struct Fuel {
  int32_t fuel = 0;
  std::vector<int32_t> used;
  // The functions capture this object, so it must outlive the record. useFuel only notes the
  // amount asked for and does not lower `fuel`.
  rt::Dynamic source() {
    auto rec = rt::make<rt::Anon>();
    rec->set(rt::Atom("getUsableFuel"), rt::Dynamic(rt::fn([this](rt::Dynamic) { return rt::Dynamic(fuel); })));
    rec->set(rt::Atom("useFuel"), rt::Dynamic(rt::fn([this](rt::Dynamic n) {
               used.push_back(n.toInt());
               return rt::Dynamic();
             })));
    return rt::Dynamic(rec);
  }
};

class PlayerPowerTest : public VitalsFixture {
 protected:
  // A power storage of one battery of capacity 10 holding `power`.
  void battery(int32_t power) {
    rt::Ref<mining::item::ItemInfo> cell = item(R"(<item id="cell" storage="power" durability="10"/>)");
    // The last argument is wear, not charge: for 3 units of power the cell goes in with wear 7 out
    // of 10.
    player->inventory->addItems(cell, 1, 10 - power);
    player->getStorage(rt::String("power"))->update();
  }
};

TEST_F(PlayerPowerTest, WithoutAPowerStorageTheGettersAnswerZero) {
  EXPECT_EQ(player->getPower(), 0);
  EXPECT_EQ(player->getMaxPower(), 0);
  EXPECT_EQ(player->getPowerPercent(), 0.0);
  Fuel f{10, {}};
  player->restorePowerFrom(f.source(), 3);
  player->losePower(2);
  player->restorePower();
  EXPECT_TRUE(f.used.empty());
  // None of the calls above may create the storage as a side effect. The getStorage call after
  // this does yield one, which covers the case of a storage with maximum 0.
  EXPECT_FALSE(player->storage->exists(rt::String("power")));
  player->getStorage(rt::String("power"))->update();  // a storage with no batteries: maximum 0
  EXPECT_EQ(player->getPowerPercent(), 0.0);
}

TEST_F(PlayerPowerTest, RestoringFromFuel) {
  struct Case {
    const char* name;
    int32_t power, fuel, rate, powerAfter;
    std::vector<int32_t> used;
    std::vector<std::string> shown;
  };
  // Fuel is rounded up to whole units: 7 missing at 3 per unit takes 3, and the surplus 2 is lost
  // at the cap of 10. With only 2 units for 10 missing, power ends at 6. A full storage does not
  // call useFuel at all, while an empty source or a rate of 0 calls it with 0.
  const Case cases[] = {
      {"full", 10, 10, 3, 10, {}, {}},
      {"7 missing at rate 3", 3, 10, 3, 10, {3}, {"Power restored"}},
      {"empty source", 3, 0, 3, 3, {0}, {"Power partly restored"}},
      {"not enough fuel", 0, 2, 3, 6, {2}, {"Power partly restored"}},
      {"rate 0 turns no fuel into power", 3, 10, 0, 3, {0}, {"Power partly restored"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = makePlayer();
    app->player = player;
    battery(c.power);
    const size_t before = popups().size();
    Fuel f{c.fuel, {}};
    player->restorePowerFrom(f.source(), c.rate);
    EXPECT_EQ(player->getPower(), c.powerAfter);
    EXPECT_EQ(f.used, c.used);
    std::vector<std::string> shown = popups();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()), c.shown);
  }
}

TEST_F(PlayerPowerTest, LosingAndRestoringPower) {
  battery(6);
  EXPECT_EQ(player->getPowerPercent(), 0.6);
  player->losePower(4);
  EXPECT_EQ(player->getPower(), 2);
  // Refills from 2 to the full capacity of 10 without a fuel source.
  player->restorePower(false);
  EXPECT_EQ(player->getPower(), 10);
}

}  // namespace
