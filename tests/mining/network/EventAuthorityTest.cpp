// The host decides what a joined game may change: the authority table has a
// row for every registered code, every code's class answers to its row when
// cid's game sends it, and the attacks of a hostile joined game (an area
// removed or renamed, the clock set to NaN, any player killed from anywhere,
// an area's palette grown without bound, structures, objects and cells
// changed beyond its player's reach or in another area, another player's
// items taken or made up, a flood of removals) are refused with the host's
// world unchanged, while the same kinds of change that a game may make apply.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/TilePos.hpp"
#include "mining/network/event/ChangeVehicle.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/SmelterQueueChange.hpp"
#include "mining/network/event/SItemEvent.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/network/event/OHealthEvent.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/network/event/OItemEvent.hpp"
#include "mining/network/event/OItemRename.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/RemoveObject.hpp"
#include "mining/network/event/RemoveStructure.hpp"
#include "mining/network/event/RenameStructure.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"
#include "mining/network/event/QuestNoticeEvent.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RenameArea.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/event/RequestObject.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::network::EventAuthority;
using mining::network::Server;
using Kind = EventAuthority::Kind;

class EventAuthorityTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    Player::PVP = false;
    Server::registerAll();
    Server::instance = nettest::recordingServer();
    Server::instance->forwarded = rt::make<rt::DynArray>();
    Server::localName = rt::String("host");
    mining::network::PeerErrors::reset();
    field->__loadId(3);
    cid = remote(type());
    app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
    int32_t id = 10;
    for (const rt::Ref<Player>& p : {hostPlayer, bob, cid}) {
      p->__loadId(id++);
      field->addObject(p);
      p->health = 20;
      p->paused->set(rt::Dynamic(false));
    }
    enemy = rt::make<mining::world::Object>();
    enemy->__loadId(77);
    field->addObject(enemy);
    mining::network::EventAuthority::frameClock = [] { return frameNow; };
    mining::network::EventAuthority::secondsClock = [] { return secondsNow; };
    frameNow = 100;
    secondsNow = 1000;
  }
  void TearDown() override {
    enemy->__recycleId();
    enemy = nullptr;
    for (const rt::Ref<Player>& p : {hostPlayer, bob, cid}) p->__recycleId();
    cid = nullptr;
    Player::PVP = false;
    Server::localName = rt::String();
    mining::network::PeerErrors::reset();
    mining::network::EventAuthority::frameClock = nullptr;
    mining::network::EventAuthority::secondsClock = nullptr;
    mining::network::EventAuthority::reset();
    RemoteCopyFixture::TearDown();
  }
  // The event as cid's game frames it, received by the host through cid's
  // connection: the executed event, or null when the host refused it.
  rt::Ref<ev::NetworkEvent> fromCid(const rt::Ref<ev::NetworkEvent>& e) {
    return nettest::delivered(e, list, &cidsLine, rt::String("cid"));
  }
  // The refusal `admit` throws, or "" when it lets the event through.
  static std::string refusal(ev::NetworkEvent& e, int32_t code, const char* from) {
    try {
      EventAuthority::admit(e, code, rt::String(from));
    } catch (const rt::Throw& t) {
      return t.value().toString().std();
    }
    return "";
  }
  static rt::Ref<ev::NetworkEvent> blank(int32_t code) {
    rt::Ref<rt::ClassValue> cls = Server::events->get(code);
    return cls && cls->info() ? rt::as<ev::NetworkEvent>(cls->info()->createEmpty()) : nullptr;
  }

  // A structure of a 16-pixel definition standing at (x, y) of `where`.
  static rt::Ref<mining::structure::Structure> post(const rt::Ref<mining::world::Area>& where, int32_t x, int32_t y,
                                                    int32_t id) {
    auto s = rt::cast<mining::structure::Structure>(
        objects_test::structureInfo("<structure id='post' width='16' height='16'/>")->create(x, y));
    where->__addStructure(s, false);
    s->__loadId(id);
    return s;
  }
  // Whether the host took the event from cid (else it logged the refusal).
  bool takes(const rt::Ref<ev::NetworkEvent>& e) {
    mining::network::PeerErrors::reset();
    return fromCid(e) != nullptr;
  }

  static int32_t held(const rt::Ref<Player>& p, const rt::Ref<mining::item::ItemInfo>& kind) {
    return p->inventory->getItemValueCount(kind, 0, rt::String());
  }

  static inline int64_t frameNow = 0;
  static inline double secondsNow = 0;
  rt::Ref<Player> cid;
  rt::Ref<mining::world::Object> enemy;
  nettest::RecordingConnection cidsLine{rt::String("cid")};
};

TEST_F(EventAuthorityTest, TheTableHasOneRowForEveryRegisteredCodeInCodeOrder) {
  std::vector<int32_t> registered, ruled;
  for (const Server::TableRow& r : Server::table()) registered.push_back(r.code);
  for (const EventAuthority::Row& r : EventAuthority::table()) {
    ruled.push_back(r.code);
    EXPECT_TRUE(r.checks && *r.checks) << r.code << " says what the host checks";
  }
  EXPECT_EQ(ruled, registered);
  EXPECT_EQ(ruled.size(), 126u);
  EXPECT_FALSE(EventAuthority::of(40)) << "a code without a class has no row";
}

TEST_F(EventAuthorityTest, EveryCodeSentByAJoinedGameAnswersToItsRow) {
  for (const EventAuthority::Row& row : EventAuthority::table()) {
    SCOPED_TRACE(row.code);
    rt::Ref<ev::NetworkEvent> e = blank(row.code);
    ASSERT_TRUE(e) << "every row's class can be received";
    auto* player = dynamic_cast<ev::PlayerNetworkEvent*>(e.get());
    auto* quest = dynamic_cast<ev::QuestNoticeEvent*>(e.get());
    rt::String* user = player ? &player->user : quest ? &quest->user : nullptr;
    switch (row.kind) {
      case Kind::HostOnly: {
        const std::string why = refusal(*e, row.code, "cid");
        EXPECT_NE(why.find(" from cid: code " + std::to_string(row.code) + " is sent by the host alone"),
                  std::string::npos)
            << why;
        break;
      }
      case Kind::OwnPlayer:
        // Every player's own change names its player; only the sender's own
        // passes.
        ASSERT_TRUE(user) << "an own-player row is an event about a player";
        *user = rt::String("bob");
        EXPECT_NE(refusal(*e, row.code, "cid").find(" for bob from cid"), std::string::npos);
        *user = rt::String("cid");
        EXPECT_EQ(refusal(*e, row.code, "cid"), "");
        break;
      case Kind::Checked:
        // Nothing resolved yet: what it names decides (it is invalid here).
        EXPECT_EQ(refusal(*e, row.code, "cid"), "");
        // Damage is the one player event a game sends about another player.
        EXPECT_TRUE(!player || row.code == ev::DamagePlayerEvent::CODE);
        break;
    }
  }
}

