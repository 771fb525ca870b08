// The player object as construction leaves it, its identity, the snapshot
// lock and the small movement and equipment members others call.
#include <atomic>
#include <thread>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"

using namespace model_test;
using mining::Player;
using mining::PlayerInfo;

namespace {

class PlayerCoreTest : public ModelFixture {
 protected:
  // The platform is reset before the base fixture sets itself up, and the font cache is filled
  // before a test can make a player. The blank font lets a cache lookup of that path succeed.
  void SetUp() override {
    platform::Lib::reset();
    ModelFixture::SetUp();
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    // The numbers differ from each other so that a stat filled from the wrong attribute shows up.
    // Of the two respawn entries the first depends on a flag and the second does not.
    type = rt::make<PlayerInfo>(view(R"(<player id="hero" health="10" stamina="12" oxygen="9" max_depth="40">
        <respawn area="deep" x="1" y="2" flag="camp"/>
        <respawn area="meadow" x="3" y="0"/>
      </player>)"));
  }
  void TearDown() override {
    // The game object is let go first, while the model and the platform it was made under are
    // still set up.
    app = nullptr;
    ModelFixture::TearDown();
    platform::Lib::reset();
  }
  // Every player made here shares the one `type`. Leaving out a coordinate passes a null value,
  // not zero.
  rt::Ref<Player> make(rt::Dynamic x = rt::Dynamic(), rt::Dynamic y = rt::Dynamic()) {
    return rt::make<Player>(nullptr, type, x, y);
  }
  rt::Ref<PlayerInfo> type;
  rt::Ref<mining::Main> app;
};

TEST_F(PlayerCoreTest, ANewPlayerHasItsFirstValues) {
  rt::Ref<Player> p = make(rt::Dynamic(48), rt::Dynamic(-16));
  EXPECT_EQ(p->__x, 48);
  EXPECT_EQ(p->__y, -16);
  // Bit 1 stands for a positive sprite scale and bit 2 for riding, so the value 1 is a player on
  // foot.
  EXPECT_EQ(p->__flags, 1);
  EXPECT_EQ(p->__familiar_flags, 1);
  EXPECT_EQ(p->__location_id, -1);
  ASSERT_EQ(p->storage->size(), 1);
  EXPECT_TRUE(p->storage->get("coins"));
  EXPECT_EQ(p->seen_items->size(), 0);
  EXPECT_EQ(p->firingQuestComplete->size(), 0);
  EXPECT_EQ(p->currencyIcon.std(), "coins");
  EXPECT_EQ(p->currencyValue.std(), "coins");
  EXPECT_EQ(p->stamina, 12);
  EXPECT_EQ(p->oxygen, 9);
  EXPECT_EQ(p->max_depth->get().toInt(), 40);
  EXPECT_EQ(p->paused->get(), rt::Dynamic(true));
  EXPECT_EQ(p->viewHidden->get(), rt::Dynamic(false));
  EXPECT_TRUE(p->hidden->get().isNull());
  EXPECT_TRUE(p->shield->get().isNull());
  EXPECT_TRUE(p->staminaWarning && p->oxygenWarning);
  EXPECT_FALSE(p->__adjust_max);
  EXPECT_TRUE(p->familiar);
  EXPECT_EQ(p->familiar->player.lock().get(), p.get());
  ASSERT_TRUE(p->storehouseInventory);
  ASSERT_EQ(p->storehouseInventory->inventories->length(), 1);
  // The storehouse holds the player's own inventory and not a copy. The cast brings both pointers
  // to the same base type before they are compared.
  EXPECT_EQ(p->storehouseInventory->inventories->get(0).get(), static_cast<mining::item::BaseInventory*>(p->inventory.get()));
  EXPECT_EQ(p->getOwner().get(), p.get());
  EXPECT_EQ(p->getInfo(), type);
  EXPECT_EQ(p->getXml(), type->xml);
  EXPECT_EQ(p->getStorage("coins"), p->storage->get("coins"));
  // The stats whose changes the player follows exist from the start.
  for (const char* stat : {"health", "stamina", "weight", "oxygen", "light"})
    EXPECT_NE(p->stats->stats->find(rt::String(stat)), nullptr) << stat;
}

TEST_F(PlayerCoreTest, CapacityFollowsTheDifficultyAndTheWeightStat) {
  rt::Ref<Player> p = make();
  EXPECT_EQ(p->capacity->get().toInt(), Player::DEFAULT_WEIGHT);  // no mode: the base weight
  p->stats->get("weight")->base = 7;
  p->update_weight();
  EXPECT_EQ(p->capacity->get().toInt(), Player::DEFAULT_WEIGHT + 7);
  // The mode's curve takes the place of the default weight and is not added to it. With the curve
  // counted as 0 and the stat's base still 7, the capacity is 0 + 7 = 7.
  auto harsh = rt::make<mining::DifficultyMode>(element(R"(<mode id="harsh"><capacity a="-2" b="1"/></mode>)"));
  p->difficulty = harsh;
  p->update_weight();
  // A curve below zero counts as zero: the stat alone.
  EXPECT_EQ(p->capacity->get().toInt(), 7);
}

TEST_F(PlayerCoreTest, TheStickyPresetHoldsStorableWeightlessAndStorageItems) {
  mining::item::ItemCategory::default_type =
      rt::make<mining::item::ItemCategory>(0, rt::String("misc"), rt::String(), rt::String());
  // Weight alone does not decide. The pebble has no weight and is sticky, the ore weighs 0.5 and
  // is not. The battery weighs 2 but names a storage, which makes it sticky again, and the ghost
  // is left out for its type "none" although it has no weight.
  struct Case {
    const char* xml;
    bool sticky;
  } cases[] = {
      {R"(<item id="pebble"/>)", true},
      {R"(<item id="ore" weight="0.5"/>)", false},
      {R"(<item id="battery" weight="2" storage="power"/>)", true},
      {R"(<item id="ghost" type="none"/>)", false},
  };
  for (const Case& c : cases) mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(view(c.xml)));
  // The player comes after the items because its preset is expected to be complete once it is
  // constructed; nothing is called to refresh it.
  rt::Ref<Player> p = make();
  for (const Case& c : cases) {
    const rt::String id = element(c.xml)->get("id");
    EXPECT_EQ(p->stickyItems->exists(id), c.sticky) << id.std();
  }
}

TEST_F(PlayerCoreTest, TheUsernameOfLocalRemoteAndUnknownPlayers) {
  app = rt::make<mining::Main>();
  rt::Ref<Player> me = make(), bob = make(), stranger = make();
  app->player = me;
  app->remotePlayers = rt::make<rt::DynStringMap>();
  // The name is the key under which this very player object is stored, so the stranger's earlier
  // entry must not be returned for bob. Bob is stored twice, and the name set first is expected.
  app->remotePlayers->set("other", rt::Dynamic(stranger));
  app->remotePlayers->set("bob", rt::Dynamic(bob));
  app->remotePlayers->set("robert", rt::Dynamic(bob));
  EXPECT_TRUE(me->getUsername()->get().isNull());  // no multiplayer game: no local name
  EXPECT_EQ(bob->getUsername()->get().toString().std(), "bob");
  app->remotePlayers->remove("other");
  rt::Ref<orvex::common::mutables::Mutable> unknown = stranger->getUsername();
  EXPECT_EQ(unknown, orvex::common::Lang::getText("quests", "unknown_reqs"));
}

TEST_F(PlayerCoreTest, MountingRefreshesTheSnapshotAndAnnouncesOutsideTheLock) {
  rt::Ref<Player> p = make(rt::Dynamic(16), rt::Dynamic(32));
  auto car = rt::make<mining::world::Vehicle>(nullptr);
  car->xPos = 80;
  car->yTile = 96;
  std::vector<bool> heldDuringMount;
  // The listener notes whether the snapshot lock is held while it runs. Each dispatch adds one
  // entry, so the vector also counts the events.
  p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) {
    heldDuringMount.push_back(p->mutex->heldByCurrentThread());
  }));
  EXPECT_EQ(p->set_vehicle(car), car);
  EXPECT_EQ(p->set_vehicle(car), car);  // unchanged: no second event
  EXPECT_EQ(p->__x, 80);
  EXPECT_EQ(p->__y, 96);
  EXPECT_EQ(p->__flags & 3, 3);  // sprite scale positive, riding
  EXPECT_EQ(car->rider.unsafeGet(), p.get());
  // Getting off sends the same MOUNT event, which is why two entries are expected below although
  // the car was mounted once. The snapshot goes back from the car's position to the player's own.
  p->set_vehicle(nullptr);
  EXPECT_EQ(p->__x, p->xPos);
  EXPECT_EQ(p->__flags & 2, 0);
  EXPECT_FALSE(car->rider.unsafeGet());
  EXPECT_EQ(heldDuringMount, (std::vector<bool>{false, false}));
  // Written by name with property semantics it goes through the setter;
  // without them the field changes silently.
  rt::Reflect::setProperty(rt::Dynamic(p), rt::Atom("vehicle"), rt::Dynamic(car));
  EXPECT_EQ(heldDuringMount.size(), 3u);
  rt::Reflect::setField(rt::Dynamic(p), rt::Atom("vehicle"), rt::Dynamic());
  EXPECT_EQ(heldDuringMount.size(), 3u);
  EXPECT_FALSE(p->vehicle);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(p), rt::Atom("vehicle")), rt::Dynamic());
}

