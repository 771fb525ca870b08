#pragma once
// A running game drawn for a picture test: the application made as the
// program makes it at pixel scale 1 (MainFixture), a GL test window, and
// `shoot`, which draws the game's 256 x 144 screen (the container and
// fullRes) window by window and reads it back. `press` sends a key down and
// up through the stage.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/support/StageInput.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/GLFixture.hpp"

namespace minetest {

class ScreenPictureFixture : public MainFixture {
 protected:
  static constexpr int SCREEN_W = 256, SCREEN_H = 144;
  using Screen = rendertest::Screen;

  void SetUp() override {
    MainFixture::SetUp();
    platform::System::setArgs(std::vector<rt::String>{rt::String("-pScale"), rt::String("1")});
    Screen::SetUpTestSuite();
    screen.SetUp();
  }
  void TearDown() override {
    orvexfl::Assets::reset();
    MainFixture::TearDown();
    screen.TearDown();
  }

  rt::Ref<platform::display::BitmapData> shoot() {
    auto shot = rt::make<platform::display::BitmapData>(SCREEN_W, SCREEN_H, false, static_cast<int32_t>(0xFF000000));
    std::vector<rt::Ref<platform::display::DisplayObject>> layers = {app->container, app->fullRes};
    if (app->top) app->top->set_visible(false);
    for (int ty = 0; ty < SCREEN_H; ty += Screen::H)
      for (int tx = 0; tx < SCREEN_W; tx += Screen::W) {
        for (const auto& l : layers) {
          l->set_scaleX(1);
          l->set_scaleY(1);
          l->set_x(-tx);
          l->set_y(-ty);
        }
        screen.renderer->render(*platform::Lib::stage());
        rt::Ref<platform::display::BitmapData> part = screen.renderer->readPixels();
        for (int y = 0; y < Screen::H && ty + y < SCREEN_H; ++y)
          for (int x = 0; x < Screen::W && tx + x < SCREEN_W; ++x)
            shot->setPixel32(tx + x, ty + y, part->getPixel32(x, y));
      }
    return shot;
  }
  static void press(int32_t code) { stageinput::press(code); }

  Screen screen;
};

}  // namespace minetest
