// The whole stack headless on a fixed clock: the platform application with
// its window and renderer, the program's application root drawing through a
// framebuffer sprite, one keyframe-animated rectangle and one line of text
// from the core bitmap font. After 120 frames the screenshot shows the
// rectangle at the end of its path and white glyph pixels where the placer
// put the glyphs.
//
// The program entry builds the game's own scene, so the test builds the
// same stack itself (the entry's headless start is covered by KelvaneTest).
#include <gtest/gtest.h>
#include "support/Paths.hpp"
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kelvane/EngineReset.hpp"
#include "lerp/LerpSprite.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Xml.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/StringMap.hpp"

using rt::Ref;

namespace {

const std::string kSource = CRAGMERE_SOURCE_DIR;
const char* const kFont = "data/fonts/font.fnt";
constexpr int kWindowW = 256, kWindowH = 144;  // the logical 128 x 72 picture, scaled 2 times
constexpr double kScale = 2;
constexpr uint32_t kRectColour = 0xE04020;

std::string endToEndReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-e2e-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    rt::ClassInfo::resetAllStatics();
    platform::System::setDataHome(home_.string());
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    const std::string text = endToEndReadFile(kSource + "/" + kFont);
    ASSERT_FALSE(text.empty());
    xml_ = rt::Xml::parseElement(rt::String(text));
    font_ = rt::make<orvex::text::Font>(xml_->node(), rt::String(kSource + "/" + kFont));
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set(kFont, font_);
  }
  void TearDown() override {
    if (auto app = orvexfl::Application::instance)
      if (app->get_parent()) app->get_parent()->removeChild(app);
    if (app_) app_->finish();
    app_ = nullptr;
    resetEngineState(home_);
  }

  std::filesystem::path home_;
  Ref<rt::Xml> xml_;
  Ref<orvex::text::Font> font_;
  Ref<platform::Application> app_;
};

TEST_F(EndToEndTest, AnimatedSpriteAndTextLineAfter120Frames) {
  platform::WindowConfig w;
  w.width = kWindowW;
  w.height = kWindowH;
  w.vsync = false;
  app_ = rt::make<platform::Application>(w, true);
  app_->open();
  if (!app_->get_hasGL()) GTEST_SKIP() << "no GL context";
  app_->fixClock();

  auto root = rt::make<orvexfl::Application>("EndToEnd", kFont, 128, 72, false, true, 1);
  ASSERT_TRUE(rt::as<orvexfl::FramebufferSprite>(root->container));
  platform::Lib::current()->addChild(root);
  ASSERT_DOUBLE_EQ(root->container->get_scaleX(), kScale);

  // A 10 x 10 rectangle moved from (10, 10) to (90, 40) over 100 frames.
  auto mover = rt::make<lerps::LerpSprite>();
  auto rect = rt::make<platform::display::Shape>();
  rect->get_graphics()->beginFill(kRectColour, 1);
  rect->get_graphics()->drawRect(0, 0, 10, 10);
  mover->addChild(rect);
  mover->set_x(10);
  mover->set_y(10);
  root->container->addDisplay(mover, 0);
  mover->lerp(rt::make<lerps::PositionKeyframe>(90, 40), 100);

  // One line of text at (8, 56), glyphs placed by the character placer and
  // drawn from the font's page.
  const rt::String line("Kelvane 120");
  orvex::text::CharacterPlacer placer(128, 0);
  std::vector<Ref<orvex::text::CharacterPos>> placed;
  int32_t last = -1, id = 0;
  for (const uint8_t *p = reinterpret_cast<const uint8_t*>(line.view().data()), *end = p + line.view().size(); p < end;) {
    const int32_t code = orvex::text::Font::nextCode(p, end);
    Ref<orvex::text::Character> c = font_->getCharacter(code);
    ASSERT_TRUE(c) << code;
    placed.push_back(placer.place(c, last, 1, id++));
    last = code;
  }
  placer.finish();
  Ref<platform::display::BitmapData> page =
      platform::display::BitmapData::fromFile(rt::String(kSource + "/data/fonts/font_0.png"));
  ASSERT_TRUE(page);
  auto sheet = rt::make<platform::display::Tilesheet>(page);
  auto data = rt::make<rt::Array<double>>();
  for (const auto& pos : placed) {
    if (pos->character->width <= 0 || pos->character->height <= 0) continue;
    const int32_t tile = sheet->addTileRect(rt::make<platform::geom::Rectangle>(
        pos->character->x, pos->character->y, pos->character->width, pos->character->height));
    data->push(pos->x);
    data->push(pos->y);
    data->push(tile);
  }
  auto text = rt::make<platform::display::Sprite>();
  text->set_x(8);
  text->set_y(56);
  sheet->drawTiles(text->get_graphics(), data);
  root->container->addDisplay(text, 0);

  app_->runFrames(120);
  const std::string shotPath = (home_ / "shot.png").string();
  ASSERT_TRUE(app_->screenshot(rt::String(shotPath)));
  Ref<platform::display::BitmapData> shot = platform::display::BitmapData::fromFile(rt::String(shotPath));
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->get_width(), kWindowW);
  ASSERT_EQ(shot->get_height(), kWindowH);
  const auto rgb = [&](int x, int y) { return static_cast<uint32_t>(shot->getPixel32(x, y)) & 0xFFFFFF; };

  // The rectangle at its end position (90, 40)-(100, 50), screen (180, 80)-(200, 100).
  EXPECT_DOUBLE_EQ(mover->get_x(), 90);
  EXPECT_DOUBLE_EQ(mover->get_y(), 40);
  for (auto [x, y] : {std::pair{182, 82}, {190, 90}, {198, 98}}) EXPECT_EQ(rgb(x, y), kRectColour) << x << "," << y;
  for (auto [x, y] : {std::pair{30, 30}, {22, 22}}) EXPECT_NE(rgb(x, y), kRectColour) << x << "," << y;

  // White glyph pixels in every visible glyph's box, nothing white between
  // the line and the rectangle.
  int glyphs = 0;
  for (const auto& pos : placed) {
    const auto& c = pos->character;
    if (c->width <= 0 || c->height <= 0) continue;
    ++glyphs;
    int white = 0;
    const int x0 = static_cast<int>((8 + pos->x) * kScale), y0 = static_cast<int>((56 + pos->y) * kScale);
    for (int y = y0; y < y0 + c->height * kScale && y < kWindowH; ++y)
      for (int x = x0; x < x0 + c->width * kScale && x < kWindowW; ++x)
        if (rgb(x, y) == 0xFFFFFF) ++white;
    EXPECT_GT(white, 0) << "glyph " << c->id << " at " << pos->x;
  }
  EXPECT_EQ(glyphs, 10);  // "Kelvane 120" without the space
  for (int x = 0; x < kWindowW; x += 3) EXPECT_EQ(rgb(x, 106), 0u) << x;
}

}  // namespace
