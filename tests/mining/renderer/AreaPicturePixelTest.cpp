// One whole area on the GL renderer (Mesa under Xvfb), put together as the
// game shell does: the sky with the area's back container, the area renderer
// with its floors (back, front, ore, light map) in layer 0 of the root
// framebuffer sprite, the darkness pass in layer 1 with a glowing ore, at
// a set hour with the sky's ambient colour; compared with a golden picture
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LightTestSupport.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/support/AsciiArea.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/io/Bytes.hpp"

using mining::renderer::AreaRenderer;
using mining::renderer::DarkLight;
using mining::renderer::Parallax;
using platform::render::BlendModeManager;

namespace {

class AreaPicturePixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    world_.begin();
    platform::Lib::createStage(W, H);
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false,
                                             1000);
    BlendModeManager::ALPHA_VALUE = GL_ZERO;
  }
  void TearDown() override {
    if (!IsSkipped()) {
      DarkLight::instance = nullptr;
      Parallax::instance = nullptr;
      world_.end();
    }
    GLTest::TearDown();
  }
  static rt::Ref<orvexfl::IXml> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String(""));
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }
  void compareWithGolden(const std::string& name, int tolerance = 6, int strayPixels = 8) {
    rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
    const std::string path = std::string(CRAGMERE_SOURCE_DIR) + "/tests/mining/renderer/golden/" + name;
    if (std::getenv("CRAGMERE_UPDATE_GOLDEN")) {
      rt::Ref<rt::io::Bytes> png = shot->encodePNG();
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(png->ptr()), static_cast<std::streamsize>(png->length()));
      GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    ASSERT_FALSE(data.empty()) << "missing golden " << path << " (CRAGMERE_UPDATE_GOLDEN=1 writes it)";
    rt::Ref<platform::display::BitmapData> want = platform::display::BitmapData::fromBytes(
        rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    ASSERT_EQ(want->get_width(), shot->get_width());
    ASSERT_EQ(want->get_height(), shot->get_height());
    int off = 0;
    std::string first;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint32_t a = static_cast<uint32_t>(shot->getPixel32(x, y)), b = static_cast<uint32_t>(want->getPixel32(x, y));
        for (int s : {16, 8, 0})
          if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tolerance) {
            if (++off <= 8) first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            break;
          }
      }
    EXPECT_LE(off, strayPixels) << "pixels differing from " << name << ", first:" << first;
  }

 private:
  lighttest::LightWorld world_;
};

TEST_F(AreaPicturePixelTest, ALitAreaOverItsSkyAtNoon) {
  // Open sky above ground: dirt on stone, a back-only hollow, a lit gold ore
  // (it glows), lit and unlit cells.
  rt::Ref<mining::world::Area> area =
      ascii_area::AsciiArea{{"      ", "  .   ", "#lGl.#", "######"}}
          .with('G', ascii_area::Cell{"dirt", "stone", mining::world::Area::FLAG_LIT, "gold"})
          .with('l', ascii_area::Cell{"dirt", "stone", mining::world::Area::FLAG_LIT})
          .build();
  area->dropoff = 1.0 / 96;

  auto appRoot = rt::make<orvexfl::FramebufferSprite>(W, H, 1);
  platform::Lib::current()->addChild(appRoot);
  auto areaRenderer = rt::make<AreaRenderer>(area);
  Parallax::loadParallax(view("<parallax id='sky'><layer name='day'><rect color='4080c0' width='96' height='64'/>"
                              "</layer></parallax>"));
  rt::Ref<Parallax> sky = Parallax::create(nullptr, areaRenderer, rt::String("sky"));
  ASSERT_TRUE(sky);
  appRoot->addDisplay(sky, 0);
  appRoot->addDisplay(areaRenderer, 0);
  rt::Ref<DarkLight> pass = DarkLight::create(areaRenderer, appRoot);
  appRoot->addDisplay(pass, 1);
  areaRenderer->light = pass;
  Parallax::setTime(12);
  sky->setAmbient(0.6, 0.6, 0.7);  // the sky's light on the ground, graded by depth
  frames(3);
  renderer->render(*platform::Lib::stage());
  compareWithGolden("lit_area_noon.png");
}

}  // namespace
