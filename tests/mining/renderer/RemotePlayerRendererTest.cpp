// The remote player sprite: received positions walked to or jumped to,
// the facing applied at the end of a walk, the pause blink, the frame step
// and its one-shot completions, and tool use received from the network.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/renderer/NameTag.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Player;
using mining::renderer::RemotePlayerRenderer;

// Drives a remote player's sprite by hand: shown() puts a player and its renderer into an area and
// on the stage, a test then sends positions, events or tool calls, and advanceFrame moves time on.
// Walks run as a track on the renderer, which walking() looks for and walkFrames() plays out.
// One-shot animations report through callbacks that clear themselves when done. The tests share
// the stage and field within a body, so loops over cases build a new player for a pass where old
// state would matter.
class RemotePlayerRendererTest : public playertest::LocalPlayerFixture {
 protected:
  // The field gets a floor under row 3, where the players stand.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The fifth string is row 4. With rows of 16 px its top lies at y 64, so a player at y 48
    // fills row 3 and stands right on it.
    ascii_area::AsciiArea{{"", "", "", "", "####################"}}.paint(*field);
  }
  // Another machine's player at (32, 48) in `area` (the field by default),
  // its sprite on the stage.
  rt::Ref<RemotePlayerRenderer> shown(const rt::Ref<Player>& p, const rt::Ref<mining::world::Area>& area = nullptr) {
    (area ? area : field)->addObject(p);
    p->setPosition(32, 48);
    auto r = rt::make<RemotePlayerRenderer>(p);
    // Server::displayPos is given only the player, so this link is how a received position gets to
    // the sprite.
    p->renderer = r;
    platform::Lib::current()->addChild(r);
    return r;
  }
  static bool walking(const rt::Ref<RemotePlayerRenderer>& r) {
    // A running walk is the track filed under the MoveKeyframe class. The track holder and its map
    // may both be null, which counts as not walking.
    return r->tracks && r->tracks->tracks &&
           r->tracks->tracks->find(lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass()));
  }
  // Frames until the walk ends (at most 50).
  static int walkFrames(const rt::Ref<RemotePlayerRenderer>& r) {
    int n = 0;
    // The limit keeps a walk that fails to end from hanging the test. With no walk running the
    // result is 0, which the cases for immediate moves rely on.
    while (walking(r) && n < 50) {
      r->advanceFrame(1);
      ++n;
    }
    return n;
  }
};

TEST_F(RemotePlayerRendererTest, NearPositionsAreWalkedToFarOnesJumpedTo) {
  struct Case {
    const char* what;
    int32_t x, y;
    double time;
    int frames;  // 0: moved at once
    const char* anim;
    double scaleDuringWalk;
  };
  const Case cases[] = {
      {"40 px over 6 frames", 72, 48, 6, 6, "walk", 1},
      {"a part frame rounds up", 72, 48, 4.2, 5, "walk", 1},
      {"exactly 96 px still walks", 128, 48, 6, 6, "walk", 1},
      {"above 96 px jumps", 132, 48, 6, 0, "idle", -1},
      {"the same place jumps", 32, 48, 6, 0, "idle", -1},
      {"no time moves at once", 72, 48, 0, 0, "idle", -1},
      {"a time that is no number moves at once", 72, 48, NAN, 0, "idle", -1},
      {"an endless time moves at once", 72, 48, INFINITY, 0, "idle", -1},
  };
  for (const Case& c : cases) {
    rt::Ref<Player> p = remote();
    auto r = shown(p);
    ASSERT_EQ(r->get_scaleX(), 1) << c.what;  // bit 0 of the flags: facing left
    // The start is x 32, so 72 is 40 px away, 128 is exactly 96 and 132 is 100, just past the
    // walking limit. A walk keeps the old facing 1 until it ends, while a jump shows -1 straight
    // away.
    r->setPos(c.x, c.y, -1, c.time);
    EXPECT_EQ(r->anim_id.std(), c.anim) << c.what;
    EXPECT_EQ(r->get_scaleX(), c.scaleDuringWalk) << c.what;
    EXPECT_EQ(walkFrames(r), c.frames) << c.what;
    EXPECT_EQ(p->xPos, c.x) << c.what;
    EXPECT_EQ(r->get_scaleX(), -1) << c.what;  // the new facing shows at the end
    EXPECT_EQ(r->anim_id.std(), "idle") << c.what;
    // Zero means that no facing is still waiting to be applied.
    EXPECT_EQ(r->nextScale, 0) << c.what;
    platform::Lib::current()->removeChild(r);
    field->removeObject(p);
  }
}

