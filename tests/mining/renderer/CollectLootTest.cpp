// The loot that hops out of a point and reaches the player, and the death
// effect of a world object: geometry, hand-over, the action flag, the
// completion callback, removal mid-hop, blood.

#include "mining/renderer/CollectLoot.hpp"

#include <gtest/gtest.h>

#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"

#include <algorithm>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "mining/renderer/support/EffectTiles.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::item::ItemCt;
using mining::item::ItemInfo;
using mining::renderer::CollectLoot;

// Runs collections on the real stage with a local player, so a test starts a collection, steps
// frames and reads the inventory count to learn when the loot was handed over. Setting the static
// collects to an array makes each new collection leave a record there, which is how last() reaches
// one that CollectLoot::collect started without returning it.
class CollectLootTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    loot_test::loadEffectTiles();
    for (const char* id : {"ore", "gem", "mole_pelt"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String(std::string("<item id='") + id + "' type='material'/>")), rt::String()));
    player = local();
    renderer = rt::make<mining::renderer::AreaRenderer>(field);
    platform::Lib::stage()->addChild(renderer);
    CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  }
  // The statics changed here outlive a test, so they go back to their idle values before the base
  // fixture is taken down. AUTO_COLLECT is not among them: a test that changes it has to restore
  // it itself.
  void TearDown() override {
    CollectLoot::collects = nullptr;
    mining::Main::temporary_remove = false;
    orvexfl::TouchAdapter::__is_action_key = false;
    // Some tests end with the renderer already off the stage, so it is removed only while it still
    // has a parent.
    if (renderer && renderer->get_parent()) platform::Lib::stage()->removeChild(renderer);
    renderer = nullptr;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }

  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::get(rt::String(id)); }
  static rt::Ref<rt::DynArray> stacks(std::initializer_list<std::pair<const char*, int32_t>> list) {
    auto a = rt::make<rt::DynArray>();
    for (auto [id, n] : list) a->push(rt::Dynamic(rt::make<ItemCt>(item(id), n)));
    return a;
  }
  int32_t count(const char* id) { return player->inventory->getItemCount(item(id)); }
  // Needs a collects array with at least one record; tests that set collects to null must not call
  // this.
  rt::Ref<CollectLoot> last() { return CollectLoot::collects->get(CollectLoot::collects->length() - 1)->get("loot").as<CollectLoot>(); }
  // The loot sprites of the latest collection, first made first.
  std::vector<rt::Ref<platform::display::DisplayObject>> sprites(const rt::Ref<CollectLoot>& c) {
    std::vector<rt::Ref<platform::display::DisplayObject>> out;
    for (int32_t i = c->holder->get_numChildren() - 1; i >= 0; --i) out.push_back(c->holder->getChildAt(i));
    return out;
  }

  rt::Ref<mining::Player> player;
  rt::Ref<mining::renderer::AreaRenderer> renderer;
};

// The holder owns its collection and the hops hold it weakly: loot in a view
// that no stage ever steps goes with the view once it is dropped.
TEST_F(CollectLootTest, LootInAViewDroppedBeforeItHopsGoesWithTheView) {
  CollectLoot::collects = nullptr;  // no record keeps the collection
  auto unshown = rt::make<mining::renderer::AreaRenderer>(field);
  // The holder is appended as the last child, so the old child count is its index.
  const int32_t before = unshown->get_numChildren();
  CollectLoot::collect(rt::Dynamic(stacks({{"ore", 2}, {"gem", 1}})), unshown, 32, 32);
  ASSERT_EQ(unshown->get_numChildren(), before + 1);
  rt::WeakRef<platform::display::DisplayObject> holder(unshown->getChildAt(before));
  auto shown = rt::as<platform::display::DisplayObjectContainer>(holder.lock());
  ASSERT_TRUE(shown);
  // One sprite stands for one unit, not for one stack: 2 ore and 1 gem make 3.
  ASSERT_EQ(shown->get_numChildren(), 3);
  rt::WeakRef<platform::display::DisplayObject> sprite(shown->getChildAt(0));
  // Both strong references must be gone before the cycles are collected; otherwise the weak ones
  // would still lock and the test would say nothing about ownership.
  shown = nullptr;
  unshown = nullptr;
  rt::collectCycles();
  EXPECT_FALSE(holder.lock());
  EXPECT_FALSE(sprite.lock());
  EXPECT_EQ(count("ore"), 0);  // nothing hopped, nothing was handed over
}

