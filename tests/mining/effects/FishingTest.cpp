// The fishing game of the local player: the early ways out of a cast (each
// ends the rod use), waits and prompts, rounds from the fish, the rod and
// the player's stat, the catch and its streak, failures, and the ways the
// game ends without a message.
#include "mining/effects/Fishing.hpp"

#include <gtest/gtest.h>

#include <string>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/Math.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

using mining::effects::Fishing;

namespace {

double draw = 0;
double fixedDraw() { return draw; }

class FishingGameTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    def("<item id='test_rod' type='tool' slot='weapon' fishing='1' durability='100'/>");
    def("<item id='test_fish' type='resource'/>");
    def("<item id='test_eel' type='resource'/>");
    enter(ascii_area::AsciiArea{{"     ~~", "#######"}}, 3, 0);
    rod = equip("test_rod");
    draw = 0;
    Fishing::__random = &fixedDraw;
    ASSERT_TRUE(controls::Controller::instance);
  }
  void TearDown() override {
    game = nullptr;
    rod = nullptr;
    Fishing::__random = &rt::Math::random;
    Fishing::boot();
    PlayerControlFixture::TearDown();
  }
  // A default table of one fish entry with these attributes.
  static void table(const std::string& entry) {
    Fishing::setDefault(rt::Dynamic(rt::Xml::parseElement(rt::String("<fishing>" + entry + "</fishing>"))));
  }
  // Casts with the fishability code; `start` runs when the rod's swing ends.
  void cast(int32_t code = 1, bool withArea = true) {
    game = rt::make<Fishing>(rod, sprite, withArea ? area : nullptr, false);
    sprite->equipComplete = game->starter(code);
    sprite->fireEquipComplete(sprite->get_x(), sprite->get_y());
  }
  // The rod's current animation plays to its end.
  void animationEnds() { sprite->fireEquipComplete(sprite->get_x(), sprite->get_y()); }
  // Plays the waits until a fish bites (at most 10 animations).
  void untilBite() {
    for (int i = 0; i < 10 && game->count > 0 && sprite->equipComplete; ++i) animationEnds();
  }
  static void tap(const char* key) {
    controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(key)));
  }
  static void release(const char* key) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::RELEASE, rt::String(key)));
  }
  static void press(const char* key) {
    tap(key);
    release(key);
  }
  bool ended() const { return !sprite->equipComplete; }
  int fish() { return me->getItemCount(rt::String("test_fish")); }

  rt::Ref<mining::item::Item> rod;
  rt::Ref<Fishing> game;
};

