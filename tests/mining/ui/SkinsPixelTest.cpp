// The widget skins on screen, with the game's own sheets and font: a window
// frame, a button idle and one hovered, a scroll bar with its knob, a slider
// and a checked checkbox; compared with a golden picture.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>

#include "controls/Slider.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/Main.hpp"
#include "mining/ui/Checkbox.hpp"
#include "mining/ui/MySliderUI.hpp"
#include "mining/ui/ScrollbarUI.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/support/WidgetText.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "support/GoldenPicture.hpp"
#include "tiles/Tile.hpp"

namespace {

using widgettest::quiet;
using widgettest::text;

// The set-up builds what the skins draw from, in order: the font files as assets, the three tile
// sheets, the default font, then the skins themselves. The test places widgets on one small stage,
// renders them once and reads the pixels back. A few pixels are checked by position before the
// whole picture is compared. Trace output is silenced meanwhile, and the previous trace function
// is put back at the end.
class SkinsPixelTest : public orvexfl::test::TextPixelTest {
 protected:
  void SetUp() override {
    TextPixelTest::SetUp();
    // A skip in the base set-up only returns from that function, so it has to be checked here too.
    // TearDown still runs after it, with old_ null.
    if (IsSkipped()) return;
    old_ = rt::Trace::setFunction(&quiet);
    // Sheets left by an earlier test would otherwise stay registered under the same ids.
    orvexfl::AutoTileBitmap::reset();
    // An existing map is kept and added to, so assets registered by others remain.
    if (!orvexfl::Assets::assets) orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
    // The key is the relative path by which the font is asked for; the asset itself points into
    // the source folder.
    for (const char* f : {"data/fonts/font.fnt", "data/fonts/font_0.png"})
      orvexfl::Assets::assets->set(rt::String(f),
                                   rt::make<orvexfl::Asset>(rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/" + f)));
    // The sheets as the user interface file registers them.
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/ui/";
    for (const char* def : {"<tilesheet sheet='buttons.png' width='20' height='12'/>",
                            "<tilesheet sheet='window.png' width='16' height='16'/>",
                            "<tilesheet sheet='scrollbar.png' width='7' height='7'/>"}) {
      rt::Ref<rt::Xml> x = rt::Xml::parseElement(rt::String(def));
      const std::string sheet = x->get(rt::String("sheet")).std();
      // The id is the file name up to its first dot, so "window.png" becomes "window", the name
      // the skins look up.
      tiles::Tile::loadTilesheet(rt::String(sheet.substr(0, sheet.find('.'))), x, rt::String(folder));
    }
    // The font can be read only once its assets are registered above.
    auto font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
    ASSERT_TRUE(font);
    orvex::text::FontManager::defaultFont->value = rt::Dynamic(font);
    mining::Main::installSkins();
  }
  void TearDown() override {
    if (old_) rt::Trace::setFunction(old_);
    orvexfl::AutoTileBitmap::reset();
    TextPixelTest::TearDown();
  }
  // Stays null when the set-up is skipped, which tells TearDown that there is nothing to restore.
  rt::TraceFn old_ = nullptr;
};

TEST_F(SkinsPixelTest, TheSkinsOfAWindowItsButtonsScrollBarSliderAndCheckbox) {
  // Added first, and so drawn beneath everything else, it gives see-through parts of the skins a
  // known colour.
  auto paper = rt::make<platform::display::Shape>();
  paper->get_graphics()->beginFill(0x406080, 1);
  paper->get_graphics()->drawRect(0, 0, W, H);
  stage->addChild(paper);

  auto frames = rt::cast<mining::ui::WindowFactory>(mining::Main::window_factory);
  stage->addChild(orvexfl::Drawable::createOf(frames->create(64, 44), 2, 2));
  auto idle = rt::make<mining::ui::TextButton>(8, 8, text("OK"), nullptr);
  // A width of 52 exceeds the 20-pixel piece of the sheet, so this button also shows a background
  // composed from caps and a repeated middle.
  auto hovered = rt::make<mining::ui::TextButton>(8, 24, text("Go"), nullptr, 52.0);
  hovered->onHover(true);
  stage->addChild(idle);
  stage->addChild(hovered);

  auto bars = rt::cast<mining::ui::ScrollbarUI>(controls::scroll::Scrollbar::ui);
  rt::Ref<platform::display::DisplayObject> track = bars->createScrollbar(44);
  track->set_x(72);
  track->set_y(2);
  rt::Ref<platform::display::DisplayObject> knob = bars->createKnob();
  // A knob draws nothing until it has a height. At y 12 with height 16 it covers 12 to 28, inside
  // the track's 2 to 46.
  bars->setKnobHeight(knob, 16);
  knob->set_x(72);
  knob->set_y(12);
  stage->addChild(track);
  stage->addChild(knob);

  auto sliders = rt::cast<mining::ui::MySliderUI>(controls::Slider::ui);
  auto slider = rt::make<platform::display::Sprite>();
  slider->set_x(4);
  slider->set_y(52);
  slider->addChild(sliders->createBar(50));
  rt::Ref<platform::display::DisplayObject> sliderKnob = sliders->createKnob();
  // The skin turns its knob by 90 degrees and sets x to 14 to make up for that, so the position
  // goes on a wrapper; setting x on the knob would undo the shift. The knob thus covers x 22 to 36
  // on the stage (4 + 18, then 14 wide).
  auto knobAt = rt::make<platform::display::Sprite>();
  knobAt->set_x(18);
  knobAt->addChild(sliderKnob);
  slider->addChild(knobAt);
  stage->addChild(slider);

  auto box = rt::create<mining::ui::Checkbox>(60, 50, text("On"), 34.0, true);
  stage->addChild(box);

  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  // The idle and the hovered button differ in colour at their middles.
  EXPECT_NE(shot->getPixel32(8 + 6, 8 + 6) & 0xFFFFFF, shot->getPixel32(8 + 6, 24 + 6) & 0xFFFFFF);
  // The checkbox's box is white inside a black outline, its tick black:
  // the tick's lowest point (a third of the way across), white above it.
  EXPECT_EQ(shot->getPixel32(60 + 4, 50) & 0xFFFFFF, 0x000000);
  // The mask drops alpha, so only the colour is compared; positions are written as the checkbox's
  // corner plus an offset within it.
  EXPECT_EQ(shot->getPixel32(60 + 1, 50 + 2) & 0xFFFFFF, 0xFFFFFF);
  EXPECT_EQ(shot->getPixel32(60 + 3, 50 + 7) & 0xFFFFFF, 0x000000);
  EXPECT_EQ(shot->getPixel32(60 + 4, 50 + 3) & 0xFFFFFF, 0xFFFFFF);
  // The checks above do not stop the test when they fail, so the picture is compared either way.
  testsupport::compareWithGolden(shot, "tests/mining/ui/golden/skins.png");
}

}  // namespace