TEST_F(RemotePlayerRendererTest, APlayerInMidAirShowsIdleWhenAskedToWalk) {
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  p->setPosition(32, 16);  // two rows above the floor
  r->playWalk(true);
  EXPECT_EQ(r->anim_id.std(), "idle");
  p->setPosition(32, 48);
  r->playWalk(false);
  EXPECT_EQ(r->anim_id.std(), "walk");
}

TEST_F(RemotePlayerRendererTest, OnlyTheLatestPositionWaitsForTheRunningWalk) {
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  r->setPos(72, 48, -1, 6);
  r->advanceFrame(1);
  r->setPos(500, 48, 1, 6);
  r->setPos(10, 48, 1, 6);
  r->setPos(100, 48, 1, 6);  // the only one that runs, from where the walk ends
  // One frame has already run, so these five finish the six-frame walk to 72. The waiting position
  // must start its own walk in that same step, which is why walking is expected right after.
  for (int i = 0; i < 5; ++i) r->advanceFrame(1);
  EXPECT_EQ(p->xPos, 72);
  EXPECT_TRUE(walking(r));
  EXPECT_EQ(walkFrames(r), 6);
  EXPECT_EQ(p->xPos, 100);
  // The first walk asked for -1, so a facing of 1 shows that the last position brought its own
  // facing along.
  EXPECT_EQ(r->get_scaleX(), 1);
}

TEST_F(RemotePlayerRendererTest, ALoopingAreaIsCrossedTheShortWay) {
  areatest::AreaFixture::defineArea(R"(<area id="ring"/>)");
  auto ring = rt::make<mining::world::Area>(rt::String("ring"), 100);
  ring->init();
  rt::Ref<Player> p = remote();
  auto r = shown(p, ring);
  p->setPosition(10, 48);
  r->setPos(1590, 48, 1, 6);
  // Measured straight, 10 to 1590 is 1580 px and would be a jump. A running walk therefore shows
  // that the distance was taken across the seam.
  ASSERT_TRUE(walking(r));
  walkFrames(r);
  EXPECT_EQ(p->xPos, 1590);  // 20 px to the left, over the seam
}

TEST_F(RemotePlayerRendererTest, PositionsForAnotherAreaAreDropped) {
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  field->removeObject(p);
  // The target is only 8 px away and would be walked to if the player were still in the field. The
  // sprite stays on the stage, so it is the missing area that makes the position drop.
  r->setPos(40, 48, -1, 6);
  EXPECT_EQ(p->xPos, 32);
  EXPECT_FALSE(walking(r));
}

TEST_F(RemotePlayerRendererTest, AStaggerKeepsItsAnimationWhileTheSpriteMoves) {
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  // The id is set directly, without a completion callback, so only the walk's start and end could
  // replace it.
  r->anim_id = rt::String("hit");
  r->setPos(72, 48, -1, 6);
  EXPECT_EQ(r->anim_id.std(), "hit");
  walkFrames(r);
  EXPECT_EQ(p->xPos, 72);
  EXPECT_EQ(r->anim_id.std(), "hit");
}

TEST_F(RemotePlayerRendererTest, APausedPlayerBlinksEvery30Frames) {
  rt::Ref<Player> p = remote();
  p->paused->set(rt::Dynamic(0));
  auto r = shown(p);
  // The blink changes the inner sprite's alpha. The fade-in acts on the renderer's own alpha, so
  // the two don't disturb each other.
  EXPECT_DOUBLE_EQ(r->sprite->get_alpha(), 1);
  p->paused->set(rt::Dynamic(1));
  EXPECT_DOUBLE_EQ(r->sprite->get_alpha(), 0.6);
  std::vector<double> seen;
  for (int i = 0; i < 90; ++i) {
    r->advanceFrame(1);
    // Samples fall after frames 30, 60 and 90. Pausing starts at 0.6, so three toggles give 0.9,
    // 0.6 and 0.9.
    if ((i + 1) % 30 == 0) seen.push_back(r->sprite->get_alpha());
  }
  EXPECT_EQ(seen, (std::vector<double>{0.9, 0.6, 0.9}));
  p->paused->set(rt::Dynamic(0));
  EXPECT_DOUBLE_EQ(r->sprite->get_alpha(), 1);
  // Unpausing also resets the frame counter, so a later pause begins with a full interval.
  EXPECT_EQ(r->_pause_flash_ct, 0);
}