// The network thread copies the snapshot under the lock while the main
// thread moves and mounts: every copy is a triple that was written whole.
TEST_F(PlayerCoreTest, ASecondThreadCopiesTheSnapshotWholeDuringMovesAndMounts) {
  rt::Ref<Player> p = make();
  auto car = rt::make<mining::world::Vehicle>(nullptr);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, copies{0};
  std::thread reader([&] {
    while (!done.load()) {
      int32_t x, y, flags;
      {
        // All three values are copied under one hold of the lock and compared after it is
        // released. Taking the lock for each value would let the main thread write in between and
        // mix two states.
        rt::Mutex::Lock hold(*p->mutex);
        x = p->__x;
        y = p->__y;
        flags = p->__flags;
      }
      // The main thread keeps y = -x and riding <=> x odd.
      if (y != -x || ((flags & 2) != 0) != ((x & 1) != 0)) ++torn;
      ++copies;
    }
  });
  // Runs at least 4000 rounds and goes on until the reader has made 100 copies, since the reader
  // may start late. The limit of 200000 inside the loop ends it even if the reader hardly gets to
  // run.
  for (int32_t i = 0; i < 4000 || copies.load() < 100; ++i) {
    const bool ride = (i & 1) != 0;
    if (ride) {
      // The car is moved before the player mounts it, so the mount publishes the finished
      // position. For i = 5 the reader sees 5, -5 and the riding bit together.
      car->xPos = i;
      car->yTile = -i;
      p->set_vehicle(car);
    } else {
      // Getting off publishes a state of its own before the new position is set. At i = 6 the
      // player still has 4 and -4 from its last walk: even and on foot, so this state keeps the
      // reader's rule too. `__updatePos` then publishes 6 and -6 in one go.
      p->set_vehicle(nullptr);
      p->xPos = i;
      p->yTile = -i;
      p->__updatePos();
    }
    if (i > 200000) break;
  }
  done = true;
  // The join comes before the counters are judged, so no copy is still under way. The thread also
  // refers to locals of this test and must end before they do.
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(copies.load(), 0);
}

