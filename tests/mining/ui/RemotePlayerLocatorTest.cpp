// The remote players' tags: their parts and places, the column closing up
// when a player leaves, names listed once, chat texts (fading in, held,
// replaced, gone after 2.8 seconds, none while off the HUD), hiding and
// showing all tags, reset, the whisper a click starts, the session's calls
// under the stand-in session, the script function, and that nothing stays
// alive once a player has left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/seam/SessionPlayers.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/RemotePlayerLocator.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::ui::RemotePlayerLocator;
using Tag = rt::Ref<RemotePlayerLocator>;

// The text the chat was opened with: waiting for the end of its slide, or in its field.
std::string chatInput() {
  rt::Ref<mining::network::ChatWindow> w = mining::network::ChatWindow::instance;
  if (!w) return "";
  return !w->nextText.empty() ? w->nextText.std() : w->inputText().std();
}

class RemotePlayerLocatorTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    tiles::Tile::setTile(rt::String("locator"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='locator'/>")));
    hero = local();
    hero->setPosition(64, 48);
    field->addObject(hero);
    mining::network::ChatWindow::reset();
  }
  void TearDown() override {
    RemotePlayerLocator::reset();
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    mining::ui::GUI::clearStaticDisplays();
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    mining::network::ChatWindow::reset();
    others.clear();
    hero = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A remote player standing in the field.
  rt::Ref<mining::Player> other(int32_t x = 160) {
    auto p = remote();
    p->setPosition(x, 48);
    field->addObject(p);
    others.push_back(p);
    return p;
  }
  static int32_t count() { return RemotePlayerLocator::players ? RemotePlayerLocator::players->length() : 0; }
  static Tag tag(int32_t i) { return RemotePlayerLocator::players->get(i); }
  static std::vector<double> ys() {
    std::vector<double> out;
    for (int32_t i = 0; i < count(); ++i) out.push_back(tag(i)->get_y());
    return out;
  }
  static bool fading(const rt::Ref<lerps::LerpSpriteBase>& s, double to) {
    if (!s->tracks) return false;
    const auto* t = s->tracks->tracks->find(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
    auto k = t && *t ? rt::as<lerps::AlphaKeyframe>((*t)->to) : nullptr;
    return k && k->alpha == to;
  }
  static void say(const rt::Ref<mining::Player>& p, const std::string& text) {
    p->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("message"), rt::Dynamic(rt::String(text))));
  }
  // A pointer event at the point (x, y) of the tag's own coordinates.
  static void touch(rt::Atom type, int32_t id, const Tag& t, double x, double y) {
    auto p = t->localToGlobal(rt::make<platform::geom::Point>(x, y));
    orvexfl::TouchAdapter::instance->dispatchEvent(rt::make<orvexfl::events::TEvent>(type, id, p->x, p->y, 0));
  }

  rt::Ref<mining::Player> hero;
  std::vector<rt::Ref<mining::Player>> others;
};

TEST_F(RemotePlayerLocatorTest, ATagHasItsCompassFigureAndNameAtHalfScale) {
  auto bob = other();
  RemotePlayerLocator::connectPlayer(rt::String("bob"), bob, false);
  ASSERT_EQ(count(), 1);
  Tag t = tag(0);
  EXPECT_TRUE(t->get_stage()) << "on the HUD";
  EXPECT_EQ(t->from.get(), hero.get());
  EXPECT_EQ(t->to.get(), bob.get());
  EXPECT_EQ(t->user, rt::String("bob"));
  EXPECT_EQ(t->touch, -1);
  EXPECT_EQ(t->get_x(), 0);
  EXPECT_EQ(t->get_y(), 34);
  EXPECT_EQ(t->get_scaleX(), 0.5);
  EXPECT_EQ(t->get_scaleY(), 0.5);
  EXPECT_EQ(t->get_alpha(), 1);
  ASSERT_EQ(t->get_numChildren(), 4);
  EXPECT_EQ(t->getChildAt(1).get(), t->line.get());
  auto figure = rt::as<mining::renderer::PlayerRendererBase>(t->getChildAt(2));
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->get_player().get(), bob.get());
  EXPECT_EQ(figure->get_x(), 16);
  EXPECT_EQ(figure->get_y(), 8);
  EXPECT_DOUBLE_EQ(figure->get_alpha(), 0.75);
  bool bar = false;
  for (int32_t i = 0; i < figure->get_numChildren(); ++i)
    if (auto b = rt::as<mining::renderer::ObjectHealthBar>(figure->getChildAt(i))) bar = b->get_object() == bob;
  EXPECT_TRUE(bar) << "the figure carries the player's health bar";
  auto label = t->getChildAt(3);
  EXPECT_EQ(label->get_x(), 242);
  EXPECT_EQ(label->get_y(), 18);
  // The compass points at the player: right of the hero.
  t->handle_frame(nullptr);
  EXPECT_TRUE(t->line->get_visible());
  EXPECT_NEAR(t->line->get_rotation(), 0, 1e-6);
}