TEST_F(EventAuthorityTest, AJoinedGameNeitherRemovesNorRenamesAnAreaNorSetsTheClockOutOfRange) {
  rt::Ref<mining::world::Areas> areas = hostPlayer->areas;
  areas->set(rt::String("field"), field);
  const rt::String fieldName = field->get_name();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  mining::Main::__setGameTime(6, 0, false);
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    const char* logged;
  } cases[] = {
      {"removing the live area", [] { return rt::make<ev::RemoveArea>(rt::String("field")); },
       "Message Error: RemoveArea from cid: code 15 is sent by the host alone"},
      {"renaming it", [this] { return rt::make<ev::RenameArea>(field, rt::String("mine")); },
       "Message Error: RenameArea from cid: code 26 is sent by the host alone"},
      {"the clock at NaN", [nan] { return rt::make<ev::SetTimeEvent>(nan, 0, false); },
       "Message Error: SetTimeEvent: time nan is out of range"},
      {"the clock at infinity", [inf] { return rt::make<ev::SetTimeEvent>(inf, 30, true); },
       "Message Error: SetTimeEvent: time inf is out of range"},
      {"the clock beyond any day", [] { return rt::make<ev::SetTimeEvent>(1e30, 0, true); },
       "Message Error: SetTimeEvent: time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mining::network::PeerErrors::reset();
    model_test::traces().clear();
    EXPECT_FALSE(fromCid(c.event()));
    EXPECT_TRUE(logged(c.logged));
    EXPECT_EQ(areas->__get(rt::String("field")), field);
    EXPECT_EQ(field->get_name(), fieldName);
    EXPECT_EQ(mining::Main::_getGameTime(), 6);
    EXPECT_EQ(Server::instance->forwarded->length(), 0);
  }
  // A joined player's own setting of the time applies.
  ASSERT_TRUE(fromCid(rt::make<ev::SetTimeEvent>(7.5, 0, false)));
  EXPECT_EQ(mining::Main::_getGameTime(), 7.5);
  // Nor does the clock take a NaN from anywhere else (the host's position
  // updates on a joined game).
  mining::Main::__setGameTime(nan, 6, true);
  mining::Main::__setGameTime(inf, 0, false);
  EXPECT_EQ(mining::Main::_getGameTime(), 7.5);
}

