// The identification overlay on screen over an enemy standing in a shown
// area: its defence and health lines sit above and below the enemy's point
// in the record's colour and show exactly what plain text lines of the same
// values would, and they follow "update_defense" and "change_health"
// without the overlay being rebuilt.
#include <gtest/gtest.h>

#include "lerp/LerpSprite.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Identify.hpp"
#include "mining/item/support/ItemScreenFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::item::Identify;
using mining::item::_Identify::IdentifySprite;

constexpr double EX = 40, EY = 28;  // the enemy's renderer in the area
// The area's display (still without a position of its own) at the origin.
constexpr double AX = 0, AY = 0;

class IdentifyScreenTest : public itemscreen::test::ItemScreenFixture {
 protected:
  void SetUp() override {
    ItemScreenFixture::SetUp();
    if (IsSkipped()) return;
    areatest::AreaFixture::begin();
    world_ = true;
    stage = platform::Lib::createStage(W, H);  // the world's reset dropped the GL test's stage
    begin("");
    if (HasFatalFailure()) return;
    tiles::TileAnimation::setAnimation(rt::String("single"), rt::Xml::parseElement(rt::String("<animation count='1'/>")));
    tiles::Tile::setTile(rt::String("id_mark"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
    areatest::AreaFixture::defineArea(R"(<area id="cave" width="40"/>)");
    area = areatest::AreaFixture::makeArea("cave");
    ASSERT_TRUE(area);
    area->renderer = rt::make<mining::renderer::AreaRenderer>();
    enemy = rt::make<mining::enemy::Enemy>(nullptr, 0, 0);
    enemy->renderer = rt::make<lerps::LerpSprite>();
    enemy->renderer->set_x(EX);
    enemy->renderer->set_y(EY);
    enemy->set_area(area);
    enemy->health = 20;
    enemy->front_defense = enemy->back_defense = 4;
  }
  void TearDown() override {
    if (area) area->renderer = nullptr;
    finish();
    if (world_) areatest::AreaFixture::end();
    ItemScreenFixture::TearDown();
  }

  // What two plain lines of these values, drawn where the overlay draws its
  // lines, look like on screen.
  rt::Ref<platform::display::BitmapData> plainLines(const std::string& def, const std::string& hp, int32_t colour) {
    auto holder = rt::make<platform::display::Sprite>();
    holder->set_x(AX + EX);
    holder->set_y(AY + EY);
    for (const auto& [text, y] : {std::pair{"DEF: " + def, -13.0}, std::pair{"HP: " + hp, 8.0}}) {
      auto line = rt::make<orvexfl::TextSprite>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(text))),
                                                rt::make<orvex::text::CharacterPlacer>(0, 1), colour, 0.5, nullptr);
      line->set_y(y);
      holder->addChild(line);
    }
    platform::Lib::current()->addChild(holder);
    renderer->render(*stage);
    rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
    platform::Lib::current()->removeChild(holder);
    return shot;
  }

  // Pixels on which two screenshots differ by more than `tolerance`.
  static int differing(const platform::display::BitmapData& a, const platform::display::BitmapData& b,
                       int tolerance = 8) {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint32_t p = static_cast<uint32_t>(a.getPixel32(x, y)), q = static_cast<uint32_t>(b.getPixel32(x, y));
        for (int s : {16, 8, 0})
          if (std::abs(int((p >> s) & 255) - int((q >> s) & 255)) > tolerance) {
            ++n;
            break;
          }
      }
    return n;
  }

  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::enemy::Enemy> enemy;

 private:
  bool world_ = false;
};

TEST_F(IdentifyScreenTest, TheValuesShowOverTheEnemyAndFollowItsEvents) {
  auto record = rt::make<Identify>(rt::Dynamic(rt::Xml::parseElement(rt::String("<identify tile='id_mark' color='ff4040'/>"))));
  auto overlay = rt::Ref<IdentifySprite>(dynamic_cast<IdentifySprite*>(record->createSprite(enemy, nullptr).get()));
  ASSERT_TRUE(overlay);
  platform::Lib::current()->addChild(overlay);
  ASSERT_TRUE(overlay->get_parent()) << "an enemy in a shown area keeps its overlay";
  EXPECT_EQ(overlay->get_x(), AX + EX);
  EXPECT_EQ(overlay->get_y(), AY + EY);

  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> before = renderer->readPixels();
  // The defence line above the enemy's point, the health line below it.
  const auto ink = inkRows(*before, 0x000000);
  EXPECT_GE(ink.first, AY + EY - 13 - 1);
  EXPECT_LT(ink.first, AY + EY);
  EXPECT_GT(ink.second, AY + EY + 8);
  EXPECT_LE(ink.second, AY + EY + 8 + 7);
  overlay->set_visible(false);
  EXPECT_LE(differing(*before, *plainLines("4", "20", 0xFF4040)), 2);
  overlay->set_visible(true);
  compareWithGolden(before, "identify_overlay_4_20.png");

  rt::Ref<platform::display::DisplayObject> hpLine = overlay->info->getChildAt(1);
  enemy->setVulnerable(12, 12);
  enemy->setHealth(7);
  EXPECT_EQ(overlay->info->getChildAt(1).get(), hpLine.get());  // not rebuilt
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> after = renderer->readPixels();
  EXPECT_GT(differing(*before, *after), 4) << "the new values show";
  overlay->set_visible(false);
  EXPECT_LE(differing(*after, *plainLines("12", "7", 0xFF4040)), 2);
  overlay->set_visible(true);
  compareWithGolden(after, "identify_overlay_12_7.png");

  // Leaving the stage stops the listening: the screen keeps the last values.
  platform::Lib::current()->removeChild(overlay);
  enemy->setHealth(3);
  EXPECT_EQ(overlay->hp->get().toString().std(), "7");
}

TEST_F(IdentifyScreenTest, TheOverlayFollowsTheEnemyAndLeavesWhenItIsNotShown) {
  auto record = rt::make<Identify>(rt::Dynamic(rt::Xml::parseElement(rt::String("<identify tile='id_mark'/>"))));
  auto overlay = rt::Ref<IdentifySprite>(dynamic_cast<IdentifySprite*>(record->createSprite(enemy, nullptr).get()));
  ASSERT_TRUE(overlay);
  platform::Lib::current()->addChild(overlay);
  renderer->render(*stage);
  const auto at = inkRows(*renderer->readPixels(), 0x000000);
  ASSERT_LE(at.first, at.second);

  enemy->renderer->set_y(EY + 10);
  overlay->updatePos();
  renderer->render(*stage);
  const auto moved = inkRows(*renderer->readPixels(), 0x000000);
  EXPECT_EQ(moved.first, at.first + 10);
  EXPECT_EQ(moved.second, at.second + 10);

  area->renderer = nullptr;  // the area is no longer displayed
  overlay->updatePos();
  EXPECT_FALSE(overlay->get_parent());
  renderer->render(*stage);
  const auto gone = inkRows(*renderer->readPixels(), 0x000000);
  EXPECT_GT(gone.first, gone.second) << "nothing left on screen";
}

}  // namespace