TEST_F(CollectLootTest, UnitsOfOneEntryHopEverHigherAndTheLastCarriesTheHandOver) {
  struct Case {
    double extraHeight;
    std::vector<double> peaks;  // highest points above the start
  };
  // Unit i rises (4 + 16 * (i + extraHeight)) * 0.70 pixels. Without extra height that gives 2.8,
  // 14 and 25.2; with 3, the last unit reaches (4 + 16 * 5) * 0.70 = 58.8.
  for (const Case& c : {Case{0, {4 * 0.70, 14, 25.2}}, Case{3, {52 * 0.70, 68 * 0.70, 84 * 0.70}}}) {
    SCOPED_TRACE(c.extraHeight);
    // Takes away what the round before delivered, so that the count of 3 below belongs to this
    // round alone.
    player->inventory->addItems(item("ore"), -count("ore"));
    CollectLoot::collect(rt::Dynamic(stacks({{"ore", 3}})), renderer, 100, 50, c.extraHeight);
    auto s = sprites(last());
    ASSERT_EQ(s.size(), 3u);
    // y grows downwards, so the highest point is the smallest y, and 50 minus it is the height of
    // the hop.
    std::vector<double> top(3, 50);
    std::vector<int> landed(3, 0);  // the frame after the last one in the air
    for (int f = 1; f <= 52; ++f) {
      frame();
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i]->get_x(), 100);
        top[i] = std::min(top[i], s[i]->get_y());
        // Overwritten on each frame in the air, so the last write wins: a unit last seen off the
        // ground in frame 29 has landed in frame 30.
        if (s[i]->get_y() != 50) landed[i] = f + 1;
      }
      // The third unit is still in the air in frame 51 and lands in frame 52. The two that landed
      // in frames 30 and 42 must not have brought anything into the inventory yet.
      if (f == 51) { EXPECT_EQ(count("ore"), 0) << "handed over early"; }
    }
    // The arc is seen only once a frame, so the highest sample can miss the true peak by a little;
    // hence the tolerance.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(50 - top[i], c.peaks[i], 1.5) << "unit " << i;
    EXPECT_EQ(landed, (std::vector<int>{30, 42, 52}));
    EXPECT_EQ(count("ore"), 3);
    frame(6);
    EXPECT_EQ(last()->holder->get_numChildren(), 0);  // all faded and gone
    EXPECT_FALSE(last()->holder->get_parent());
  }
}

TEST_F(CollectLootTest, EntriesStandInColumnsAndTheFirstEntryCarriesTheHandOver) {
  CollectLoot::collect(rt::Dynamic(stacks({{"ore", 1}, {"gem", 1}})), renderer, 100, 50);
  auto s = sprites(last());
  ASSERT_EQ(s.size(), 2u);
  // Two entries stand 8 pixels apart, centred on the given x: 100 - 4 and 100 + 4.
  EXPECT_EQ(s[0]->get_x(), 96);
  EXPECT_EQ(s[1]->get_x(), 104);
  frame(29);
  EXPECT_EQ(count("ore"), 0);
  frame();
  EXPECT_EQ(count("ore"), 1);  // both stacks, with the first entry's 30-frame hop
  EXPECT_EQ(count("gem"), 1);
}

