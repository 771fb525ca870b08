#pragma once
// Shared pieces of the key binding tests: statics reset around each test, a
// language with a small keyboard layout, the key-cap sheet loaded from the
// data folder, and the glyph cells a tile layer recorded.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvex/common/Keyboard.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableKey.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace keytest {

// One glyph as drawn: its cell, position and 2 x 2 transform.
struct Glyph {
  int32_t col, row;
  double x, y, a, b, c, d;
};

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    orvexfl::AutoTileBitmap::reset();
    orvexfl::Assets::reset();
    auto lang = rt::make<orvex::common::Lang>(rt::String("test"));
    lang->keyboard = orvex::common::Keyboard::parse(
        "<keyboard><key name=\"KEY_A\">A</key><key name=\"SPACE\" type=\"large\">Space</key>"
        "<key name=\"LEFT\" type=\"medium\" icon=\"left_arrow\">L</key></keyboard>");
    orvex::common::Lang::lang = lang;
    orvex::common::Lang::key_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableKey>>>();
    orvexfl::bindings::AbstractKey::key_bitmap = orvexfl::AutoTileBitmap::get(
        rt::String("data/ui/keys.png"), 32, 32, rt::make<platform::geom::Point>(16, 16));
    ASSERT_TRUE(orvexfl::bindings::AbstractKey::key_bitmap) << "data/ui/keys.png";
  }
  void TearDown() override {
    platform::Lib::reset();
    orvexfl::AutoTileBitmap::reset();
    orvexfl::Assets::reset();
    rt::ClassInfo::resetAllStatics();
  }

  // The glyphs a drawing recorded in the layer's graphics (2 x 2 transforms).
  static std::vector<Glyph> glyphs(orvexfl::TileLayer& layer) {
    std::vector<Glyph> out;
    const int32_t cols = orvexfl::bindings::AbstractKey::key_bitmap->tiles_width;
    for (const auto& c : layer.get_graphics()->__commands()) {
      if (c.op != platform::display::Graphics::Op::DrawTiles) continue;
      EXPECT_EQ(c.flags, platform::display::Tilesheet::TILE_TRANS_2x2);
      for (size_t i = 0; i + 7 <= c.tiles.size(); i += 7) {
        const auto index = static_cast<int32_t>(c.tiles[i + 2]);
        out.push_back({index % cols, index / cols, c.tiles[i], c.tiles[i + 1], c.tiles[i + 3], c.tiles[i + 4],
                       c.tiles[i + 5], c.tiles[i + 6]});
      }
    }
    return out;
  }
  // Draws a key into a fresh layer at (50, 60) and answers its glyphs.
  template <class K>
  static std::vector<Glyph> drawn(K& key, rt::Ref<orvexfl::TileLayer>* keep = nullptr) {
    auto layer = rt::make<orvexfl::TileLayer>();
    layer->beginDraw(platform::display::Tilesheet::TILE_TRANS_2x2, false);
    key.draw(layer, 50, 60);
    layer->endDraw();
    if (keep) *keep = layer;
    return glyphs(*layer);
  }
  static std::vector<std::pair<int32_t, int32_t>> cells(const std::vector<Glyph>& g) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Glyph& x : g) out.emplace_back(x.col, x.row);
    return out;
  }

  static std::vector<uint8_t> bytesOf(const rt::Ref<rt::io::BytesOutput>& out) { return out->data(); }
  static rt::Ref<rt::io::BytesInput> input(const std::vector<uint8_t>& bytes) {
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) b->set(static_cast<int32_t>(i), bytes[i]);
    return rt::make<rt::io::BytesInput>(b);
  }
};

inline bool near(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace keytest