TEST_F(EventAuthorityTest, DamageFromAJoinedGameNeedsABlowItsGameCanDeal) {
  areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto cave = rt::make<mining::world::Area>(rt::String("cave"));
  cave->init();
  auto far = rt::make<mining::world::Object>(nullptr, 5000, 48);
  far->__loadId(78);
  field->addObject(far);
  auto elsewhere = rt::make<mining::world::Object>();
  elsewhere->__loadId(79);
  cave->addObject(elsewhere);
  const struct {
    const char* what;
    const char* victim;
    rt::Ref<mining::world::Object> attacker;
    int32_t damage;
    bool pvp;
    bool cidInCave;
    const char* refused;  // null: it applies
  } cases[] = {
      {"no attacker", "host", nullptr, 65535, false, false, "a blow without an attacker"},
      {"bob's player as the attacker", "host", bob, 5, true, false, "a blow by another player"},
      {"cid's own player without PvP", "host", cid, 5, false, false, "a blow between players without PvP"},
      {"an enemy out of reach", "host", far, 5, false, false, "the attacker is out of reach"},
      {"an enemy in another area", "host", elsewhere, 5, false, false, "the attacker is not in the victim's area"},
      {"the sender far from the fight", "host", enemy, 5, false, true,
       "the sender's player is not in the victim's area"},
      {"a blow beyond the victim's health", "host", enemy, 65535, false, false, "a blow of 65535 (at most 20)"},
      {"an enemy of cid's area", "host", enemy, 5, false, false, nullptr},
      {"cid's own player with PvP", "host", cid, 5, true, false, nullptr},
      {"an enemy striking bob, passed to bob's game", "bob", enemy, 5, false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostPlayer->health = 20;
    Player::PVP = c.pvp;
    if (c.cidInCave) cave->addObject(cid);
    mining::network::PeerErrors::reset();
    model_test::traces().clear();
    Server::instance->forwarded = rt::make<rt::DynArray>();
    rt::Ref<ev::NetworkEvent> got = fromCid(rt::make<ev::DamagePlayerEvent>(
        rt::String(c.victim), c.damage, 0, c.attacker, nullptr, 0.0, false, nullptr));
    if (c.refused) {
      EXPECT_FALSE(got);
      EXPECT_TRUE(logged(std::string("Message Error: DamagePlayerEvent from cid: ") + c.refused));
      EXPECT_EQ(hostPlayer->health, 20);
    } else {
      ASSERT_TRUE(got);
      EXPECT_EQ(hostPlayer->health < 20, std::string(c.victim) == "host") << "the victim's game applies it";
    }
    EXPECT_EQ(bob->health, 20) << "bob's own game applies a blow on bob";
    if (c.cidInCave) field->addObject(cid);
  }
  far->__recycleId();
  elsewhere->__recycleId();
}

TEST_F(EventAuthorityTest, ATileBatchAddsOnlyDefinedTilesAndNoMoreNamesThanACellAddresses) {
  tiles::Tile::setTile(rt::String("clay"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='clay'/>")));
  tiles::Tile::setTile(rt::String("loam"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='loam'/>")));
  auto batch = [this](std::vector<const char*> ids, int32_t layer, int32_t value) {
    auto cells = rt::make<rt::Array<rt::Ref<mining::network::TilePos>>>();
    cells->push(rt::make<mining::network::TilePos>(1, 1, layer, value));
    auto e = rt::make<ev::TileBatchEvent>(field, cells, 0, 0);
    for (const char* id : ids) e->new_tiles->push(rt::String(id));
    return e;
  };
  const struct {
    const char* what;
    int32_t filled;  // palette names held before
    std::vector<const char*> ids;
    int32_t layer, value;
    const char* refused;
  } cases[] = {
      {"an id no tile has", 0, {"clay", "nonesuch"}, 0, 0, "TileBatchEvent: unknown tile id nonesuch"},
      {"one name past what a cell addresses", 254, {"clay", "loam"}, 0, 254,
       "TileBatchEvent: the palette of field would outgrow 255 names"},
      {"a value past the palette", 0, {"clay"}, 0, 7, "TileBatchEvent: value 7 outside the palette of 1"},
      {"the last name a cell addresses", 254, {"clay"}, 0, 254, nullptr},
      {"names it holds already", 255, {"clay", "clay"}, 0, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    field->tile_index_map = nullptr;
    field->tile_index_count = 0;
    for (int32_t i = 0; i < c.filled; ++i)
      field->addTileIndex(rt::String(i == 0 && c.filled == 255 ? "clay" : "p" + std::to_string(i)));
    field->setTile(1, 1, 0, -1);
    mining::network::PeerErrors::reset();
    model_test::traces().clear();
    rt::Ref<ev::NetworkEvent> got = fromCid(batch(c.ids, c.layer, c.value));
    if (c.refused) {
      EXPECT_FALSE(got);
      EXPECT_TRUE(logged(std::string("Message Error: ") + c.refused));
      EXPECT_EQ(field->tile_index_count, c.filled) << "refused whole";
      EXPECT_EQ(field->getTileId(1, 1, 0), -1);
    } else {
      ASSERT_TRUE(got);
      EXPECT_LE(field->tile_index_count, 255);
      EXPECT_EQ(field->getTileId(1, 1, 0), c.value);
    }
  }
}

// What a joined game changes of the world must be where its player stands
// and within the reach that change has in the player's own game: the
// structure, the object, the cell or the place, in cid's area and near cid.
TEST_F(EventAuthorityTest, AWorldChangeNeedsItsTargetInTheSendersAreaWithinItsReach) {
  areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto cave = rt::make<mining::world::Area>(rt::String("cave"));
  cave->init();
  tiles::Tile::setTile(rt::String("clay"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='clay'/>")));
  const int32_t x = cid->xPos, y = cid->yTile;
  auto boardInfo = rt::make<mining::world::ObjectInfo>(
      rt::Ref<orvexfl::IXml>(model_test::view("<object id='board' action='read_board'/>")));
  auto named = [](const rt::Ref<mining::structure::Structure>& st) {
    return rt::Ref<ev::NetworkEvent>(rt::make<ev::RenameStructure>(st, rt::String("Mine")));
  };
  auto cells = [&](int32_t tx, int32_t ty) {
    auto list = rt::make<rt::Array<rt::Ref<mining::network::TilePos>>>();
    list->push(rt::make<mining::network::TilePos>(tx, ty, 0, 0));
    auto e = rt::make<ev::TileBatchEvent>(field, list, 0, 0);
    e->new_tiles->push(rt::String("clay"));
    return rt::Ref<ev::NetworkEvent>(e);
  };
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    const char* refused;  // null: it applies
  } cases[] = {
      {"a station beside cid", [&] { return named(post(field, x + 16, y, 201)); }, nullptr},
      {"a station five tiles past the use reach", [&] { return named(post(field, x + 400, y, 202)); },
       "RenameStructure from cid: code 48, the structure is out of reach"},
      {"a removal within the cursor's range", [&] { return rt::make<ev::RemoveStructure>(post(field, x - 500, y, 203)); },
       nullptr},
      {"a removal 3,000 tiles away", [&] { return rt::make<ev::RemoveStructure>(post(field, x + 48000, y, 204)); },
       "RemoveStructure from cid: code 47, the structure is out of reach"},
      {"a removal in another area", [&] { return rt::make<ev::RemoveStructure>(post(cave, x, y, 205)); },
       "RemoveStructure from cid: code 47, the structure is not in the area of the sender's player"},
      {"a cell dug beside cid", [&] { return cells(x / 16 + 1, y / 16); }, nullptr},
      {"a cell 3,000 tiles away", [&] { return cells(x / 16 + 3000, y / 16); },
       "TileBatchEvent from cid: code 25, the cell"},
      {"a fixture players operate", [&] {
         auto board = rt::make<mining::world::Object>(boardInfo, x + 16, y);
         board->__loadId(301);
         field->addObject(board);
         return rt::make<ev::RemoveObject>(board);
       },
       "RemoveObject from cid: code 66, a fixture that players operate is not removed by a player"},
      {"an object far away", [&] {
         auto far = rt::make<mining::world::Object>(nullptr, x + 5000, y);
         far->__loadId(302);
         field->addObject(far);
         return rt::make<ev::RemoveObject>(far);
       },
       "RemoveObject from cid: code 66, the object is out of reach"},
      {"an object beside cid", [&] {
         auto near = rt::make<mining::world::Object>(nullptr, x + 32, y);
         near->__loadId(303);
         field->addObject(near);
         return rt::make<ev::RemoveObject>(near);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    Server::instance->forwarded = rt::make<rt::DynArray>();
    const bool took = takes(c.event());
    EXPECT_EQ(took, c.refused == nullptr);
    if (c.refused) {
      EXPECT_TRUE(logged(std::string("Message Error: ") + c.refused));
      EXPECT_EQ(Server::instance->forwarded->length(), 0) << "never forwarded";
    }
    ++secondsNow;  // no rate bound here
  }
  // Refused, so still standing; the removal in reach took its structure.
  EXPECT_TRUE(mining::structure::Structure::getById(204));
  EXPECT_TRUE(mining::structure::Structure::getById(205));
  EXPECT_FALSE(mining::structure::Structure::getById(203));
  EXPECT_EQ(field->getTileId(x / 16 + 3000, y / 16, 0), -1);
  for (int32_t id : {201, 202, 204, 205})
    if (auto s = mining::structure::Structure::getById(id)) s->__recycleId();
  for (int32_t id : {301, 302})
    if (auto o = mining::world::Object::getById(id)) o->__recycleId();
}

// Another player's items change only by a gift: cid's own inventory gives
// up what bob receives, in the same frame or the one before, and bob can
// carry it; a decrease, a made-up gift, another giver's name or a rename
// of bob's items is refused, and bob's inventory keeps what it held.
TEST_F(EventAuthorityTest, AnotherPlayersItemsChangeOnlyByAGiftTheSenderPaidFor) {
  rt::Ref<mining::item::ItemInfo> ore = def("<item id='ore'/>");
  rt::Ref<mining::item::ItemInfo> coal = def("<item id='coal' weight='0.5'/>");
  auto pay = [&](const rt::Ref<mining::item::ItemInfo>& kind, int32_t left) {
    return takes(rt::make<ev::PItemEvent>(rt::String("cid"), kind, left, 0, rt::String()));
  };
  auto gift = [&](const rt::Ref<mining::item::ItemInfo>& kind, int32_t count, const char* giver = "cid") {
    return rt::make<ev::OItemEvent>(bob, kind, count, 0, rt::String(), rt::String(giver));
  };
  const struct {
    const char* what;
    int32_t cidHolds, cidKeeps;  // ore before and after cid's own event (-1: no event)
    int64_t framesLater;
    int32_t bobGets;             // the count for bob's ore (bob holds 3)
    const char* giver;
    const char* refused;
  } cases[] = {
      {"two paid for in the same frame", 5, 3, 0, 5, "cid", nullptr},
      {"two paid for in the frame before", 5, 3, 1, 5, "cid", nullptr},
      {"paid for two frames before", 5, 3, 2, 5, "cid", "a gift of 2 ore that did not leave the sender's inventory"},
      {"more than was paid", 5, 4, 0, 5, "cid", "a gift of 2 ore that did not leave the sender's inventory"},
      {"nothing paid", -1, -1, 0, 4, "cid", "a gift of 1 ore that did not leave the sender's inventory"},
      {"a decrease", 5, 3, 0, 0, "cid", "another player's ore from 3 to 0: a gift only adds"},
      {"the same count", 5, 3, 0, 3, "cid", "a gift only adds"},
      {"named as another's gift", 5, 3, 0, 5, "host", "no gift of the sender's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventAuthority::reset();
    model_test::traces().clear();
    bob->inventory->clear();
    bob->inventory->addItems(ore, 3);
    cid->inventory->clear();
    if (c.cidHolds >= 0) {
      cid->inventory->addItems(ore, c.cidHolds);
      ASSERT_TRUE(pay(ore, c.cidKeeps)) << "cid's own event";
    }
    frameNow += c.framesLater;
    const bool took = takes(gift(ore, c.bobGets, c.giver));
    EXPECT_EQ(took, c.refused == nullptr);
    if (c.refused) {
      EXPECT_TRUE(logged("Message Error: OItemEvent from cid: code 67, "));
      EXPECT_TRUE(logged(c.refused));
      EXPECT_EQ(held(bob, ore), 3);
    } else {
      EXPECT_EQ(held(bob, ore), c.bobGets);
    }
    ++frameNow;
  }
  // A paid gift is spent once.
  EventAuthority::reset();
  bob->inventory->clear();
  cid->inventory->clear();
  cid->inventory->addItems(ore, 2);
  ASSERT_TRUE(pay(ore, 0));
  EXPECT_TRUE(takes(gift(ore, 2)));
  EXPECT_FALSE(takes(gift(ore, 4))) << "the second gift of the same two";
  // What bob cannot carry is no gift, however it was paid for.
  bob->capacity->set(rt::Dynamic(0));
  cid->inventory->addItems(coal, 777);
  ASSERT_TRUE(pay(coal, 0));
  model_test::traces().clear();
  EXPECT_FALSE(takes(gift(coal, 777)));
  EXPECT_TRUE(logged("code 67, 777 coal is more than the receiver can carry"));
  EXPECT_EQ(held(bob, coal), 0);
  EXPECT_EQ(held(cid, coal), 777) << "given back";
  // No rename of bob's items.
  bob->inventory->addItems(ore, 1);
  model_test::traces().clear();
  EXPECT_FALSE(takes(rt::make<ev::OItemRename>(bob, ore, 0, rt::String(), rt::String("&Mine"))));
  EXPECT_TRUE(logged("Message Error: OItemRename from cid: code 68, a rename of another player's items"));
  // cid's own player changes as cid's game says.
  EXPECT_TRUE(takes(rt::make<ev::OItemEvent>(cid, ore, 9, 0, rt::String(), rt::String())));
}

// A gift the receiver cannot carry whole, or one refused after cid's game
// paid for it, loses nothing: the part that fits reaches bob (the event's
// count cut, forwarded so), the rest goes back to cid by an item event of
// cid's own player that the host applies and sends to every game.
TEST_F(EventAuthorityTest, WhatAPaidGiftCannotHandOverGoesBackToTheGiver) {
  rt::Ref<mining::item::ItemInfo> coal = def("<item id='coal' weight='0.5'/>");
  const struct {
    const char* what;
    int32_t bobCapacity, bobHolds;  // bob's capacity and the coal it holds (weight 0.5 each)
    int32_t given;                  // cid holds 40 coal and gives this many
    double bobAway;                 // bob's distance from cid in pixels
    int32_t bobGets, cidKeeps;      // afterwards
    const char* line;               // the refusal's or the cut's line (null: none)
  } cases[] = {
      {"a gift that fits", 100, 0, 30, 0, 30, 10, nullptr},
      {"a gift that fits in part", 10, 4, 30, 0, 16, 24, "code 67, a gift of 30 coal cut to the 16 the receiver can carry"},
      {"a gift to a receiver at its capacity", 10, 20, 30, 0, 0, 40, "code 67, 30 coal is more than the receiver can carry"},
      {"a gift beyond reach", 100, 0, 30, 2000, 0, 40, "code 67, the receiver is out of reach"},
  };
  const double home = bob->xPos;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventAuthority::reset();
    model_test::traces().clear();
    Server::instance->forwarded = rt::make<rt::DynArray>();
    bob->inventory->clear();
    bob->capacity->set(rt::Dynamic(c.bobCapacity));
    if (c.bobHolds > 0) bob->inventory->addItems(coal, c.bobHolds);
    bob->xPos = home + c.bobAway;
    cid->inventory->clear();
    cid->inventory->addItems(coal, 40);
    ASSERT_TRUE(takes(rt::make<ev::PItemEvent>(rt::String("cid"), coal, 40 - c.given, 0, rt::String())));
    // cid's game took the coal out already; the host copy holds what is left.
    ASSERT_EQ(held(cid, coal), 40 - c.given);
    Server::instance->forwarded = rt::make<rt::DynArray>();
    Server::instance->sentTo = rt::make<rt::DynArray>();
    Server::instance->sentToPeer = rt::make<rt::Array<rt::String>>();
    const rt::Ref<ev::NetworkEvent> e =
        fromCid(rt::make<ev::OItemEvent>(bob, coal, c.bobHolds + c.given, 0, rt::String(), rt::String("cid")));
    EXPECT_EQ(held(bob, coal), c.bobHolds + c.bobGets);
    EXPECT_EQ(held(cid, coal), c.cidKeeps) << "nothing lost, nothing made";
    if (c.line) {
      EXPECT_TRUE(logged(std::string("Message Error: OItemEvent from cid: ") + c.line));
    }
    const int32_t back = c.given - c.bobGets;
    // The give-back is sent: cid's own player to its new count, no giver.
    rt::Ref<ev::OItemEvent> sent;
    for (int32_t i = 0; i < Server::instance->forwarded->length(); ++i) {
      auto o = Server::instance->forwarded->get(i).as<ev::OItemEvent>();
      if (o && o->object.get() == cid.get()) sent = o;
    }
    if (back > 0) {
      ASSERT_TRUE(sent) << "the give-back is sent";
      EXPECT_EQ(sent->count, c.cidKeeps);
      EXPECT_TRUE(sent->from.isNull());
      EXPECT_TRUE(logged("Gift: " + std::to_string(back) + " coal given back to cid"));
      // cid's game, whose copy of bob took the whole gift, alone hears what bob holds.
      ASSERT_EQ(Server::instance->sentTo->length(), 1);
      EXPECT_EQ(Server::instance->sentToPeer->get(0), rt::String("cid"));
      auto told = Server::instance->sentTo->get(0).as<ev::OItemEvent>();
      ASSERT_TRUE(told);
      EXPECT_EQ(told->object.get(), bob.get());
      EXPECT_EQ(told->count, held(bob, coal));
    } else {
      EXPECT_FALSE(sent);
      EXPECT_EQ(Server::instance->sentTo->length(), 0);
    }
    // A cut gift goes on with the count bob holds now.
    if (c.bobGets > 0 && back > 0) {
      ASSERT_TRUE(e);
      EXPECT_EQ(rt::as<ev::OItemEvent>(e)->count, c.bobHolds + c.bobGets);
    }
  }
  bob->xPos = home;
}

// An NPC's, a storehouse's or a vehicle's inventory within use reach takes
// what the sender's game can do there: taking out, putting in what left
// its own inventory, an NPC's own find of one unit; not a count made up.
TEST_F(EventAuthorityTest, AStoreOrNPCInventoryChangesOnlyByWhatTheSenderTakesOrPays) {
  rt::Ref<mining::item::ItemInfo> ore = def("<item id='ore'/>");
  auto crate = rt::make<mining::world::StorehouseObject>(
      rt::make<mining::world::ObjectInfo>(rt::Ref<orvexfl::IXml>(model_test::view("<object id='crate'/>"))),
      cid->xPos + 16, cid->yTile);
  crate->__loadId(310);
  field->addObject(crate);
  auto miner = rt::make<mining::npc::NPC>(
      rt::make<mining::world::ObjectInfo>(rt::Ref<orvexfl::IXml>(model_test::view("<npc id='miner'/>"))),
      cid->xPos + 16, cid->yTile);
  miner->__loadId(311);
  field->addObject(miner);
  const auto to = [&](const rt::Ref<mining::world::Object>& o, int32_t count) {
    return rt::make<ev::OItemEvent>(o, ore, count, 0, rt::String(), rt::String());
  };
  const auto count = [&](const rt::Ref<mining::world::Object>& o) {
    return ev::OItemEvent::watchedInventory(o)->getItemValueCount(ore, 0, rt::String());
  };
  // Made up: refused, the crate keeps nothing.
  EXPECT_FALSE(takes(to(crate, 500)));
  EXPECT_TRUE(logged("Message Error: OItemEvent from cid: code 67, an increase of the object's ore by 500 that did "
                     "not leave the sender's inventory"));
  EXPECT_EQ(count(crate), 0);
  // Put in what cid's inventory gave up.
  cid->inventory->clear();
  cid->inventory->addItems(ore, 5);
  ASSERT_TRUE(takes(rt::make<ev::PItemEvent>(rt::String("cid"), ore, 2, 0, rt::String())));
  EXPECT_TRUE(takes(to(crate, 3)));
  EXPECT_EQ(count(crate), 3);
  EXPECT_FALSE(takes(to(crate, 6))) << "the same units pay once";
  // Taken out: cid may empty a store in reach.
  EXPECT_TRUE(takes(to(crate, 0)));
  EXPECT_EQ(count(crate), 0);
  // An NPC's own find of one while it holds nothing; not two, not more.
  EXPECT_TRUE(takes(to(miner, 1)));
  EXPECT_FALSE(takes(to(miner, 2)));
  EXPECT_EQ(count(miner), 1);
  // Beyond the use reach nothing.
  crate->xPos = cid->xPos + 2000;
  EXPECT_FALSE(takes(to(crate, 0)));
  crate->__recycleId();
  miner->__recycleId();
}

// What the game's own rules put into a store or an NPC is taken: an NPC's
// jobs (a hunter's loot, a gatherer's finds, the drop-off at the
// storehouse) from the game that runs its area, wherever its player is, and
// a cancel in a station's window, whose ingredients go back into the store
// they came from, up to what the host's queue holds of the recipe.
TEST_F(EventAuthorityTest, WhatAnNPCsJobOrACancelPutsIntoAStoreIsTaken) {
  rt::Ref<mining::item::ItemInfo> ore = def("<item id='ore'/>");
  rt::Ref<mining::item::ItemInfo> hide = def("<item id='hide'/>");
  auto recipe = rt::make<mining::item::Recipe>(
      rt::Ref<orvexfl::IXml>(model_test::view("<recipe id='smelt_ore'><item id='ore' count='2'/></recipe>")));
  mining::item::Recipe::addRecipe(recipe);
  auto crate = rt::make<mining::world::StorehouseObject>(
      rt::make<mining::world::ObjectInfo>(rt::Ref<orvexfl::IXml>(model_test::view("<object id='crate'/>"))),
      cid->xPos + 16, cid->yTile);
  crate->__loadId(312);
  field->addObject(crate);
  auto hunter = rt::make<mining::npc::NPC>(
      rt::make<mining::world::ObjectInfo>(rt::Ref<orvexfl::IXml>(model_test::view("<npc id='hunter'/>"))),
      cid->xPos + 2000, cid->yTile);
  hunter->__loadId(313);
  field->addObject(hunter);
  const auto to = [](const rt::Ref<mining::world::Object>& o, const rt::Ref<mining::item::ItemInfo>& kind,
                     int32_t count) { return rt::make<ev::OItemEvent>(o, kind, count, 0, rt::String(), rt::String()); };
  const auto order = [](std::initializer_list<const char*> names) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const char* n : names) list->push(rt::String(n));
    Server::playerNames = list;
  };
  // The host runs the field: a far hunter's loot from cid's game is made up.
  order({"host", "bob", "cid"});
  EXPECT_FALSE(takes(to(hunter, hide, 3)));
  // cid's game runs it: three hides of a kill, then the drop-off.
  order({"cid", "host", "bob"});
  EXPECT_TRUE(takes(to(hunter, hide, 3)));
  EXPECT_TRUE(takes(to(hunter, ore, 2)));
  EXPECT_TRUE(takes(to(hunter, hide, 0)));
  // Its delivery into a storehouse far from cid's player: an increase from
  // the game that runs the area; taking out stays within the use reach.
  auto store = rt::cast<mining::structure::Structure>(
      objects_test::structureInfo("<structure id='store' width='16' height='16' includeInventory='true'/>")
          ->create(cid->xPos + 2000, cid->yTile));
  field->__addStructure(store, false);
  store->__loadId(315);
  ASSERT_TRUE(store->inventory);
  EXPECT_TRUE(takes(rt::make<ev::SItemEvent>(store, hide, 3, 0, rt::String())));
  EXPECT_FALSE(takes(rt::make<ev::SItemEvent>(store, hide, 1, 0, rt::String())));
  order({"host", "bob", "cid"});
  secondsNow += 10;
  EXPECT_FALSE(takes(rt::make<ev::SItemEvent>(store, hide, 5, 0, rt::String())))
      << "the host runs the area again: a far store is out of reach";
  store->__recycleId();

  // A furnace beside cid holding 3 waiting units of the recipe.
  auto furnace = rt::cast<mining::structure::Smelter>(
      objects_test::structureInfo("<structure id='furnace' type='smelter' width='32' height='32'/>")
          ->create(cid->xPos + 16, cid->yTile));
  field->__addStructure(furnace, false);
  furnace->__loadId(314);
  furnace->queue->queue->set(recipe, 3);
  // Cancelling 2 gives back 4 ore, which cid's game puts into the crate.
  ASSERT_TRUE(takes(rt::make<ev::SmelterQueueChange>(furnace, recipe, 2, ev::SmelterQueueChange::REM)));
  EXPECT_TRUE(takes(to(crate, ore, 4)));
  EXPECT_FALSE(takes(to(crate, ore, 5))) << "a cancel pays for its own units once";
  // A cancel of more than the queue holds pays for what it holds: the one
  // unit left, 2 ore.
  frameNow += 5;
  ASSERT_TRUE(takes(rt::make<ev::SmelterQueueChange>(furnace, recipe, 60000, ev::SmelterQueueChange::REM)));
  EXPECT_FALSE(takes(to(crate, ore, 4 + 3)));
  EXPECT_TRUE(takes(to(crate, ore, 4 + 2)));
  Server::playerNames = nullptr;
  mining::item::Recipe::reset();
  furnace->__recycleId();
  crate->__recycleId();
  hunter->__recycleId();
}

// An event that holds for another kind of object only (an enemy's move) or
// a removal aimed at another game's player is refused with its line, not
// dropped unseen.
TEST_F(EventAuthorityTest, EnemyEventsAndRemovalsAimedAtAnotherPlayerAreRefusedWithTheirLine) {
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    const char* line;
  } cases[] = {
      {"an enemy's position", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::SetEnemyPos>(bob, 1, 2, 1.0)); },
       "SetEnemyPos from cid: code 110, another player's object"},
      {"a removal", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::RemoveObject>(bob)); },
       "RemoveObject from cid: code 66, another player's object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    rt::Ref<ev::NetworkEvent> e = c.event();
    EXPECT_FALSE(takes(e));
    EXPECT_TRUE(logged(std::string("Message Error: ") + c.line));
  }
}

// The host runs the creatures of an area its player stands in (the first
// of the session's order there): another game's moves and steps of them are
// refused, and what its player may do to one (a blow and its knock-back)
// only within the strike reach. Once cid runs the area its events are
// taken, and for a moment after the host took it back.
TEST_F(EventAuthorityTest, ACreatureMovesOnlyByTheGameThatRunsItsArea) {
  const auto order = [](std::initializer_list<const char*> names) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const char* n : names) list->push(rt::String(n));
    Server::playerNames = list;
  };
  order({"host", "bob", "cid"});
  auto beetle = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
  beetle->__loadId(88);
  field->addObject(beetle);
  beetle->xPos = cid->xPos + 400;
  beetle->yTile = cid->yTile;
  beetle->health = 14;
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    const char* refused;  // null: taken
  } cases[] = {
      {"a step to the players", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::SetEnemyPos>(beetle, cid->xPos, cid->yTile, 1.0)); },
       "SetEnemyPos from cid: code 110, a creature of an area the sender's game does not run"},
      {"a move to the players", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::ObjectMove>(beetle, cid->xPos, cid->yTile)); },
       "ObjectMove from cid: code 70, a creature moved 400 px across and 0 px up or down by a game that does not run its area"},
      {"a knock-back", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::ObjectMove>(beetle, beetle->xPos + 24, beetle->yTile)); },
       nullptr},
      {"its health raised", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::OHealthEvent>(beetle, 20, false)); },
       "OHealthEvent from cid: code 69, a creature's health raised from 14 to 20"},
      {"a blow", [&] { return rt::Ref<ev::NetworkEvent>(rt::make<ev::OHealthEvent>(beetle, 6, true)); }, nullptr},
  };
  const auto check = [&](const rt::Ref<ev::NetworkEvent>& e, const char* refused) {
    const std::string why = refusal(*e, e->getCode(), "cid");
    if (refused) {
      EXPECT_NE(why.find(refused), std::string::npos) << why;
    } else {
      EXPECT_EQ(why, "");
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    check(c.event(), c.refused);
  }
  // A blow from beyond the strike reach.
  beetle->xPos = cid->xPos + 3000;
  check(rt::make<ev::OHealthEvent>(beetle, 6, true), "OHealthEvent from cid: code 69, the creature is out of reach");
  // cid's game runs the area when it comes first of those there.
  order({"cid", "host", "bob"});
  check(rt::make<ev::SetEnemyPos>(beetle, cid->xPos, cid->yTile, 1.0), nullptr);
  check(rt::make<ev::ObjectMove>(beetle, cid->xPos, cid->yTile), nullptr);
  // The host takes it back: cid's game hears that a moment later.
  order({"host", "bob", "cid"});
  secondsNow += EventAuthority::kRunGrace / 2;
  check(rt::make<ev::SetEnemyPos>(beetle, cid->xPos, cid->yTile, 1.0), nullptr);
  secondsNow += EventAuthority::kRunGrace;
  check(rt::make<ev::SetEnemyPos>(beetle, cid->xPos, cid->yTile, 1.0),
        "SetEnemyPos from cid: code 110, a creature of an area the sender's game does not run");
  Server::playerNames = nullptr;
  beetle->__recycleId();
}