TEST_F(CollectLootTest, TheHandOverRunsUnderTheActionFlagOfItsCauseAndCompletesOnce) {
  struct Case {
    bool flagAtStart;
    bool throws;
  };
  for (Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.flagAtStart);
    std::vector<bool> seen;
    // Notes the action flag as it stands during the callback; the number of notes also tells how
    // often the callback ran.
    auto done = rt::nativeFunction([&seen, c](rt::Args) -> rt::Dynamic {
      seen.push_back(orvexfl::TouchAdapter::__is_action_key);
      if (c.throws) rt::throwString(rt::String("boom"));
      return rt::Dynamic();
    });
    orvexfl::TouchAdapter::__is_action_key = c.flagAtStart;
    auto loot = rt::make<CollectLoot>(rt::Dynamic(stacks({{"ore", 2}, {"gem", 2}})), renderer, false, done);
    // The flag is flipped between construction and collectLoot, so the callback can only see the
    // starting value if the collection stored it when it was made. The flipped value is also what
    // must be back in place afterwards.
    orvexfl::TouchAdapter::__is_action_key = !c.flagAtStart;
    if (c.throws) {
      loot->collectLoot(100, 50);
      // An exception from the callback may come out through the frame step; it is swallowed here
      // so that the checks on the restored flag still run.
      try {
        frame(60);
      } catch (...) {
      }
    } else {
      loot->collectLoot(100, 50);
      // The second ore lands in frame 42 and carries the hand-over, so 41 frames is the last
      // moment at which nothing may have been called.
      frame(41);
      EXPECT_TRUE(seen.empty());  // nothing before the hand-over
      frame(20);
    }
    EXPECT_EQ(seen, std::vector<bool>{c.flagAtStart});
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, !c.flagAtStart);  // restored, also after a throw
    frame(10);
    EXPECT_EQ(seen.size(), 1u);
  }
}

TEST_F(CollectLootTest, WithoutALocalPlayerNothingIsGivenAndNothingCompletes) {
  int completed = 0;
  auto loot = rt::make<CollectLoot>(rt::Dynamic(stacks({{"ore", 1}})), renderer, true, rt::nativeFunction([&](rt::Args) {
                                      ++completed;
                                      return rt::Dynamic();
                                    }));
  loot->collectLoot(10, 10);
  // The player goes away after the hop has begun, which shows that the local player is looked up
  // at the hand-over and not at the start. The fixture's own reference keeps the inventory
  // readable.
  app->player = nullptr;
  frame(40);
  EXPECT_EQ(count("ore"), 0);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Loot not given: no local player"));
}

TEST_F(CollectLootTest, LootThePlayerWouldNotPickUpIsDroppedIntoTheArea) {
  const int32_t saved = mining::Player::AUTO_COLLECT;
  mining::Player::AUTO_COLLECT = -1;
  int completed = 0;
  auto loot = rt::make<CollectLoot>(rt::Dynamic(stacks({{"ore", 1}})), renderer, false, rt::nativeFunction([&](rt::Args) {
                                      ++completed;
                                      return rt::Dynamic();
                                    }));
  loot->collectLoot(20, 40);
  frame(40);
  // Restored before the checks, so that a failing one cannot leave the changed option to later
  // tests.
  mining::Player::AUTO_COLLECT = saved;
  EXPECT_EQ(count("ore"), 0);
  // Dropping the loot into the area also counts as completing: the callback runs although the
  // player got nothing.
  EXPECT_EQ(completed, 1);
  // Forced loot reaches the player whatever the option.
  mining::Player::AUTO_COLLECT = -1;
  auto forced = rt::make<CollectLoot>(rt::Dynamic(stacks({{"ore", 1}})), renderer, true, nullptr);
  forced->collectLoot(20, 40);
  frame(40);
  mining::Player::AUTO_COLLECT = saved;
  EXPECT_EQ(count("ore"), 1);
}

TEST_F(CollectLootTest, TakingTheAreaDisplayAwayMidHopHandsOverAtOnceExceptWhileThePlayerIsSet) {
  for (bool settingPlayer : {false, true}) {
    SCOPED_TRACE(settingPlayer);
    player->inventory->addItems(item("ore"), -count("ore"));
    // The first round finds the renderer on the stage already; the second needs this because the
    // round before took it off.
    platform::Lib::stage()->addChild(renderer);
    CollectLoot::collect(rt::Dynamic(stacks({{"ore", 2}})), renderer, 100, 50);
    // Ten frames is well before the first landing in frame 30, so a count of 2 after the removal
    // can only come from the removal itself.
    frame(10);
    // Raised just around the removal: with the flag set, leaving the stage must not trigger the
    // early hand-over.
    mining::Main::temporary_remove = settingPlayer;
    platform::Lib::stage()->removeChild(renderer);
    mining::Main::temporary_remove = false;
    EXPECT_EQ(count("ore"), settingPlayer ? 0 : 2);
    if (!settingPlayer) { EXPECT_EQ(last()->holder->get_numChildren(), 0); }
  }
}

