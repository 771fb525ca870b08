// The widget skins: which drawable each button size gets, the composed
// button bitmaps read back pixel by pixel from coded sheets (red = the sheet
// pixel's x, green = its y), the caches and their rebuild when a reload
// replaces a sheet, the label skins, and the window frames and scroll strips
// as recorded tile batches.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/MyButtonFactory.hpp"
#include "mining/ui/MySliderUI.hpp"
#include "mining/ui/ScrollbarUI.hpp"
#include "mining/ui/SingleTile.hpp"
#include "mining/ui/WindowDrawable.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "controls/Slider.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/BitmapDrawable.hpp"
#include "orvexfl/EmptyDrawable.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TileLayer.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

using mining::ui::MyButtonFactory;
using orvexfl::AutoTileBitmap;
using orvexfl::BitmapDrawable;
using platform::display::BitmapData;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

rt::Ref<BitmapData> readPng(const std::string& relative) {
  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) return nullptr;
  return BitmapData::fromBytes(
      rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

// Registers the coded copy of a sheet under its id, as a data load would.
rt::Ref<AutoTileBitmap> codedSheet(const char* id, int tw, int th) {
  rt::Ref<BitmapData> bmp = readPng(std::string("tests/mining/ui/sheets/") + id + ".png");
  if (!bmp) return nullptr;
  auto sheet = rt::make<AutoTileBitmap>(rt::String(id), bmp, tw, th, nullptr);
  sheet->loadGrid();
  if (!AutoTileBitmap::bitmaps) AutoTileBitmap::bitmaps = rt::make<rt::StringMap<rt::Ref<AutoTileBitmap>>>();
  AutoTileBitmap::bitmaps->set(rt::String(id), sheet);
  return sheet;
}

// The sheet pixel a coded pixel came from: (red, green), or (-1, -1) when clear.
std::pair<int, int> source(const BitmapData& b, int x, int y) {
  const uint32_t c = static_cast<uint32_t>(b.getPixel32(x, y));
  if ((c >> 24) == 0) return {-1, -1};
  return {int((c >> 16) & 255), int((c >> 8) & 255)};
}

// One drawn tile of a recorded batch: where, and the sheet pixel of its top-left corner.
struct Drawn {
  double x, y;
  int sx, sy;
  bool operator==(const Drawn& o) const { return x == o.x && y == o.y && sx == o.sx && sy == o.sy; }
};
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "(" << d.x << "," << d.y << " <- " << d.sx << "," << d.sy << ")";
}

// The tiles of a layer's recorded batches, in drawing order.
std::vector<Drawn> batch(const rt::Ref<platform::display::DisplayObject>& layer, const AutoTileBitmap& sheet) {
  std::vector<Drawn> out;
  auto sprite = rt::as<platform::display::Sprite>(layer);
  if (!sprite) return out;
  for (const auto& c : sprite->get_graphics()->__commands()) {
    if (c.op != platform::display::Graphics::Op::DrawTiles) continue;
    for (size_t i = 0; i + 2 < c.tiles.size(); i += 3) {
      rt::Ref<platform::geom::Rectangle> r = sheet.sheet->getTileRect(static_cast<int32_t>(c.tiles[i + 2]));
      out.push_back({c.tiles[i], c.tiles[i + 1], int(r->x), int(r->y)});
    }
  }
  return out;
}

class SkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    AutoTileBitmap::reset();
    MyButtonFactory::resetStatics();
    old_ = rt::Trace::setFunction(&quiet);
    buttons = codedSheet("buttons", 20, 12);
    ASSERT_TRUE(buttons) << "missing tests/mining/ui/sheets/buttons.png (tools/MakeUiSheets.cpp writes it)";
    mining::Main::installSkins();
    factory = rt::cast<MyButtonFactory>(orvexfl::Application::button_factory);
  }
  void TearDown() override {
    rt::Trace::setFunction(old_);
    AutoTileBitmap::reset();
    MyButtonFactory::resetStatics();
    rt::ClassInfo::resetAllStatics();
  }
  rt::TraceFn old_ = nullptr;
  rt::Ref<AutoTileBitmap> buttons;
  rt::Ref<MyButtonFactory> factory;
};