TEST_F(PlayerCoreTest, OnlyOneWarningShowsAtATime) {
  app = rt::make<mining::Main>();  // popups go to the game's interface layer
  rt::Ref<Player> p = make();
  int shown = 0;
  p->addEventListener(Player::WARNING, rt::fn([&](rt::Ref<rt::Event>) { ++shown; }));
  p->showWarning(rt::Dynamic(rt::String("Too heavy")));
  // Keeps its own reference, as the player's `warning` is cleared once the popup is removed.
  rt::Ref<orvexfl::ui::Popup> first = p->warning;
  ASSERT_TRUE(first);
  // A warning that arrives while another is showing is dropped and not queued: after the first
  // popup goes, only the new call raises the count to 2.
  p->showWarning(rt::Dynamic(rt::String("Still too heavy")));
  EXPECT_EQ(p->warning, first);
  EXPECT_EQ(shown, 1);
  first->remove();  // the popup ran out
  EXPECT_FALSE(p->warning);
  p->showWarning(rt::Dynamic(rt::String("Again")));
  EXPECT_EQ(shown, 2);
}

// Entries are tried in the order of the definition, and one without a flag holds at once. Without
// "camp" the search passes "deep" and stops at "meadow"; with it "deep" wins, as it comes first. A
// definition with no entries gives null, which callers have to expect.
TEST_F(PlayerCoreTest, TheRespawnEntryIsTheFirstWhoseFlagHolds) {
  rt::Ref<Player> p = make();
  ASSERT_TRUE(p->getEntry());
  EXPECT_EQ(p->getEntry()->get("area").std(), "meadow");
  p->state->setFlag("camp", true);
  EXPECT_EQ(p->getEntry()->get("area").std(), "deep");
  EXPECT_FALSE(rt::make<Player>(nullptr, rt::make<PlayerInfo>(view(R"(<player id="x"/>)")), rt::Dynamic(),
                                rt::Dynamic())
                   ->getEntry());
}

TEST_F(PlayerCoreTest, ShowHairParsing) {
  struct Case {
    const char* text;
    int32_t def, expected;
  } cases[] = {{nullptr, 7, 7}, {"false", 0, Player::NO_HAIR}, {"40", 0, 40}, {"3", 10, 10}, {"x", 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Player::parseShowHair(c.text ? rt::String(c.text) : rt::String(), c.def), c.expected)
        << (c.text ? c.text : "null");
}

}  // namespace