TEST_F(CollectLootTest, ACollectionThatHasEndedLeavesNothingAlive) {
  CollectLoot::collects = nullptr;  // the records would hold the collections
  auto round = [&] {
    CollectLoot::collect(rt::Dynamic(stacks({{"ore", 2}, {"gem", 1}})), renderer, 100, 50);
    // Counted after the collection started, so it includes the holder, and one fewer is expected
    // at the end.
    const int32_t shown = renderer->get_numChildren();
    frame(60);
    EXPECT_EQ(renderer->get_numChildren(), shown - 1);  // the holder went with its last sprite
  };
  round();  // the first delivery makes the inventory's stacks
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  round();
  rt::collectCycles();
  // Garbage of the first round was collected before the measurement, so a collection that stayed
  // alive in the second round would show as a higher count.
  EXPECT_LE(rt::Object::liveCount(), live);
  EXPECT_EQ(count("ore"), 4);
}

// Adds what a death needs: an enemy with known size and loot, a body sprite in the renderer, and a
// search for the blood animation that kill or showBlood put there.
class KillTest : public CollectLootTest {
 protected:
  // The given text replaces the whole blood attribute, 18 characters long, and may carry further
  // attributes behind it. The fixture file must contain exactly that attribute, since replacing at
  // a position not found throws. An empty argument keeps the tall blood.
  rt::Ref<enemytest::ScriptedEnemy> mole(const std::string& blood = "") {
    std::string xml = loot_test::fixture("loot_enemy.xml");
    if (!blood.empty()) {
      const auto at = xml.find("blood=\"blood_tall\"");
      xml.replace(at, 18, blood);
    }
    // Drops what stands before the enemy element, so the text handed on starts with that element.
    xml = xml.substr(xml.find("<enemy"));
    auto e = enemytest::ScriptedEnemy::fromXml(xml, 40, 32);
    e->_width = 20;
    e->_height = 24;
    e->lootOf({{item("mole_pelt"), 2}});
    return e;
  }
  rt::Ref<lerps::LerpSpriteFL> bodyAt(double x, double y) {
    auto s = rt::make<lerps::LerpSpriteFL>();
    s->set_x(x);
    s->set_y(y);
    renderer->addChild(s);
    return s;
  }
  // Searches from the topmost child down and gives null when no animation is showing, which is
  // also how tests see that the blood has removed itself.
  rt::Ref<tiles::render::PlayAnimation> bloodShown() {
    for (int32_t i = renderer->get_numChildren() - 1; i >= 0; --i)
      if (auto a = rt::as<tiles::render::PlayAnimation>(renderer->getChildAt(i))) return a;
    return nullptr;
  }
};

TEST_F(KillTest, TheBodyFadesTheBloodPlaysAndTheLootComesOutOfIt) {
  struct Case {
    const char* blood;  // replaces the definition's blood attribute
    bool health;        // still above 0
    bool bloodShows;
    double bloodY;
  };
  // Tall blood (64 high) is not lowered; short blood (32) by 5 and a quarter of the 24-pixel body.
  for (Case c : {Case{"", false, true, 60}, Case{"blood=\"blood\"", false, true, 60 + 5 + 6},
                 Case{"blood=\"false\"", false, false, 0}, Case{"blood=\"no_such_blood\"", false, false, 0},
                 Case{"", true, false, 0}}) {
    SCOPED_TRACE(c.blood);
    player->inventory->addItems(item("mole_pelt"), -count("mole_pelt"));
    auto e = mole(c.blood);
    e->health = c.health ? 2 : 0;
    auto body = bodyAt(50, 40);
    const int32_t before = renderer->get_numChildren();
    CollectLoot::kill(nullptr, renderer, player, e, body, nullptr, 20);
    frame(10);
    EXPECT_FALSE(body->get_parent()) << "the body fades over 10 frames";
    auto blood = bloodShown();
    EXPECT_EQ(static_cast<bool>(blood), c.bloodShows);
    if (c.bloodShows) {
      EXPECT_EQ(blood->get_x(), 50);
      EXPECT_EQ(blood->get_y(), c.bloodY);
      // The loot waits for the blood: after 10 frames the animation is still showing and no pelt
      // has been given.
      EXPECT_EQ(count("mole_pelt"), 0);
      frame(200);  // the blood ends, then the loot hops
      EXPECT_FALSE(blood->get_parent());
    } else {
      // No blood: the loot pops out at once from (x - 8, y + yOffset).
      auto c0 = rt::as<platform::display::Sprite>(renderer->getChildAt(renderer->get_numChildren() - 1));
      ASSERT_TRUE(c0);
      ASSERT_GT(c0->get_numChildren(), 0);
      EXPECT_EQ(c0->getChildAt(0)->get_x(), 42);
      frame(60);
    }
    EXPECT_EQ(count("mole_pelt"), 2);
    // The count before included the body, which has faded since; nothing else that was there may
    // be missing.
    EXPECT_GE(renderer->get_numChildren(), before - 1);
  }
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Tile found: no_such_blood"));
}

