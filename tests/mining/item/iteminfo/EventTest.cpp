/*
 * Runs item events in a started game and checks the context they run in and which callbacks are
 * reached. The function passed to runEvent is called whether or not the definition has an event of
 * that name, and after the event's own action if it has one. While it runs, a static flag of
 * TouchAdapter tells whether the player is the local one, app->player, and the previous setting
 * returns afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

using mining::item::ItemInfo;
using model_test::view;

namespace {

// The main fixture is needed because an event's player is compared with app->player.
class ItemInfoEventTest : public minetest::MainFixture {};

TEST_F(ItemInfoEventTest, EventMarksTheLocalPlayersWorkAndRestoresTheFlagOnEveryExit) {
  start();
  auto type = rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)"));
  auto local = rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  auto other = rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  app->player = local;
  auto item = ItemInfo::create(view(R"(<item id="horn"/>)"));
  bool seen = false;
  // Stores the flag as it stands during the call, since it has been put back by the time runEvent
  // returns. Its true result is what runEvent hands back.
  auto record = rt::nativeFunction([&](rt::Args) {
    seen = orvexfl::TouchAdapter::__is_action_key;
    return rt::Dynamic(true);
  });
  orvexfl::TouchAdapter::__is_action_key = false;
  EXPECT_TRUE(item->runEvent(rt::String("onEquip"), local, rt::Dynamic(), record, nullptr, nullptr));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // Starts from the opposite setting: for another player the flag must be false during the call
  // and true again after it. Resetting to a fixed false would fail here.
  orvexfl::TouchAdapter::__is_action_key = true;
  item->runEvent(rt::String("onEquip"), other, rt::Dynamic(), record, nullptr, nullptr);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
  // With neither an event nor a function there is nothing to run, and the result is false.
  EXPECT_FALSE(item->runEvent(rt::String("onEquip"), other, rt::Dynamic(), nullptr, nullptr, nullptr));
  auto failing = rt::nativeFunction([](rt::Args) -> rt::Dynamic { throw std::runtime_error("event failed"); });
  orvexfl::TouchAdapter::__is_action_key = false;
  // The exception must reach the caller, with the flag still restored on the way out.
  EXPECT_ANY_THROW(item->runEvent(rt::String("onEquip"), local, rt::Dynamic(), failing, nullptr, nullptr));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(ItemInfoEventTest, AReloadedDefinitionRunsItsNewEvent) {
  start();
  auto type = rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)"));
  auto local = rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  app->player = local;
  const rt::String tick("handleSecond");
  ItemInfo::loadItem(view(R"(<item id="horn"/>)"));
  // Running the event once while the item has none matters: if that absence were remembered by id,
  // the definition loaded after the reset would not run its action.
  ItemInfo::get(rt::String("horn"))->runEvent(tick, local, rt::Dynamic(), noteFn("none"), noteVars(), nullptr);
  ItemInfo::reset();
  ItemInfo::loadItem(view(R"(<item id="horn"><handleSecond><action>note('tick')</action></handleSecond></item>)"));
  ItemInfo::get(rt::String("horn"))->runEvent(tick, local, rt::Dynamic(), noteFn("done"), noteVars(), nullptr);
  EXPECT_EQ(notes, std::vector<std::string>({"none", "tick", "done"}));
}

}  // namespace
