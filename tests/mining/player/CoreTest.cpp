// The player object as construction leaves it, its identity, the snapshot
// lock and the small movement and equipment members others call.
#include <atomic>
#include <thread>

#include <string>
#include <vector>

#include "mining/support/CoreDefs.hpp"
#include "mining/LoseHealthEvent.hpp"
#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/item/Item.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/WatchRemotePlayer.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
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
  void SetUp() override {
    platform::Lib::reset();
    ModelFixture::SetUp();
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    type = rt::make<PlayerInfo>(view(R"(<player id="hero" health="10" stamina="12" oxygen="9" max_depth="40">
        <respawn area="deep" x="1" y="2" flag="camp"/>
        <respawn area="meadow" x="3" y="0"/>
      </player>)"));
  }
  void TearDown() override {
    app = nullptr;
    ModelFixture::TearDown();
    platform::Lib::reset();
  }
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
  // A new player starts at full health: the type's plus the "health" stat.
  EXPECT_EQ(p->health, 10);
  EXPECT_EQ(p->health, p->getMaxHealth());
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
  auto harsh = rt::make<mining::DifficultyMode>(element(R"(<mode id="harsh"><capacity a="-2" b="1"/></mode>)"));
  p->difficulty = harsh;
  p->update_weight();
  // A curve below zero counts as zero: the stat alone.
  EXPECT_EQ(p->capacity->get().toInt(), 7);
  // While a storm is in progress the capacity is 15, whatever the rest.
  mining::effects::Storm::instance = rt::make<mining::effects::Storm>();
  EXPECT_EQ(make()->capacity->get().toInt(), 15);
  p->update_weight();
  EXPECT_EQ(p->capacity->get().toInt(), 15);
}

TEST_F(PlayerCoreTest, TheStickyPresetHoldsStorableWeightlessAndStorageItems) {
  mining::item::ItemCategory::default_type =
      rt::make<mining::item::ItemCategory>(0, rt::String("misc"), rt::String(), rt::String());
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
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  car->xPos = 80;
  car->yTile = 96;
  std::vector<bool> heldDuringMount;
  p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) {
    heldDuringMount.push_back(p->mutex->heldByCurrentThread());
  }));
  EXPECT_EQ(p->set_vehicle(car), car);
  EXPECT_EQ(p->set_vehicle(car), car);  // unchanged: no second event
  EXPECT_EQ(p->__x, 80);
  EXPECT_EQ(p->__y, 96);
  EXPECT_EQ(p->__flags & 3, 3);  // sprite scale positive, riding
  EXPECT_EQ(car->rider.unsafeGet(), p.get());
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
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, copies{0};
  std::thread reader([&] {
    while (!done.load()) {
      int32_t x, y, flags;
      {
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
  for (int32_t i = 0; i < 4000 || copies.load() < 100; ++i) {
    const bool ride = (i & 1) != 0;
    if (ride) {
      car->xPos = i;
      car->yTile = -i;
      p->set_vehicle(car);
    } else {
      p->set_vehicle(nullptr);
      p->xPos = i;
      p->yTile = -i;
      p->__updatePos();
    }
    if (i > 200000) break;
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(copies.load(), 0);
}

TEST_F(PlayerCoreTest, OnlyOneWarningShowsAtATime) {
  app = rt::make<mining::Main>();  // popups go to the game's interface layer
  platform::Lib::current()->addChild(app);  // and stay there while shown
  rt::Ref<Player> p = make();
  app->player = p;  // warnings are the local player's
  int shown = 0;
  p->addEventListener(Player::WARNING, rt::fn([&](rt::Ref<rt::Event>) { ++shown; }));
  p->showWarning(rt::Dynamic(rt::String("Too heavy")));
  rt::Ref<orvexfl::ui::Popup> first = p->warning;
  ASSERT_TRUE(first);
  p->showWarning(rt::Dynamic(rt::String("Still too heavy")));
  EXPECT_EQ(p->warning, first);
  EXPECT_EQ(shown, 1);
  first->remove();  // the popup ran out
  EXPECT_FALSE(p->warning->stageRaw());
  p->showWarning(rt::Dynamic(rt::String("Again")));
  EXPECT_EQ(shown, 2);
}

TEST_F(PlayerCoreTest, TheRespawnEntryIsTheFirstRespawnElementWithoutCondition) {
  // Only the first "respawn" element counts; without an "if" it always
  // answers (its "flag" is not a condition).
  rt::Ref<Player> p = make();
  ASSERT_TRUE(p->getEntry());
  EXPECT_EQ(p->getEntry()->get("area").std(), "deep");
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

// The miner of the core data, read through the game's own loaders, built by
// its type and completed by `init`, as a local and as a remote player.
class PlayerFromDataTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"items.xml", "equipment.xml", "player_items.xml", "progression.xml", "players.xml"})
      loadFile(f);
    miner = rt::as<PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
    ASSERT_TRUE(miner);
    mining::ui::ItemFound::shown = rt::make<rt::Array<rt::Ref<mining::item::ItemInfo>>>();
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    MainFixture::TearDown();
  }
  void loadFile(const char* name) { minetest::loadCoreDefs(loaders, name); }
  void load(const rt::Ref<rt::Xml>& x) { minetest::loadCoreDef(loaders, x); }
  static rt::Ref<mining::item::ItemInfo> def(const char* id) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(id));
    EXPECT_TRUE(d) << id;
    return d;
  }
  static std::vector<std::string> ids(const rt::Ref<rt::Array<rt::String>>& list) {
    std::vector<std::string> out;
    for (const rt::String& s : list->items()) out.push_back(s.std());
    return out;
  }
  // The flag as each "add_storage" of the player saw it, and the storages announced.
  void watchStorages(const rt::Ref<Player>& p) {
    p->addEventListener(Player::ADD_STORAGE, rt::fn([this](rt::Ref<rt::Event> e) {
      flagSeen.push_back(orvexfl::TouchAdapter::__is_action_key);
      auto s = rt::as<orvexfl::events::ObjectEvent>(e)->data.as<mining::item::Storage>();
      announced.push_back(s ? s->id.std() : "-");
    }));
  }

  rt::Ref<rt::DynStringMap> loaders;
  rt::Ref<PlayerInfo> miner;
  std::vector<bool> flagSeen;
  std::vector<std::string> announced;
};