// A blow at a creature of an area another game runs takes at most what one
// blow of the sender's player can: its strongest weapon (once more for the
// ammunition a ranged one adds) and its best stat, within the creature's
// cap on one hit, three times for a critical hit on a weak element, with a
// margin (half again, and 16). A larger drop (a boss killed at one blow) is
// refused, never applied, and cid's game is told the host's health.
TEST_F(EventAuthorityTest, ABlowAtACreatureTakesAtMostWhatTheSendersWeaponCan) {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* n : {"host", "bob", "cid"}) list->push(rt::String(n));
  Server::playerNames = list;
  rt::Ref<mining::item::ItemInfo> sword =
      def("<item id='auth_sword' type='weapon' slot='weapon' attack='30' durability='100'/>");
  ASSERT_TRUE(rt::as<mining::item::Equipment>(sword));
  auto beetle = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
  beetle->__loadId(89);
  field->addObject(beetle);
  beetle->xPos = cid->xPos + 100;
  beetle->yTile = cid->yTile;
  const struct {
    const char* what;
    bool holdsSword;
    int32_t maxDamage;  // the creature's cap on one hit
    int32_t drop;       // from 500 health
    const char* refused;  // null: taken
  } cases[] = {
      {"bare hands: the most a blow can take", false, mining::enemy::Enemy::DEFAULT_MAX_DAMAGE, 20, nullptr},
      {"bare hands: one more", false, mining::enemy::Enemy::DEFAULT_MAX_DAMAGE, 21,
       "OHealthEvent from cid: code 69, a blow of 21 at a creature (at most 20 from the sender's player)"},
      {"a boss at one blow", false, mining::enemy::Enemy::DEFAULT_MAX_DAMAGE, 500,
       "OHealthEvent from cid: code 69, a blow of 500 at a creature (at most 20 from the sender's player)"},
      {"a sword of 30: a critical hit on a weak element", true, mining::enemy::Enemy::DEFAULT_MAX_DAMAGE, 286, nullptr},
      {"a sword of 30: one more", true, mining::enemy::Enemy::DEFAULT_MAX_DAMAGE, 287,
       "OHealthEvent from cid: code 69, a blow of 287 at a creature (at most 286 from the sender's player)"},
      {"a sword against a cap of 5 a hit", true, 5, 39,
       "OHealthEvent from cid: code 69, a blow of 39 at a creature (at most 38 from the sender's player)"},
      {"a raise (the host's copy took another game's blow)", false, mining::enemy::Enemy::DEFAULT_MAX_DAMAGE, -10,
       "OHealthEvent from cid: code 69, a creature's health raised from 500 to 510"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventAuthority::reset();
    model_test::traces().clear();
    cid->inventory->clear();
    if (c.holdsSword) cid->inventory->addItems(sword, 1);
    beetle->max_damage = c.maxDamage;
    beetle->health = 500;
    Server::instance->sentTo = rt::make<rt::DynArray>();
    Server::instance->sentToPeer = rt::make<rt::Array<rt::String>>();
    const bool took = takes(rt::make<ev::OHealthEvent>(beetle, 500 - c.drop, true));
    EventAuthority::giveBack();
    if (!c.refused) {
      EXPECT_TRUE(took);
      EXPECT_EQ(beetle->health, 500 - c.drop);
      EXPECT_EQ(Server::instance->sentTo->length(), 0);
      continue;
    }
    EXPECT_FALSE(took);
    EXPECT_EQ(beetle->health, 500) << "never applied";
    EXPECT_TRUE(logged(std::string("Message Error: ") + c.refused));
    // cid's game, whose copy took the blow, hears the host's health.
    ASSERT_EQ(Server::instance->sentTo->length(), 1);
    EXPECT_EQ(Server::instance->sentToPeer->get(0), rt::String("cid"));
    auto told = Server::instance->sentTo->get(0).as<ev::OHealthEvent>();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->object.get(), static_cast<mining::world::Object*>(beetle.get()));
    EXPECT_EQ(told->health, 500);
  }
  // Blows come at most as fast as a weapon swings (with a margin).
  EventAuthority::reset();
  beetle->health = 500;
  int32_t took = 0;
  for (int32_t i = 0; i <= EventAuthority::kBlowsPerSecond; ++i)
    if (takes(rt::make<ev::OHealthEvent>(beetle, beetle->health - 1, false))) ++took;
  EXPECT_EQ(took, EventAuthority::kBlowsPerSecond);
  EXPECT_TRUE(logged("OHealthEvent from cid: code 69, more blows than 30 a second"));
  secondsNow += 2;
  EXPECT_TRUE(takes(rt::make<ev::OHealthEvent>(beetle, beetle->health - 1, false)));
  // The game that runs the area runs its creatures' health too.
  list->set(0, rt::String("cid"));
  list->set(2, rt::String("host"));
  EXPECT_TRUE(takes(rt::make<ev::OHealthEvent>(beetle, 0, true)));
  Server::playerNames = nullptr;
  cid->inventory->clear();
  beetle->__recycleId();
}

