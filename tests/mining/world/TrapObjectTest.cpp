// Traps and captures over the scripted enemy double: which enemies spring a
// trap, damage hits and their loot, capture rounds and their results, the
// escape of an enemy, collecting, the record at each version gate, the
// looks of each state and the local-action flag around world-driven changes.

#include "mining/world/TrapObject.hpp"

#include <functional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Client.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/world/CaptureEnemy.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using enemytest::ScriptedEnemy;
using mining::world::CaptureEnemy;
using mining::world::TrapObject;
using orvexfl::TouchAdapter;

// An enemy whose blows throw, for the flag sites' unwinding.
class ThrowingEnemy : public ScriptedEnemy {
 public:
  ThrowingEnemy(rt::Ref<mining::world::ObjectInfo> info, double x, double y) : ScriptedEnemy(std::move(info), x, y) {}
  int32_t loseHealth(int32_t, int32_t, const rt::Dynamic&, const rt::Ref<mining::world::Element>&, double,
                     bool) override {
    // The throw leaves loseHealth while the trap has the action flag raised, which is the moment
    // the last test needs.
    rt::throwString(rt::String("blow failed"));
  }
};

// Gives each test a field with the local player in it and a set of small item definitions. Traps
// and enemies default to the same cell, so a test can call activate directly, or let a frame or a
// move bring the two together. Outcomes are read back from the field, from the scripted enemy's
// records and from the events gathered by listen.
class TrapObjectTest : public playertest::LocalPlayerFixture {
 protected:
  // The base SetUp comes first because the field and local() are used below. Items are defined
  // before a test asks for a trap, since trap() looks its item up by id.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The snare and jar catch, the spikes and dud are damage traps, and the rest are things a trap
    // can hold. The durability pairs feed the collecting test: 10 less 4 leaves 6, and 10 less 12
    // would fall below 0.
    for (const char* xml : {
             R"(<item id="snare" type="tool" object="trap" capture="1"/>)",
             R"(<item id="jar" type="tool" object="trap" capture="2" captureType="spirit"/>)",
             R"(<item id="spikes" type="tool" object="trap" damage="3" ignoreArmor="true" critical="true" placeLoop="true"/>)",
             R"(<item id="dud" type="tool" object="trap" damage="0"/>)",
             R"(<item id="cage" type="material" durability="10" captureDurability="4"/>)",
             R"(<item id="tight_cage" type="material" durability="10" captureDurability="12"/>)",
             R"(<item id="hide" type="material" durability="8"/>)",
             R"(<item id="pelt" type="material"/>)", R"(<item id="gem" type="material"/>)",
             R"(<item id="ore" type="material"/>)",
             R"(<item id="wisp_jar" type="material"><familiar tile="nosuch_tile"/></item>)",
             R"(<item id="fast_jar" type="material"><familiar tile="nosuch_tile" fps="30" idle_anim="glow"/></item>)"})
      playertest::defineItem(xml);
    // Animations of known lengths (time units; a player at 15 fps steps 0.25 a frame).
    for (const char* id : {"snare.spring", "snare.break", "snare.caught", "snare.capture", "spikes.spring",
                           "spikes.below_surface", "vole.walk"})
      anim(id, 4);
    me = local();
    field->addObject(me);
    // The flag is static and outlives a test, so it is cleared here and again in TearDown.
    TouchAdapter::__is_action_key = false;
    // Emptied before the capture function is installed, so traced() can't match a line left by an
    // earlier test.
    model_test::traces().clear();
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
  }
  // Puts back the process-wide state: the trace function, the client instance that one test
  // creates, and the flag. The player reference is dropped before the base fixture tears down.
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    mining::network::Client::instance = nullptr;
    TouchAdapter::__is_action_key = false;
    me = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // Registers an animation under the id, replacing the need for art. With length 4 and a step of
  // 0.25 a frame, it takes 16 frames to play.
  static void anim(const std::string& id, int length) {
    tiles::TileAnimation::setAnimation(rt::String(id), model_test::element("<animation count='1' length='" +
                                                                            std::to_string(length) + "'/>"));
  }
  // A trap of the item `id` at cell (cx, cy) of the field (not yet in it when `add` is false).
  rt::Ref<TrapObject> trap(const std::string& id, int cx = 2, int cy = 3, bool add = true) {
    auto def = rt::make<mining::world::ItemObjectInfo>(mining::item::ItemInfo::get(rt::String(id)));
    // Cells are 16 units wide, so the default cell (2, 3) is position (32, 48).
    rt::Ref<TrapObject> t = rt::create<TrapObject>(rt::Ref<mining::world::ObjectInfo>(def), cx * 16.0, cy * 16.0);
    if (add) field->addObject(t);
    return t;
  }
  // A vole (or, with spirit, a wisp) standing at cell (cx, cy) of the field.
  rt::Ref<ScriptedEnemy> foe(int health = 10, int cx = 2, int cy = 3, const std::string& attrs = "trapped='cage'") {
    // The default trapped='cage' names the item a successful catch leaves in the trap. A test that
    // passes its own attrs must repeat it to get a catch.
    auto e = ScriptedEnemy::make("vole", health, cx * 16.0, cy * 16.0, "tile='vole' " + attrs);
    field->addObject(e);
    return e;
  }
  bool inField(const rt::Ref<mining::world::Object>& o) const { return o->getArea() == field; }
  // The ids of the events the trap dispatched since `listen`.
  void listen(const rt::Ref<TrapObject>& t) {
    // The listeners capture the fixture and append to its vectors. Calling this for several traps
    // mixes their events in one list, so a test that loops has to clear it between rounds.
    for (const rt::Atom& a : {TrapObject::SPRING_TRAP, TrapObject::DAMAGE_TRAP, TrapObject::ATTEMPT_CATCH,
                              TrapObject::REMOVE_ENEMY, mining::world::Object::STOP_WATCH}) {
      t->addEventListener(a, rt::nativeFunction([this](rt::Args a) {
                            auto e = a[0].as<rt::Event>();
                            events.push_back(e->type.str().std());
                            // A plain event adds its name but no data, so data[i] matches
                            // events[i] only while the events before it were ObjectEvents too.
                            if (auto oe = rt::as<orvexfl::events::ObjectEvent>(e)) data.push_back(oe->data);
                            return rt::Dynamic();
                          }));
    }
  }
  // Every enemy of the field's object layer.
  std::vector<rt::Ref<mining::enemy::Enemy>> enemies() const {
    std::vector<rt::Ref<mining::enemy::Enemy>> out;
    for (int i = 0; i < field->objects->objectList->length(); ++i)
      if (auto e = rt::as<mining::enemy::Enemy>(field->objects->get(i))) out.push_back(e);
    return out;
  }
  // Plays the capture sprite's walks to their end.
  static void walkAll(const rt::Ref<CaptureEnemy>& c) {
    // A walk that is followed by another step has onComplete set, so an empty one means the
    // sequence is over. The limit of 8 is above the longest case, 6 walks, and keeps a sequence
    // that never ends from hanging the test.
    for (int i = 0; i < 8 && c->inner->onComplete; ++i) {
      c->inner->advanceFrame(1000);
      c->inner->advanceFrame(1);
    }
  }
  // The trap's own animation is the last child, drawn over a caught enemy or held item at index 0.
  // The trap needs a renderer before this is called.
  static rt::Ref<tiles::render::PlayAnimation> player(const rt::Ref<TrapObject>& t) {
    return rt::as<tiles::render::PlayAnimation>(t->renderer->getChildAt(t->renderer->get_numChildren() - 1));
  }
  static void finish(const rt::Ref<TrapObject>& t) {
    // The first step is far beyond the length of 4 that SetUp gives the animations, so the current
    // one is sure to run out.
    player(t)->advanceFrame(1000);
    player(t)->advanceFrame(1);
  }

  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  rt::TraceFn previousTrace_ = nullptr;
  rt::Ref<mining::Player> me;
  std::vector<std::string> events;
  std::vector<rt::Dynamic> data;
};

