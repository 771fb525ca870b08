// The local controller's mining strokes and pumping: when a stroke swings,
// announces the dig and grows the crack, the break with its bookkeeping and
// ore effects, the dig pattern's offsets, and one frame of pumping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/DigEvent.hpp"
#include "mining/State.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/support/LootSteps.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace {

using ascii_area::AsciiArea;
using mining::world::Area;

class PlayerRendererMiningTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    // Costs 1 .. 5 to mine; the player's "mine" stat is 0.
    for (int cost = 1; cost <= 5; ++cost)
      Area::setDig(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String("<dig id='rock" + std::to_string(cost) + "' cost='" +
                                           std::to_string(cost) + "'/>")),
          rt::String("data/")));
    def("<item id='test_pick' type='tool' slot='pickaxe' mine='3' durability='100'/>");
    def("<item id='pattern_pick' type='tool' slot='pickaxe' mine='9' durability='100'>"
        "<dig x='1' y='1'/>"
        "<horiz><dig x='0' y='-2'/></horiz><horiz><dig x='5' y='5'/></horiz>"
        "<vert><dig x='2' y='0'/></vert></item>");
  }
  // A mine of one row of rock of cost `cost` to the player's right.
  void mineOf(int32_t cost) {
    const std::string rock = "rock" + std::to_string(cost);
    enter(AsciiArea{{"  RRRR", "######"}}.with('R', {rock.c_str(), "stone"}), 1, 0);
  }
  std::vector<std::string> digs;
  void listenDigs() {
    me->addEventListener(rt::Atom("dig"), rt::fn([this](rt::Ref<rt::Event> e) {
                           auto d = rt::as<mining::DigEvent>(e);
                           digs.push_back(std::to_string(d->tx) + "," + std::to_string(d->ty));
                         }));
  }
  double crack(int32_t x, int32_t y) {
    auto b = camera->break_map ? camera->break_map->get(mining::renderer::AreaRenderer::tileKey(x, y)) : nullptr;
    return b ? b->frame : 0;
  }
};

TEST_F(PlayerRendererMiningTest, StrengthAgainstCostDecidesSwingAndCrack) {
  // strength 3 against costs 5 .. 1: diff -2 refuses, -1 and 0 swing without
  // effect, from 1 on the crack grows by diff x (time - used) (break power 1).
  struct Case {
    int32_t cost;
    bool swings;
    double growth;
  } cases[] = {{5, false, 0}, {4, true, 0}, {3, true, 0}, {2, true, 0.5}, {1, true, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cost);
    mineOf(c.cost);
    listenDigs();
    auto pick = equip("test_pick");
    sprite->doMine(pick, 2, 0, 1.0, 0.5, 1, 0);
    EXPECT_EQ(sprite->anim_id == rt::String("action"), c.swings);
    EXPECT_EQ(digs.size(), c.swings ? 1u : 0u);
    EXPECT_DOUBLE_EQ(crack(2, 0), c.growth);
    EXPECT_EQ(front(2, 0), "rock" + std::to_string(c.cost));
    leave();
    digs.clear();
  }
}

TEST_F(PlayerRendererMiningTest, NoGrowthWhenNoTimeWasSpentAgainstTheTile) {
  mineOf(1);
  auto pick = equip("test_pick");
  sprite->doMine(pick, 2, 0, 0.75, 0.75, 1, 0);
  EXPECT_EQ(crack(2, 0), 0);
  EXPECT_EQ(sprite->anim_id, rt::String("action"));
}

TEST_F(PlayerRendererMiningTest, OnlyTheItemInUseForThePickaxeSlotMines) {
  mineOf(1);
  listenDigs();
  equip("test_pick");
  auto other = item("test_pick");
  sprite->doMine(other, 2, 0, 1.0, 0.0, 1, 0);
  EXPECT_TRUE(digs.empty());
  EXPECT_EQ(crack(2, 0), 0);
  EXPECT_NE(sprite->anim_id, rt::String("action"));
}

