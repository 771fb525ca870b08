// The front-end flow (splash, title, credits, game over), ending a game,
// stopping sessions, clearing the screen, the title-screen test, the lobby
// request of the command line and the player lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gog/GoGAPI.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/GameOver.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "tiles/Tile.hpp"

using mining::Main;
using mining::network::Client;
using mining::network::Server;

namespace {

// The tests drive the application through Main's statics and read the result from the container's
// layers, from `app` and from the static id counters. The helpers write through `app` without
// testing it, so a test calls start() first.
class MainFrontEndTest : public minetest::MainFixture {
 protected:
  // The first child of the container's layer `layer`, or null.
  static rt::Ref<platform::display::DisplayObject> screen(int32_t layer) {
    // Layers count from 0, so layer 3 needs at least four children in the container. No container,
    // too few layers, a layer that is no container and an empty layer all give null, which lets a
    // test read "nothing shown" without a crash.
    auto box = Main::getContainer();
    if (!box || box->get_numChildren() <= layer) return nullptr;
    auto l = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(layer));
    return l && l->get_numChildren() > 0 ? l->getChildAt(0) : nullptr;
  }
  // A local player in a game whose id counters have moved on.
  rt::Ref<mining::Player> inGame() {
    auto me = rt::make<mining::Player>(rt::EmptyTag{});
    me->areas = rt::make<mining::world::Areas>();
    app->player = me;
    app->state = rt::make<rt::Anon>();
    // Values other than 0, so that a reset shows: ending a game puts both counters back to 0,
    // while a game that goes on still has 5 objects counted.
    mining::world::Object::__current_id = 5;
    mining::world::Area::__current_id = 2;
    return me;
  }
  static void press(int32_t code) {
    using platform::events::KeyboardEvent;
    // Down and up go out as a pair, so the key does not count as held when a later press arrives.
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
  }
};

TEST_F(MainFrontEndTest, TheSplashHoldsThenFadesOverTheTitleScreen) {
  start(true);
  rt::Ref<lerps::LerpSprite> splash = Main::splashSprite();
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->get_parent().get(), app->fullRes->getChildAt(0).get());  // fullRes layer 0
  EXPECT_TRUE(Main::isTitleScreen());                                      // built underneath
  EXPECT_GT(orvexfl::WindowCount::window_ct, 0);                           // input blocked
  struct Step {
    int frames;  // frames run since the last step
    bool shown;
    double alpha;
  };
  int at = 0;
  // The running totals are frames 59, 60, 90, 119 and 120. The splash is opaque up to frame 60 and
  // then loses 1/60 a frame: at 90 it has 1 - 30/60 = 0.5, at 119 it has 1/60, and at 120 it is
  // gone.
  for (const Step& s : {Step{59, true, 1.0}, Step{1, true, 1.0}, Step{30, true, 0.5}, Step{29, true, 1.0 / 60},
                        Step{1, false, 0.0}}) {
    frame(s.frames);
    at += s.frames;
    SCOPED_TRACE(at);
    EXPECT_EQ(static_cast<bool>(Main::splashSprite()), s.shown);
    // `splash` still holds the sprite after Main has let it go, so the alpha is compared just
    // while it is shown.
    if (s.shown) { EXPECT_NEAR(splash->get_alpha(), s.alpha, 1e-9); }
  }
  // The splash gives back the input block it took, otherwise the title screen under it would stay
  // without input.
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
  EXPECT_TRUE(Main::isTitleScreen());
}