TEST_F(FishingGameTest, EveryEarlyWayOutEndsTheRodUse) {
  struct Case {
    const char* name;
    int32_t code;
    bool cancelled, withArea, withTable;
  } cases[] = {
      {"the swing was cut short", 1, true, true, true},
      {"no area", 1, false, false, true},
      {"the water has something in front", -1, false, true, true},
      {"no fishing table and no default", 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fishing::boot();
    if (c.withTable) table("<loot id='test_fish'/>");
    Fishing::success = 6;
    game = rt::make<Fishing>(rod, sprite, c.withArea ? area : nullptr, false);
    sprite->equipComplete = game->starter(c.code);
    if (c.cancelled)
      sprite->clearEquipment();
    else
      animationEnds();
    EXPECT_TRUE(ended());
    EXPECT_FALSE(sprite->attacking);
    EXPECT_EQ(Fishing::success, 3);  // the streak halves as at every end
    EXPECT_FALSE(game->string);
    // Nothing listens any more: a key press is the game's no longer.
    tap("select");
    release("select");
    EXPECT_TRUE(game->waitKey.isNull());
  }
}

TEST_F(FishingGameTest, WithoutAFishTheLineComesInAfterTheCast) {
  table("");  // a table without entries
  cast(1);
  ASSERT_FALSE(ended());
  EXPECT_FALSE(game->loot);
  animationEnds();  // the cast
  EXPECT_TRUE(ended());
  // A dry spot (code 0) casts and reels in the same way.
  table("<loot id='test_fish'/>");
  cast(0);
  ASSERT_FALSE(ended());
  animationEnds();
  EXPECT_TRUE(ended());
  EXPECT_EQ(fish(), 0);
}

TEST_F(FishingGameTest, AnEasyFishIsCaughtAtTheFirstPromptAndTheStreakGrows) {
  table("<loot id='test_fish' count='2'/>");  // difficulty 0: base 1, the rod's 1 leaves no rounds
  const int32_t exp0 = me->experience;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    cast(1);
    EXPECT_EQ(game->rounds, 0);
    EXPECT_EQ(game->difficulty, 0);
    EXPECT_EQ(game->exp, 1);
    ASSERT_TRUE(game->string);  // the line is out
    EXPECT_EQ(game->count, 2);   // floor(0 * 6 + 2)
    animationEnds();             // the cast
    EXPECT_EQ(game->count, 1);   // one waiting animation (count - 1 plays)
    animationEnds();
    ASSERT_EQ(game->count, 0);  // a bite: the prompt
    ASSERT_TRUE(game->popup);
    EXPECT_EQ(game->key.std(), "select");
    press("select");
    EXPECT_EQ(game->rounds, -1);
    EXPECT_FALSE(game->string);
    ASSERT_TRUE(game->icon);
    EXPECT_EQ(game->icon->get_rotation(), 90);
    animationEnds();  // "caught"
    EXPECT_TRUE(ended());
    EXPECT_FALSE(game->icon);
    EXPECT_EQ(fish(), 2 * n);
    EXPECT_EQ(Fishing::success, n);
  }
  EXPECT_EQ(me->experience, exp0 + 3);
  // Another table resets the streak.
  table("<loot id='test_fish'/>");
  cast(1);
  EXPECT_EQ(Fishing::success, 0);
}

