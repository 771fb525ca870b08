// The host's login decisions against a scripted joiner: the mod list, the
// returning, kicked, banned and platform players, the accept prompt's two
// outcomes, the new character from its colour record, logins that fail on
// the main thread (refused, the name released), a departure while the
// prompt is open, and a peer speaking for another player.
#include <gtest/gtest.h>

#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/event/DisconnectEvent.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Dequeue.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::Server;
using orvexfl::adv::ModHandler;
using Bytes = std::vector<uint8_t>;

// Runs whole logins against a host whose entries are fixed here. A test moves the login on by
// hand: thread->drain() and host->handle_frame() take the place of the running loops, so their
// order decides what has happened when a check runs.
class ClientHandlerLoginTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The entry list is static, so it is kept here and put back in TearDown.
    savedEntries_ = ModHandler::entries;
    ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
    // The entry the host plays decides what a new character becomes: "s" leads to the type "hero",
    // which the joiner is asked to colour.
    ModHandler::entries->push(areatest::xml("<entry id='s' player='hero' area='start' x='2' y='3'/>"));
    // Names a player type that does not exist, for the login that has to fail on the main thread.
    ModHandler::entries->push(areatest::xml("<entry id='broken' player='ghost'/>"));
    hostPlayer->entry = rt::String("s");
  }
  void TearDown() override {
    ModHandler::entries = savedEntries_;
    HostFixture::TearDown();
  }
  // A record kept under the name with this ban data.
  rt::Ref<mining::Player> record(const std::string& name, const rt::String& ban) {
    // The ban data is what the login decision reads. The tests put in a key, a digest, a platform
    // id such as "*55", an address such as "7", an empty string or null.
    auto p = player();
    p->__ban_data = ban;
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    return p;
  }
  // The shared pointer keeps the handler alive after the host has dropped it, so a test can still
  // ask it about its prompt.
  std::shared_ptr<ClientHandler> peer(const std::string& name) { return host->handlerOf(name); }
  // The messages after the mod list.
  static std::vector<Bytes> afterMods(const nettest::RecordingSocket& s) {
    std::vector<Bytes> m = s.messages();
    // The mod list goes out before any decision, so it is the first message of refused and
    // admitted joiners alike. With no messages at all the result is empty.
    if (!m.empty()) m.erase(m.begin());
    return m;
  }
  // Written with the game's own writer, so the record follows its format if that changes.
  static Bytes colours() {
    auto out = rt::make<rt::io::BytesOutput>();
    auto c = rt::make<rt::StringMap<int32_t>>();
    c->set(rt::String("hair"), 0x123456);
    mining::Player::writeColors(out, c, nullptr);
    return out->data();
  }
  // The world ended with the end marker, and nothing followed it.
  static bool sentWorld(const nettest::RecordingSocket& s) {
    auto m = s.messages();
    return !m.empty() && m.back() == Bytes{0xFF, 0xFF};
  }

 private:
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> savedEntries_;
};

TEST_F(ClientHandlerLoginTest, TheModListNamesTheEnabledSynchronisedMods) {
  auto saved = ModHandler::mods;
  // The empty constructor leaves the fields to be filled by hand, so no mod has to be loaded from
  // disk.
  auto mod = [](const char* name, const char* version, bool on, const char* init) {
    auto m = rt::make<orvexfl::adv::ModInfo>(rt::EmptyTag{});
    m->name = rt::String(name);
    m->version = rt::String(version);
    m->enabled = on;
    m->init = areatest::xml(init);
    return m;
  };
  ModHandler::mods = rt::make<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>>();
  ModHandler::mods->push(mod("Core", "1.2", true, "<init/>"));
  ModHandler::mods->push(mod("Local", "1", true, "<init multiplayerSync='false'/>"));
  ModHandler::mods->push(mod("Off", "3", false, "<init/>"));
  ModHandler::mods->push(mod("Ore", "2", true, "<init multiplayerSync='true'/>"));
  // The message is built before the static list is restored, and checked after, so a failed check
  // leaves no test mods behind.
  const Bytes list = ClientHandler::modListMessage();
  ModHandler::mods = saved;
  // Each entry is a two-byte length, low byte first, and then the text: "Core v1.2" has 9
  // characters, "Ore v2" has 6. FF FF ends the list. Core has no multiplayerSync attribute and is
  // still listed, Local is left out by its 'false' and Off because it is not enabled.
  EXPECT_EQ(list, (Bytes{9, 0, 'C', 'o', 'r', 'e', ' ', 'v', '1', '.', '2', 6, 0, 'O', 'r', 'e', ' ', 'v', '2', 0xFF, 0xFF}));
}

