// The familiar companion: what construction reads, animation ids, where it
// stands and how it moves to received positions, the cells it may enter and
// whether it fits, its network record under the player's lock, what a local
// and a remote familiar do, the fade-out, and that nothing outlives a
// dismissed familiar.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/familiar/support/FamiliarFixture.hpp"
#include "mining/item/Item.hpp"
#include "mining/world/Light.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Mutex.hpp"
#include "support/LiveCensus.hpp"

namespace {

using familiartest::Familiar;
using familiartest::FamiliarType;

// Adds a second, remote player and a check for a running walk to the shared fixture. The player,
// the area and helpers such as summon, step and show are inherited, so a test that builds its own
// area has to put the player into it before summoning.
class FamiliarTest : public familiartest::FamiliarFixture {
 protected:
  // Extends kSlots with a familiar slot and stands the player at tile (10, 5), at 16 pixels a
  // tile. It joins whatever area is current, so a test that swaps the area must do so before
  // calling this.
  rt::Ref<mining::Player> other() {
    rt::Ref<mining::Player> p = remote(type(std::string(kSlots) + "<slot id='familiar'/>"));
    p->setPosition(10 * 16, 5 * 16);
    area->addObject(p);
    return p;
  }
  // A walk shows as an entry under the PositionKeyframe class's key that still has a target
  // keyframe in `to`. A missing container, map or entry counts as not walking, so this can be
  // asked before the first move.
  static bool positionRuns(const Familiar& f) {
    static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
    if (!f.tracks || !f.tracks->tracks) return false;
    const rt::Ref<lerps::LerpTrack>* t = f.tracks->tracks->find(key);
    return t && *t && (*t)->to;
  }
};

TEST_F(FamiliarTest, ConstructionReadsTheElementTheTypeAndTheItem) {
  sizedTile("fam_big", 24, 20);
  // The two attacks differ on purpose: max_attack must be the larger damage, 7, and attackSpirit
  // must be true although just one of the two carries the spirit attribute.
  famType("imp", "collect='40' max_depth='12' element=''",
       "<attack damage='3'/><attack damage='7' spirit='x'/><spawn item='a'/><spawn item='b'/>"
       "<light tile='glow'/>");
  famType("bare", "collect='false'");
  struct Case {
    const char* familiarId;
    const char* child;
    const char* name;
    int32_t w, h, collect, depth, maxAttack;
    bool spirit;
    int spawns;
    bool light;
  } cases[] = {
      {"imp", "tile='fam_t'", nullptr, 16, 16, 40, 12, 7, true, 2, true},
      {"imp", "tile='fam_t'", "ifam_big&", 24, 20, 40, 12, 7, true, 2, true},  // the item's own look
      {"imp", "tile='fam_t'", "inone&", 16, 16, 40, 12, 7, true, 2, true},     // an unknown look keeps the tile
      {"bare", "tile='fam_big' fps='abc'", nullptr, 24, 20, -1, 80, 0, false, 0, false},
      {"bare", "", nullptr, -1, -1, -1, 80, 0, false, 0, false},  // no tile: "empty" (its size)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.familiarId) + " " + c.child);
    auto info = summoner(std::string("stone_") + c.familiarId, c.familiarId, "durability='100'", c.child);
    draw = 0.5;
    rt::Ref<Familiar> f = summon(info, 0, c.name);
    ASSERT_TRUE(f);
    rt::Ref<tiles::Tile> empty = tiles::Tile::get(rt::String("empty"));
    // A size of -1 in the table stands for the size of the "empty" tile, or 0 if no such tile is
    // registered.
    const int32_t w = c.w >= 0 ? c.w : (empty ? empty->getWidth() : 0);
    const int32_t h = c.h >= 0 ? c.h : (empty ? empty->getHeight() : 0);
    EXPECT_EQ(f->_width, w);
    EXPECT_EQ(f->_height, h);
    EXPECT_EQ(f->collect_range, c.collect);
    EXPECT_EQ(f->max_depth, c.depth);
    EXPECT_EQ(f->max_attack, c.maxAttack);
    EXPECT_EQ(f->attackSpirit, c.spirit);
    EXPECT_EQ(f->spawn ? f->spawn->length() : 0, c.spawns);
    EXPECT_EQ(static_cast<bool>(f->light), c.light);
    EXPECT_DOUBLE_EQ(f->talk_sfx_frames, 360);
    EXPECT_EQ(f->get_player().get(), player.get());
    EXPECT_FALSE(f->attacking);
    EXPECT_EQ(f->nextScale, 0);
    EXPECT_DOUBLE_EQ(f->get_alpha(), 0);  // fades in
    // At the player's centre, bottom level with the player's.
    rt::Ref<platform::geom::Rectangle> b = player->getBounds();
    EXPECT_DOUBLE_EQ(f->get_x(), b->x + b->width / 2);
    // The centre is shifted by half the height difference so that the feet stay level, then
    // rounded half up. A familiar 20 pixels high therefore has its centre 2 pixels above that of
    // one 16 high, since y grows downwards.
    EXPECT_EQ(f->getTargetY(), static_cast<int32_t>(std::floor(b->y + b->height / 2 +
                                                               (player->_height - h) / 2.0 + 0.5)));
    EXPECT_EQ(f->getElement(), nullptr);
  }
  EXPECT_TRUE(loggedLine("No Tile found: none"));
}

// deltaFrame is the frame rate divided by 60, so 30 gives 0.5 and the fallback of 15 gives 0.25.
// Zero, negative, infinite, NaN and unreadable rates all take the fallback.
TEST_F(FamiliarTest, AFrameRateThatIsNoPositiveNumberCountsAsFifteen) {
  famType("imp");
  struct Case {
    const char* fps;
    double deltaFrame;
  } cases[] = {{"fps='30'", 30.0 / 60}, {"", 15.0 / 60}, {"fps='0'", 15.0 / 60}, {"fps='-4'", 15.0 / 60},
               {"fps='nan'", 15.0 / 60}, {"fps='inf'", 15.0 / 60}, {"fps='x'", 15.0 / 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    // The pointer difference is the row's index. It gives each row a stone id of its own, so no
    // row picks up the definition of an earlier one.
    auto info = summoner(std::string("stone") + std::to_string(&c - cases), "imp", "durability='100'",
                         std::string("tile='fam_t' ") + c.fps);
    rt::Ref<Familiar> f = summon(info);
    EXPECT_DOUBLE_EQ(f->deltaFrame, c.deltaFrame);
    // The network record never sees a NaN, also when the familiar is sent to one.
    f->set_x(40);
    f->writeStats();
    // A NaN target must be dropped as a whole: x stays at the 40 set above.
    f->setPos(std::nan(""), 3, 1, 0, 4);
    EXPECT_DOUBLE_EQ(f->get_x(), 40);
    // Here the NaN is put straight into x, past the check in setPos, so writeStats has to guard
    // itself. The record keeps the 40 from the earlier write.
    f->set_x(std::numeric_limits<double>::quiet_NaN());
    f->writeStats();
    EXPECT_EQ(player->__familiar_x, 40);
  }
  EXPECT_TRUE(loggedLine("Familiar imp: bad fps \"0\", 15 used"));
}

// The lookup tries three sources in turn: an attribute such as idle_anim, then a registered id
// made of a prefix and the name, then "familiar." plus the name. The prefix is the animation
// attribute if there is one, else the tile. That is why the last row ends at familiar.walk:
// look.walk is not registered, and fam_t.walk is no longer considered once animation is set.
TEST_F(FamiliarTest, AnimationIdsComeFromTheElementThenTheRegistryThenTheSharedDefaults) {
  anim("fam_t.walk");
  anim("look.talk");
  struct Case {
    const char* child;
    const char* name;
    const char* id;
  } cases[] = {
      {"tile='fam_t' idle_anim='my.idle'", "idle", "my.idle"},
      {"tile='fam_t'", "walk", "fam_t.walk"},
      {"tile='fam_t'", "idle", "familiar.idle"},
      {"tile='fam_t' animation='look'", "talk", "look.talk"},
      {"tile='fam_t' animation='look'", "walk", "familiar.walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.child) + " " + c.name);
    auto x = rt::Xml::parseElement(rt::String(std::string("<familiar ") + c.child + "/>"));
    EXPECT_EQ(Familiar::_getAnim(rt::Dynamic(x), rt::String(c.name)).std(), c.id);
    // The same element wrapped in an XmlPath must give the same id as the bare node, because
    // _getAnim takes either one as a Dynamic.
    EXPECT_EQ(Familiar::_getAnim(rt::Dynamic(rt::Ref<rt::Object>(rt::make<orvexfl::XmlPath>(x, rt::String("")))),
                                 rt::String(c.name))
                  .std(),
              c.id);
  }
  EXPECT_EQ(Familiar::_getAnim(rt::Dynamic(), rt::String("idle")).std(), "familiar.idle");
}

// Six tiles are 96 pixels, so from x 80 a target of 176 is still walked to, while 177 is a jump. A
// jump sets place and facing at once; a walk leaves the facing in nextScale until it ends.
TEST_F(FamiliarTest, MovesToReceivedPositionsWalkCloseAndJumpFar) {
  famType("imp");
  auto info = summoner("stone", "imp");
  rt::Ref<Familiar> f = summon(info);
  show(f);
  struct Case {
    double fromX, toX, toY, frames;
    int32_t facing;
    bool walks;
  } cases[] = {
      {80, 80, 88, 4, -1, false},      // no move: a jump that turns at once
      {80, 176, 88, 4, 1, true},       // exactly six tiles: walks
      {80, 177, 88, 4, 1, false},      // one pixel more: jumps
      {80, 90, 88, 0.2, 1, true},      // a fraction of a frame walks over one frame
      {80, 90, 88, 0, -1, false},      // no frames: placed at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toX);
    // A walk left over from the previous row would make setPos queue the new move instead of
    // starting it, so the tracks are emptied first.
    if (f->tracks && f->tracks->tracks) f->tracks->tracks->clear();
    f->set_x(c.fromX);
    f->set_y(88);
    f->set_scaleX(1);
    f->setPos(c.toX, c.toY, c.facing, 0, c.frames);
    EXPECT_EQ(positionRuns(*f), c.walks);
    if (!c.walks) {
      EXPECT_DOUBLE_EQ(f->get_x(), c.toX);
      EXPECT_DOUBLE_EQ(f->get_scaleX(), c.facing);
      EXPECT_EQ(f->nextScale, 0);
    } else {
      EXPECT_EQ(f->nextScale, c.facing);  // applied when the walk ends
      // Rounding up gives the 0.2 frame row one whole step, which must be enough to arrive.
      step(f, static_cast<int>(std::ceil(c.frames)));
      EXPECT_DOUBLE_EQ(f->get_x(), c.toX);
      EXPECT_DOUBLE_EQ(f->get_scaleX(), c.facing);
    }
  }
}

// There is room for one waiting move, and a newer one replaces it. The walk to 100 is finished
// first, 120 is overwritten by 110 and never visited, and the facing of -1 arrives together with
// the move it was sent with.
TEST_F(FamiliarTest, AMoveDuringAWalkWaitsAndOnlyTheLastQueuedOneRuns) {
  famType("imp");
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"));
  show(f);
  f->set_x(80);
  f->setPos(100, 88, 1, 0, 4);
  f->setPos(120, 88, 1, 0, 4);
  f->setPos(110, 88, -1, 0, 4);
  step(f, 4);
  EXPECT_DOUBLE_EQ(f->get_x(), 100);
  step(f, 4);
  EXPECT_DOUBLE_EQ(f->get_x(), 110);
  EXPECT_DOUBLE_EQ(f->get_scaleX(), -1);
  EXPECT_FALSE(positionRuns(*f));
}

TEST_F(FamiliarTest, AcrossAWrapTheFamiliarWalksTheShortWay) {
  // The loop is 20 tiles, or 320 pixels, wide. Going from 310 to 5 directly would be 305 pixels
  // left, while across the seam it is 320 + 5 - 310 = 15 pixels right.
  area = ascii_area::AsciiArea{familiartest::kField}.named("fam_loop").looping(20).build();
  area->init();
  player->setPosition(19 * 16, 5 * 16);
  area->addObject(player);
  famType("imp");
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"));
  show(f);
  f->set_x(310);
  f->setPos(5, 88, 1, 0, 3);
  ASSERT_TRUE(positionRuns(*f));
  step(f, 3);
  EXPECT_DOUBLE_EQ(f->get_x(), 325);  // 15 pixels right; the frame step wraps it into view later
}

// Distance is measured from the familiar's position to the centre of the player's bounds. An
// offset of 310 in a loop of 320 counts as 10, an offset of (-3, 4) gives 5 by Pythagoras, and
// 10.5 is reported as the whole number 10.
TEST_F(FamiliarTest, ThePlayerDistanceTakesTheShortWayAcrossAWrap) {
  area = ascii_area::AsciiArea{familiartest::kField}.named("fam_loop2").looping(20).build();
  area->init();
  player->setPosition(1 * 16, 5 * 16);
  area->addObject(player);
  famType("imp");
  rt::Ref<Familiar> f = summon(summoner("stone", "imp"));
  ASSERT_TRUE(f);
  rt::Ref<platform::geom::Rectangle> b = player->getBounds();
  const double cx = b->x + b->width / 2, cy = b->y + b->height / 2;
  struct Case {
    double x, y, distance;
  } cases[] = {{cx + 30, cy, 30}, {cx + 320 - 10, cy, 10}, {cx - 3, cy + 4, 5}, {cx + 10.5, cy, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    f->set_x(c.x);
    f->set_y(c.y);
    EXPECT_DOUBLE_EQ(f->playerDistance(), c.distance);
  }
}

// Cases are given as column and row of the map. A cell needs ground or a back wall in the row
// below it, unless it is water, which only the underwater type may enter. Water outranks ground:
// (2, 4) has solid ground beneath it in row 5, yet the dry familiar is refused.
TEST_F(FamiliarTest, CellsItMayEnter) {
  area = ascii_area::AsciiArea{{
                                   "      ",  // 0
                                   " .    ",  // 1
                                   "    ~ ",  // 2
                                   "#     ",  // 3
                                   "      ",  // 4
                                   "######",  // 5
                               }}
             .named("fam_cells")
             .water(4)
             .build();
  area->init();
  player->setPosition(0, 2 * 16);
  area->addObject(player);
  famType("dry");
  famType("wet", "underwater='true' max_depth='4'");
  auto dry = summon(summoner("dry_stone", "dry"));
  auto wet = summon(summoner("wet_stone", "wet"));
  ASSERT_TRUE(dry && wet);
  struct Case {
    int32_t x, y;
    bool dry, wet;
  } cases[] = {
      {0, 2, true, true},    // ground below
      {1, 0, true, true},    // a back wall below
      {2, 0, false, false},  // nothing below
      {4, 2, false, true},   // a water cell (its water bit)
      {2, 4, false, true},   // open water under the water level
      {5, 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(dry->canEnterTile(c.x, c.y), c.dry);
    EXPECT_EQ(wet->canEnterTile(c.x, c.y), c.wet);
  }
  // Row 4 passed with a max_depth of 4 above, so lowering the limit by one is enough to close the
  // same cell.
  wet->max_depth = 3;
  EXPECT_FALSE(wet->canEnterTile(2, 4));  // deeper than it may go
  // Only a solid cell gives the area's tile id. An empty cell such as (1, 3) and a place off the
  // map both give -1, so callers can't tell those two apart by the result.
  EXPECT_EQ(dry->getTileBlockId(0, 3), area->getTileId(0, 3, 0));
  EXPECT_EQ(dry->getTileBlockId(1, 3), -1);
  EXPECT_EQ(dry->getTileBlockId(40, 40), -1);  // no chunk there
}

TEST_F(FamiliarTest, ALocalFamiliarMustFitWhereItStandsARemoteOneAlwaysFits) {
  famType("imp");
  auto info = summoner("stone", "imp");
  // In the open above the ground: fits.
  EXPECT_TRUE(summon(info));
  // Inside the ground: the local familiar is refused, a remote player's is made.
  player->setPosition(5 * 16, 6 * 16);
  area->moveObject(player, 5 * 16, 6 * 16);
  // A refused summon yields a null reference, not a familiar in a failed state.
  EXPECT_FALSE(summon(info));
  rt::Ref<mining::Player> p = other();
  p->setPosition(5 * 16, 6 * 16);
  area->moveObject(p, 5 * 16, 6 * 16);
  rt::Ref<Familiar> theirs = summon(info, 0, nullptr, p);
  ASSERT_TRUE(theirs);
  EXPECT_TRUE(theirs->canPlace());
  // Without an area a local familiar never fits.
  player->setPosition(5 * 16, 5 * 16);
  area->moveObject(player, 5 * 16, 5 * 16);
  rt::Ref<Familiar> mine = summon(info);
  ASSERT_TRUE(mine);
  // The spot itself was fine a moment ago, since the summon succeeded there. Taking the player out
  // of the area is the only change, so the refusal comes from the missing area.
  area->removeObject(player);
  EXPECT_FALSE(mine->canPlace());
  mine->setPos(1, 1, 1, 0, 1);  // nothing happens without an area
  EXPECT_NE(mine->get_x(), 1);
}

// Records whether the player's lock is held each time the record is written.
class LockProbe : public Familiar {
 public:
  std::vector<bool> held;
  // The lock is sampled before the base method runs, so the entry tells what the caller held and
  // not what writeStats might take itself. Each call adds one entry, which also makes the list a
  // count of the writes.
  void writeStats() override {
    rt::Ref<mining::Player> p = get_player();
    held.push_back(p && p->mutex->heldByCurrentThread());
    Familiar::writeStats();
  }
};

// Positions are rounded to the nearest pixel, 40.4 to 40 and 50.6 to 51. Of the flags the familiar
// owns just bit 1, the facing, so 6 becomes 7 with scale 1 and returns to 6 with scale -1.
TEST_F(FamiliarTest, TheNetworkRecordIsWrittenUnderThePlayersLock) {
  famType("imp");
  auto info = summoner("stone", "imp");
  auto it = item(info);
  wear("familiar", it);
  rt::Ref<FamiliarType> t = FamiliarType::getType(rt::String("imp"));
  // The probe is created directly instead of through summon, so the item has to be worn and the
  // type looked up by hand first.
  auto f = rt::create<LockProbe>(it, player, childOf(info), t);
  f->set_x(40.4);
  f->set_y(50.6);
  f->set_scaleX(1);
  player->__familiar_flags = 2 | 4;
  step(f, 2);
  EXPECT_EQ(f->held, (std::vector<bool>{true, true}));
  // The lock must be free again after the step; a leaked hold would block other threads that need
  // this player.
  EXPECT_FALSE(player->mutex->heldByCurrentThread());
  EXPECT_EQ(player->__familiar_x, 40);
  EXPECT_EQ(player->__familiar_y, 51);
  EXPECT_EQ(player->__familiar_flags, 1 | 2 | 4);
  // Facing right (scale below 0) clears only its own bit.
  f->set_scaleX(-1);
  step(f, 1);
  EXPECT_EQ(player->__familiar_flags, 2 | 4);
  // A remote player's familiar writes nothing.
  rt::Ref<mining::Player> p = other();
  // An empty list means writeStats is not even called for a remote player's familiar, which is
  // stricter than a call that leaves the record alone.
  auto theirs = rt::create<LockProbe>(item(info), p, childOf(info), t);
  step(theirs, 2);
  EXPECT_TRUE(theirs->held.empty());
}

TEST_F(FamiliarTest, TheLocalFamiliarDecidesTheRemoteOneOnlyReplays) {
  // An upkeep of 60 a second is one a frame at 60 frames a second, so the three steps below are
  // enough to show a charge.
  famType("imp", "costPerSecond='60'", "<spawn item='pebble' cooldown='60'/>");
  anim("fam_t.cheer");
  auto info = summoner("stone", "imp");
  rt::Ref<mining::Player> p = other();
  struct Case {
    bool local;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local ? "local" : "remote");
    rt::Ref<Familiar> f = summon(info, 0, nullptr, c.local ? player : p);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->isOwner(), c.local);
    EXPECT_EQ(f->hasControl(), c.local);
    EXPECT_EQ(f->getAttacker().get(), (c.local ? player : p).get());
    std::vector<std::string> played;
    rt::Ref<mining::Player> owner = f->get_player();
    // The listener receives a plain Event, so the animation id is read from its object field by
    // reflection.
    owner->addEventListener(rt::Atom(Familiar::FAMILIAR_PLAY), rt::fn([&played](rt::Ref<rt::Event> e) {
      played.push_back(rt::Reflect::field(rt::Dynamic(e), rt::Atom("object")).toString().std());
    }));
    // A played animation with a completion is announced and keeps the familiar busy.
    int ended = 0;
    f->runAnimation(rt::String("fam_t.cheer"), rt::fn([&ended](rt::Dynamic) { ++ended; }));
    EXPECT_TRUE(f->attacking);
    // Ending the animation must run the completion exactly once and clear the busy flag; a
    // familiar left attacking would stay busy.
    f->finish();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(f->attacking);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], "fam_t.cheer");
    // Without a completion nothing is announced.
    f->runAnimation(rt::String("fam_t.cheer"), nullptr);
    EXPECT_FALSE(f->attacking);
    EXPECT_EQ(played.size(), 1u);
    // Upkeep is paid and the position reported only by the local familiar.
    const int32_t before = f->item->value;
    const int32_t flagsBefore = owner->__familiar_flags;
    owner->__familiar_x = -7;
    f->setAnimation(rt::String("familiar.walk"));
    step(f, 3);
    EXPECT_EQ(f->item->value > before, c.local);
    EXPECT_EQ(owner->__familiar_x != -7, c.local);
    if (!c.local) { EXPECT_EQ(owner->__familiar_flags, flagsBefore); }
    // A remote familiar is placed by the positions it receives.
    if (!c.local) {
      show(f);
      f->setPos(f->get_x() + 8, f->get_y(), -1, 0, 2);
      step(f, 2);
      EXPECT_DOUBLE_EQ(f->get_scaleX(), -1);
    }
  }
}

// One round is a whole life: summon, run, search, dismiss and fade. It is repeated while live
// objects are counted, so anything that a familiar, its light or its break power leaves behind
// shows up as growth.
TEST_F(FamiliarTest, ADismissedFamiliarFadesOutAndLeavesNothingAlive) {
  famType("imp", "collect='16'", "<attack damage='2'/><light tile='glow'/><breakPower amount='1' cost='1'/>");
  auto info = summoner("stone", "imp");
  orvexfl::DeveloperConsole::clear();
  auto round = [&] {
    rt::Ref<Familiar> f = summon(info);
    ASSERT_TRUE(f);
    show(f);
    step(f, 12);
    f->getClosest(32);
    f->remove();
    // The fade runs on the stage's own frame, 10 frames, then it leaves.
    for (int i = 0; i < 11; ++i) f->handle_frame(nullptr);
    EXPECT_FALSE(f->get_parent());
    EXPECT_FALSE(f->light->get_area());
    // The fixture's own references have to go too, both the list of things made and the worn item,
    // or the test itself would keep objects alive and report growth.
    made.clear();
    wear("familiar", nullptr);
  };
  testsupport::expectNoLiveGrowth(round, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