TEST_F(MainFrontEndTest, AMissingOrDamagedTitleImageGivesAPlainSplash) {
  // The trace lambda below captures nothing, so it reaches the local `lines` through this static
  // pointer. The earlier trace function is put back before `lines` goes out of scope.
  static std::vector<std::string>* sink;
  std::vector<std::string> lines;
  sink = &lines;
  const std::filesystem::path junk = home / "junk.jpg";
  { std::ofstream(junk) << "not an image"; }
  start(true);
  // The first round has an entry that says there is no asset, the second an asset whose file
  // exists but is no picture. Both must end in the same log line and the same plain splash.
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing);
    lines.clear();
    // The bitmap cache goes together with the map: a title picture cached by an earlier splash
    // could otherwise be shown in place of the entry under test.
    orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
    orvexfl::Assets::bitmapCache = nullptr;
    orvexfl::Assets::assets->set(rt::String(Main::TITLE_IMAGE),
                                 missing ? orvexfl::Assets::NO_ASSET : rt::make<orvexfl::Asset>(rt::String(junk.string())));
    rt::TraceFn before = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) {
      sink->push_back(v.toString().std());
    });
    Main::splash();
    rt::Trace::setFunction(before);
    rt::Ref<lerps::LerpSprite> splash = Main::splashSprite();
    ASSERT_TRUE(splash);
    ASSERT_EQ(splash->get_numChildren(), 1);
    // The splash still has one child, but no bitmap: something plain is drawn where the picture
    // would be.
    EXPECT_FALSE(rt::as<platform::display::Bitmap>(splash->getChildAt(0)));
    bool logged = false;
    for (const std::string& l : lines) logged |= l.find("data/ui/title_full.jpg is missing") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(Main::isTitleScreen());
    // One frame more than the 120 of hold and fade, so the plain splash leaves on the usual
    // schedule and the next round starts without one.
    frame(121);
    EXPECT_FALSE(Main::splashSprite());
  }
  // The assets were replaced by hand and name the junk file, so they are dropped before another
  // test can look them up.
  orvexfl::Assets::reset();
}

TEST_F(MainFrontEndTest, ASignedInUserJoinsTheLobbyAfterTheHoldAndOthersWhenSignedIn) {
  struct Case {
    std::vector<rt::String> args;
    bool signedIn;
    std::vector<std::string> joined;  // after the hold (and after a later sign-in)
  };
  // Just "-connect" leads to a request, made of the flag and its value with a space between:
  // "-connect" and "123" give "-connect 123". The two forms with a plus sign give none.
  for (const Case& c : {Case{{rt::String("-connect"), rt::String("123")}, true, {"-connect 123"}},
                        Case{{rt::String("-connect"), rt::String("123")}, false, {"-connect 123"}},
                        Case{{rt::String("+connect"), rt::String("9")}, true, {}},
                        Case{{rt::String("+connect_lobby"), rt::String("42")}, true, {}}}) {
    SCOPED_TRACE(c.args[0].std());
    // Each case needs a fresh application. Tearing down before setting up keeps the calls paired,
    // since the framework has already run SetUp once and runs TearDown once more after the body.
    TearDown();
    SetUp();
    platform::System::setArgs(c.args);
    gog::GoGAPI::isLoggedIn = c.signedIn;
    start(true);
    // One frame short of the hold nothing may be requested yet; the single frame after it
    // completes the hold.
    frame(Main::SPLASH_HOLD - 1);
    EXPECT_FALSE(Main::joinRequests);
    frame(1);
    // Without a sign-in the end of the hold leaves a callback in place of the request. Calling it
    // by hand plays the later sign-in, and the request follows although `isLoggedIn` is still
    // false here.
    if (!c.signedIn) {
      EXPECT_FALSE(Main::joinRequests);
      ASSERT_TRUE(gog::GoGAPI::onLoggedIn);
      gog::GoGAPI::onLoggedIn->call(rt::Args());
    }
    // A null list means that nothing was requested and becomes an empty vector, which is what the
    // cases with a plus sign expect.
    std::vector<std::string> joined;
    for (int32_t i = 0; Main::joinRequests && i < Main::joinRequests->length(); ++i)
      joined.push_back(Main::joinRequests->get(i).std());
    EXPECT_EQ(joined, c.joined);
  }
}