TEST_F(SkinsTest, StartUpInstallsTheSkinsOfEachKind) {
  ASSERT_TRUE(factory);
  auto label = rt::as<mining::ui::LabelFactory>(mining::Main::label_factory);
  auto icon = rt::as<mining::ui::LabelFactory>(mining::Main::icon_factory);
  ASSERT_TRUE(label && icon);
  EXPECT_NE(label.get(), icon.get());
  EXPECT_TRUE(rt::as<mining::ui::WindowFactory>(mining::Main::window_factory));
  auto bars = rt::as<mining::ui::ScrollbarUI>(controls::scroll::Scrollbar::ui);
  ASSERT_TRUE(bars);
  auto sliders = rt::as<mining::ui::MySliderUI>(controls::Slider::ui);
  ASSERT_TRUE(sliders);
  EXPECT_EQ(sliders->ui.get(), bars.get());  // sliders are built from the scroll bar skin
  EXPECT_EQ(factory->defaultHeight(), 12);
}

// The size rules of the button skin, for the idle and the hover look.
TEST_F(SkinsTest, EachSizeGetsItsPieceOfTheSheet) {
  enum Kind { Tile, Widened, Shrunk, Solid };
  struct Case {
    double w, h;
    Kind kind;
    double reportW, reportH;
    int tileX;  // SingleTile column
  } cases[] = {
      {12, 12, Tile, 12, 12, 1},   {20, 12, Tile, 20, 12, 0},    {20, -1, Tile, 20, 12, 0},
      {-1, -1, Tile, 12, 12, 1},   {40, -1, Widened, 40, 12, 0}, {21, 12, Widened, 21, 12, 0},
      {12, 7, Shrunk, 12, 6, 0},   {12, 1, Shrunk, 12, 0, 0},    {16, 12, Solid, 16, 12, 0},
      {19, 12, Solid, 19, 12, 0},  {12, 13, Solid, 12, 13, 0},   {40, 20, Solid, 40, 20, 0},
      // Heights with no rows to keep would make no bitmap: the rectangle (a
      // negative height is the default one; 0.4 shares the rounded size of 0).
      {12, 0, Solid, 12, 0, 0},    {12, 0.4, Solid, 12, 0, 0}, {12, -5, Tile, 12, 12, 1},
  };
  for (const Case& c : cases) {
    for (int row = 0; row < 2; ++row) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " row " << row);
      rt::Ref<rt::Object> d = row == 0 ? factory->createBG(c.w, c.h) : factory->createHover(c.w, c.h);
      ASSERT_TRUE(d);
      EXPECT_EQ(orvexfl::Drawable::widthOf(d), c.reportW);
      EXPECT_EQ(orvexfl::Drawable::heightOf(d), c.reportH);
      switch (c.kind) {
        case Tile: {
          auto t = rt::as<mining::ui::SingleTile>(d);
          ASSERT_TRUE(t);
          EXPECT_EQ(t->tile_x, c.tileX);
          EXPECT_EQ(t->tile_y, row);
          EXPECT_EQ(t->sheet.get(), buttons.get());
          break;
        }
        case Widened:
        case Shrunk: ASSERT_TRUE(rt::as<BitmapDrawable>(d)); break;
        case Solid: {
          auto s = rt::as<orvexfl::SolidDrawable>(d);
          ASSERT_TRUE(s);
          EXPECT_EQ(s->color, row == 0 ? 0xAAAAAA : 0x9999FF);
          EXPECT_EQ(s->thickness, 1);
          EXPECT_EQ(s->lineColor, 0);
          EXPECT_EQ(s->alpha, 1);
          break;
        }
      }
    }
  }
}

