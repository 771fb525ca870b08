// Queues and stations in a running game: a finished unit whose recipe has
// an "onComplete" script runs it in place of the result (with the queue as
// "queue"), and not on a joined game; a station's speed script sees the
// local player's variables, bound again only when the player changes.

#include "mining/item/SmeltQueue.hpp"

#include "mining/item/support/QueueFixture.hpp"
#include "mining/network/Client.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/world/support/LocalGameFixture.hpp"

using mining::item::Recipe;
using mining::item::SmeltQueue;

namespace {

class SmeltQueueScriptTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view("<item id='bar'/>")));
    owner = rt::make<queue_test::ScriptedFuel>();
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    owner = nullptr;
    LocalGameFixture::TearDown();
  }
  static rt::Ref<Recipe> recipe(const std::string& xml) {
    auto r = rt::make<Recipe>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
    Recipe::addRecipe(r);
    return r;
  }
  rt::Ref<queue_test::ScriptedFuel> owner;
};

TEST_F(SmeltQueueScriptTest, TheScriptDecidesWhatTheUnitGives) {
  // The script empties the queue: the unit waiting after it never runs.
  rt::Ref<Recipe> scripted =
      recipe("<recipe id='scripted' creates='bar'><onComplete><set id='x' value='queue.clear()'/></onComplete></recipe>");
  rt::Ref<Recipe> after = recipe("<recipe id='after' creates='bar'/>");
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined" : "host");
    if (joined) mining::network::Client::instance = rt::make<mining::network::Client>();
    auto q = rt::make<SmeltQueue>(rt::Ref<rt::Object>(owner), true);
    q->addSmeltItem(scripted, 1);
    q->addSmeltItem(after, 1);
    q->handleTick(1000);
    EXPECT_EQ(q->getCount(scripted, true), 0);  // never a result of its own
    ASSERT_EQ(static_cast<bool>(q->current), joined);
    if (joined) { EXPECT_EQ(q->current->recipe, after); }
  }
}

TEST_F(SmeltQueueScriptTest, TheSpeedScriptSeesThePlayerBoundOnce) {
  auto info = rt::make<mining::structure::StructureInfo>(model_test::view(
      "<structure id='furnace' type='smelter' width='32' height='32' multiplier='player == null ? 0 : 2'/>"));
  mining::structure::StructureInfo::set(info->id, info);
  auto s = rt::cast<mining::structure::Smelter>(info->create(0, 0));
  EXPECT_EQ(s->getMultiplier(), 2);
  const rt::Dynamic first = s->vars->get(rt::String("getFlag"));
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(s->getMultiplier(), 2);
  EXPECT_TRUE(s->vars->get(rt::String("getFlag")).as<rt::Object>() == first.as<rt::Object>());
  // Another local player: bound again.
  auto other = rt::make<areatest::Walker>();
  other->areas = rt::Dynamic(areas);
  app->player = other;
  EXPECT_EQ(s->getMultiplier(), 2);
  EXPECT_FALSE(s->vars->get(rt::String("getFlag")).as<rt::Object>() == first.as<rt::Object>());
  EXPECT_EQ(s->vars->get(rt::String("player")).as<rt::Object>(), rt::Ref<rt::Object>(other));
}

}  // namespace
