#pragma once
// A picture of the whole UI container at twice its size (512x288), drawn one
// GL viewport (`vw` x `vh`) at a time, and its check against a golden of
// tests/mining/ui/golden/.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/GLRenderer.hpp"
#include "support/GoldenPicture.hpp"

namespace hudtest {

inline rt::Ref<platform::display::BitmapData> wideShot(platform::render::GLRenderer& renderer,
                                                       const rt::Ref<platform::display::Stage>& stage, int vw,
                                                       int vh) {
  rt::Ref<orvexfl::ContainerSprite> box = orvexfl::Application::instance->container;
  stage->addChild(box);
  const int w = 512, h = 288;
  auto out = rt::make<platform::display::BitmapData>(w, h, true, 0);
  box->set_scaleX(2);
  box->set_scaleY(2);
  for (int ty = 0; ty < h; ty += vh)
    for (int tx = 0; tx < w; tx += vw) {
      box->set_x(-tx);
      box->set_y(-ty);
      renderer.render(*stage);
      rt::Ref<platform::display::BitmapData> part = renderer.readPixels();
      for (int y = 0; y < vh && ty + y < h; ++y)
        for (int x = 0; x < vw && tx + x < w; ++x) out->setPixel32(tx + x, ty + y, part->getPixel32(x, y));
    }
  return out;
}

// The picture is well lit and looks as tests/mining/ui/golden/<golden>.
inline void expectWideShotAsGolden(const rt::Ref<platform::display::BitmapData>& shot, const char* golden) {
  int lit = 0;
  for (int y = 0; y < shot->get_height(); ++y)
    for (int x = 0; x < shot->get_width(); ++x) lit += (static_cast<uint32_t>(shot->getPixel32(x, y)) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 4000);
  testsupport::compareWithGolden(shot, std::string("tests/mining/ui/golden/") + golden);
}

}  // namespace hudtest