// A widened button, read back: which sheet column landed in each column.
TEST_F(SkinsTest, WideButtonsKeepTheCapsAndRepeatTheMiddle) {
  struct Case {
    double w;
    std::vector<int> columns;  // source x of each destination column
  };
  auto expect40 = [] {
    std::vector<int> v;
    for (int x = 0; x < 4; ++x) v.push_back(x);
    for (int k = 0; k < 2; ++k)
      for (int x = 4; x < 16; ++x) v.push_back(x);
    for (int x = 4; x < 12; ++x) v.push_back(x);  // the first 8 pixels of the middle at x 28
    for (int x = 16; x < 20; ++x) v.push_back(x);
    return v;
  };
  auto expect21 = [] {
    std::vector<int> v;
    for (int x = 0; x < 16; ++x) v.push_back(x);
    v.push_back(4);  // a one-pixel strip of the middle at x 16
    for (int x = 16; x < 20; ++x) v.push_back(x);
    return v;
  };
  for (const Case& c : {Case{40, expect40()}, Case{21, expect21()}}) {
    for (int row = 0; row < 2; ++row) {
      SCOPED_TRACE(testing::Message() << "width " << c.w << " row " << row);
      auto d = rt::as<BitmapDrawable>(row == 0 ? factory->createBG(c.w, -1) : factory->createHover(c.w, -1));
      ASSERT_TRUE(d);
      ASSERT_EQ(d->bmp->get_width(), int(c.w));
      ASSERT_EQ(d->bmp->get_height(), 12);
      for (int x = 0; x < int(c.w); ++x)
        for (int y = 0; y < 12; y += 11) EXPECT_EQ(source(*d->bmp, x, y), std::make_pair(c.columns[x], row * 12 + y));
    }
  }
}

TEST_F(SkinsTest, LowSquareButtonsKeepTheTopAndBottomRows) {
  for (int row = 0; row < 2; ++row) {
    auto d = rt::as<BitmapDrawable>(row == 0 ? factory->createBG(12, 7) : factory->createHover(12, 7));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->bmp->get_width(), 12);
    ASSERT_EQ(d->bmp->get_height(), 7);
    EXPECT_EQ(d->getHeight(), 6);  // one less than its bitmap
    const int want[7] = {0, 1, 2, 8, 9, 10, 11};  // the top 3 and bottom 4 rows of the square piece
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 12; ++x) EXPECT_EQ(source(*d->bmp, x, y), std::make_pair(20 + x, row * 12 + want[y]));
  }
}

TEST_F(SkinsTest, SizesAreCachedOncePerRowAndForgottenWhenTheSheetIsReplaced) {
  rt::Ref<rt::Object> bg = factory->createBG(40, -1), hover = factory->createHover(40, -1);
  EXPECT_EQ(factory->createBG(40.3, 12).get(), bg.get());  // the same rounded size
  EXPECT_NE(bg.get(), hover.get());
  EXPECT_EQ(factory->createBG(12, 12).get(), factory->createBG(12, 12).get());
  ASSERT_TRUE(MyButtonFactory::cache->find(40));
  ASSERT_TRUE(MyButtonFactory::cache->find(40 + 1024));
  EXPECT_EQ(MyButtonFactory::cache->find(40)->get(), bg.get());
  EXPECT_EQ(MyButtonFactory::bitmap.get(), buttons->bitmap.get());
  factory->createBG(12, 5);
  ASSERT_TRUE(MyButtonFactory::shrink_cache->find(5));

  // A reload brings a new sheet object: each drawable factory rebuilds, and
  // the first composition with the new image empties both bitmap caches.
  AutoTileBitmap::reset();
  rt::Ref<AutoTileBitmap> reloaded = codedSheet("buttons", 20, 12);
  ASSERT_NE(reloaded.get(), buttons.get());
  rt::Ref<rt::Object> tile = factory->createHover(12, 12);
  EXPECT_EQ(rt::cast<mining::ui::SingleTile>(tile)->sheet.get(), reloaded.get());
  rt::Ref<rt::Object> again = factory->createBG(40, -1);
  EXPECT_NE(again.get(), bg.get());
  EXPECT_EQ(MyButtonFactory::bitmap.get(), reloaded->bitmap.get());
  EXPECT_FALSE(MyButtonFactory::cache->find(40 + 1024));
  EXPECT_FALSE(MyButtonFactory::shrink_cache->find(5));
  EXPECT_EQ(MyButtonFactory::cache->size(), 1);
}