TEST_F(RemotePlayerRendererTest, ALivingPlayerFadesInOnTheStageADeadOneStaysInvisible) {
  for (bool alive : {true, false}) {
    rt::Ref<Player> p = remote();
    p->paused->set(rt::Dynamic(0));
    // Health is set before the renderer is made, so the sprite is built for a player already dead.
    if (!alive) p->health = 0;
    auto r = shown(p);
    EXPECT_DOUBLE_EQ(r->get_alpha(), 0) << alive;
    for (int i = 0; i < 10; ++i) r->advanceFrame(1);
    EXPECT_DOUBLE_EQ(r->get_alpha(), alive ? 1 : 0) << alive;
    platform::Lib::current()->removeChild(r);
  }
}

TEST_F(RemotePlayerRendererTest, AFrameOfNoTimeNeverCompletesAOneShot) {
  for (bool alive : {true, false}) {
    rt::Ref<Player> p = remote();
    auto r = shown(p);
    if (!alive) {
      // The walk has to begin while the player is alive, or there would be none for the death to
      // stop.
      r->setPos(72, 48, -1, 6);
      p->health = 0;
    }
    int done = 0;
    r->playAnimation(rt::String("wave"), rt::fn([&] { ++done; }));
    for (int i = 0; i < 5; ++i) r->advanceFrame(0);
    EXPECT_EQ(done, 0) << alive;
    EXPECT_TRUE(r->onComplete) << alive;
    for (int i = 0; i < 100 && done == 0; ++i) r->advanceFrame(1);
    // One further frame after completion would expose a callback that fires twice.
    r->advanceFrame(1);
    EXPECT_EQ(done, 1) << alive;  // once
    EXPECT_FALSE(r->onComplete) << alive;
    if (!alive) { EXPECT_FALSE(walking(r)); }  // a dead player stops walking
    platform::Lib::current()->removeChild(r);
  }
}

TEST_F(RemotePlayerRendererTest, AFrameOfNoTimeNeverEndsAStaggerOrAToolUse) {
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  rt::Ref<Player> foe = remote();
  // A loss of 2 health caused by another player is enough to start the stagger, which registers
  // its own completion.
  p->dispatchEvent(rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(foe), -2));
  ASSERT_EQ(r->anim_id.std(), "hit");
  for (int i = 0; i < 5; ++i) r->advanceFrame(0);
  EXPECT_EQ(r->anim_id.std(), "hit");
  EXPECT_TRUE(r->onComplete);
  for (int i = 0; i < 100 && r->onComplete; ++i) r->advanceFrame(1);
  EXPECT_FALSE(r->onComplete);
  EXPECT_NE(r->anim_id.std(), "hit");  // the stagger ended in the idle choice

  auto xml = rt::Xml::parseElement(rt::String(R"(<item id="club" slot="weapon"/>)"));
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(xml, rt::String("")));
  // The club is no pickaxe and has no repeat, so its use doesn't loop and the swing can run to its
  // end.
  r->useTool(mining::item::ItemInfo::_get(rt::String("club")), nullptr, nullptr, rt::String("weapon"));
  int done = 0;
  // Starting at true makes the later check meaningful: only a callback that passes false can clear
  // it.
  bool cancelled = true;
  r->playEquipAnim(rt::String("swing"), rt::fn([&](bool c) {
    ++done;
    cancelled = c;
  }));
  for (int i = 0; i < 5; ++i) r->advanceFrame(0);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(r->advEq);
  for (int i = 0; i < 100 && done == 0; ++i) r->advanceFrame(1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(r->advEq);
}

