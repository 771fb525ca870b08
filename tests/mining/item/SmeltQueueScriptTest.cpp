// A finished unit whose recipe has an "onComplete" script: the script runs
// in place of the result (with the queue as "queue") in a running game, and
// not on a joined one.

#include "mining/item/SmeltQueue.hpp"

#include "mining/item/support/QueueFixture.hpp"
#include "mining/network/Client.hpp"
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
    if (joined) EXPECT_EQ(q->current->recipe, after);
  }
}

}  // namespace
