// An enemy's hit flash on screen: two enemies of the same picture side by
// side, the right one just hurt by a definition whose "hitColor" is red. The
// flashed one is drawn through the red channel only; the picture matches the
// golden screenshot. A glowing enemy draws its picture through the glow
// pass, adding to the alpha of what lies behind it.
#include <gtest/gtest.h>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/world/HealthEvent.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/RenderSpriteSupport.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::enemy::Enemy;
using mining::enemy::EnemyInfo;
using mining::enemy::EnemyRenderer;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

class EnemyHitFlashScreenTest : public orvexfl::test::TextPixelTest {
 protected:
  void SetUp() override {
    TextPixelTest::SetUp();
    if (IsSkipped()) return;
    old_ = rt::Trace::setFunction(&quiet);
    // The pump's picture stands in for the enemy's: a grey, white and blue body.
    structuretest::loadTiles("structure_tiles.png", "structure_tiles.xml", 32, 32);
  }
  void TearDown() override {
    if (old_) rt::Trace::setFunction(old_);
    TextPixelTest::TearDown();
  }
  rt::Ref<EnemyRenderer> shown(double x, const char* attrs) {
    auto def = rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(std::string("<enemy id='flash' tile='pump' health='20' showDamage='false' ") +
                                          attrs + "/>")),
        rt::String(""))));
    auto e = rt::make<Enemy>(def, 0, 0);
    rt::Ref<EnemyRenderer> r = rt::create<EnemyRenderer>(e);
    e->renderer = r;
    r->set_x(x);
    r->set_y(32);
    stage->addChild(r);
    enemies.push_back(e);
    return r;
  }
  struct Rgb {
    int r, g, b;
  };
  static Rgb at(const platform::display::BitmapData& shot, int x, int y) {
    const uint32_t c = static_cast<uint32_t>(shot.getPixel32(x, y));
    return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
  }
  std::vector<rt::Ref<Enemy>> enemies;
  rt::TraceFn old_ = nullptr;
};

TEST_F(EnemyHitFlashScreenTest, TheHurtEnemyFlashesInItsHitColour) {
  auto paper = rt::make<platform::display::Shape>();
  paper->get_graphics()->beginFill(0x203040, 1);
  paper->get_graphics()->drawRect(0, 0, W, H);
  stage->addChild(paper);
  rt::Ref<EnemyRenderer> calm = shown(24, "hitColor='ff0000'");
  rt::Ref<EnemyRenderer> hurt = shown(72, "hitColor='ff0000'");
  rt::Ref<Enemy> e = enemies.back();
  e->health -= 5;
  e->dispatchEvent(rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), -5));
  ASSERT_EQ(hurt->resetCt, 10);

  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  // Somewhere on the calm body green and blue show; on the flashed one
  // nothing but red is left.
  int calmGreen = 0, hurtGreen = 0, hurtRed = 0;
  for (int y = 16; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgb a = at(*shot, 8 + x, y), b = at(*shot, 56 + x, y);
      calmGreen = std::max(calmGreen, a.g);
      hurtGreen = std::max(hurtGreen, b.g);
      hurtRed = std::max(hurtRed, b.r);
    }
  EXPECT_GT(calmGreen, 100);
  EXPECT_LT(hurtGreen, 70);  // the paper's own green (0x30) at most
  EXPECT_GT(hurtRed, 100);
  testsupport::compareWithGolden(shot, "tests/mining/enemy/golden/enemy_hit_flash.png");
}

TEST_F(EnemyHitFlashScreenTest, AGlowingEnemyAddsItsPictureToTheAlphaOfWhatIsBehind) {
  // Drawn into an empty picture: an ordinary body only lowers the alpha
  // there, a glowing one adds its own coverage.
  platform::render::BlendModeManager::ALPHA_VALUE = 0;
  auto fb = rt::make<orvexfl::FramebufferSprite>(96, 64);
  fb->addChild(shown(24, ""));
  fb->addChild(shown(72, "glow='true'"));
  stage->addChild(fb);
  renderer->render(*stage);
  EXPECT_EQ(platform::render::BlendModeManager::ALPHA_VALUE, 0);
  ASSERT_TRUE(fb->target);
  const std::vector<uint8_t> px = rendersprites::readFramebuffer(rs(), fb->target->framebuffer(), 96, 64);
  int plainAlpha = 0, glowAlpha = 0;
  for (int y = 16; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      plainAlpha = std::max(plainAlpha, int(px[(static_cast<size_t>(y) * 96 + 8 + x) * 4 + 3]));
      glowAlpha = std::max(glowAlpha, int(px[(static_cast<size_t>(y) * 96 + 56 + x) * 4 + 3]));
    }
  EXPECT_GT(glowAlpha, 200);
  EXPECT_LT(plainAlpha, 10);
}

}  // namespace
