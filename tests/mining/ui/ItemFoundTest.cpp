// The item-found banner and the achievement icon: the banner's art and its
// place in the one banner queue with achievement banners, the sound name it
// plays, the name's text scale; the icon's flash sequence (rising flash,
// swap under it, fading flash, the flash animation once), which starts only
// when its banner is on the stage; finished banners leave nothing alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/AchievementInfo.hpp"
#include "mining/MainFixture.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/Achievement.hpp"
#include "mining/ui/AchievementIcon.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::ui::Achievement;
using mining::ui::AchievementIcon;
using mining::ui::ItemFound;
using mining::ui::NextSprite;

// Banners go through state that outlives a test: Achievement::current, the queue behind it and the
// static ItemFound::onScreen. Each test therefore has to end with nothing showing, or the next
// one's first banner would wait instead of coming on at once.
class ItemFoundTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    bartest::loadBarArt();
  }
  void TearDown() override {
    // The banners are played out while the frame loop still works, so this comes before the base
    // teardown. The 2000-frame limit ends the loop if a banner gets stuck.
    for (int i = 0; i < 2000 && Achievement::current; ++i) frame();
    ItemFound::onScreen = nullptr;
    MainFixture::TearDown();
  }
  // The definition is built straight from XML, and its name is set as the language text stored
  // under its id. A second call with the same id replaces that text, which is how one "gem" can
  // carry three names in turn.
  static rt::Ref<mining::item::ItemInfo> item(const std::string& id, const std::string& name) {
    auto info = rt::make<mining::item::ItemInfo>(model_test::view("<item id='" + id + "'/>"));
    orvex::common::Lang::getText(rt::String("item.names"), rt::String(id))->set(rt::Dynamic(rt::String(name)));
    return info;
  }
  static rt::Ref<mining::AchievementInfo> achievement(const char* id) {
    auto info = rt::make<mining::AchievementInfo>();
    info->id = rt::String(id);
    info->locked = rt::Dynamic(tiles::Tile::get(rt::String("health")));
    info->unlocked = rt::Dynamic(tiles::Tile::get(rt::String("coin")));
    return info;
  }
  // Steps frames until no banner is on screen, noting each that came on.
  static std::vector<NextSprite*> run() {
    std::vector<NextSprite*> seen;
    for (int i = 0; i < 2000 && Achievement::current; ++i) {
      // Only the last entry is compared, so a banner is listed once for its whole stay on screen.
      // The pointers are bare: callers that compare them must hold references, or a freed banner's
      // address could be reused.
      if (seen.empty() || seen.back() != Achievement::current.get()) seen.push_back(Achievement::current.get());
      frame();
    }
    return seen;
  }
};