TEST_F(TrapObjectTest, WhichEnemiesTouchWhichTraps) {
  struct Case {
    const char* trapId;
    bool spirit;
    bool invisible;
    bool touches;
  };
  // Ordinary enemies touch the snare and the spikes but not the jar, and spirits touch the jar
  // alone. The last row shows that an invisible enemy is passed over even by a trap that suits it.
  const Case cases[] = {
      {"snare", false, false, true},  {"snare", true, false, false}, {"jar", true, false, true},
      {"jar", false, false, false},   {"spikes", false, false, true}, {"spikes", true, false, false},
      {"snare", false, true, false},
  };
  for (const Case& c : cases) {
    rt::Ref<TrapObject> t = trap(c.trapId, 2, 3, false);
    auto e = ScriptedEnemy::make("x", 5, 0, 0, c.spirit ? "spirit='true'" : "");
    if (c.invisible) {
      e->renderer = rt::make<lerps::LerpSpriteFL>();
      // Alpha 0 on the renderer is what counts as invisible here; no attribute of the definition
      // is involved.
      e->renderer->set_alpha(0);
    }
    EXPECT_EQ(e->canTouchTrap(t), c.touches) << c.trapId << " spirit=" << c.spirit << " invisible=" << c.invisible;
  }
  // The jar's item says capture 2 with captureType spirit, and the two come back as one signed
  // number.
  EXPECT_EQ(trap("jar", 2, 3, false)->getCapture(), -2);
  EXPECT_EQ(trap("snare", 2, 3, false)->getLayer(), mining::world::ObjectLayer::TRAP_LAYER);
  EXPECT_FALSE(trap("snare", 2, 3, false)->isBlocking(nullptr));
}

TEST_F(TrapObjectTest, APlacedTrapMeetsTheFirstEnemyStandingOnItAtTheNextFrame) {
  auto first = foe();
  auto second = foe();
  // A roll of 0 is a failed catch. It leaves the enemy in the field but still adds an entry to
  // catches, so attempts can be counted.
  first->rolls = {0};
  second->rolls = {0};
  rt::Ref<TrapObject> t = trap("snare");
  EXPECT_FALSE(t->sprung);
  frame();
  EXPECT_TRUE(t->sprung);
  // The sum is checked because the test doesn't fix which of the two enemies is met, just that a
  // single attempt is made.
  EXPECT_EQ(first->catches.size() + second->catches.size(), 1u);
}

TEST_F(TrapObjectTest, AnEnemyWalkingIntoATrapSpringsIt) {
  rt::Ref<TrapObject> t = trap("snare", 4, 3);
  // The new trap has its first frame while its cell is still empty. That way the move below
  // springs it, and not the check for an enemy already standing there.
  frame();
  auto e = foe(10, 2, 3);
  e->rolls = {0};
  e->setPosition(4 * 16, 3 * 16);
  EXPECT_TRUE(t->sprung);
  ASSERT_EQ(e->catches.size(), 1u);
  EXPECT_EQ(e->catches[0].capture, 1);
  EXPECT_TRUE(inField(e));
}