TEST_F(PlayerRendererMiningTest, OneDigEventPerTargetAndAgainAfterAPause) {
  mineOf(1);
  listenDigs();
  auto pick = equip("test_pick");
  // Frames as the frame loop runs them: `digging` cleared at the start, the
  // last target forgotten at the end of a frame without strokes.
  auto frame = [&](bool stroke, int32_t x) {
    sprite->digging = false;
    if (stroke) sprite->doMine(pick, x, 0, 0.1, 0.0, 1, 0);
    if (!sprite->digging) sprite->last_dig_x = -1000;
  };
  frame(true, 2);
  frame(true, 2);
  frame(true, 2);
  EXPECT_EQ(digs, (std::vector<std::string>{"2,0"}));
  frame(false, 2);
  frame(true, 2);
  frame(true, 3);
  EXPECT_EQ(digs, (std::vector<std::string>{"2,0", "2,0", "3,0"}));
}

TEST_F(PlayerRendererMiningTest, CrackCompletesAndTheTileBreaksAndCounts) {
  mineOf(1);
  auto pick = equip("test_pick");  // diff 2
  std::vector<std::string> order;
  me->state->addEventListener(rt::Atom("update_tile"), rt::fn([&](rt::Ref<rt::Event>) { order.push_back("count"); }));
  sprite->doMine(pick, 2, 0, 0.5, 0.0, 1, 0);
  auto brick = camera->getBrickBreak(2, 0);
  const double max = brick->getMaxFrame();
  ASSERT_GT(max, 1.0);
  EXPECT_DOUBLE_EQ(brick->frame, 1.0);
  EXPECT_FALSE(sprite->isMining);
  // Up to just short of the last frame the tile holds.
  sprite->doMine(pick, 2, 0, (max - 1.0 - 0.01) / 2, 0.0, 1, 0);
  EXPECT_EQ(front(2, 0), "rock1");
  sprite->doMine(pick, 2, 0, 0.01 / 2, 0.0, 1, 0);
  EXPECT_EQ(front(2, 0), "");
  EXPECT_TRUE(sprite->isMining);
  EXPECT_EQ(order, (std::vector<std::string>{"count"}));
  EXPECT_EQ(me->state->getDigCount(rt::String("rock1")), 1);
}

TEST_F(PlayerRendererMiningTest, WalkingIntoRockMinesItFrameByFrame) {
  // strength 3 against cost 1: the crack grows by 2 per time unit spent
  // against the tile; frames without time change nothing.
  mineOf(1);
  listenDigs();
  equip("test_pick");
  face(-1);
  keyDown(KEY_RIGHT);
  std::vector<double> cracks;
  for (double d : {1.0, 0.0, 1.0, 0.0}) {
    frame(d);
    cracks.push_back(crack(2, 0));
  }
  ASSERT_EQ(cracks.size(), 4u);
  EXPECT_GT(cracks[0], 0);
  EXPECT_EQ(cracks[1], cracks[0]);
  EXPECT_DOUBLE_EQ(cracks[2], cracks[0] + 2);
  EXPECT_EQ(cracks[3], cracks[2]);
  // A frame without time runs no stroke, so the stroke after it announces
  // the dig again.
  EXPECT_EQ(digs, (std::vector<std::string>{"2,0", "2,0"}));
  // Strokes in a row, after the last frame without time: one more.
  for (int i = 0; i < 40 && !front(2, 0).empty(); ++i) frame(1);
  EXPECT_EQ(digs.size(), 3u);
  EXPECT_EQ(front(2, 0), "");
  EXPECT_EQ(me->state->getDigCount(rt::String("rock1")), 1);
  // The way is open: the player walks on into the cell.
  for (int i = 0; i < 40 && me->xPos < 32; ++i) frame(1);
  EXPECT_EQ(me->xPos, 32);
}

