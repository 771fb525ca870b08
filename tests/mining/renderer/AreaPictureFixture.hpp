#pragma once
// The fixture of the whole-area pictures on the GL renderer (Mesa under
// Xvfb): a stage with the frame hub, the light test world, the engine's
// blend factor, frames stepped by hand, and the comparison of the frame with
// a golden picture under tests/mining/renderer/golden/
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <string>

#include "LightTestSupport.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/Parallax.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/GoldenPicture.hpp"

namespace areapicture {

class AreaPictureTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    world_.begin();
    platform::Lib::createStage(W, H);
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false,
                                             1000);
    platform::render::BlendModeManager::ALPHA_VALUE = GL_ZERO;
  }
  void TearDown() override {
    if (!IsSkipped()) {
      // The scene leaves the stage as the shell takes it down: the area's
      // view hears it and lets go of its area (they hold each other).
      platform::Lib::current()->removeChildren();
      mining::renderer::DarkLight::instance = nullptr;
      mining::renderer::Parallax::instance = nullptr;
      world_.end();
    }
    GLTest::TearDown();
  }
  static rt::Ref<orvexfl::IXml> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String(""));
  }
  // The area on screen as the game shell shows it: a plain blue sky named
  // `skyId` and the area renderer in layer 0 of the root framebuffer sprite,
  // the darkness pass in layer 1. The sky is null when it could not be built.
  struct Scene {
    rt::Ref<mining::renderer::AreaRenderer> areaRenderer;
    rt::Ref<mining::renderer::Parallax> sky;
  };
  static Scene showArea(const rt::Ref<mining::world::Area>& area, const std::string& skyId) {
    using mining::renderer::Parallax;
    auto appRoot = rt::make<orvexfl::FramebufferSprite>(W, H, 1);
    platform::Lib::current()->addChild(appRoot);
    Scene scene{rt::make<mining::renderer::AreaRenderer>(area), nullptr};
    Parallax::loadParallax(view("<parallax id='" + skyId +
                                "'><layer name='day'><rect color='4080c0' width='96' height='64'/></layer></parallax>"));
    scene.sky = Parallax::create(nullptr, scene.areaRenderer, rt::String(skyId));
    if (!scene.sky) return scene;
    appRoot->addDisplay(scene.sky, 0);
    appRoot->addDisplay(scene.areaRenderer, 0);
    rt::Ref<mining::renderer::DarkLight> pass = mining::renderer::DarkLight::create(scene.areaRenderer, appRoot);
    appRoot->addDisplay(pass, 1);
    scene.areaRenderer->light = pass;
    return scene;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }
  void compareWithGolden(const std::string& name, int tolerance = 6, int strayPixels = 8) {
    testsupport::compareWithGolden(renderer->readPixels(), "tests/mining/renderer/golden/" + name, tolerance,
                                   strayPixels);
  }

 private:
  lighttest::LightWorld world_;
};

}  // namespace areapicture
