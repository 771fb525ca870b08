// The game-over screen on the running application with the core data: its
// picture and buttons, the open-window count while it shows, cancel, "title",
// and "retry": a single-player reload of the slot that heals the player
// (also with no player known), the stamina cap, and a respawn in a session.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/GameOver.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/WindowCount.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::Main;
using mining::Player;
using mining::ui::GameOver;

class GameOverTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    previous_ = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
    start();
  }
  void TearDown() override {
    mining::network::Server::instance = nullptr;
    rt::Trace::setFunction(previous_);
    MainFixture::TearDown();
  }
  // A new game in "slot2", saved there hurt and tired.
  rt::Ref<Player> hurtGame() {
    rt::Ref<Player> p = app->load(rt::String("slot2")).as<Player>();
    EXPECT_TRUE(p);
    if (!p) return nullptr;
    p->health = 1;
    p->stamina = 0;
    Main::setSlot(rt::String("slot2"), Main::makeSave(rt::Dynamic(p), nullptr, rt::as<mining::world::Area>(p->area.lock())),
                  false);
    return p;
  }
  static rt::Ref<GameOver> shown() {
    auto box = Main::getContainer();
    auto layer = box && box->get_numChildren() > 0
                     ? rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(0))
                     : nullptr;
    return layer && layer->get_numChildren() > 0 ? rt::as<GameOver>(layer->getChildAt(0)) : nullptr;
  }
  rt::TraceFn previous_ = nullptr;
};

TEST_F(GameOverTest, PictureAndTwoButtonsAlongTheBottom) {
  rt::Ref<Player> p = hurtGame();
  ASSERT_TRUE(p);
  const int32_t before = orvexfl::WindowCount::window_ct;
  Main::gameOver();
  rt::Ref<GameOver> over = shown();
  ASSERT_TRUE(over);
  EXPECT_EQ(over->player.get(), p.get());
  EXPECT_EQ(orvexfl::WindowCount::window_ct, before + 2);  // one open modal window
  ASSERT_EQ(over->buttons->length(), 2);
  const double h = mining::ui::TextButton::getHeight();
  for (int32_t i = 0; i < 2; ++i) {
    auto b = over->buttons->get(i);
    EXPECT_EQ(over->get_x() + b->get_x(), i == 0 ? 47 : 130);
    EXPECT_EQ(b->_bounds->width, 80);
    EXPECT_EQ(over->get_y() + b->get_y() + h, 142);  // 2 pixels above the bottom
  }
  EXPECT_EQ(over->buttons->get(0)->getLabel()->get().toString().std(), "Retry");
  EXPECT_EQ(over->buttons->get(1)->getLabel()->get().toString().std(), "Title");
  // The picture at the screen's origin, behind the buttons.
  auto picture = over->getChildAt(0);
  EXPECT_EQ(over->get_x() + picture->get_x(), 0);
  EXPECT_EQ(over->get_y() + picture->get_y(), 0);
  EXPECT_GT(picture->get_width(), 0);
  // Cancel does nothing; an unknown item neither.
  over->onCancel();
  over->onSelect(rt::String("other"));
  frame(GameOver::FADE * 2 + 2);
  EXPECT_EQ(shown().get(), over.get());
  // "title" behind the fade; the count is back when the screen goes.
  over->onSelect(rt::String("title"));
  frame(GameOver::FADE + 1);
  EXPECT_TRUE(Main::isTitleScreen());
  frame(GameOver::FADE + 1);
  EXPECT_EQ(orvexfl::WindowCount::window_ct, before);
}

TEST_F(GameOverTest, RetryReloadsTheSlotAtFullHealthAndStamina) {
  for (const bool known : {true, false}) {
    SCOPED_TRACE(known ? "the dead player known" : "no player");
    rt::Ref<Player> dead = hurtGame();
    ASSERT_TRUE(dead);
    Main::gameOver();
    ASSERT_FALSE(app->player);
    auto over = rt::make<GameOver>(known ? rt::Ref<rt::Object>(dead) : nullptr);
    Main::getContainer()->addDisplay(over, 0);
    over->onSelect(rt::String("retry"));
    frame(GameOver::FADE + 1);  // the reload runs while the screen is black
    rt::Ref<Player> p = rt::as<Player>(app->player);
    ASSERT_TRUE(p);
    EXPECT_NE(p.get(), dead.get());
    EXPECT_EQ(Main::slot.std(), "slot2");
    EXPECT_EQ(p->health, static_cast<int32_t>(std::floor(p->getMaxHealth() + 0.5)));
    EXPECT_EQ(p->stamina, GameOver::staminaCap(p));
    EXPECT_GT(p->stamina, 0);
    frame(GameOver::FADE + 1);
  }
}

TEST_F(GameOverTest, TheStaminaCapCountsATemporaryBuffOnlyWhileItLasts) {
  rt::Ref<Player> p = hurtGame();
  ASSERT_TRUE(p);
  const int32_t type = p->info->stamina;
  rt::Ref<mining::Stat> s = p->stats->get(rt::String("stamina"));
  s->base = 3;
  s->perma_buff = 2;
  s->temp_buff = 7;
  s->temp_buff_time = 0;
  EXPECT_EQ(GameOver::staminaCap(p), type + 5);
  s->temp_buff_time = 1;
  EXPECT_EQ(GameOver::staminaCap(p), type + 12);
  // Already above the cap: nothing is taken away.
  s->temp_buff_time = 0;
  p->stamina = type + 50;
  Main::setSlot(rt::String("slot2"), Main::makeSave(rt::Dynamic(p), nullptr, rt::as<mining::world::Area>(p->area.lock())),
                false);
  auto over = rt::make<GameOver>(p);
  over->loadAndHeal();
  rt::Ref<Player> back = rt::as<Player>(app->player);
  ASSERT_TRUE(back);
  EXPECT_GE(back->stamina, GameOver::staminaCap(back));
}

TEST_F(GameOverTest, InASessionRetryRespawnsThePlayerWithoutReadingTheSlot) {
  rt::Ref<Player> p = hurtGame();
  ASSERT_TRUE(p);
  mining::network::Server::instance = rt::make<mining::network::Server>();
  rt::Ref<mining::world::Area> here = rt::as<mining::world::Area>(p->area.lock());
  ASSERT_TRUE(here);
  Main::remove(rt::String("slot2"));  // no slot is read
  p->health = 0;
  Main::gameOver();
  EXPECT_EQ(app->player.get(), p.get());  // the session keeps the player
  rt::Ref<GameOver> over = shown();
  ASSERT_TRUE(over);
  over->loadAndHeal();
  EXPECT_EQ(app->player.get(), p.get());
  EXPECT_GE(p->health, 1);  // respawned
  EXPECT_EQ(rt::as<mining::world::Area>(p->area.lock()).get(), here.get());
}

}  // namespace