TEST_F(PlayerRendererMiningTest, ABrokenOreHurtsWithItsSoundAndGivesItsItem) {
  Area::setOre(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<ore id='glint' damage='3' hit_sfx='zap'/>")),
                                          rt::String("data/")));
  def("<item id='glint' type='material'/>");
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("zap"), rt::String("sfx/zap.ogg"));
  enter(AsciiArea{{"  R ", "####"}}.with('R', {"rock1", "stone", 0, "glint"}), 1, 0);
  auto pick = equip("test_pick");
  const int32_t health = me->health;
  mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  for (int i = 0; i < 40 && !front(2, 0).empty(); ++i) sprite->doMine(pick, 2, 0, 1.0, 0.0, 1, 0);
  EXPECT_EQ(front(2, 0), "");
  // The ore hops out of the tile; its hop runs to the end here.
  for (int32_t i = 0; i < mining::renderer::CollectLoot::collects->length(); ++i)
    loot_test::settle(mining::renderer::CollectLoot::collects->get(i)->get("loot").as<mining::renderer::CollectLoot>());
  mining::renderer::CollectLoot::collects = nullptr;
  EXPECT_LT(me->health, health);
  bool zap = false;
  for (int32_t i = 0; i < mining::renderer::SoundSink::recorded->length(); ++i)
    if (auto r = mining::renderer::SoundSink::recorded->get(i).as<mining::renderer::RecordedSound>())
      zap = zap || r->id == rt::String("zap");
  EXPECT_TRUE(zap);
  EXPECT_EQ(me->getItemCount(rt::String("glint")), 1);
  mining::renderer::SoundSink::recorded = nullptr;
}

TEST_F(PlayerRendererMiningTest, PatternOffsetsFollowFacingAndDirection) {
  // pattern_pick: every stroke (1, 1); sideways the first "horiz" (0, -2);
  // up and down (2, 0). x offsets follow the sign of scaleX (positive: +x),
  // y offsets the vertical direction (down or sideways: +y).
  struct Case {
    int32_t facing, dx, dy;
    std::vector<std::string> cells;
  } cases[] = {
      {1, 1, 0, {"5,5", "6,6", "5,3"}},
      {-1, 1, 0, {"5,5", "4,6", "5,3"}},
      {1, 0, 1, {"5,5", "6,6", "7,5"}},
      {-1, 0, -1, {"5,5", "4,4", "3,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing << " " << c.dx << "," << c.dy);
    std::vector<std::string> rows(12, std::string(12, 'R'));
    enter(AsciiArea{rows}.with('R', {"rock1", "stone"}), 0, 0);
    auto pick = equip("pattern_pick");
    face(c.facing);
    sprite->doMine(pick, 5, 5, 1.0, 0.0, c.dx, c.dy);
    std::vector<std::string> cracked;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (front(x, y).empty() || crack(x, y) > 0) cracked.push_back(std::to_string(x) + "," + std::to_string(y));
    std::sort(cracked.begin(), cracked.end());
    std::vector<std::string> want = c.cells;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(cracked, want);
    leave();
  }
}

TEST_F(PlayerRendererMiningTest, PumpingDrainsWaterOnABackWallAndRewardsEachNewTile) {
  // 'w' water on a back wall; '~' water without a back tile. (Away from
  // cell 0, 0, where the first pump gives no experience.)
  enter(AsciiArea{{"ww~ ", "####"}}.at(3, 2), 3, 2);
  const int32_t exp0 = me->experience;
  sprite->doPump();
  EXPECT_FALSE(area->isWater(3, 2));
  EXPECT_EQ(me->experience, exp0 + 2);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  area->setWater(3, 2);
  sprite->doPump();  // same tile: no more experience
  EXPECT_EQ(me->experience, exp0 + 2);
  me->setPosition(4 * 16, 2 * 16);
  sprite->doPump();
  EXPECT_EQ(me->experience, exp0 + 4);
  EXPECT_FALSE(area->isWater(4, 2));
  me->setPosition(5 * 16, 2 * 16);
  sprite->doPump();  // no back wall: untouched
  EXPECT_TRUE(area->isWater(5, 2));
  EXPECT_EQ(me->experience, exp0 + 4);
}

}  // namespace