TEST_F(PlayerFromDataTest, TheMinerIsBuiltWithItsSlotsAndTheirListeners) {
  rt::Ref<Player> p = rt::as<Player>(miner->create(rt::Dynamic(64), rt::Dynamic(32)));
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->state);
  EXPECT_EQ(p->stamina, 30);
  EXPECT_EQ(p->oxygen, 25);
  EXPECT_EQ(p->max_depth->get().toInt(), 120);
  EXPECT_EQ(p->__x, 64);
  EXPECT_EQ(p->__y, 32);
  ASSERT_EQ(p->storage->size(), 1);
  EXPECT_TRUE(p->stickyItems->exists("battery"));  // weightless and a storage
  EXPECT_FALSE(p->stickyItems->exists("drill_bit"));  // weighs 0.5
  // Slots by priority, document order within one; the vanity ids in that order.
  EXPECT_EQ(ids(p->equipment->slot_ids),
            (std::vector<std::string>{"pickaxe", "weapon", "shield", "head", "body", "feet", "battery", "accessory",
                                      "jetpack", "familiar", "vanity_head", "vanity_body"}));
  EXPECT_EQ(p->equipment->getSlotFlag("jetpack").std(), "jetpack_unlocked");
  EXPECT_EQ(ids(p->vanity->slot_ids), (std::vector<std::string>{"vanity_head", "vanity_body"}));
  EXPECT_FALSE(p->vanity->fireEquipHandlers);
  EXPECT_FALSE(p->vanity->checkUnequip);
  EXPECT_TRUE(p->equipment->fireEquipHandlers);

  std::vector<std::string> events;
  for (rt::Atom type : {Player::CHANGE_EQUIP, Player::CHANGE_EQ_STATE, Player::CHANGE_VANITY})
    p->addEventListener(type, rt::fn([&events](rt::Ref<rt::Event> e) {
      events.push_back(std::string(e->type.view()) + ":" +
                       rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
    }));
  p->equipment->get("weapon")->set(rt::Dynamic(rt::make<mining::item::Item>(def("war_maul"), 0, rt::String())));
  p->equipment->getState("head")->set(rt::Dynamic(1));
  p->vanity->get("vanity_body")->set(rt::Dynamic(rt::make<mining::item::Item>(def("shade_cloak"), 0, rt::String())));
  EXPECT_EQ(events, (std::vector<std::string>{"change_equip:weapon", "change_eq_state:head", "change_vanity:vanity_body"}));

  // A player type without vanity slots has an empty vanity set.
  auto plain = rt::make<Player>(nullptr, rt::make<PlayerInfo>(view(R"(<player id="p"><slot id="tool"/></player>)")),
                                rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(ids(plain->equipment->slot_ids), (std::vector<std::string>{"tool"}));
  EXPECT_EQ(plain->vanity->slot_ids->length(), 0);
}

TEST_F(PlayerFromDataTest, InitOfTheLocalMinerRunsItsScriptsMarksItsStacksAndFillsItsStorages) {
  rt::Ref<Player> p = rt::as<Player>(miner->create(rt::Dynamic(0), rt::Dynamic(0)));
  app->player = p;
  watchStorages(p);
  // As while a record is read: the stacks arrive before the slots, so the
  // gain reactions leave them to `init`.
  rt::Ref<mining::item::EquipmentSlots> slots = p->equipment;
  p->equipment = nullptr;
  p->inventory->addItems(def("battery"), 1);
  p->inventory->addItems(def("berries"), 3);
  p->inventory->addItems(def("coin_purse"), 1);
  p->equipment = slots;
  p->seen_items->set("berries", true);  // seen before: no popup again
  orvexfl::TouchAdapter::__is_action_key = false;
  p->init();
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);  // given back
  EXPECT_TRUE(p->state->getFlag("miner_ready"));         // "init"
  EXPECT_EQ(p->state->getVar("starter_kit"), 1);         // "addItem"
  for (const char* id : {"battery", "berries", "coin_purse"}) EXPECT_TRUE(p->seen_items->exists(id)) << id;
  std::vector<std::string> popups;
  for (const auto& d : mining::ui::ItemFound::shown->items()) popups.push_back(d->id.std());
  EXPECT_EQ(popups, (std::vector<std::string>{"battery", "coin_purse"}));
  // The "power" storage is made, announced with the flag raised, and counts the battery.
  EXPECT_EQ(announced, (std::vector<std::string>{"power"}));
  EXPECT_EQ(flagSeen, (std::vector<bool>{true}));
  ASSERT_TRUE(p->storage->exists("power"));
  EXPECT_EQ(p->storage->get("power")->getMaxValue(), 100);
  EXPECT_EQ(p->storage->get("coins")->getMaxValue(), 500);
  // The storehouse view joins the player's own stacks (no storehouse in reach).
  rt::Ref<mining::item::ItemData> joined = p->storehouseInventory->getItem(def("berries"));
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->count, 3);
  // Without the found-item switch no popup shows.
  mining::ui::ItemFound::shown->resize(0);
  p->seen_items->remove("battery");
  Player::ITEM_DISCOVER = false;
  p->init();
  Player::ITEM_DISCOVER = true;
  EXPECT_TRUE(p->seen_items->exists("battery"));
  EXPECT_EQ(mining::ui::ItemFound::shown->length(), 0);
}