TEST_F(ItemFoundTest, TheBannerDrawsIconHeadingAndName) {
  struct Case {
    const char* name;
    // The lengths sit on either side of the limit: 12 characters still get scale 2, 13 drop to
    // scale 1, and an empty name keeps 2.
    double scale;
  } cases[] = {{"Twelve chars", 2}, {"Thirteen char", 1}, {"", 2}};
  orvex::common::Lang::getText(rt::String("common"), rt::String("item_found"))->set(rt::Dynamic(rt::String("Found!")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto banner = rt::make<ItemFound>(item("gem", c.name));
    EXPECT_EQ(Achievement::current.get(), banner.get());  // nothing else on screen: shows at once
    // No frame has run yet, so these are the values that construction leaves.
    EXPECT_DOUBLE_EQ(banner->get_x(), 0);
    EXPECT_DOUBLE_EQ(banner->get_y(), -5);
    // Child positions are in the banner's own space: the icon at x 4 with scale 2 ends up 2 from
    // the banner's left edge at a net scale of 1.
    EXPECT_DOUBLE_EQ(banner->get_scaleX(), 0.5);
    ASSERT_EQ(banner->get_numChildren(), 3);
    auto icon = banner->getChildAt(0);
    EXPECT_DOUBLE_EQ(icon->get_x(), 4);
    EXPECT_DOUBLE_EQ(icon->get_y(), 20);
    EXPECT_DOUBLE_EQ(icon->get_scaleX(), 2);
    auto heading = rt::as<orvexfl::TextSprite>(banner->getChildAt(1));
    auto name = rt::as<orvexfl::TextSprite>(banner->getChildAt(2));
    ASSERT_TRUE(heading && name);
    EXPECT_EQ(heading->text->get().toString().std(), "Found!");
    EXPECT_DOUBLE_EQ(heading->get_x(), 42);
    EXPECT_DOUBLE_EQ(heading->get_y(), 14);
    EXPECT_DOUBLE_EQ(heading->scale, 1);
    EXPECT_EQ(name->text->get().toString().std(), c.name);
    EXPECT_DOUBLE_EQ(name->get_x(), 42);
    EXPECT_DOUBLE_EQ(name->get_y(), 24);
    EXPECT_DOUBLE_EQ(name->scale, c.scale);
    // The banner has to finish here, or the next case's banner would queue and not be the current
    // one.
    run();
  }
}

TEST_F(ItemFoundTest, ANewItemBannerComesRightAfterTheOneOnScreen) {
  ItemFound::onScreen = rt::make<rt::Array<rt::Ref<mining::item::ItemInfo>>>();
  rt::Ref<NextSprite> a = rt::make<Achievement>(achievement("first"));
  rt::Ref<NextSprite> b = rt::make<Achievement>(achievement("second"));
  auto ore = item("ore", "Ore"), gem = item("gem", "Gem");
  rt::Ref<NextSprite> c = rt::make<ItemFound>(ore);
  // With a on screen and b waiting, c goes in front of b and d in front of c, which gives a, d, c,
  // b.
  rt::Ref<NextSprite> d = rt::make<ItemFound>(gem);  // also right behind the one on screen
  // Making or queueing a banner records nothing yet; the entries appear as the banners play.
  EXPECT_EQ(ItemFound::onScreen->length(), 0);
  EXPECT_EQ(run(), (std::vector<NextSprite*>{a.get(), d.get(), c.get(), b.get()}));
  // Only the two item banners add an entry. Gem is first because d played before c, although c was
  // made earlier.
  ASSERT_EQ(ItemFound::onScreen->length(), 2);
  EXPECT_EQ(ItemFound::onScreen->get(0).get(), gem.get());
}

TEST_F(ItemFoundTest, TheAchievementIconFlashesIntoItsUnlockedPicture) {
  // A waiting banner's icon does not start before its banner shows.
  rt::Ref<NextSprite> first = rt::make<ItemFound>(item("gem", "Gem"));
  auto banner = rt::make<Achievement>(achievement("deep"));
  auto icon = rt::as<AchievementIcon>(banner->getChildAt(0));
  ASSERT_TRUE(icon && icon->normal && icon->gold && icon->flash);
  EXPECT_EQ(icon->getChildIndex(icon->flash), 2);  // over both pictures
  EXPECT_EQ(icon->flash->animation.std(), "single");
  EXPECT_FALSE(icon->flash->loop);
  // The swap comes 30 frames into the sequence, so 40 frames would show it if the icon had started
  // too early.
  frame(40);
  EXPECT_TRUE(icon->normal->get_visible());
  EXPECT_DOUBLE_EQ(icon->flash->get_alpha(), 0);
  while (Achievement::current.get() != banner.get()) frame();
  struct Step {
    int frames;
    bool normal, gold;
    // The counts add up from the moment the banner comes on: nothing has changed after 29 frames,
    // the pictures swap on the 30th, and by the 60th the flash animation is set.
    const char* animation;
  } steps[] = {{29, true, false, "single"}, {1, false, true, "single"}, {30, false, true, "achievement_flash"}};
  for (const Step& s : steps) {
    frame(s.frames);
    EXPECT_EQ(icon->normal->get_visible(), s.normal) << s.frames;
    EXPECT_EQ(icon->gold->get_visible(), s.gold) << s.frames;
    EXPECT_EQ(icon->flash->animation.std(), s.animation) << s.frames;
  }
  EXPECT_DOUBLE_EQ(icon->flash->get_alpha(), 1);
  EXPECT_FALSE(icon->flash->loop);
  EXPECT_FALSE(icon->flash->onComplete);
}

TEST_F(ItemFoundTest, FinishedItemBannersLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // Made outside the lambda, so the definition does not count as growth.
  auto gem = item("gem", "Gem");
  auto once = [&] {
    // The returned reference is dropped at once; the banner state alone keeps both banners alive
    // until run() has played them out.
    rt::make<ItemFound>(gem);
    rt::make<Achievement>(achievement("x"));
    run();
  };
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