TEST_F(ClientHandlerLoginTest, ARecordDecidesWhetherThePeerIsAskedAbout) {
  using mining::network::LoginKey;
  using mining::network::LoginSecret;
  using Key = std::shared_ptr<const LoginKey>;
  // Two keys, so that a valid signature by the wrong game can be told from a missing one.
  const Key game = LoginKey::generate(), other = LoginKey::generate();
  const rt::String keyed = LoginKey::recordKey(game->publicKey());
  const Bytes secret = LoginSecret::make();
  const rt::String digest = LoginSecret::digest(secret);
  // When asked and refused are both false the peer must get in at once. A null signer means the
  // login is not signed, and an empty secret that no proof goes with it.
  struct Case {
    const char* what;
    std::string address;
    rt::String ban;
    bool asked;
    bool refused;
    Key signer = {};
    Bytes secret = {};
    bool clear = false;  // an older game's secret in the clear
  } cases[] = {
      {"returning by address, signed by its game", "1:5", keyed, false, false, game},
      {"returning by address, unsigned", "1:6", keyed, true, false},
      {"returning by address, signed by another game", "1:7", keyed, true, false, other},
      {"the previous version's secret in the clear", "1:8", digest, true, false, {}, secret, true},
      {"the previous version's proof beside a signature", "1:9", digest, false, false, game, secret},
      {"the previous version's proof alone", "1:10", digest, true, false, {}, secret},
      {"the previous version's digest and a signature alone", "1:11", digest, true, false, game},
      {"a record without a key", "1:1", rt::String(), true, false, game},
      {"kicked without a ban", "1:2", rt::String(""), true, false, game},
      {"banned with an address", "1:3", rt::String("7"), false, true, game},
      {"the same platform id", "gogid:55", rt::String("*55"), false, false},
      {"another platform id", "gogid:66", rt::String("*55"), true, false},
      {"by address, was a platform user", "1:4", rt::String("*55"), true, false, game},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row has its own name, so the record of an earlier row cannot decide a later one.
    const std::string name = "user" + std::to_string(n++);
    record(name, c.ban);
    // The message in the clear is the name, a zero byte and the secret: for the fourth row
    // "user3", 0 and then the secret's bytes. It is built for each row but sent only where clear
    // is set.
    Bytes clear(name.begin(), name.end());
    clear.push_back(0);
    clear.insert(clear.end(), c.secret.begin(), c.secret.end());
    auto sock = c.clear ? connect(c.address, {nettest::text("np"), clear}) : connectProving(c.address, name, c.signer, c.secret);
    thread->drain();
    std::shared_ptr<ClientHandler> h = peer(name);
    // A refused peer may have no handler left, which counts as not asked about.
    EXPECT_EQ(h && h->prompt(), c.asked) << c.what;
    if (c.refused) {
      // The refusal is the same single byte 2 that a stranger gets whom the host declines.
      EXPECT_EQ(afterMods(*sock), std::vector<Bytes>{Bytes{2}}) << c.what;
      EXPECT_FALSE(handler(name)) << c.what << ": the name is released";
    } else if (!c.asked) {
      EXPECT_TRUE(sentWorld(*sock)) << c.what;
    }
    // A peer asked about here already has a character in its record, so accepting leads straight
    // to the world, without a colour request.
    if (h && h->prompt()) {
      h->prompt()->accept();
      thread->drain();
      EXPECT_TRUE(sentWorld(*sock)) << c.what;
    }
    if (!c.refused) {
      // The record keeps the platform id, or the key of a game that signed,
      // or what it had.
      const rt::String kept = app->remotePlayers->get(rt::String(name)).as<mining::Player>()->__ban_data;
      // An accepted peer's identity replaces the old one: the game that signed with the other key
      // leaves that key in the record, and "gogid:66" replaces "*55" with its own ban key. A peer
      // that neither signs nor has a platform id changes nothing, so a digest stays a digest.
      const rt::String want = c.address.rfind("gogid:", 0) == 0 ? h->banKey()
                              : c.signer                         ? LoginKey::recordKey(c.signer->publicKey())
                                                                 : c.ban;
      EXPECT_EQ(kept, want) << c.what;
    }
    // The slot goes back for the next case.
    if (ClientHandler* live = handler(name)) live->onDisconnect();
    // The departure takes effect only once the thread and then the host have run; until then the
    // peer would still count for the next row.
    thread->updateTimeout(0);
    host->handle_frame();
  }
}

