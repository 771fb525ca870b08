// The banner queue: achievement and item-found banners take turns on layer 5,
// one at a time, each 160 frames (20 in, 120 held, 20 out); waiting banners
// are shown newest first; a finished banner leaves nothing alive.
#include "support/LiveCensus.hpp"
#include <gtest/gtest.h>

#include "runtime/CycleCollector.hpp"

#include <string>
#include <vector>

#include "mining/AchievementInfo.hpp"
#include "mining/MainFixture.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Achievement.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "mining/State.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::Achievement;
using mining::ui::NextSprite;

// Each test builds banners and then steps frames by hand, so every timing is counted in frames.
// Achievement::current is static and holds whichever banner has its turn, whatever its kind; the
// tests play their banners out so that it is empty when they end.
class NextSpriteTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  // Sets only the id. The banner's name and description are looked up by that id in Lang, as the
  // text test below relies on.
  static rt::Ref<mining::AchievementInfo> def(const char* id) {
    auto info = rt::make<mining::AchievementInfo>();
    info->id = rt::String(id);
    return info;
  }
  // The banners on layer 5 now.
  int onLayer() {
    // The child count is checked first because index 5 exists only once there are six children; a
    // missing layer then counts as no banners.
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->get_numChildren() > 5
                                                                       ? app->container->getChildAt(5)
                                                                       : nullptr);
    return layer ? layer->get_numChildren() : 0;
  }
  // Steps frames until nothing is on screen, noting each banner that came on.
  std::vector<NextSprite*> run(int maxFrames = 1000) {
    // Raw pointers, kept only to compare identity and order: they own nothing, so a finished
    // banner can be freed while the loop runs. A caller comparing them must hold its own
    // references.
    std::vector<NextSprite*> seen;
    // The cap ends the loop if the queue never empties. Three banners need 3 * 160 = 480 frames,
    // well inside the default.
    for (int i = 0; i < maxFrames && Achievement::current; ++i) {
      // A banner stays current for many frames, so it is noted only when it differs from the last
      // one noted.
      if (seen.empty() || seen.back() != Achievement::current.get()) seen.push_back(Achievement::current.get());
      EXPECT_LE(onLayer(), 1);
      frame();
    }
    return seen;
  }
};