// Both traps lie in the same cell and both rolls would succeed, so a second attempt would show up
// in catches. The first catch has to end the enemy's contact with the remaining trap.
TEST_F(TrapObjectTest, ACaughtEnemyStopsSpringingTheTrapsItWalkedInto) {
  rt::Ref<TrapObject> first = trap("snare", 4, 3);
  rt::Ref<TrapObject> second = trap("snare", 4, 3);
  frame();
  auto e = foe(10, 2, 3);
  e->rolls = {7, 7};
  e->setPosition(4 * 16, 3 * 16);
  EXPECT_EQ(e->catches.size(), 1u);
  // Two booleans that differ mean exactly one trap went off, without saying which.
  EXPECT_NE(first->sprung, second->sprung);
  EXPECT_FALSE(inField(e));
  // The move still completes: the position is the target cell although the enemy was taken out of
  // the field on the way.
  EXPECT_EQ(e->xPos, 4 * 16);
}

// The methods with a leading double underscore apply an outcome that is already decided. They must
// leave the action flag as the caller had it, unlike activate, which raises it around its own
// changes.
TEST_F(TrapObjectTest, ReplayedOutcomesNeverTouchTheFlag) {
  const std::vector<std::function<void(const rt::Ref<TrapObject>&)>> replays = {
      [](const rt::Ref<TrapObject>& t) { t->__springTrap(); },
      [](const rt::Ref<TrapObject>& t) {
        t->__damageTrap(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("pelt")), 1));
      },
      [](const rt::Ref<TrapObject>& t) { t->__damageTrap(nullptr); },
      [this](const rt::Ref<TrapObject>& t) { t->__attemptCatch(foe(), 3); },
      [this](const rt::Ref<TrapObject>& t) {
        // The catch has to be in place before removeEnemy can let it out, and playBreak then ends
        // the trap.
        t->__attemptCatch(foe(), 3);
        t->removeEnemy();
        t->playBreak();
      },
  };
  // Both starting values are needed: code that always left the flag false would pass with false
  // alone.
  for (bool flag : {false, true}) {
    for (const auto& replay : replays) {
      rt::Ref<TrapObject> t = trap("snare");
      // Set after the trap is placed, so placing it plays no part in the check.
      TouchAdapter::__is_action_key = flag;
      replay(t);
      EXPECT_EQ(TouchAdapter::__is_action_key, flag);
      EXPECT_TRUE(t->sprung);
    }
  }
  // The held loot stays; a spent trap and a broken one leave.
  TouchAdapter::__is_action_key = false;
  rt::Ref<TrapObject> kept = trap("spikes");
  kept->__damageTrap(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("pelt")), 1));
  EXPECT_TRUE(inField(kept));
  rt::Ref<TrapObject> broken = trap("snare");
  broken->__attemptCatch(foe(), 3);
  broken->removeEnemy();
  broken->playBreak();
  EXPECT_FALSE(inField(broken));
}

TEST_F(TrapObjectTest, TheCaughtEnemyTakesItsPlaceInsideTheTrap) {
  rt::Ref<TrapObject> t = trap("snare");
  // The renderer must exist before the catch, because the sprite is placed relative to it and
  // becomes its child.
  t->renderer = t->createRenderer();
  t->renderer->set_x(40);
  t->renderer->set_y(60);
  auto e = foe();
  e->renderer = rt::make<lerps::LerpSpriteFL>();
  e->renderer->set_x(100);
  e->renderer->set_y(50);
  e->renderer->set_scaleX(-1);
  // The enemy's renderer gets a parent so that its removal from there can be seen below.
  auto layer = rt::make<lerps::LerpSpriteFL>();
  layer->addChild(e->renderer);
  ASSERT_TRUE(t->__attemptCatch(e, 3));
  rt::Ref<CaptureEnemy> sprite = t->enemy;
  // The x is the distance between the two renderers, 100 - 40 = 60, so the enemy doesn't jump
  // sideways when it is caught.
  EXPECT_EQ(sprite->get_x(), 60);
  EXPECT_EQ(sprite->get_y(), -2);  // floor(16 / 2 + (50 - 60) + 0.5)
  // The mirrored scale is carried over, so the caught enemy keeps facing the same way.
  EXPECT_EQ(sprite->get_scaleX(), -1);
  EXPECT_FALSE(e->renderer->get_parent());
  // The enemy sits at the bottom and the trap's animation is added last, so the trap is drawn over
  // its catch.
  EXPECT_EQ(t->renderer->getChildAt(0), rt::Ref<platform::display::DisplayObject>(sprite));
  EXPECT_TRUE(rt::as<tiles::render::PlayAnimation>(t->renderer->getChildAt(t->renderer->get_numChildren() - 1)));
}