TEST_F(RemotePlayerLocatorTest, TagsStackAndCloseUpWhenAPlayerLeaves) {
  RemotePlayerLocator::disconnectPlayer(rt::String("nobody"));  // no list yet: nothing
  auto a = other(), b = other(200), c = other(240);
  RemotePlayerLocator::connectPlayer(rt::String("ann"), a, true);
  RemotePlayerLocator::connectPlayer(rt::String("bo"), b, true);
  RemotePlayerLocator::connectPlayer(rt::String("cy"), c, true);
  EXPECT_EQ(ys(), (std::vector<double>{34, 51, 68}));
  EXPECT_EQ(tag(0)->get_alpha(), 0) << "fading in";
  frame(10);
  EXPECT_EQ(tag(0)->get_alpha(), 1);
  // A name already listed is ignored, even for another player.
  RemotePlayerLocator::connectPlayer(rt::String("bo"), a, true);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(tag(1)->to.get(), b.get());
  Tag leaving = tag(1);
  RemotePlayerLocator::disconnectPlayer(rt::String("bo"));
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(ys(), (std::vector<double>{34, 51}));
  EXPECT_EQ(tag(1)->user, rt::String("cy"));
  EXPECT_TRUE(fading(leaving, 0));
  frame(10);
  EXPECT_FALSE(leaving->get_parent());
  RemotePlayerLocator::disconnectPlayer(rt::String("Cy"));  // names compare exactly
  EXPECT_EQ(count(), 2);
  // A newcomer takes the next free row.
  RemotePlayerLocator::connectPlayer(rt::String("di"), b, false);
  EXPECT_EQ(ys(), (std::vector<double>{34, 51, 68}));
}

TEST_F(RemotePlayerLocatorTest, ChatTextsFadeInHoldAndGo) {
  auto bob = other();
  RemotePlayerLocator::connectPlayer(rt::String("bob"), bob, false);
  Tag t = tag(0);
  say(bob, "hello");
  rt::Ref<lerps::LerpSprite> first = t->message;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_parent().get(), t.get());
  EXPECT_EQ(first->get_x(), 152);
  EXPECT_EQ(first->get_alpha(), 0);
  // A newer text: the old one fades out at once, the new one fades in.
  frame(5);
  say(bob, "again");
  rt::Ref<lerps::LerpSprite> second = t->message;
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  EXPECT_TRUE(fading(first, 0));
  EXPECT_TRUE(fading(second, 1));
  frame(10);
  EXPECT_FALSE(first->get_parent());
  EXPECT_EQ(second->get_alpha(), 1);
  // Shown for its whole life, a text is gone 140 frames after it arrived.
  say(bob, "third");
  rt::Ref<lerps::LerpSprite> third = t->message;
  frame(139);
  EXPECT_TRUE(third->get_parent());
  EXPECT_FALSE(t->message) << "fading out: no longer the text shown";
  frame(1);
  EXPECT_FALSE(third->get_parent());
  // Off the HUD a tag hears nothing and keeps nothing.
  say(bob, "fourth");
  rt::Ref<lerps::LerpSprite> fourth = t->message;
  RemotePlayerLocator::showAll(false);
  EXPECT_FALSE(t->message);
  EXPECT_FALSE(fourth->get_parent()) << "dropped at once";
  say(bob, "unheard");
  EXPECT_FALSE(t->message);
}

TEST_F(RemotePlayerLocatorTest, ShowAllHidesAndBringsBackEveryTagInOrder) {
  auto a = other(), b = other(200);
  RemotePlayerLocator::connectPlayer(rt::String("ann"), a, false);
  RemotePlayerLocator::connectPlayer(rt::String("bo"), b, false);
  RemotePlayerLocator::showAll(false);
  EXPECT_FALSE(RemotePlayerLocator::showRemotePlayers);
  EXPECT_FALSE(tag(0)->get_stage());
  EXPECT_FALSE(tag(1)->get_stage());
  RemotePlayerLocator::showAll(false);
  EXPECT_FALSE(tag(0)->get_stage());
  // A player joining meanwhile is listed but not shown.
  RemotePlayerLocator::connectPlayer(rt::String("cy"), a, false);
  EXPECT_FALSE(tag(2)->get_stage());
  RemotePlayerLocator::showAll(true);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(tag(i)->get_stage()) << i;
  EXPECT_EQ(ys(), (std::vector<double>{34, 51, 68}));
  // A rebuilt HUD puts them back as well.
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(hero));
  hud->init();
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(tag(i)->get_stage()) << i;
  // Reset takes them all away and shows tags again.
  RemotePlayerLocator::showAll(false);
  Tag first = tag(0);
  RemotePlayerLocator::showAll(true);
  RemotePlayerLocator::reset();
  EXPECT_FALSE(RemotePlayerLocator::players);
  EXPECT_TRUE(RemotePlayerLocator::showRemotePlayers);
  EXPECT_FALSE(first->get_parent());
}