// A creature of an area another game runs leaves the host's world by that
// game's removal only once it is dead: its health 0 on the host, or the
// sender's lethal blow taken this frame or the one before.
TEST_F(EventAuthorityTest, ACreatureIsRemovedByAGameThatDoesNotRunItsAreaOnlyOnceDead) {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* n : {"host", "bob", "cid"}) list->push(rt::String(n));
  Server::playerNames = list;
  const struct {
    const char* what;
    int32_t health;     // the host's copy
    int32_t lethalFrom; // health the sender's lethal blow took it from first (0: none)
    int64_t later;      // frames between the blow and the removal
    bool cidRuns;
    const char* refused;  // null: taken
  } cases[] = {
      {"a living creature", 14, 0, 0, false,
       "RemoveObject from cid: code 66, a living creature (health 14) of an area the sender's game does not run"},
      {"a creature the host has dead", 0, 0, 0, false, nullptr},
      {"after the sender's lethal blow", 14, 14, 1, false, nullptr},
      {"the sender's area", 14, 0, 0, true, nullptr},
  };
  int32_t id = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventAuthority::reset();
    model_test::traces().clear();
    list->set(0, rt::String(c.cidRuns ? "cid" : "host"));
    list->set(2, rt::String(c.cidRuns ? "host" : "cid"));
    auto beetle = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
    beetle->__loadId(id++);
    field->addObject(beetle);
    beetle->xPos = cid->xPos + 100;
    beetle->yTile = cid->yTile;
    beetle->health = c.health;
    if (c.lethalFrom > 0) {
      ASSERT_TRUE(takes(rt::make<ev::OHealthEvent>(beetle, 0, true)));
    }
    frameNow += c.later;
    const bool took = takes(rt::make<ev::RemoveObject>(beetle));
    if (c.refused) {
      EXPECT_FALSE(took);
      EXPECT_TRUE(logged(std::string("Message Error: ") + c.refused));
      EXPECT_TRUE(field->objects->contains(beetle.get()));
    } else {
      EXPECT_TRUE(took);
    }
    if (beetle->__id >= 0) beetle->__recycleId();
  }
  Server::playerNames = nullptr;
}