TEST_F(TrapObjectTest, AnEscapeHereEndsWithTheFlagCleared) {
  rt::Ref<TrapObject> t = trap("snare");
  auto e = foe();
  // A roll of 1 gives one walk and then an escape.
  e->rolls = {1};
  t->activate(e);
  rt::Ref<CaptureEnemy> sprite = t->enemy;
  ASSERT_TRUE(sprite);
  bool flagAtRespawn = false;
  // Reads the flag at the moment the enemy is added back to the layer, which the state after the
  // walk can't tell.
  field->objects->addEventListener(rt::Atom(mining::world::ObjectLayer::ADD_OBJECT), rt::nativeFunction([&](rt::Args) {
                                     flagAtRespawn = TouchAdapter::__is_action_key;
                                     return rt::Dynamic();
                                   }));
  // Starting from true separates clearing the flag from restoring it: restoring would leave true
  // at the end.
  TouchAdapter::__is_action_key = true;
  walkAll(sprite);
  EXPECT_TRUE(flagAtRespawn);
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  EXPECT_EQ(enemies().size(), 1u);
}

TEST_F(TrapObjectTest, AnEmptySpringGoesOffAndLeavesWithoutDisplay) {
  rt::Ref<TrapObject> t = trap("snare");
  listen(t);
  // With no enemy the trap just goes off. There is no renderer to play the spring, so the trap has
  // left the field by the time activate returns, and stop_watch follows spring_trap.
  t->activate(nullptr);
  EXPECT_TRUE(t->sprung);
  EXPECT_EQ(events, (std::vector<std::string>{"spring_trap", "stop_watch"}));
  EXPECT_FALSE(inField(t));
}

TEST_F(TrapObjectTest, ActivationIsIgnoredUnlessArmedInAnAreaThatRunsHere) {
  auto e = foe();
  // A roll of 3 would take the enemy out of the field, so an activation that wrongly got through
  // shows in both checks below. There is one roll for each setup.
  e->rolls = {3, 3, 3, 3};
  const std::vector<std::function<rt::Ref<TrapObject>()>> setups = {
      [&] { return trap("snare", 2, 3, false); },  // in no area
      [&] {
        auto t = trap("snare");
        t->sprung = true;
        return t;
      },
      [&] {
        // A trap that holds something counts as not armed even though sprung is still false.
        auto t = trap("snare");
        t->held = rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("cage")), 1);
        return t;
      },
      [&] {
        // With a client present and the local player gone from the field, the area is not run by
        // this game. This setup stays last because the player and the client are not put back
        // before TearDown.
        auto t = trap("snare");
        mining::network::Client::instance = rt::make<mining::network::Client>();
        field->removeObject(me, nullptr, nullptr);
        return t;
      },
  };
  for (const auto& make : setups) {
    rt::Ref<TrapObject> t = make();
    t->activate(e);
    t->activate(nullptr);
    EXPECT_TRUE(e->catches.empty());
    EXPECT_TRUE(inField(e));
  }
}

TEST_F(TrapObjectTest, ALethalHitKeepsTheFirstLootAndDropsTheRest) {
  rt::Ref<TrapObject> t = trap("spikes");
  t->renderer = t->createRenderer();
  listen(t);
  // The spikes do 3 damage, which critical doubles to 6, so 3 health can't survive.
  auto e = foe(3);
  e->lootOf({{mining::item::ItemInfo::get(rt::String("pelt")), 1},
             {mining::item::ItemInfo::get(rt::String("gem")), 2},
             {mining::item::ItemInfo::get(rt::String("ore")), 3}});
  // The hit list is static, so a fresh array keeps blows from other tests out of the count.
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  t->activate(e);
  ASSERT_EQ(mining::enemy::Enemy::hits->length(), 1);
  EXPECT_EQ(mining::enemy::Enemy::hits->get(0)->get("flags").toInt(), 3);  // ignore defence + critical
  EXPECT_EQ(mining::enemy::Enemy::hits->get(0)->get("amount").toInt(), 3);
  EXPECT_FALSE(inField(e));
  // The enemy saw the flag raised during the blow, and the next check finds it lowered again: the
  // change counts as the world's and not the player's.
  EXPECT_EQ(e->blowFlags, std::vector<bool>{true});
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  ASSERT_EQ(e->defeats.size(), 1u);
  // The local player is credited with the defeat although the trap struck the blow.
  EXPECT_EQ(e->defeats[0].as<mining::Player>(), me);
  ASSERT_EQ(e->lootCalls.size(), 1u);
  EXPECT_TRUE(e->lootCalls[0].flag);
  // No stop_watch here, because a trap that holds loot stays in the field.
  EXPECT_EQ(events, (std::vector<std::string>{"damage_trap"}));
  ASSERT_TRUE(t->held);
  EXPECT_EQ(t->held->item->id.std(), "pelt");
  // The event carries the very object the trap holds, not an equal one.
  EXPECT_EQ(data[0].as<mining::item::ItemCt>(), t->held);
  // The other two lie in the field at the trap; the trap stays.
  int drops = 0;
  for (int i = 0; i < field->objects->objectList->length(); ++i) {
    auto o = rt::as<mining::world::Object>(field->objects->get(i));
    // Counts what is neither the trap nor the player. Gem and ore lie as one object per stack, so
    // their counts of 2 and 3 still give 2 drops.
    if (o && o != t && o != me) ++drops;
  }
  EXPECT_EQ(drops, 2);
  // The end of the spring animation removes an empty trap, but not one with something in it.
  finish(t);
  EXPECT_TRUE(inField(t));
  // The catch shows after 10 frames of waiting and 10 of fading in.
  auto holder = rt::as<lerps::LerpSpriteFL>(t->renderer->getChildAt(0));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->get_alpha(), 0);
}

