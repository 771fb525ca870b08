// The skins in the running game: start-up installs them once the fonts are
// in, the "buttons", "window" and "scrollbar" sheets come from the core user
// interface file, and a data reload, which replaces the sheets, rebuilds the
// looks made from them.
#include <gtest/gtest.h>

#include "controls/Slider.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/MainFixture.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/MyButtonFactory.hpp"
#include "mining/ui/MySliderUI.hpp"
#include "mining/ui/ScrollbarUI.hpp"
#include "mining/ui/SingleTile.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/BitmapDrawable.hpp"
#include "orvexfl/adv/ModHandler.hpp"

namespace {

using mining::Main;
using orvexfl::AutoTileBitmap;

class SkinsStartUpTest : public minetest::MainFixture {};

TEST_F(SkinsStartUpTest, StartUpInstallsTheSkinsAndTheSheetsComeWithTheData) {
  start();
  EXPECT_TRUE(rt::as<mining::ui::LabelFactory>(Main::label_factory));
  EXPECT_TRUE(rt::as<mining::ui::LabelFactory>(Main::icon_factory));
  auto buttons = rt::as<mining::ui::MyButtonFactory>(orvexfl::Application::button_factory);
  ASSERT_TRUE(buttons);
  EXPECT_TRUE(rt::as<mining::ui::WindowFactory>(Main::window_factory));
  EXPECT_TRUE(rt::as<mining::ui::ScrollbarUI>(controls::scroll::Scrollbar::ui));
  EXPECT_TRUE(rt::as<mining::ui::MySliderUI>(controls::Slider::ui));
  EXPECT_EQ(mining::ui::TextButton::getHeight(), 12);

  struct Sheet {
    const char* id;
    int tw, th, w, h;
  } sheets[] = {{"buttons", 20, 12, 32, 24}, {"window", 16, 16, 48, 64}, {"scrollbar", 7, 7, 14, 21}};
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.id);
    rt::Ref<AutoTileBitmap> sheet = AutoTileBitmap::get(rt::String(s.id), s.tw, s.th);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->bitmap->get_width(), s.w);
    EXPECT_EQ(sheet->bitmap->get_height(), s.h);
    EXPECT_EQ(sheet->tileWidth, s.tw);
  }
  rt::Ref<AutoTileBitmap> before = AutoTileBitmap::get(rt::String("buttons"), 20, 12);
  rt::Ref<rt::Object> wide = buttons->createBG(60, -1);
  EXPECT_TRUE(rt::as<orvexfl::BitmapDrawable>(wide));
  auto square = rt::as<mining::ui::SingleTile>(buttons->createHover(12, 12));
  ASSERT_TRUE(square);
  EXPECT_EQ(square->getWidth(), 12);  // the square piece is the sheet's narrow last column
  EXPECT_EQ(square->sheet.get(), before.get());

  orvexfl::adv::ModHandler::reloadData();
  rt::Ref<AutoTileBitmap> after = AutoTileBitmap::get(rt::String("buttons"), 20, 12);
  ASSERT_TRUE(after);
  EXPECT_NE(after.get(), before.get());
  EXPECT_NE(buttons->createBG(60, -1).get(), wide.get());
  EXPECT_EQ(mining::ui::MyButtonFactory::bitmap.get(), after->bitmap.get());
  EXPECT_EQ(rt::cast<mining::ui::SingleTile>(buttons->createHover(12, 12))->sheet.get(), after.get());
}

}  // namespace
