#pragma once
// The water and hidden-block floor tests: a running game with a local
// player, and an area "pool" whose water, water-block and hidden-block
// tiles are drawable cells of one generated sheet ("ground", 16 x 16 cells
// over a 64 x 64 image, cell index = 4 row + column):
//   water 0, water_alt 4, water_block 8, invisible_block 12.
// Animations "water", "water_block", "invisible_block": two frames, the
// second one column to the right (lengths 1 and 1: a 12-unit period).
// Cells are written through their water byte (`wet`), as the area does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "tiles/TileTestSupport.hpp"
#include "tiles/render/ChunkRenderer.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace floortest {

using tiletest::Drawn;

class FloorFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("floors_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    platform::File::saveBytes(rt::String((dir_ / "blocks.png").string()), tiletest::blockSheet(64, 64)->encodePNG());
    tiles::Tile::loadTilesheet(rt::String("ground"), tiletest::xml(R"(<tilesheet id="ground" sheet="blocks.png"/>)"),
                               rt::String(dir_.string() + "/"));
    struct Def {
      const char* id;
      int row;
    };
    for (const Def& d : {Def{"water", 0}, Def{"water_alt", 1}, Def{"water_block", 2}, Def{"invisible_block", 3}}) {
      tiles::Tile::setTile(rt::String(d.id), rt::String(""),
                           tiletest::xml("<tile id='" + std::string(d.id) + "' sheet='ground' x='0' y='" +
                                         std::to_string(d.row) + "'/>"));
      tiles::TileAnimation::setAnimation(rt::String(d.id),
                                         tiletest::xml("<animation tile='" + std::string(d.id) +
                                                       "'><frame/><frame x='1'/></animation>"));
    }
    ground = orvexfl::AutoTileBitmap::bitmaps->get(rt::String("ground"))->sheet.get();
    pool = area("pool", R"(<area id="pool"/>)");
  }
  void TearDown() override {
    pool = nullptr;
    LocalPlayerFixture::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A live area of a definition.
  static rt::Ref<mining::world::Area> area(const char* id, const std::string& definition) {
    areatest::AreaFixture::defineArea(definition);
    auto a = rt::make<mining::world::Area>(rt::String(id));
    a->init();
    return a;
  }
  // Sets the water byte of a cell (the chunk is made when missing).
  static void wet(mining::world::Area& a, int32_t x, int32_t y, int32_t bits) {
    a.setTile(x, y, mining::world::Area::FLAG_LAYER, bits - 1);
  }
  static rt::Ref<tiles::Tile> tile(const char* id) { return tiles::Tile::get(rt::String(id)); }
  static rt::Ref<tiles::TileAnimation> anim(const char* id) { return tiles::TileAnimation::find(rt::String(id)); }

  // Puts a floor on the stage.
  template <class F>
  static rt::Ref<F> show(const rt::Ref<F>& f) {
    platform::Lib::current()->addChild(f);
    return f;
  }
  static tiles::render::ChunkRenderer* chunkOf(const tiles::render::FloorRenderer& f, int32_t cx = 0,
                                               int32_t cy = 0) {
    return f.chunks->get(tiles::Floor::key(cx, cy)).get();
  }
  // What frame layer i of an animated chunk (or a still chunk's own
  // graphics, with i = -1) holds.
  static std::vector<Drawn> drawn(const tiles::render::ChunkRenderer& c, int32_t i = 0) {
    auto* s = i < 0 ? const_cast<tiles::render::ChunkRenderer*>(&c)
                    : dynamic_cast<platform::display::Sprite*>(c.getChildAt(i).get());
    return tiletest::drawnTiles(*s);
  }

  rt::Ref<mining::world::Area> pool;
  const platform::display::Tilesheet* ground = nullptr;

 private:
  std::filesystem::path dir_;
};

}  // namespace floortest