// A width of 1024 or more would share its cache key with a narrow bitmap
// of the next row; it is composed on its own instead.
TEST_F(SkinsTest, VeryWideButtonsDoNotTakeANarrowBitmapOfTheOtherRow) {
  auto hover = rt::cast<BitmapDrawable>(factory->createHover(40, -1));  // key 40 + 1024
  auto wide = rt::as<BitmapDrawable>(factory->createBG(1064, -1));       // would be the same key
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->getWidth(), 1064);
  EXPECT_EQ(source(*wide->bmp, 0, 0), std::make_pair(0, 0));  // row 0, the idle look
  EXPECT_EQ(source(*wide->bmp, 1063, 11), std::make_pair(19, 11));
  EXPECT_EQ(MyButtonFactory::cache->find(1064)->get(), hover.get());
}

TEST_F(SkinsTest, WithoutAButtonsSheetEverySizeIsThePlainRectangle) {
  AutoTileBitmap::reset();  // no sheet registered, none on disk under that id
  auto fresh = rt::make<MyButtonFactory>();
  for (double w : {12.0, 20.0, 40.0})
    EXPECT_TRUE(rt::as<orvexfl::SolidDrawable>(fresh->createBG(w, -1))) << w;
}

TEST_F(SkinsTest, TheSingleTileDrawsItsOneTileAtTheLayersOrigin) {
  auto d = rt::cast<mining::ui::SingleTile>(factory->createHover(20, 12));
  rt::Ref<platform::display::DisplayObject> shown = d->create(5, 7);
  ASSERT_TRUE(rt::as<orvexfl::TileLayer>(shown));
  EXPECT_EQ(shown->get_x(), 5);
  EXPECT_EQ(shown->get_y(), 7);
  EXPECT_EQ(batch(shown, *buttons), (std::vector<Drawn>{{0, 0, 0, 12}}));
  auto square = rt::cast<mining::ui::SingleTile>(factory->createBG(12, 12));
  EXPECT_EQ(batch(square->create(0, 0), *buttons), (std::vector<Drawn>{{0, 0, 20, 0}}));
}

TEST_F(SkinsTest, LabelSkinsShowNothingOrAnOutlineAndAHalfAlphaHighlight) {
  struct Case {
    rt::Ref<rt::Object> skin;
    bool stroke;
  } cases[] = {{mining::Main::label_factory, false}, {mining::Main::icon_factory, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stroke ? "icon" : "label");
    auto f = rt::cast<mining::ui::LabelFactory>(c.skin);
    rt::Ref<rt::Object> bg = f->createBG(30, 10), hover = f->createHover(30, 10);
    if (c.stroke) {
      auto s = rt::as<orvexfl::SolidDrawable>(bg);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->alpha, 0);
      EXPECT_EQ(s->thickness, 1);
      EXPECT_EQ(s->lineColor, 0);
    } else {
      ASSERT_TRUE(rt::as<orvexfl::EmptyDrawable>(bg));
      EXPECT_FALSE(orvexfl::Drawable::createOf(bg, 0, 0));
    }
    EXPECT_EQ(orvexfl::Drawable::widthOf(bg), 30);
    auto h = rt::as<orvexfl::SolidDrawable>(hover);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->color, 0x9999FF);
    EXPECT_EQ(h->alpha, 0.5);
    EXPECT_EQ(h->thickness, c.stroke ? 1 : 0);
    EXPECT_EQ(f->createHover(30, 10).get(), hover.get());
  }
}