TEST_F(ClientHandlerLoginTest, AStrangerWhomTheHostDeclinesIsRejected) {
  auto sock = connect("1:1", "bob");
  std::shared_ptr<ClientHandler> h = peer("bob");
  ASSERT_TRUE(h && h->prompt());
  // The prompt has to name the joiner, or the host could not tell whom it is letting in.
  EXPECT_NE(h->prompt()->text->get().toString().std().find("bob"), std::string::npos);
  h->prompt()->decline();
  thread->drain();
  EXPECT_EQ(afterMods(*sock), std::vector<Bytes>{Bytes{2}});
  EXPECT_FALSE(handler("bob"));
  // Declining leaves no record behind, so the same name is a stranger again next time.
  EXPECT_FALSE(app->remotePlayers->exists(rt::String("bob")));
}

TEST_F(ClientHandlerLoginTest, AnAcceptedStrangerMakesANewCharacterFromItsColours) {
  auto quest = rt::make<mining::npc::Quest>(areatest::xml("<quest id='q1'/>"));
  // A new character starts with experience for the quests the host has completed, here one worth
  // 40.
  quest->exp = 40;
  hostPlayer->state->completeQuests->push(rt::Dynamic(quest));
  // The host carries a shared map and a private lamp.
  for (const char* item : {"<item id='map' syncPlayers='true'/>", "<item id='lamp'/>"})
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(areatest::xml(item), rt::String("")));
  auto map = mining::item::ItemInfo::_get(rt::String("map"));
  auto lamp = mining::item::ItemInfo::_get(rt::String("lamp"));
  // The counts differ from 1 on purpose: bob gets one map whatever number the host carries, and no
  // lamp, as only the map has syncPlayers.
  hostPlayer->inventory->addItems(map, 3);
  hostPlayer->inventory->addItems(lamp, 2);
  auto sock = connect("1:1", "bob");
  // Accepting does not create the character yet. It sends "np" with the type "hero" and waits for
  // the colour record.
  peer("bob")->prompt()->accept();
  thread->drain();
  EXPECT_EQ(afterMods(*sock), std::vector<Bytes>{nettest::text("nphero")});
  // The answer has to pass through the poll, then the host's frame, which makes the character, and
  // then the thread, which sends the world.
  scripted->stream.emplace_back("1:1", peer_fixture::frame(colours()));
  poll();
  host->handle_frame();
  thread->drain();
  EXPECT_TRUE(sentWorld(*sock));
  auto bob = app->remotePlayers->get(rt::String("bob")).as<mining::Player>();
  ASSERT_TRUE(bob);
  EXPECT_EQ(bob->entry.std(), "s");
  EXPECT_EQ(bob->colors->get(rt::String("hair")), 0x123456);
  // The expected experience comes from a second player given the same 40, so the check holds
  // whatever addExp does with the amount. The test for more than 0 rules out two equal zeros.
  auto same = player();
  same->addExp(40);
  EXPECT_EQ(bob->experience, same->experience);
  EXPECT_GT(bob->experience, 0);
  // A game that cannot sign leaves the new character without a key.
  EXPECT_TRUE(bob->__ban_data.isNull());
  EXPECT_EQ(bob->inventory->getItemCount(map), 1);
  EXPECT_EQ(bob->inventory->getItemCount(lamp), 0);
  // Compares pointers: the new character shares the host's areas object and has no copy of its
  // own.
  EXPECT_EQ(bob->areas.get(), hostPlayer->areas.get());
  EXPECT_EQ(handler("bob")->player.load(), bob.get());
  // A second colour record changes nothing.
  const size_t sent = sock->messages().size();
  peer("bob")->generatePlayer("bob", colours(), *host);
  thread->drain();
  EXPECT_EQ(sock->messages().size(), sent);
}