TEST_F(TrapObjectTest, ANonLethalHitSpringsAndRemovesTheTrap) {
  rt::Ref<TrapObject> t = trap("spikes");
  auto e = foe(10);
  t->activate(e);
  EXPECT_EQ(e->health, 4);  // 3, doubled by the critical flag
  // The enemy lives, so no loot is asked for and the trap has nothing to hold. Without a renderer
  // its spring ends at once and it leaves.
  EXPECT_TRUE(e->lootCalls.empty());
  EXPECT_FALSE(t->held);
  EXPECT_FALSE(inField(t));
  EXPECT_TRUE(inField(e));
  // A trap without damage does nothing.
  rt::Ref<TrapObject> dud = trap("dud");
  dud->activate(e);
  // With neither capture nor damage the trap isn't even used up: it stays armed and the enemy
  // keeps its 4 health.
  EXPECT_FALSE(dud->sprung);
  EXPECT_EQ(e->health, 4);
}

TEST_F(TrapObjectTest, AFailedCatchBreaksTheTrapAndLeavesTheEnemy) {
  rt::Ref<TrapObject> t = trap("snare");
  listen(t);
  auto e = foe();
  e->rolls = {0};
  t->activate(e);
  EXPECT_TRUE(t->sprung);
  EXPECT_FALSE(t->enemy);
  EXPECT_TRUE(inField(e));
  EXPECT_FALSE(inField(t));  // no display: spring and break end at once
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(events[0], "attempt_catch");
  // The event pairs the enemy with its roll, which is what a replay through __attemptCatch needs
  // as its two arguments. Here the roll is 0, so a failed attempt is announced too.
  auto pair = data[0].as<orvex::common::Pair>();
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->first.as<ScriptedEnemy>(), e);
  EXPECT_EQ(pair->second.toInt(), 0);
}

TEST_F(TrapObjectTest, CaptureRoundsEndInACatchOrAnEscape) {
  struct Case {
    int rounds;
    int walks;
    bool caught;
    int healthAfter;
  };
  // A roll of 7 is the catch, after 6 walks; rolls from 1 to 6 walk that many times and then
  // escape. An escape after one walk costs no health, while those after 4 and 6 walks bring the
  // enemy back with 9 of its 10.
  const Case cases[] = {{7, 6, true, 10}, {1, 1, false, 10}, {4, 4, false, 9}, {6, 6, false, 9}};
  for (const Case& c : cases) {
    rt::Ref<TrapObject> t = trap("snare");
    t->renderer = t->createRenderer();
    auto e = foe(10);
    e->health = 10;
    e->rolls = {c.rounds};
    bool flagAtDestroy = false;
    // Fires while the enemy is being taken from the field, inside activate, so it sees the flag
    // that is already lowered again when activate returns.
    e->addEventListener(mining::world::Object::REM_OBJECT, rt::nativeFunction([&](rt::Args) {
                          flagAtDestroy = TouchAdapter::__is_action_key;
                          return rt::Dynamic();
                        }));
    t->activate(e);
    EXPECT_FALSE(TouchAdapter::__is_action_key);
    ASSERT_TRUE(t->enemy) << c.rounds;
    EXPECT_FALSE(inField(e));
    EXPECT_TRUE(flagAtDestroy);
    rt::Ref<CaptureEnemy> sprite = t->enemy;
    // cur counts down to 0, so it starts one below the number of walks: roll 7 gives 6 walks and
    // starts at 5.
    EXPECT_EQ(sprite->cur, c.walks - 1);
    finish(t);  // "spring", then the looping "capture"
    EXPECT_EQ(player(t)->animation.std(), "snare.capture");
    walkAll(sprite);
    EXPECT_FALSE(t->enemy) << c.rounds;
    EXPECT_FALSE(TouchAdapter::__is_action_key);
    if (c.caught) {
      ASSERT_TRUE(t->held);
      // The held item comes from the trapped='cage' attribute that foe() adds by default.
      EXPECT_EQ(t->held->item->id.std(), "cage");
      EXPECT_EQ(player(t)->animation.std(), "snare.caught");
      EXPECT_TRUE(player(t)->loop);
      // A catch is also noted on the player, under "capture." and the enemy's id.
      EXPECT_TRUE(me->getFlag(rt::String("capture.vole")));
      EXPECT_TRUE(inField(t));
    } else {
      // The returned enemy is taken from the layer and not through e, so the check doesn't depend
      // on the same object coming back.
      std::vector<rt::Ref<mining::enemy::Enemy>> back = enemies();
      ASSERT_EQ(back.size(), 1u) << c.rounds;
      EXPECT_EQ(back[0]->health, c.healthAfter) << c.rounds;
      // The enemy returns at the trap's place, wherever its sprite had walked.
      EXPECT_EQ(back[0]->xPos, t->xPos);
      EXPECT_EQ(back[0]->yTile, t->yTile);
      // All cases share one field and one cell, so the enemy has to go before the next case counts
      // enemies or sets a trap there.
      field->removeObject(back[0], nullptr, nullptr);
      finish(t);  // "break"
      EXPECT_FALSE(inField(t));
    }
    EXPECT_TRUE(sprite->shownPopup);
    // A trap with a catch is still in the field here and would lie in the next case's cell; an
    // escaped one has already left.
    if (inField(t)) field->removeObject(t, nullptr, nullptr);
  }
}