TEST_F(MainFrontEndTest, TheFlowBetweenTheScreens) {
  start();
  // The title screen after a game: the game ends, the session stops.
  inGame();
  Server::instance = rt::make<Server>();
  Main::titleScreen();
  EXPECT_TRUE(Main::isTitleScreen());
  EXPECT_FALSE(app->player);
  EXPECT_FALSE(Server::instance);
  EXPECT_EQ(mining::world::Object::__current_id, 0);
  // Twice in a row: only the screen is built again.
  rt::Ref<platform::display::DisplayObject> first = screen(0);
  Main::titleScreen();
  EXPECT_TRUE(Main::isTitleScreen());
  // `first` keeps the old screen alive, so the new one cannot get the same address and the
  // comparison is sound. The single child checked next shows that the old layer was replaced, not
  // covered.
  EXPECT_NE(screen(0).get(), first.get());
  EXPECT_EQ(app->container->get_numChildren(), 1);

  // The credits roll over the title and run the value handed on when they
  // close; "cancel" ends them on the title screen.
  int closed = 0;
  // The credits go to layer 3 and leave layer 0 alone, which is why the title screen still counts
  // as shown under them.
  Main::showCredits(nullptr, rt::Dynamic(rt::fn([&closed]() { ++closed; })));
  ASSERT_TRUE(rt::as<mining::ui::Credits>(screen(3)));
  EXPECT_TRUE(Main::isTitleScreen());
  press(27);  // Escape
  EXPECT_FALSE(screen(3));
  EXPECT_EQ(closed, 1);
  // Left alone they end after their length.
  Main::showCredits(nullptr, rt::Dynamic());
  ASSERT_TRUE(screen(3));
  // One frame past the length. The null value passed as callback also shows that the credits can
  // close with nothing to run.
  frame(mining::ui::Credits::time + 1);
  EXPECT_FALSE(screen(3));

  // Game over in a single-player game: the game ends.
  rt::Ref<mining::Player> me = inGame();
  // No server or client exists here, and that decides the outcome: the game is ended at once. `me`
  // keeps the player for the comparison below after `app` has dropped it.
  Main::gameOver();
  auto over = rt::as<mining::ui::GameOver>(screen(0));
  ASSERT_TRUE(over);
  EXPECT_FALSE(app->player);
  EXPECT_FALSE(app->state);
  EXPECT_EQ(mining::world::Object::__current_id, 0);
  EXPECT_EQ(mining::world::Area::__current_id, 0);
  EXPECT_EQ(over->player.get(), me.get());  // the dead player's looks go into a retry
  over->onSelect(rt::String("title"));
  // The choice does not switch screens at once; the title screen is expected when the fade has
  // run, with one frame to spare.
  frame(mining::ui::GameOver::FADE + 1);  // behind the fade
  EXPECT_TRUE(Main::isTitleScreen());

  // Game over in a session: the player and the session stay.
  me = inGame();
  // A server instance is the one difference from the case before. With it the player stays in
  // `app` and the object counter keeps the 5 set by inGame().
  Server::instance = rt::make<Server>();
  Main::gameOver();
  over = rt::as<mining::ui::GameOver>(screen(0));
  ASSERT_TRUE(over);
  EXPECT_EQ(app->player.get(), me.get());
  EXPECT_EQ(over->player.get(), me.get());
  EXPECT_TRUE(Server::instance);
  EXPECT_EQ(mining::world::Object::__current_id, 5);
}

