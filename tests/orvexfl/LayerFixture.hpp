#pragma once
// A tilesheet "figs" of 8 x 8 cells over a generated 32 x 16 image whose
// every pixel tells where it came from (red 7x, green 7y + 10, blue 200),
// except that the right half of cell (3, 1) is transparent; tiles over it;
// and "layers" definitions from XML text.

#include <cstdint>
#include <string>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/LayerManager.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileTestSupport.hpp"

namespace layertest {

inline int32_t sourcePixel(int32_t x, int32_t y) {
  if (x >= 28 && y >= 8) return 0;
  return static_cast<int32_t>(0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 7 + 10) << 8 | 200u);
}

inline rt::Ref<platform::display::BitmapData> sourceImage() {
  auto bmp = rt::make<platform::display::BitmapData>(32, 16, true, 0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) bmp->setPixel32(x, y, sourcePixel(x, y));
  return bmp;
}

// A channel recoloured the way the bitmap colour transform does it.
inline uint32_t tint(uint32_t argb, int32_t color) {
  auto ch = [](uint32_t v, int32_t c) {
    const double m = static_cast<float>(c / 163.0);
    return std::min<uint32_t>(255, static_cast<uint32_t>(std::floor(v * m)));
  };
  return (argb & 0xFF000000u) | ch((argb >> 16) & 0xFF, (color >> 16) & 0xFF) << 16 |
         ch((argb >> 8) & 0xFF, (color >> 8) & 0xFF) << 8 | ch(argb & 0xFF, color & 0xFF);
}

class LayerTest : public tiletest::TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    if (!orvexfl::AutoTileBitmap::bitmaps)
      orvexfl::AutoTileBitmap::bitmaps = rt::make<rt::StringMap<rt::Ref<orvexfl::AutoTileBitmap>>>();
    sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String("figs"), sourceImage(), 8, 8, nullptr);
    sheet->loadGrid();
    orvexfl::AutoTileBitmap::bitmaps->set(rt::String("figs"), sheet);
    tile("body", R"(<tile sheet="figs" x="0" y="0"/>)");
    tile("hat", R"(<tile sheet="figs" x="0" y="1"/>)");
    tile("half", R"(<tile sheet="figs" x="3" y="1"/>)");
  }
  static void tile(const char* id, const std::string& text) {
    tiles::Tile::setTile(rt::String(id), rt::String(""), tiletest::xml(text));
  }
  static void define(const std::string& text) { orvexfl::LayerManager::load(tiletest::xml(text)); }
  // The pixel of the baked image as unsigned ARGB.
  static uint32_t at(const orvexfl::LayerManager& l, int32_t x, int32_t y) {
    return static_cast<uint32_t>(l.bitmap->getPixel32(x, y));
  }
  static uint32_t src(int32_t x, int32_t y) { return static_cast<uint32_t>(sourcePixel(x, y)); }
  static rt::Ref<orvexfl::LayerManager::Colors> colors(std::initializer_list<std::pair<const char*, int32_t>> l) {
    auto m = rt::make<orvexfl::LayerManager::Colors>();
    for (const auto& [k, v] : l) m->set(rt::String(k), v);
    return m;
  }
  static rt::Ref<orvexfl::LayerManager::Offsets> offsets(
      std::initializer_list<std::pair<const char*, rt::Ref<orvexfl::TileOffset>>> l) {
    auto m = rt::make<orvexfl::LayerManager::Offsets>();
    for (const auto& [k, v] : l) m->set(rt::String(k), v);
    return m;
  }
  static rt::Ref<orvexfl::LayerManager> bake(const char* id, const rt::Ref<orvexfl::LayerManager::Colors>& c,
                                             const rt::Ref<orvexfl::LayerManager::Offsets>& o = nullptr) {
    return orvexfl::LayerManager::create(rt::String(id), c, o);
  }

  rt::Ref<orvexfl::AutoTileBitmap> sheet;
};

}  // namespace layertest