TEST_F(KillTest, TheDeathSoundPlaysWhereTheBodyStood) {
  orvexfl::adv::sound::Sound::load(*rt::Xml::parseElement(rt::String(
                                       "<sound id='creature_death' path='sounds/creature_death.ogg'/>")),
                                   rt::String("data/core/"));
  // With an array in place, played sounds are recorded and can be examined; it is set back to null
  // at the end.
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  auto body = bodyAt(50, 40);
  CollectLoot::kill(nullptr, renderer, player, mole(), body, nullptr, 6);
  ASSERT_EQ(mining::renderer::SoundSink::recorded->length(), 1);
  auto sound = mining::renderer::SoundSink::recorded->get(0).as<mining::renderer::RecordedSound>();
  EXPECT_EQ(sound->id.std(), "creature_death");
  EXPECT_EQ(sound->get_location().get(), static_cast<platform::display::DisplayObject*>(renderer.get()));
  ASSERT_TRUE(sound->center);
  EXPECT_EQ(sound->center->x, 50);
  // The y offset of the kill moves the sound too: 40 + 6 = 46.
  EXPECT_EQ(sound->center->y, 46);
  mining::renderer::SoundSink::recorded = nullptr;
}

TEST_F(KillTest, AKillerThatIsNoPlayerDrawsNoLoot) {
  auto e = mole();
  auto body = bodyAt(50, 40);
  const int32_t shown = renderer->get_numChildren();
  CollectLoot::kill(nullptr, renderer, rt::make<rt::Anon>(), e, body, nullptr, 0);
  // Long enough for the blood to end and for loot to hop and land afterwards, had there been some.
  frame(300);
  EXPECT_EQ(count("mole_pelt"), 0);
  EXPECT_FALSE(bloodShown());  // played and removed itself
  EXPECT_EQ(renderer->get_numChildren(), shown - 1);  // the body went; the empty collection left nothing
}

TEST_F(KillTest, KillLootReachesThePlayerUnlessTheDefinitionSaysFalse) {
  // The player would pick nothing up by itself: only a collecting kill
  // hands the pelts over; the others go into the area.
  struct Restore {
    int32_t saved = mining::Player::AUTO_COLLECT;
    ~Restore() { mining::Player::AUTO_COLLECT = saved; }
  } restore;
  mining::Player::AUTO_COLLECT = -1;
  struct Case {
    const char* attribute;
    int32_t given;
  } cases[] = {{"", 2}, {" projectileKillCollect=\"true\"", 2}, {" projectileKillCollect=\"false\"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    player->inventory->addItems(item("mole_pelt"), -count("mole_pelt"));
    // Without blood the loot comes out at once, so 60 frames cover the 42-frame hop of the second
    // pelt.
    auto e = mole(std::string("blood=\"false\"") + c.attribute);
    e->health = 0;
    CollectLoot::kill(nullptr, renderer, player, e, bodyAt(50, 40), nullptr, 0);
    frame(60);
    EXPECT_EQ(count("mole_pelt"), c.given);
  }
}

TEST_F(KillTest, ShowBloodPlaysTheBloodOnlyAndItRemovesItself) {
  auto e = mole("blood=\"blood\"");
  auto body = bodyAt(30, 30);
  CollectLoot::showBlood(renderer, e, body);
  auto blood = bloodShown();
  ASSERT_TRUE(blood);
  // Unlike kill, this leaves the body in place and fully opaque, and no loot follows when the
  // blood has ended.
  EXPECT_TRUE(body->get_parent());
  EXPECT_EQ(body->get_alpha(), 1);
  frame(200);
  EXPECT_FALSE(blood->get_parent());
  EXPECT_EQ(count("mole_pelt"), 0);
}

}  // namespace