TEST_F(SkinsTest, WindowFramesAreTiledFromTheWindowSheet) {
  rt::Ref<AutoTileBitmap> sheet = codedSheet("window", 16, 16);
  ASSERT_TRUE(sheet);
  auto frames = rt::cast<mining::ui::WindowFactory>(mining::Main::window_factory);
  auto d = rt::cast<mining::ui::WindowDrawable>(frames->create(150, 10));
  EXPECT_EQ(frames->create(150.2, 9.8).get(), d.get());
  EXPECT_EQ(d->getHeight(), 16);  // at least one tile high
  // Source corners: a tile (tx, ty) starts at (16 tx, 16 ty).
  auto T = [](int tx, int ty) { return std::make_pair(16 * tx, 16 * ty); };
  auto at = [&](double x, double y, std::pair<int, int> s) { return Drawn{x, y, s.first, s.second}; };
  std::vector<Drawn> bar;
  for (int k = 1; k <= 8; ++k) bar.push_back(at(16 * k, 0, T(1, 3)));
  bar.push_back(at(0, 0, T(0, 3)));
  bar.push_back(at(134, 0, T(2, 3)));
  rt::Ref<platform::display::DisplayObject> shown = d->create(3, 4);
  EXPECT_EQ(shown->get_x(), 3);
  EXPECT_EQ(shown->get_y(), 4);
  EXPECT_EQ(batch(shown, *sheet), bar);

  EXPECT_EQ(batch(rt::make<mining::ui::WindowDrawable>(40, 40)->create(0, 0), *sheet),
            (std::vector<Drawn>{at(16, 16, T(1, 1)), at(16, 0, T(1, 0)), at(16, 24, T(1, 2)), at(0, 16, T(0, 1)),
                                at(24, 16, T(2, 1)), at(0, 0, T(0, 0)), at(24, 0, T(2, 0)), at(0, 24, T(0, 2)),
                                at(24, 24, T(2, 2))}));
  EXPECT_EQ(batch(rt::make<mining::ui::WindowDrawable>(20, 20)->create(0, 0), *sheet),
            (std::vector<Drawn>{at(0, 0, T(0, 0)), at(4, 0, T(2, 0)), at(0, 4, T(0, 2)), at(4, 4, T(2, 2))}));
}

TEST_F(SkinsTest, ScrollStripsAndSliderPiecesComeFromTheScrollbarSheet) {
  rt::Ref<AutoTileBitmap> sheet = codedSheet("scrollbar", 7, 7);
  ASSERT_TRUE(sheet);
  auto ui = rt::cast<mining::ui::ScrollbarUI>(controls::scroll::Scrollbar::ui);
  EXPECT_FALSE(ui->isAlwaysVisible());
  EXPECT_EQ(ui->getWidth(), 7);
  EXPECT_EQ(ui->getMinKnobHeight(), 14);
  auto T = [](int tx, int ty) { return std::make_pair(7 * tx, 7 * ty); };
  auto at = [&](double x, double y, std::pair<int, int> s) { return Drawn{x, y, s.first, s.second}; };
  EXPECT_EQ(batch(ui->createScrollbar(7), *sheet), (std::vector<Drawn>{at(0, 0, T(0, 0)), at(0, 0, T(0, 2))}));
  EXPECT_EQ(batch(ui->createScrollbar(30), *sheet),
            (std::vector<Drawn>{at(0, 7, T(0, 1)), at(0, 14, T(0, 1)), at(0, 21, T(0, 1)), at(0, 0, T(0, 0)),
                                at(0, 23, T(0, 2))}));
  // A knob shows nothing until it has a height; each resize redraws it whole.
  rt::Ref<platform::display::DisplayObject> knob = ui->createKnob();
  EXPECT_TRUE(batch(knob, *sheet).empty());
  ui->setKnobHeight(knob, 30);
  ui->setKnobHeight(knob, 14);
  EXPECT_EQ(batch(knob, *sheet), (std::vector<Drawn>{at(0, 0, T(1, 0)), at(0, 7, T(1, 2))}));

  auto slider = rt::cast<mining::ui::MySliderUI>(controls::Slider::ui);
  EXPECT_EQ(slider->getHeight(), 7);
  EXPECT_EQ(slider->getKnobWidth(), 14);
  rt::Ref<platform::display::DisplayObject> bar = slider->createBar(50);
  EXPECT_EQ(bar->get_rotation(), 90);
  EXPECT_EQ(bar->get_x(), 50);
  EXPECT_EQ(batch(bar, *sheet).back(), at(0, 43, T(0, 2)));
  rt::Ref<platform::display::DisplayObject> sliderKnob = slider->createKnob();
  EXPECT_EQ(sliderKnob->get_rotation(), 90);
  EXPECT_EQ(sliderKnob->get_x(), 14);
  EXPECT_EQ(batch(sliderKnob, *sheet), (std::vector<Drawn>{at(0, 0, T(1, 0)), at(0, 7, T(1, 2))}));
}

}  // namespace