TEST_F(MainFrontEndTest, ExitGameLeavesNoGameBehind) {
  start();
  // Leaving with no game still renews the registries.
  app->exitGame();
  EXPECT_EQ(mining::world::Area::__current_id, 0);
  app->player = rt::make<rt::Anon>();
  app->state = rt::make<rt::Anon>();
  app->remotePlayers = rt::make<rt::DynStringMap>();
  mining::world::Object::__current_id = 7;
  mining::world::Area::__current_id = 3;
  mining::Player::PVP = true;
  Server::instance = rt::make<Server>();
  mining::network::ChatWindow::items = rt::make<rt::Array<rt::Ref<mining::network::_ChatWindow::ChatItem>>>();
  app->exitGame();
  EXPECT_FALSE(app->player || app->state || app->remotePlayers);
  EXPECT_EQ(mining::world::Object::__current_id, 0);
  EXPECT_EQ(mining::world::Area::__current_id, 0);
  // The registry must be a new empty map, not null, so it is asserted before its size is read.
  ASSERT_TRUE(mining::world::Object::__objects);
  EXPECT_EQ(mining::world::Object::__objects->size(), 0);
  EXPECT_FALSE(mining::Player::PVP);
  EXPECT_FALSE(Server::instance);
  EXPECT_FALSE(mining::network::ChatWindow::items);
  // exitGame() was tried with a server; stopServer() has to end the client side of a session as
  // well.
  Client::instance = rt::make<Client>();
  Main::stopServer();
  EXPECT_FALSE(Client::instance);
}

TEST_F(MainFrontEndTest, ClearAllAndTheTitleScreen) {
  start();
  Main::clearAll();
  EXPECT_EQ(app->container->get_numChildren(), 0);
  EXPECT_FALSE(Main::isTitleScreen());
  app->container->addDisplay(rt::make<platform::display::Sprite>(), 0);
  EXPECT_FALSE(Main::isTitleScreen());
  Main::clearAll();
  app->container->addDisplay(rt::make<mining::ui::TitleScreen>(), 0);
  EXPECT_TRUE(Main::isTitleScreen());
  // The test looks at layer 0, so a display on a higher layer does not hide the title screen from
  // it.
  app->container->addDisplay(rt::make<platform::display::Sprite>(), 3);  // the credits above it
  EXPECT_TRUE(Main::isTitleScreen());
  // clearAll() must also drop this reference, or the renderer of a cleared area would stay
  // reachable through Main.
  Main::currentAreaRenderer = rt::make<rt::Anon>();
  Main::clearAll();
  EXPECT_FALSE(Main::currentAreaRenderer);
  EXPECT_FALSE(Main::isTitleScreen());
}

TEST_F(MainFrontEndTest, PlayerLookups) {
  start();
  EXPECT_FALSE(Main::getLocalPlayer());
  // Without a game this lookup still gives an iterator, an empty one, so callers can loop without
  // a null test. The names, the local name and the position are null instead.
  EXPECT_FALSE(rt::Reflect::callField(Main::getRemotePlayers(), rt::Atom("hasNext"), {}).toBool());
  EXPECT_FALSE(Main::getPlayerNames());
  EXPECT_TRUE(Main::getLocalName().isNull());
  EXPECT_FALSE(app->getPlayerPos());
  auto me = rt::make<mining::Player>(rt::EmptyTag{});
  // With 16-pixel tiles the player is at 48, -16 and its centre at 56, -8, which divided by 16
  // gives 3.5 and -0.5.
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
  EXPECT_FALSE(Main::getRemotePlayer(rt::String()));
  auto names = Main::getRemotePlayerNames();
  ASSERT_TRUE(rt::Reflect::callField(names, rt::Atom("hasNext"), {}).toBool());
  EXPECT_EQ(rt::Reflect::callField(names, rt::Atom("next"), {}).toString(), rt::String("ann"));
  Server::instance = rt::make<Server>();
  Server::playerNames = rt::make<rt::Array<rt::String>>();
  Server::playerNames->push(rt::String("host"));
  Server::localName = rt::String("host");
  auto copy = Main::getPlayerNames();
  ASSERT_TRUE(copy);
  // The caller gets its own array, so changing it cannot alter the server's list.
  EXPECT_NE(copy.get(), Server::playerNames.get());
  EXPECT_EQ(copy->length(), 1);
  EXPECT_EQ(Main::getLocalName(), rt::String("host"));
}

}  // namespace