TEST_F(TrapObjectTest, OnlyTheGameThatSprangTheTrapPutsAnEscapedEnemyBack) {
  rt::Ref<TrapObject> t = trap("snare");
  // This enemy is never added to the field, so an enemy found there later could only come from the
  // escape.
  auto e = ScriptedEnemy::make("vole", 10, 32, 48, "tile='vole' trapped='cage'");
  // Another game's attempt, replayed here.
  EXPECT_TRUE(t->__attemptCatch(e, 1));
  rt::Ref<CaptureEnemy> sprite = t->enemy;
  walkAll(sprite);
  // The sprite walks to its end here as well, but putting the enemy back is left to the game that
  // made the attempt. Otherwise each game would add its own copy. The trap itself still breaks and
  // leaves.
  EXPECT_TRUE(enemies().empty());
  EXPECT_FALSE(inField(t));
}

TEST_F(TrapObjectTest, ATrapLeavingItsAreaLetsItsCatchEscape) {
  rt::Ref<TrapObject> t = trap("snare");
  auto e = foe(10);
  e->health = 6;
  // A roll of 5 leaves the capture under way, so the removal below interrupts it.
  e->rolls = {5};
  t->activate(e);
  ASSERT_TRUE(t->enemy);
  field->removeObject(t, nullptr, nullptr);
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  std::vector<rt::Ref<mining::enemy::Enemy>> back = enemies();
  ASSERT_EQ(back.size(), 1u);
  // The enemy comes back with the 6 health it was caught with; an interrupted capture costs
  // nothing, unlike an escape after 4 walks.
  EXPECT_EQ(back[0]->health, 6);
  EXPECT_FALSE(t->enemy);
}

TEST_F(TrapObjectTest, CollectingWearsACatchByItsCaptureDurabilityAndLeavesLootNew) {
  struct Case {
    const char* trap;
    const char* id;
    // The wear value under which the collected item should be counted in the inventory.
    int value;
  };
  const Case cases[] = {
      {"snare", "cage", 6},        // a catch: durability 10 less captureDurability 4
      {"snare", "tight_cage", 0},  // ... never below 0
      {"snare", "hide", 8},        // a catch without captureDurability: all of its durability
      {"spikes", "hide", 0},       // a damage trap's loot is new, as dropped loot is
      {"spikes", "cage", 0},       // ... captureDurability included
  };
  for (const Case& c : cases) {
    rt::Ref<TrapObject> t = trap(c.trap);
    listen(t);
    ASSERT_TRUE(t->setHeld(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String(c.id)), 1)));
    const int exp = me->experience;
    rt::Ref<mining::item::ItemData> before = me->getInv(true)->getItem(mining::item::ItemInfo::get(rt::String(c.id)));
    // The same player collects in all cases, so the count is taken before and compared as a
    // difference. getItem may find nothing the first time, which counts as 0.
    const int had = before ? before->getValueCount(c.value, rt::String()) : 0;
    t->doOperate(me);
    EXPECT_FALSE(inField(t));
    // Collecting gives 5 experience, for a catch and for loot alike.
    EXPECT_EQ(me->experience, exp + 5);
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address. Emptying the snare is announced with remove_enemy, emptying the spikes is not.
    EXPECT_EQ(events, (c.trap == std::string("snare") ? std::vector<std::string>{"remove_enemy"}
                                                       : std::vector<std::string>{}));
    // The listeners of the next trap append to the same vector.
    events.clear();
    rt::Ref<mining::item::ItemData> got = me->getInv(true)->getItem(mining::item::ItemInfo::get(rt::String(c.id)));
    ASSERT_TRUE(got) << c.trap << " " << c.id;
    EXPECT_EQ(got->getValueCount(c.value, rt::String()), had + 1) << c.trap << " " << c.id;
  }
  // The return value tells whether there is now something in the trap, so null gives false.
  EXPECT_FALSE(trap("snare")->setHeld(nullptr));
  // Only a player takes a catch: anything else leaves it in the trap.
  rt::Ref<TrapObject> t = trap("snare");
  t->setHeld(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("cage")), 1));
  t->doOperate(foe());
  EXPECT_TRUE(inField(t));
  EXPECT_TRUE(t->held);
}

// A test-side trap record after the object's u16 health.
struct TrapRecord {
  model_test::RecordWriter w;
  TrapRecord& held(const std::string& id, int count, int version) {
    w.name(id);
    if (version >= 27) w.u16(count);
    return *this;
  }
  TrapRecord& none() {
    w.u16(0xFFFF);
    return *this;
  }
};