// An interior handed to a rideable object (a ship's inside moved to the
// ship that took its place) needs the area to be an interior, and both its
// ship (which the move takes out of the world) and the new one in cid's
// area within use reach.
TEST_F(EventAuthorityTest, AnInteriorGoesOnlyToARideableObjectWithinTheSendersUseReach) {
  const struct {
    const char* what;
    double oldAway;  // < 0: the area is no interior
    double away;
    const char* refused;
  } cases[] = {
      {"both beside cid", 16, 32, nullptr},
      {"the new one past the use reach", 16, 2000,
       "ChangeVehicle from cid: code 101, the rideable object is out of reach"},
      {"the old one past the use reach", 2000, 32,
       "ChangeVehicle from cid: code 101, the interior's rideable object is out of reach"},
      {"an area that is no interior", -1, 32,
       "ChangeVehicle from cid: code 101, the area is no interior of a rideable object"},
  };
  int32_t id = 320;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto ship = rt::make<mining::world::RideableObject>(nullptr, static_cast<int32_t>(cid->xPos + c.away), cid->yTile);
    ship->__loadId(id++);
    field->addObject(ship);
    rt::Ref<mining::world::RideableObject> old;
    if (c.oldAway >= 0) {
      old = rt::make<mining::world::RideableObject>(nullptr, static_cast<int32_t>(cid->xPos + c.oldAway), cid->yTile);
      old->__loadId(id++);
      field->addObject(old);
    }
    field->vehicle = old;
    auto e = rt::make<ev::ChangeVehicle>(field, ship);
    const std::string why = refusal(*e, ev::ChangeVehicle::CODE, "cid");
    if (c.refused) {
      EXPECT_NE(why.find(c.refused), std::string::npos) << why;
    } else {
      EXPECT_EQ(why, "");
    }
    field->vehicle = nullptr;
    ship->__recycleId();
    if (old) old->__recycleId();
  }
}

