// Ending a game, stopping sessions, clearing the screen, the title-screen
// test and the player lookups.
#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "tiles/Tile.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Reflect.hpp"

using mining::Main;
using mining::network::Client;
using mining::network::Server;

namespace {

class MainFrontEndTest : public minetest::MainFixture {};

TEST_F(MainFrontEndTest, ExitGameLeavesNoGameBehind) {
  start();
  // Leaving with no game still renews the registries.
  app->exitGame();
  // The ids must be back at 0 even though there was no player, state or session to end.
  EXPECT_EQ(mining::world::Area::__current_id, 0);
  // Each field and static gets a value that differs from its cleared state, so a reset that is
  // left out shows up below. Empty objects are enough, since the checks only ask whether they are
  // gone.
  app->player = rt::make<rt::Anon>();
  app->state = rt::make<rt::Anon>();
  app->remotePlayers = rt::make<rt::DynStringMap>();
  mining::world::Object::__current_id = 7;
  mining::world::Area::__current_id = 3;
  mining::Player::PVP = true;
  Server::instance = rt::make<Server>();
  mining::network::ChatWindow::lines = rt::make<rt::Array<rt::String>>();
  app->exitGame();
  EXPECT_FALSE(app->player || app->state || app->remotePlayers);
  EXPECT_EQ(mining::world::Object::__current_id, 0);
  EXPECT_EQ(mining::world::Area::__current_id, 0);
  // The object registry is replaced by an empty one and not set to null, so it can be used again
  // at once.
  ASSERT_TRUE(mining::world::Object::__objects);
  EXPECT_EQ(mining::world::Object::__objects->size(), 0);
  EXPECT_FALSE(mining::Player::PVP);
  EXPECT_FALSE(Server::instance);
  EXPECT_FALSE(mining::network::ChatWindow::lines);
  // exitGame above ended a server session; stopServer must end a client session in the same way.
  Client::instance = rt::make<Client>();
  Main::stopServer();
  EXPECT_FALSE(Client::instance);
}

TEST_F(MainFrontEndTest, ClearAllAndTheTitleScreen) {
  start();
  Main::clearAll();
  EXPECT_EQ(app->container->get_numChildren(), 0);
  EXPECT_FALSE(Main::isTitleScreen());
  // An ordinary sprite in layer 0 fills the place of the title screen without being one, so the
  // type has to be checked and not just whether the layer is occupied.
  app->container->addDisplay(rt::make<platform::display::Sprite>(), 0);
  EXPECT_FALSE(Main::isTitleScreen());
  Main::clearAll();
  app->container->addDisplay(rt::make<mining::ui::TitleScreen>(), 0);
  EXPECT_TRUE(Main::isTitleScreen());
  // Content in a higher layer must not hide the title screen in layer 0.
  app->container->addDisplay(rt::make<platform::display::Sprite>(), 3);  // the credits above it
  EXPECT_TRUE(Main::isTitleScreen());
  // The area renderer is a static beside the container, so emptying the container alone would
  // leave it set.
  Main::currentAreaRenderer = rt::make<rt::Anon>();
  Main::clearAll();
  EXPECT_FALSE(Main::currentAreaRenderer);
  EXPECT_FALSE(Main::isTitleScreen());
}

TEST_F(MainFrontEndTest, PlayerLookups) {
  start();
  EXPECT_FALSE(Main::getLocalPlayer());
  // Without a game the remote players are an empty iterator, so callers can loop without a null
  // check, while the list of player names is null. The iterator is used through reflection, by
  // calling its hasNext and next fields.
  EXPECT_FALSE(rt::Reflect::callField(Main::getRemotePlayers(), rt::Atom("hasNext"), {}).toBool());
  EXPECT_FALSE(Main::getPlayerNames());
  EXPECT_TRUE(Main::getLocalName().isNull());
  EXPECT_FALSE(app->getPlayerPos());
  // The empty tag makes a bare player; the test sets only the two position fields that the lookup
  // reads.
  auto me = rt::make<mining::Player>(rt::EmptyTag{});
  // With a tile size of 16 the corner is at 48 and -16. Adding half the bounds gives 56 and -8,
  // which divided by 16 are 3.5 and -0.5.
  me->xPos = static_cast<int32_t>(3 * tiles::Tile::SIZE);
  me->yTile = static_cast<int32_t>(-tiles::Tile::SIZE);
  app->player = me;
  EXPECT_EQ(Main::getLocalPlayer().get(), me.get());
  auto pos = app->getPlayerPos();
  ASSERT_TRUE(pos);
  // The centre of the player's 16 x 16 bounds, in tiles.
  EXPECT_EQ(pos->x, 3.5);
  EXPECT_EQ(pos->y, -0.5);
  auto other = rt::make<rt::Anon>();
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("ann"), rt::Dynamic(other));
  EXPECT_EQ(Main::getRemotePlayer(rt::String("ann")).get(), other.get());
  // A null name finds nobody and must not fail, even when the map has entries.
  EXPECT_FALSE(Main::getRemotePlayer(rt::String()));
  auto names = Main::getRemotePlayerNames();
  ASSERT_TRUE(rt::Reflect::callField(names, rt::Atom("hasNext"), {}).toBool());
  EXPECT_EQ(rt::Reflect::callField(names, rt::Atom("next"), {}).toString(), rt::String("ann"));
  // Once there is a server instance, the player names and the local name are taken from the
  // server's statics.
  Server::instance = rt::make<Server>();
  Server::playerNames = rt::make<rt::Array<rt::String>>();
  Server::playerNames->push(rt::String("host"));
  Server::localName = rt::String("host");
  auto copy = Main::getPlayerNames();
  ASSERT_TRUE(copy);
  // A different array with the same content, so a caller that changes the result leaves the
  // server's own list alone.
  EXPECT_NE(copy.get(), Server::playerNames.get());
  EXPECT_EQ(copy->length(), 1);
  EXPECT_EQ(Main::getLocalName(), rt::String("host"));
}

}  // namespace