TEST_F(TrapObjectTest, RecordsReadAtEveryVersionGate) {
  // The vole must be registered first, because a record names the captured enemy by id and read
  // looks it up.
  rt::Ref<mining::enemy::EnemyInfo> vole = ScriptedEnemy::make("vole", 10, 0, 0, "tile='vole'")->getEnemyInfo();
  mining::world::ObjectInfo::loadInfo(vole);
  struct Case {
    const char* trapId;
    int version;
    bool withSprung, withCapture, withTrapping;
  };
  // The snare's rows pin sprung at version 26 and the captured enemy at 44. The jar has the
  // trapping byte at 70 but its capture only by 74, so the two kinds of catching trap gained it at
  // different versions. The spikes have no capture field even at 81.
  const Case cases[] = {
      {"snare", 25, false, false, false}, {"snare", 26, true, false, false}, {"snare", 43, true, false, false},
      {"snare", 44, true, true, false},   {"jar", 70, true, false, true},    {"jar", 74, true, true, true},
      {"spikes", 81, true, false, true},
  };
  for (const Case& c : cases) {
    // The fields follow the order in which read takes them, and one that a version lacks is left
    // out entirely, not written as zero.
    model_test::RecordWriter w;
    w.u16(0);  // health
    w.name("cage");
    if (c.version >= 27) w.u16(3);
    if (c.withSprung) w.u8(1);
    if (c.withCapture) w.name("vole").u16(4).u8(5);
    if (c.withTrapping) w.u8(9);
    w.u8(0xAB);  // what follows the record
    rt::Ref<TrapObject> t = trap(c.trapId, 2, 3, false);
    rt::Ref<rt::io::BytesInput> in = w.input();
    t->read(in, c.version);
    // The marker is the next byte only if read took exactly its own fields; one byte too few or
    // too many would give another value here and shift whatever follows in a save.
    EXPECT_EQ(in->readByte(), 0xAB) << c.trapId << " v" << c.version;
    ASSERT_TRUE(t->held);
    // Before version 27 the record has no count and the held stack is taken as 1.
    EXPECT_EQ(t->held->count, c.version >= 27 ? 3 : 1);
    EXPECT_EQ(t->sprung, c.withSprung);
    EXPECT_EQ(static_cast<bool>(t->enemy), c.withCapture);
    if (c.withCapture) {
      EXPECT_EQ(t->enemy->health, 4);
      EXPECT_EQ(t->enemy->rounds, 5);
      EXPECT_EQ(t->enemy->cur, 4);  // a loaded catch walks all its rounds again
    }
    EXPECT_EQ(t->trapping, c.withTrapping ? 9 : 0);
  }
}

TEST_F(TrapObjectTest, RecordsWriteBackAndSkipUnknownEntriesInStep) {
  mining::world::ObjectInfo::loadInfo(ScriptedEnemy::make("vole", 10, 0, 0, "tile='vole'")->getEnemyInfo());
  rt::Ref<TrapObject> t = trap("snare", 2, 3, false);
  t->held = rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("cage")), 2);
  t->sprung = true;
  t->trapping = 300;  // kept within its byte
  t->enemy = rt::make<CaptureEnemy>(t, rt::as<mining::enemy::EnemyInfo>(mining::world::ObjectInfo::get(rt::String("vole"))),
                                    7, 4);
  auto out = rt::make<rt::io::BytesOutput>();
  t->write(out);
  model_test::RecordWriter want;
  // The record is health, held item and count, sprung, captured enemy with its health 7 and rounds
  // 4, then trapping. The last is limited to 255, since the low byte of 300 would be 44.
  want.u16(0).name("cage").u16(2).u8(1).name("vole").u16(7).u8(4).u8(255);
  EXPECT_EQ(model_test::bytesOf(out), want.bytes);

  // An unknown held item and a capture of a definition that is no enemy's.
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::ObjectInfo>(rt::String("rock"), 1, nullptr));
  model_test::RecordWriter odd;
  odd.u16(0).name("nosuch").u16(5).u8(1).name("rock").u16(3).u8(2).u8(7).u8(0xAB);
  rt::Ref<TrapObject> r = trap("snare", 2, 3, false);
  rt::Ref<rt::io::BytesInput> in = odd.input();
  r->read(in, 81);
  // The entries are dropped but their bytes are still consumed: the count 5 after nosuch, and the
  // health 3 and rounds 2 after rock. That is why trapping reads 7 and the marker comes next.
  EXPECT_EQ(in->readByte(), 0xAB);
  EXPECT_FALSE(r->held);
  EXPECT_FALSE(r->enemy);
  EXPECT_EQ(r->trapping, 7);
  EXPECT_TRUE(traced("No Item found: nosuch"));
}

TEST_F(TrapObjectTest, TheRendererShowsTheStateAndTheRow) {
  // SetUp leaves the place animations out, so they are added here for the two traps whose armed
  // look is tested.
  anim("snare.place", 4);
  anim("spikes.place", 4);
  struct Case {
    const char* id;
    int row;
    const char* shown;
    bool loop;
  };
  // Row 0 already counts as below the surface and -1 as above it. placeLoop affects the place
  // animation alone, which is why the spikes loop in row -1 and not in rows 0 and 3.
  const Case cases[] = {
      {"snare", -1, "snare.place", false},         {"snare", 3, "snare.place", false},  // no below_surface: place
      {"spikes", -1, "spikes.place", true},         // placeLoop="true"
      {"spikes", 3, "spikes.below_surface", false},  // never loops
      {"spikes", 0, "spikes.below_surface", false},
  };
  for (const Case& c : cases) {
    rt::Ref<TrapObject> t = trap(c.id, 2, c.row, false);
    t->renderer = t->createRenderer();
    EXPECT_EQ(player(t)->animation.std(), c.shown) << c.id << " row " << c.row;
    EXPECT_EQ(player(t)->loop, c.loop) << c.id << " row " << c.row;
    // Half of the 16-unit cell to the left, which centres the picture on the trap's x.
    EXPECT_EQ(player(t)->get_x(), -8);
  }
  // A damage trap holding loot shows the last picture of "spring".
  rt::Ref<TrapObject> t = trap("spikes", 2, 3, false);
  t->held = rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("pelt")), 1);
  t->renderer = t->createRenderer();
  EXPECT_EQ(player(t)->animation.std(), "spikes.spring");
  // A loaded trap went off long ago, so the spring starts at its end and isn't played again.
  EXPECT_EQ(player(t)->frame, player(t)->getMaxFrame());
  // The held item and the trap's animation.
  EXPECT_EQ(t->renderer->get_numChildren(), 2);
  // A spent trap from a save plays its spring and goes.
  rt::Ref<TrapObject> spent = trap("snare");
  spent->sprung = true;
  spent->renderer = spent->createRenderer();
  // The trap holds nothing, so the end of the spring removes it, just as if it had gone off now.
  finish(spent);
  EXPECT_FALSE(inField(spent));
}