// A joined game's removals, placements and cells are bounded per second at
// what a person's play makes: past the bound they are refused (and folded
// with the other refusals of the code); a second later they apply again.
TEST_F(EventAuthorityTest, RemovalsPastThePerSecondBoundAreRefused) {
  std::vector<rt::Ref<mining::structure::Structure>> posts;
  for (int32_t i = 0; i <= EventAuthority::kRemovalsPerSecond + 1; ++i)
    posts.push_back(post(field, cid->xPos + 16 * (i % 8), cid->yTile, 400 + i));
  int32_t took = 0;
  for (int32_t i = 0; i <= EventAuthority::kRemovalsPerSecond; ++i)
    if (takes(rt::make<ev::RemoveStructure>(posts[static_cast<size_t>(i)]))) ++took;
  EXPECT_EQ(took, EventAuthority::kRemovalsPerSecond);
  EXPECT_TRUE(logged("RemoveStructure from cid: code 47, more removals than 24 a second"));
  EXPECT_TRUE(mining::structure::Structure::getById(400 + EventAuthority::kRemovalsPerSecond));
  secondsNow += 2;
  EXPECT_TRUE(takes(rt::make<ev::RemoveStructure>(posts.back())));
  for (auto& s : posts)
    if (s->__id >= 0) s->__recycleId();
}

// This game's own player changes on another game only by a gift, and never
// by more than it can carry: every unit above its capacity makes each step
// cost more stamina and then health, so a large count would end the game.
// On the giving game: the host's give-back is its copy of the giver (what
// the giver held when it gave) plus the units; the giver may have mined or
// used the item meanwhile, so the units go on top of what it holds now, and
// with its sends open its watcher reports the count it comes to.
TEST_F(EventAuthorityTest, AGiveBackAddsItsUnitsToWhatTheGiverHoldsNow) {
  rt::Ref<mining::item::ItemInfo> coal = def("<item id='coal'/>");
  mining::network::Client::instance = rt::make<mining::network::Client>();
  ev::OItemEvent::secondsClock = [] { return secondsNow; };
  ev::OItemEvent::sentGifts().clear();
  hostPlayer->inventory->clear();
  bob->inventory->clear();
  std::vector<uint8_t> body;
  // An earlier gift that bob took whole (1 left of 2): its note stays.
  hostPlayer->inventory->addItems(coal, 1);
  ASSERT_TRUE(Server::frame(rt::make<ev::OItemEvent>(bob, coal, 1, 0, rt::String(), Server::localName), list, 0, body));
  secondsNow += 1;
  hostPlayer->inventory->addItems(coal, 1);  // 8 of 10 given: 2 left
  // The gift as this game sends it (its copy of bob holds the 9).
  ASSERT_TRUE(Server::frame(rt::make<ev::OItemEvent>(bob, coal, 9, 0, rt::String(), Server::localName), list, 0, body));
  hostPlayer->inventory->addItems(coal, 3);  // mined meanwhile: 5
  bool open = false;
  rt::Subscription heard(hostPlayer->inventory, rt::Atom("item_added"),
                         rt::fn([&](rt::Ref<rt::Event>) { open = !ev::NetworkEvent::sendsBlocked(); }));
  // Bob could take 2: the host gives 6 back, on its copy (2) of this player.
  nettest::delivered(rt::make<ev::OItemEvent>(hostPlayer, coal, 2 + 6, 0, rt::String(), rt::String()), list, nullptr);
  EXPECT_EQ(held(hostPlayer, coal), 5 + 6) << "not set to the host's 8, nor measured from the earlier gift";
  EXPECT_TRUE(open) << "the count it comes to is reported";
  // The gift is given back once; a later count without a gift of this game
  // is an ordinary one.
  EXPECT_TRUE(ev::OItemEvent::sentGifts().empty());
  nettest::delivered(rt::make<ev::OItemEvent>(hostPlayer, coal, 12, 0, rt::String(), rt::String()), list, nullptr);
  EXPECT_EQ(held(hostPlayer, coal), 12);
  // A gift older than the memory is not matched.
  ASSERT_TRUE(Server::frame(rt::make<ev::OItemEvent>(bob, coal, 9, 0, rt::String(), Server::localName), list, 0, body));
  secondsNow += ev::OItemEvent::kGiftMemory + 1;
  nettest::delivered(rt::make<ev::OItemEvent>(hostPlayer, coal, 14, 0, rt::String(), rt::String()), list, nullptr);
  EXPECT_EQ(held(hostPlayer, coal), 14);
  mining::network::Client::instance = nullptr;
  ev::OItemEvent::secondsClock = nullptr;
  ev::OItemEvent::sentGifts().clear();
}

TEST_F(EventAuthorityTest, AReceivedCountNeverTakesFromNorOverloadsThisGamesPlayer) {
  rt::Ref<mining::item::ItemInfo> coal = def("<item id='coal' weight='0.5'/>");
  hostPlayer->capacity->set(rt::Dynamic(10));
  hostPlayer->inventory->clear();
  hostPlayer->inventory->addItems(coal, 4);  // weight 2
  const auto fromHost = [&](int32_t count) {
    return nettest::delivered(rt::make<ev::OItemEvent>(hostPlayer, coal, count, 0, rt::String(), rt::String("bob")),
                              list, nullptr);
  };
  fromHost(777);
  EXPECT_EQ(held(hostPlayer, coal), 20) << "the gift cut to what fits: 16 more";
  EXPECT_LE(hostPlayer->getOverweight(), 0);
  EXPECT_TRUE(logged("Message Error: OItemEvent from host: code 67, a gift of 773 coal cut to the 16 this player can carry"));
  fromHost(0);
  EXPECT_EQ(held(hostPlayer, coal), 20) << "nothing taken";
  // (Its line is folded with the cut's: one whole line per peer and code.)
  EXPECT_FALSE(logged("may not take coal"));
  EXPECT_GT(hostPlayer->health, 0);
  // Folded as the host's refusals: the first whole, then a line at each tenfold count.
  model_test::traces().clear();
  for (int i = 0; i < 12; ++i) fromHost(1);
  int whole = 0;
  for (const std::string& l : model_test::traces())
    if (l.find("may not take coal") != std::string::npos) ++whole;
  EXPECT_EQ(whole, 0) << "code 67 from the host was logged whole before";
  EXPECT_TRUE(logged("Message Error: 10 messages with code 67 from host refused (folded)"));
}