TEST_F(NextSpriteTest, OneBannerFadesInHoldsAndLeaves) {
  // Constructing a banner is enough to queue it; with nothing on screen it takes its turn at once,
  // still at alpha 0.
  rt::Ref<Achievement> a = rt::make<Achievement>(def("first_dig"));
  EXPECT_EQ(Achievement::current.get(), a.get());
  EXPECT_EQ(a->get_parent().get(), app->container->getChildAt(5).get());
  EXPECT_DOUBLE_EQ(a->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(a->get_alpha(), 0);
  frame(20);
  EXPECT_DOUBLE_EQ(a->get_alpha(), 1);
  frame(120);
  EXPECT_DOUBLE_EQ(a->get_alpha(), 1);
  EXPECT_TRUE(a->get_parent());
  // 20 + 120 + 19 = 159 frames: one short of the end, so it is still on the layer but already
  // fading. The next frame removes it.
  frame(19);
  EXPECT_TRUE(a->get_parent());
  EXPECT_LT(a->get_alpha(), 1);
  frame(1);
  EXPECT_FALSE(a->get_parent());
  EXPECT_FALSE(Achievement::current);
}

TEST_F(NextSpriteTest, WaitingBannersShowNewestFirstAcrossKinds) {
  auto item = rt::make<mining::item::ItemInfo>(rt::String("found_gem"));
  struct Case {
    const char* name;
    bool itemFirst;
  };
  for (const Case c : {Case{"achievement on screen", false}, Case{"item banner on screen", true}}) {
    SCOPED_TRACE(c.name);
    // Both arms are converted to the base reference because a conditional expression needs one
    // common type.
    rt::Ref<NextSprite> a = c.itemFirst ? rt::Ref<NextSprite>(rt::make<mining::ui::ItemFound>(item))
                                        : rt::Ref<NextSprite>(rt::make<Achievement>(def("a")));
    rt::Ref<NextSprite> b = rt::make<Achievement>(def("b"));
    rt::Ref<NextSprite> d = c.itemFirst ? rt::Ref<NextSprite>(rt::make<Achievement>(def("c")))
                                        : rt::Ref<NextSprite>(rt::make<mining::ui::ItemFound>(item));
    EXPECT_EQ(Achievement::current.get(), a.get());
    EXPECT_FALSE(b->get_parent());
    EXPECT_DOUBLE_EQ(b->get_alpha(), 0);  // a waiting banner does not fade in yet
    frame(5);
    EXPECT_DOUBLE_EQ(b->get_alpha(), 0);
    const std::vector<NextSprite*> order = run();
    // a was shown on construction; b and d then waited, and d, being newer, overtakes b.
    EXPECT_EQ(order, (std::vector<NextSprite*>{a.get(), d.get(), b.get()}));
    EXPECT_FALSE(Achievement::current);
  }
}

// While a window is open a banner stands aside: the one on screen is hidden
// with its time stopped and goes on where it stopped; one whose turn comes
// meanwhile waits unseen (and unheard) until the windows have closed.
TEST_F(NextSpriteTest, BannersStandClearOfOpenWindows) {
  // The window count is static, so it is put back by a destructor, which also runs when a failed
  // ASSERT leaves the test early.
  struct Restore {
    int32_t count = orvexfl::WindowCount::window_ct;
    ~Restore() { orvexfl::WindowCount::window_ct = count; }
  } restore;
  auto framesUntilGone = [this](const rt::Ref<NextSprite>& b) {
    int n = 0;
    // The parent is the sign of life here, not visibility: a banner standing aside is hidden but
    // keeps its place on the layer.
    for (; b->get_parent() && n < 1000; ++n) frame();
    return n;
  };
  // On screen when a window opens, 30 frames into its 160.
  rt::Ref<Achievement> a = rt::make<Achievement>(def("a"));
  frame(30);
  EXPECT_TRUE(a->get_visible());
  orvexfl::WindowCount::window_ct = orvexfl::WindowCount::SHARE;
  // 300 frames exceed the whole 160-frame life, so the banner would be gone if its time had run
  // on.
  frame(300);
  EXPECT_FALSE(a->get_visible());
  EXPECT_EQ(Achievement::current.get(), a.get());
  EXPECT_DOUBLE_EQ(a->get_alpha(), 1);
  orvexfl::WindowCount::window_ct = 0;
  // 160 - 30 = 130: the frames spent behind the window cost nothing.
  EXPECT_EQ(framesUntilGone(a), 130);
  EXPECT_FALSE(Achievement::current);

  // Its turn coming while a window is open: shown only once it has closed.
  mining::ui::ItemFound::onScreen = rt::make<rt::Array<rt::Ref<mining::item::ItemInfo>>>();
  orvexfl::WindowCount::window_ct = orvexfl::WindowCount::SHARE;
  auto gem = rt::make<mining::item::ItemInfo>(rt::String("found_gem"));
  rt::Ref<NextSprite> b = rt::make<mining::ui::ItemFound>(gem);
  frame(300);
  // It already holds the turn although it is unseen, and its item is not listed in onScreen until
  // it is really shown.
  EXPECT_EQ(Achievement::current.get(), b.get());
  EXPECT_FALSE(b->get_visible());
  EXPECT_DOUBLE_EQ(b->get_alpha(), 0);
  EXPECT_EQ(mining::ui::ItemFound::onScreen->length(), 0);
  orvexfl::WindowCount::window_ct = 0;
  // The full life remains, since none of it was used up while waiting.
  EXPECT_EQ(framesUntilGone(b), 160);
  ASSERT_EQ(mining::ui::ItemFound::onScreen->length(), 1);
  EXPECT_EQ(mining::ui::ItemFound::onScreen->get(0).get(), gem.get());
  mining::ui::ItemFound::onScreen = nullptr;
}

TEST_F(NextSpriteTest, TheNameFollowsItsTextAndTheDescriptionKeepsItsString) {
  // getText hands out one shared text per section and id, so setting these handles also changes
  // what the banner reads.
  auto name = orvex::common::Lang::getText(rt::String("achievement.names"), rt::String("deep"));
  auto desc = orvex::common::Lang::getText(rt::String("achievement.descriptions"), rt::String("deep"));
  name->set(rt::Dynamic(rt::String("Deep")));
  desc->set(rt::Dynamic(rt::String("Dig down.")));
  rt::Ref<Achievement> a = rt::make<Achievement>(def("deep"));
  auto nameSprite = rt::as<orvexfl::TextSprite>(a->getChildAt(1));
  auto descText = rt::as<mining::ui::MyFormattedText>(a->getChildAt(2));
  ASSERT_TRUE(nameSprite && descText);
  EXPECT_DOUBLE_EQ(nameSprite->get_x(), 42);
  EXPECT_DOUBLE_EQ(descText->get_x(), 42);
  EXPECT_DOUBLE_EQ(descText->get_y(), 24);
  name->set(rt::Dynamic(rt::String("Tief")));
  desc->set(rt::Dynamic(rt::String("Grab.")));
  // The name sprite holds the shared text itself and follows the change; the description took its
  // string when the banner was built and keeps the old one.
  EXPECT_EQ(nameSprite->text->get().toString().std(), "Tief");
  EXPECT_EQ(descText->markup.std(), "Dig down.");
  run();
}

TEST_F(NextSpriteTest, GainingAnAchievementQueuesItsBanner) {
  auto keeper = rt::make<mining::MyAchievements>(platform::SharedObject::getLocal("settings", "cragmere"));
  keeper->add(rt::Xml::parseElement(rt::String("<achievement id='deep_miner'/>")), rt::String("data/core/"));
  auto state = rt::make<mining::State>();
  // The callback owns a reference to the state and returns the same one on each call; clearing it
  // at the end of the test releases that reference.
  mining::MyAchievements::localState = rt::fn([state]() -> rt::Ref<mining::State> { return state; });
  EXPECT_TRUE(keeper->gainAchievement(rt::String("deep_miner")));
  auto banner = rt::as<Achievement>(Achievement::current);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->info->id.std(), "deep_miner");
  keeper->gainAchievement(rt::String("deep_miner"));  // gained already: no second banner
  // A second banner would have waited its turn and made this 2.
  EXPECT_EQ(run().size(), 1u);
  mining::MyAchievements::localState = nullptr;
}

TEST_F(NextSpriteTest, FinishedBannersLeaveNothingAlive) {
  rt::make<Achievement>(def("x"));  // warms the text and picture caches
  rt::make<Achievement>(def("y"));
  run();
  // The baseline is taken after a first round with the same ids, so cache entries made once are
  // not counted as growth.
  const int64_t before = testsupport::liveAfterCollecting();
  rt::WeakRef<Achievement> x, y;
  {
    // Only a weak reference is kept, so from here on the banner lives by what the queue and the
    // display hold.
    x = rt::make<Achievement>(def("x"));
    y = rt::make<Achievement>(def("y"));
    run();
  }
  // Checked before the collecting call below, so the banners must be gone without relying on that
  // pass.
  EXPECT_FALSE(x.lock());
  EXPECT_FALSE(y.lock());
  EXPECT_EQ(testsupport::liveAfterCollecting(), before);
}

}  // namespace