TEST_F(RemotePlayerRendererTest, AToolLoopsForThePickaxeOrARepeatAboveZero) {
  struct Case {
    const char* xml;
    const char* slot;
    bool loops;
  };
  const Case cases[] = {
      {R"(<item id="pick" slot="pickaxe"/>)", "pickaxe", true},
      {R"(<item id="drill" slot="weapon" repeat="1"/>)", "weapon", true},
      {R"(<item id="club" slot="weapon" repeat="0"/>)", "weapon", false},
      {R"(<item id="odd" slot="weapon" repeat="often"/>)", "weapon", false},
      {R"(<item id="axe" slot="weapon"/>)", "weapon", false},
  };
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  for (const Case& c : cases) {
    auto xml = rt::Xml::parseElement(rt::String(c.xml));
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(xml, rt::String("")));
    auto def = mining::item::ItemInfo::_get(xml->get(rt::String("id")));
    ASSERT_TRUE(def) << c.xml;
    r->useTool(def, nullptr, nullptr, rt::String(c.slot));
    EXPECT_EQ(r->loopEq, c.loops) << c.xml;
    EXPECT_TRUE(r->advEq) << c.xml;
    // Ending the action drops just the loop. The running swing goes on advancing until its
    // completion fires, so advEq is cleared one step later than loopEq.
    r->endToolAction();
    EXPECT_FALSE(r->loopEq) << c.xml;
    EXPECT_TRUE(r->advEq) << c.xml;
    r->fireEquipComplete(0, 0);
    EXPECT_FALSE(r->advEq) << c.xml;
  }
}

TEST_F(RemotePlayerRendererTest, TheServerHandsReceivedPositionsToTheSprite) {
  struct Case {
    const char* what;
    int32_t flags;
    int32_t health;
    int32_t x;
    bool walks;
  };
  const Case cases[] = {
      {"facing right, on foot", 0, 20, 72, true},
      {"riding bit without a vehicle", 2, 20, 32, false},
      {"no health", 0, 0, 32, false},
  };
  for (const Case& c : cases) {
    rt::Ref<Player> p = remote();
    auto r = shown(p);
    p->health = c.health;
    p->__x = 72;
    p->__y = 48;
    // The flags are set after the sprite exists, so it starts with facing 1. With bit 0 clear the
    // received facing is right, which shows as scale -1 when the walk ends.
    p->__flags = c.flags;
    mining::network::Server::displayPos(p, 6);
    EXPECT_EQ(walking(r), c.walks) << c.what;
    walkFrames(r);
    EXPECT_EQ(p->xPos, c.x) << c.what;
    if (c.walks) { EXPECT_EQ(r->get_scaleX(), -1) << c.what; }
    platform::Lib::current()->removeChild(r);
    field->removeObject(p);
  }
  // Without a sprite the player is moved at once.
  rt::Ref<Player> p = remote();
  // The player joins the field but gets no renderer. The 48 px to x 80 would be a walk with one,
  // yet here the position must be reached without any frame running.
  field->addObject(p);
  p->__x = 80;
  p->__y = 48;
  p->__flags = 1;
  mining::network::Server::displayPos(p, 6);
  EXPECT_EQ(p->xPos, 80);
}

TEST_F(RemotePlayerRendererTest, TheSpriteCarriesAHealthBarAndANameTagOfItsPlayer) {
  rt::Ref<Player> p = remote();
  auto r = shown(p);
  int bar = -1, tag = -1;
  for (int i = 0; i < r->get_numChildren(); ++i) {
    if (auto b = rt::as<mining::renderer::ObjectHealthBar>(r->getChildAt(i)); b && b->get_object().get() == p.get())
      bar = i;
    if (auto t = rt::as<mining::renderer::NameTag>(r->getChildAt(i)); t && t->get_object().get() == p.get()) tag = i;
  }
  // Both indexes start at -1 for not found. Once the bar is known to be at 0 or above, a greater
  // tag index also proves that the tag exists.
  ASSERT_GE(bar, 0);
  EXPECT_GT(tag, bar);  // the tag above the bar
  auto b = rt::as<mining::renderer::ObjectHealthBar>(r->getChildAt(bar));
  EXPECT_EQ(b->get_visible(), p->health < p->getMaxHealth());
}

}  // namespace