// Every row that says the host checks it names the function that does.
TEST_F(EventAuthorityTest, EveryCheckedRowNamesTheFunctionThatChecksIt) {
  for (const EventAuthority::Row& row : EventAuthority::table())
    if (row.kind == Kind::Checked) {
      EXPECT_TRUE(row.check) << "row " << row.code << " (" << row.checks << ")";
    }
}

// A fast dig's drops (each dug cell's item, asked an id by its game) are
// bounded by the cells a second of digging breaks, not by the building
// bound: the console's dig line, 40 cells in 1.3 s, keeps every drop, and
// so do a second of the fastest dig; other placements keep their bound.
// A refusal of pace alone never ends the game as other refusals do.
TEST_F(EventAuthorityTest, AFastDigKeepsEveryDropWhileOtherPlacementsKeepTheBuildingBound) {
  auto nugget = rt::make<mining::item::ItemInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<item id='nugget'/>")), rt::String("")));
  auto info = rt::make<mining::world::ItemObjectInfo>(nugget, rt::String(), rt::String());
  const auto drop = [&](int32_t i) {
    auto o = rt::create<mining::world::ItemObject>(info, cid->xPos + 16 * (i % 8), cid->yTile + 16);
    return rt::make<ev::RequestObject>(field, rt::Ref<mining::world::Object>(o));
  };
  // The console's dig line: 40 drops over 1.3 s.
  for (int32_t i = 0; i < 40; ++i) {
    secondsNow += 1.3 / 40;
    EXPECT_EQ(refusal(*drop(i), ev::RequestObject::CODE, "cid"), "") << i;
  }
  // A second of the fastest dig the loaded tools allow.
  secondsNow += 2;
  for (int32_t i = 0; i < EventAuthority::dropsPerSecond(); ++i)
    EXPECT_EQ(refusal(*drop(i), ev::RequestObject::CODE, "cid"), "") << i;
  EXPECT_NE(refusal(*drop(0), ev::RequestObject::CODE, "cid").find("more drops than"), std::string::npos);
  EXPECT_TRUE(EventAuthority::refusedForPace());
  // Other objects placed: the building bound.
  secondsNow += 2;
  const auto thing = [&](int32_t i) {
    return rt::make<ev::RequestObject>(field, rt::make<mining::world::Object>(nullptr, cid->xPos + 16 * (i % 8),
                                                                              cid->yTile));
  };
  for (int32_t i = 0; i < EventAuthority::kPlacementsPerSecond; ++i)
    EXPECT_EQ(refusal(*thing(i), ev::RequestObject::CODE, "cid"), "") << i;
  EXPECT_NE(refusal(*thing(0), ev::RequestObject::CODE, "cid").find("more placements than 24 a second"),
            std::string::npos);
  // Out of reach is no refusal of pace.
  auto far = rt::make<mining::world::Object>(nullptr, cid->xPos + 5000, cid->yTile);
  secondsNow += 2;
  EXPECT_NE(refusal(*rt::make<ev::RequestObject>(field, far), ev::RequestObject::CODE, "cid").find("out of reach"),
            std::string::npos);
  EXPECT_FALSE(EventAuthority::refusedForPace());
  // Refusals of pace count apart: well past the limit of other refusals,
  // the game stays.
  for (int32_t i = 0; i <= 2 * mining::network::PeerErrors::kLimit; ++i)
    mining::network::PeerErrors::reportPace("cid", ev::RequestObject::CODE);
  EXPECT_FALSE(mining::network::PeerErrors::ended("cid"));
  for (int32_t i = 0; i < mining::network::PeerErrors::kPaceLimit; ++i)
    mining::network::PeerErrors::reportPace("cid", ev::RequestObject::CODE);
  EXPECT_TRUE(mining::network::PeerErrors::ended("cid")) << "a game that keeps past every bound is ended";
}

// A refused change that the sender's game already shows is answered with
// the host's world there: the host's cells for a refused cell write, the
// host's structure (with its id) for a refused removal.
TEST_F(EventAuthorityTest, ARefusedCellWriteOrRemovalIsAnsweredWithTheHostsWorld) {
  tiles::Tile::setTile(rt::String("clay"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='clay'/>")));
  const int32_t far = cid->xPos / 16 + 200, y = cid->yTile / 16;
  auto cells = rt::make<rt::Array<rt::Ref<mining::network::TilePos>>>();
  cells->push(rt::make<mining::network::TilePos>(far, y, 0, -1));
  EXPECT_FALSE(fromCid(rt::make<ev::TileBatchEvent>(field, cells, 0, 0)));
  ASSERT_EQ(Server::instance->sentTo->length(), 1);
  EXPECT_EQ(Server::instance->sentToPeer->get(0), rt::String("cid"));
  auto back = Server::instance->sentTo->get(0).as<ev::TileBatchEvent>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->tiles->length(), 1);
  EXPECT_EQ(back->tiles->get(0)->x, far);
  EXPECT_EQ(back->tiles->get(0)->tile, tiles::TileMap::layerValue(field->cellAt(far, y), 0));

  auto stove = post(field, cid->xPos + 5000, cid->yTile, 450);
  EXPECT_FALSE(fromCid(rt::make<ev::RemoveStructure>(stove)));
  ASSERT_EQ(Server::instance->sentTo->length(), 2);
  auto again = Server::instance->sentTo->get(1).as<ev::RequestStructure>();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->structure, stove);
  EXPECT_EQ(Server::instance->sentToPeer->get(1), rt::String("cid"));
  stove->__recycleId();
}

// The dig bounds follow from the core data's tools: its largest dig pattern
// (the tunnel pick: the target, the cell behind it and one more sideways or
// up and down) at a stroke a frame, and the cell bound leaves room for it
// and for a tile placed every frame.
class EventAuthorityCoreToolsTest : public minetest::CoreDefsTest {};

TEST_F(EventAuthorityCoreToolsTest, TheDigBoundsHoldTheCoreDataFastestDigWithItsDrops) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs")) {
    if (entry.path().extension() != ".xml") continue;
    minetest::forEachCoreDef(entry.path().filename().string().c_str(), [&](const rt::Ref<rt::Xml>& x) {
      if (x->get_nodeName() == rt::String("item")) minetest::loadCoreDef(loaders, x);
    });
  }
  ASSERT_TRUE(mining::item::ItemInfo::_get(rt::String("tunnel_pick")));
  EXPECT_EQ(EventAuthority::mostCellsPerStroke(), 3);
  EXPECT_EQ(EventAuthority::dugCellsPerSecond(), 3 * EventAuthority::kStrokesPerSecond);
  EXPECT_EQ(EventAuthority::dropsPerSecond(), EventAuthority::dugCellsPerSecond()) << "a drop for every dug cell";
  EXPECT_GE(EventAuthority::pickupsPerSecond(), EventAuthority::dropsPerSecond());
  EXPECT_GE(EventAuthority::kCellsPerSecond, EventAuthority::dugCellsPerSecond() + EventAuthority::kStrokesPerSecond);
  // The console's dig line: 40 cells in 1.3 s.
  EXPECT_GT(EventAuthority::dropsPerSecond(), 40 / 1.3);
}

}  // namespace
