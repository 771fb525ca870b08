// The host decides what a joined game may change: the authority table has a
// row for every registered code, every code's class answers to its row when
// cid's game sends it, and the attacks of a hostile joined game (an area
// removed or renamed, the clock set to NaN, any player killed from anywhere,
// an area's palette grown without bound) are refused with the host's world
// unchanged, while the same kinds of change that a game may make apply.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/TilePos.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"
#include "mining/network/event/QuestNoticeEvent.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RenameArea.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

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
  }
  void TearDown() override {
    enemy->__recycleId();
    enemy = nullptr;
    for (const rt::Ref<Player>& p : {hostPlayer, bob, cid}) p->__recycleId();
    cid = nullptr;
    Player::PVP = false;
    Server::localName = rt::String();
    mining::network::PeerErrors::reset();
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

}  // namespace