TEST_F(ClientHandlerLoginTest, ALoginThatFailsOnTheMainThreadIsRefusedAndReleasesTheName) {
  struct Case {
    const char* what;
    const char* entry;
    Bytes colourRecord;  // empty: the request is never answered
    uint8_t refusal;
  } cases[] = {
      {"no player type", "broken", {}, 0},
      {"a malformed colour record", "s", {3, 0, 'a'}, 5},
  };
  for (const Case& c : cases) {
    // Set before the joiner connects, because the host's entry decides the type when the prompt is
    // accepted.
    hostPlayer->entry = rt::String(c.entry);
    auto sock = connect("1:1", "bob");
    peer("bob")->prompt()->accept();
    thread->drain();
    if (!c.colourRecord.empty()) {
      scripted->stream.emplace_back("1:1", peer_fixture::frame(c.colourRecord));
      poll();
      host->handle_frame();
      thread->drain();
    }
    // Only the last message is compared, since the second row gets the colour request before its
    // refusal and the first row does not.
    const std::vector<Bytes> got = afterMods(*sock);
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_EQ(got.back(), Bytes{c.refusal}) << c.what;
    EXPECT_FALSE(handler("bob")) << c.what;
    EXPECT_FALSE(app->remotePlayers->exists(rt::String("bob"))) << c.what;
    // Both rows use the same address and name, so the failed peer must be gone before the next
    // connect.
    thread->updateTimeout(0);
    host->handle_frame();
  }
  // The name is free again.
  hostPlayer->entry = rt::String("s");
  connect("1:2", "bob");
  EXPECT_TRUE(handler("bob"));
}

TEST_F(ClientHandlerLoginTest, AJoinerLeavingWhileThePromptIsOpenClosesIt) {
  auto sock = connect("1:1", "bob");
  std::shared_ptr<ClientHandler> h = peer("bob");
  // Held on its own, so that its answer can still be read after the handler has let go of it.
  rt::Ref<mining::ui::Prompt> prompt = h->prompt();
  ASSERT_TRUE(prompt);
  handler("bob")->onDisconnect();
  // The prompt closes in the host's frame, not in onDisconnect itself.
  host->handle_frame();
  EXPECT_FALSE(h->prompt());
  EXPECT_TRUE(prompt->answered) << "closed";
  EXPECT_FALSE(host->handlerOf("bob"));
  // A late answer adds nothing.
  prompt->accept();
  thread->drain();
  host->handle_frame();
  EXPECT_FALSE(app->remotePlayers->exists(rt::String("bob")));
  // The one message is the mod list, so the late accept sent neither a colour request nor a world.
  // The single user left is the host.
  EXPECT_EQ(sock->messages().size(), 1u);
  EXPECT_EQ(host->users()->length(), 1);
  // Nor is a prompt left open when hosting ends.
  connect("1:2", "cid");
  rt::Ref<mining::ui::Prompt> second = peer("cid")->prompt();
  ASSERT_TRUE(second);
  host->stop();
  EXPECT_TRUE(second->answered) << "closed";
}

TEST_F(ClientHandlerLoginTest, APeerSpeakingForAnotherPlayerIsDroppedAndLogged) {
  // Registers the event codes that the messages below begin with, 127 and 0.
  Server::registerAll();
  // The order of the logins matters: cid joins second and gets the number 2, which both messages
  // carry as their second byte.
  login("1:1", "bob", player());
  login("1:2", "cid", player());
  auto bob = peer("bob");
  // Logging in may write lines of its own; emptying the log leaves only what the two messages
  // cause.
  areatest::logLines().clear();
  // A chat line of cid sent by bob: refused before it runs.
  bob->readMessage("bob", Bytes{127, 2, 2, 0, 'h', 'i'}, -1, *host);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Message Error: Event com.tamsinvoll.mining.network.event."
                                                   "MessageEvent for cid from bob"));
  // A departure of cid sent by bob: the host's alone, refused unread.
  bob->readMessage("bob", Bytes{0, 2}, -1, *host);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Message Error: DisconnectEvent from bob: code 0 is sent by the host "
                                                   "alone"));
  // The refused departure must not have run: cid keeps its handler.
  EXPECT_TRUE(host->handlerOf("cid"));
}

}  // namespace