TEST_F(RemotePlayerLocatorTest, APressOnTheTagStartsAWhisper) {
  auto bob = other();
  RemotePlayerLocator::connectPlayer(rt::String("bob"), bob, false);
  Tag t = tag(0);
  // Pressed on the tag, released elsewhere by the same pointer: the whisper prompt.
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, 3, t, 4, 4);
  EXPECT_EQ(t->touch, 3);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 3, t, 200, 100);
  EXPECT_EQ(t->touch, -1);
  EXPECT_EQ(chatInput(), "/to bob");
  // Released by another pointer: nothing.
  mining::network::ChatWindow::reset();
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, 4, t, 20, 20);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 5, t, 20, 20);
  EXPECT_EQ(chatInput(), "");
  EXPECT_EQ(t->touch, 4);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 4, t, 20, 20);
  EXPECT_EQ(chatInput(), "/to bob");
  // Outside the 24 x 24 box, or on a hidden tag: no press.
  mining::network::ChatWindow::reset();
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, 6, t, 24, 4);
  EXPECT_EQ(t->touch, -1);
  t->set_visible(false);
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, 7, t, 4, 4);
  EXPECT_EQ(t->touch, -1);
  t->action();
  EXPECT_EQ(chatInput(), "");
}

TEST_F(RemotePlayerLocatorTest, TheSessionKeepsTheList) {
  auto a = other(), b = other(200);
  // Hosting: joins fade in, a leave fades out, the start and the stop clear the list.
  // The session's thread is made but not run: nothing listens.
  mining::network::ServerThread::autoRun = false;
  auto hosting = rt::make<mining::network::Server>(rt::String("host"), 0);
  EXPECT_TRUE(hosting->start(nullptr));
  EXPECT_TRUE(mining::network::Server::instance);
  hosting->onConnect(rt::String("ann"), a);
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(tag(0)->get_alpha(), 0);
  hosting->onConnect(rt::String("bo"), b);
  Tag ann = tag(0);
  mining::network::Server::userLeft(rt::String("ann"), a);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(fading(ann, 0));
  EXPECT_EQ(tag(0)->get_y(), 34);
  hosting->stop();
  mining::network::ServerThread::autoRun = true;
  EXPECT_FALSE(RemotePlayerLocator::players);
  // Joining: the login's players are shown at once, later ones fade in, quiet ones get no tag.
  RemotePlayerLocator::connectPlayer(rt::String("stale"), a, false);
  RemotePlayerLocator::showAll(false);
  mining::seam::SessionPlayers::reset();
  mining::network::Client::instance = rt::make<mining::network::Client>();
  EXPECT_FALSE(RemotePlayerLocator::players) << "an earlier session's tags go";
  EXPECT_TRUE(RemotePlayerLocator::showRemotePlayers);
  mining::seam::SessionPlayers::connected(rt::String("host"), a, false);
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(tag(0)->get_alpha(), 1);
  mining::network::Client::instance->connectUser(rt::String("bo"), b, false);
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(tag(1)->get_alpha(), 0);
  mining::network::Client::instance->connectUser(rt::String("cy"), b, true);
  EXPECT_EQ(count(), 2);
  Tag host = tag(0);
  mining::network::Client::stop();
  EXPECT_FALSE(mining::network::Client::instance);
  EXPECT_FALSE(RemotePlayerLocator::players);
  EXPECT_FALSE(host->get_parent());
}

TEST_F(RemotePlayerLocatorTest, ScriptsHideAndShowTheTags) {
  auto vars = rt::make<rt::DynStringMap>();
  app->additionalVars(vars);
  rt::Dynamic show = vars->get(rt::String("showRemotePlayers"));
  ASSERT_TRUE(show.as<rt::Function>());
  RemotePlayerLocator::connectPlayer(rt::String("bob"), other(), false);
  rt::callFunction(show, {rt::Dynamic(false)});
  EXPECT_FALSE(RemotePlayerLocator::showRemotePlayers);
  EXPECT_FALSE(tag(0)->get_stage());
  rt::callFunction(show, {rt::Dynamic(true)});
  EXPECT_TRUE(tag(0)->get_stage());
}

TEST_F(RemotePlayerLocatorTest, NothingStaysAliveOnceAPlayerHasLeft) {
  auto bob = other();
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(hero));
  hud->init();
  auto once = [&] {
    RemotePlayerLocator::connectPlayer(rt::String("bob"), bob, true);
    frame(4);
    say(bob, "hi");
    RemotePlayerLocator::reload();
    say(bob, "there");
    frame(12);
    RemotePlayerLocator::showAll(false);
    RemotePlayerLocator::showAll(true);
    RemotePlayerLocator::disconnectPlayer(rt::String("bob"));
    frame(12);
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace

namespace {

TEST_F(RemotePlayerLocatorTest, RebuildingTheHudAroundALiveTagKeepsNothingMore) {
  RemotePlayerLocator::connectPlayer(rt::String("bob"), other(), false);
  auto once = [&] {
    auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(hero));
    hud->init();
    RemotePlayerLocator::showAll(false);
    RemotePlayerLocator::showAll(true);
    frame(2);
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
  EXPECT_TRUE(tag(0)->get_stage());
}

}  // namespace