TEST_F(FishingGameTest, HarderFishTakeMoreRoundsFromFewerKeysAndTheStatHelps) {
  struct Case {
    const char* name;
    const char* difficulty;
    int stat;
    double draw;  // the one random source: below 0.5 adds a round
    int32_t difficultyWanted, rounds;
  } cases[] = {
      {"difficulty 2, an extra round", "2", 0, 0, 2, 3},
      {"difficulty 2, no extra round", "2", 0, 0.6, 2, 2},
      {"the stat takes a round off", "2", 1, 0.6, 1, 1},
      {"a difficulty that is no number counts as 0", "hard", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table(std::string("<loot id='test_fish' difficulty='") + c.difficulty + "'/>");
    me->stats->get(rt::String("fishing"))->base = c.stat;
    draw = c.draw;
    cast(1);
    EXPECT_EQ(game->difficulty, c.difficultyWanted);
    EXPECT_EQ(game->rounds, c.rounds);
    EXPECT_EQ(game->exp, c.rounds + 1);
    // Every round is one prompt answered with its key, then the catch.
    const int before = fish();
    animationEnds();
    for (int prompt = 0; prompt <= c.rounds; ++prompt) {
      untilBite();
      ASSERT_TRUE(game->popup) << "prompt " << prompt;
      const std::string key = game->key.std();
      EXPECT_TRUE(key == "select" || (c.difficultyWanted > 1 && key == "left")) << key;
      press(key.c_str());
      if (prompt < c.rounds) { EXPECT_GE(game->count, 1) << "a later wait: 2 to 4, less the one begun"; }
    }
    animationEnds();
    EXPECT_EQ(fish(), before + 1);
    EXPECT_TRUE(ended());
  }
  me->stats->get(rt::String("fishing"))->base = 0;
}

TEST_F(FishingGameTest, WrongLateAndEarlyKeysEndTheGame) {
  table("<loot id='test_fish' difficulty='2'/>");
  draw = 0.6;  // two rounds, keys "select" (draw 0.6 x 2 = 1.2: "left")
  struct Case {
    const char* name;
    int step;  // 0: before the first bite, 1: at the first prompt, 2: after it, waiting
    const char* key;
  } cases[] = {
      {"a key before the first bite reels in", 0, "select"},
      {"a wrong key at the prompt", 1, "select"},
      {"the prompt runs out", 1, nullptr},
      {"the right key while nothing bites", 2, "left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cast(1);
    animationEnds();  // the cast: the waiting begins
    if (c.step >= 1) untilBite();
    if (c.step >= 1) { ASSERT_EQ(game->key.std(), "left"); }
    if (c.step == 2) {
      press("left");
      ASSERT_GT(game->count, 0);
    }
    if (c.key)
      press(c.key);
    else
      animationEnds();  // "catch" ends unanswered
    EXPECT_TRUE(ended());
    EXPECT_EQ(fish(), 0);
    EXPECT_EQ(game->hit, c.step >= 1);
  }
}

TEST_F(FishingGameTest, PromptsKeepTheirKeysAndLetTheGamesOwnKeysThrough) {
  table("<loot id='test_fish'/>");
  cast(1);
  animationEnds();
  untilBite();
  ASSERT_TRUE(game->popup);
  int heard = 0;
  rt::Subscription after(controls::Controller::instance, controls::Controller::TAP, rt::nativeFunction([&](rt::Args) {
                           ++heard;
                           return rt::Dynamic();
                         }),
                         false, -100);
  // "mute" (like "inventory", "quest", "equipment" and "cancel") keeps its
  // function and leaves the prompt running.
  press("mute");
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(game->waitKey.isNull());
  EXPECT_FALSE(ended());
  // Held: only the first tap counts until its release.
  tap("select");
  EXPECT_EQ(heard, 1);  // "select" is the prompt's
  EXPECT_EQ(game->rounds, -1);
  tap("select");
  EXPECT_EQ(game->rounds, -1);
  release("select");
  animationEnds();
  EXPECT_EQ(fish(), 1);
}

TEST_F(FishingGameTest, HurtWeaponChangesAndLeavingTheStageEndItSilently) {
  table("<loot id='test_fish'/>");
  struct Case {
    const char* name;
    int what;
    bool ends;
  } cases[] = {{"hurt by an attacker", 0, true},
               {"health lost without an attacker", 1, false},
               {"the weapon changes", 2, true},
               {"the sprite leaves the stage", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!sprite->get_stage()) platform::Lib::current()->addChild(sprite);
    if (!me->equipment->getItem(rt::String("weapon"))) rod = equip("test_rod");
    cast(1);
    animationEnds();
    switch (c.what) {
      case 0:
        me->dispatchEvent(rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH,
                                                               rt::Dynamic(me), -2));
        break;
      case 1:
        me->dispatchEvent(
            rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), -2));
        break;
      case 2:
        me->equipment->get(rt::String("weapon"))->set(rt::Dynamic());
        break;
      case 3:
        sprite->get_parent()->removeChild(sprite);
        break;
    }
    EXPECT_EQ(ended(), c.ends);
    if (!c.ends) game->clear();
  }
}

TEST_F(FishingGameTest, AFishTooHardForTheKeysIsPlayedOutButGetsAway) {
  table("<loot id='test_fish' difficulty='12'/>");
  cast(1);
  EXPECT_EQ(game->difficulty, 6);
  EXPECT_EQ(game->rounds, 6);
  EXPECT_FALSE(game->loot);
  EXPECT_EQ(game->exp, 0);
  animationEnds();
  for (int prompt = 0; prompt <= 6 && !ended(); ++prompt) {
    untilBite();
    press(game->key.std().c_str());
  }
  EXPECT_TRUE(ended());
  EXPECT_EQ(fish(), 0);
  EXPECT_EQ(Fishing::success, 0);
}

TEST_F(FishingGameTest, AnEndedGameLeavesNothingBehind) {
  table("<loot id='test_fish'/>");
  testsupport::expectNoLiveGrowth(
      [&] {
        cast(1);
        animationEnds();
        untilBite();
        press("left");  // the wrong key
        game = nullptr;
        minetest::MainFixture::frame(80);  // the failure message fades and goes
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