TEST_F(PlayerFromDataTest, InitOfARemoteMinerRunsNoScriptAndShowsNoPopup) {
  load(element(R"(<item id="ghost_ore" type="none" storage="ghost"/>)"));
  rt::Ref<Player> me = rt::as<Player>(miner->create(rt::Dynamic(0), rt::Dynamic(0)));
  app->player = me;
  auto other = rt::make<Player>(rt::make<mining::State>(), miner, rt::Dynamic(0), rt::Dynamic(0));
  watchStorages(other);
  other->inventory->addItems(def("battery"), 2);
  other->inventory->addItems(def("ghost_ore"), 1);
  auto watcher = rt::make<mining::network::WatchRemotePlayer>(other, nullptr);
  watcher->start();
  orvexfl::TouchAdapter::__is_action_key = true;
  other->init();
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(other->state->getFlag("miner_ready"));
  EXPECT_EQ(other->state->getVar("starter_kit"), 0);
  EXPECT_EQ(mining::ui::ItemFound::shown->length(), 0);
  EXPECT_TRUE(other->seen_items->exists("battery"));
  EXPECT_FALSE(other->seen_items->exists("ghost_ore"));  // the category "none" is never seen
  // Storages are still made, with the flag lowered for a remote player.
  EXPECT_EQ(announced, (std::vector<std::string>{"power", "ghost"}));
  EXPECT_EQ(flagSeen, (std::vector<bool>{false, false}));
  EXPECT_EQ(other->storage->get("power")->getMaxValue(), 200);
  // A record still being read has no seen map: the stacks are skipped.
  other->seen_items = nullptr;
  other->init();
  EXPECT_FALSE(other->seen_items);
}

// The death of a player reaches its sprite by name.
TEST_F(PlayerFromDataTest, KillByNameReachesTheSpritesDeathHook) {
  // "kill" by name reaches the sprite's death hook (which the local
  // controller fills).
  struct Dying : mining::renderer::PlayerObjectRenderer {
    int kills = 0;
    void kill() override { ++kills; }
  };
  auto sprite = rt::make<Dying>();
  rt::Reflect::callField(rt::Dynamic(rt::Ref<mining::renderer::PlayerObjectRenderer>(sprite)), rt::Atom("kill"), {});
  EXPECT_EQ(sprite->kills, 1);
}

}  // namespace