TEST_F(TrapObjectTest, AHeldFamiliarShowsItsIdleAnimationAndOtherItemsTheirIcon) {
  rt::Ref<TrapObject> t = trap("snare", 2, 3, false);
  struct Case {
    const char* item;
    const char* anim;
    double fps;
  };
  // Without idle_anim the name is the tile's id with ".idle". The rate is divided by 60 for the
  // step per frame: the default 15 gives 0.25 and 30 gives 0.5.
  for (const Case& c : {Case{"wisp_jar", "nosuch_tile.idle", 15}, Case{"fast_jar", "glow", 30}}) {
    auto p = rt::as<tiles::render::PlayAnimation>(t->getHeldIcon(mining::item::ItemInfo::get(rt::String(c.item))));
    ASSERT_TRUE(p) << c.item;
    EXPECT_TRUE(p->loop);
    EXPECT_EQ(p->deltaFrame, c.fps / 60) << c.item;
    EXPECT_EQ(p->get_y(), 10);  // the tile is missing: height 0
  }
  EXPECT_TRUE(traced("No Tile found: nosuch_tile"));
  rt::Ref<platform::display::DisplayObject> icon = t->getHeldIcon(mining::item::ItemInfo::get(rt::String("pelt")));
  ASSERT_TRUE(icon);
  // An item without a familiar gets a still icon, shifted left by half a cell to be centred.
  EXPECT_FALSE(rt::as<tiles::render::PlayAnimation>(icon));
  EXPECT_EQ(icon->get_x(), -8);
}

TEST_F(TrapObjectTest, TheTooltipNamesTheHeldItemOrTheArmedTrap) {
  rt::Ref<TrapObject> t = trap("snare");
  EXPECT_FALSE(t->getAction(me).isNull());
  // A sprung trap with nothing in it offers no action. Filling it afterwards shows that a held
  // item brings the action back although sprung is still true.
  t->sprung = true;
  EXPECT_TRUE(t->getAction(me).isNull());
  t->setHeld(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("cage")), 1));
  EXPECT_FALSE(t->getAction(me).isNull());
}

TEST_F(TrapObjectTest, TheCaptureSpriteCarriesAHealthBarOnlyForAHurtEnemy) {
  rt::Ref<TrapObject> t = trap("snare");
  auto def = ScriptedEnemy::make("vole", 10, 0, 0, "tile='vole'")->getEnemyInfo();
  // Health 10 of 10 gives no bar, and 5 of 10 below does.
  EXPECT_FALSE(rt::make<CaptureEnemy>(t, def, 10, 3)->bar);
  auto hurt = rt::make<CaptureEnemy>(t, def, 5, 3);
  ASSERT_TRUE(hurt->bar);
  const double x = hurt->bar->get_x();
  hurt->set_scaleX(-1);
  // Mirroring the sprite would mirror the bar with it. The bar's own -1 cancels that, and its
  // negated x keeps it on the same side of the screen.
  EXPECT_EQ(hurt->bar->get_scaleX(), -1);
  EXPECT_EQ(hurt->bar->get_x(), -x);
  // A roll out of range (a damaged record or event) stays within 1..7.
  EXPECT_EQ(rt::make<CaptureEnemy>(t, def, 10, 100)->rounds, 7);
  EXPECT_EQ(rt::make<CaptureEnemy>(t, def, 10, -5)->rounds, 1);
  // With a maximum of 0 there is no share of health to show, so no bar is made although the health
  // is 5.
  auto noMax = ScriptedEnemy::make("ghost", 0, 0, 0, "tile='vole'")->getEnemyInfo();
  EXPECT_FALSE(rt::make<CaptureEnemy>(t, noMax, 5, 3)->bar);
  // The popup shows once, and only to a player in the trap's area.
  auto shown = rt::make<CaptureEnemy>(t, def, 10, 7);
  shown->showPopup();
  EXPECT_TRUE(shown->shownPopup);
  // This trap is in no area, so there is no player beside it to show the popup to. The popup must
  // then not be marked as shown.
  rt::Ref<TrapObject> away = trap("snare", 2, 3, false);
  auto unseen = rt::make<CaptureEnemy>(away, def, 10, 7);
  unseen->showPopup();
  EXPECT_FALSE(unseen->shownPopup);
}

TEST_F(TrapObjectTest, FlagSitesPutTheFlagBackWhenAHitThrows) {
  rt::Ref<TrapObject> t = trap("spikes");
  // The enemy is built by hand on the definition of a scripted vole and stands at (32, 48), the
  // spikes' cell.
  auto e = rt::make<ThrowingEnemy>(ScriptedEnemy::make("vole", 10)->info, 32.0, 48.0);
  field->addObject(e);
  TouchAdapter::__is_action_key = false;
  // The exception must pass through activate to the caller, with the flag put back on the way. A
  // flag left raised would make later changes by the player look like the world's.
  EXPECT_ANY_THROW(t->activate(e));
  EXPECT_FALSE(TouchAdapter::__is_action_key);
}

}  // namespace
