// CPU time per frame of the GL renderer (with a hidden window under Xvfb or
// SDL's offscreen driver; skipped without a GL context), for a display list
// of 2,000 sprites with solid fills (40 layers of 50, every layer moving each
// frame), a batch of 10,000 tiles from one sheet (standing, and redrawn into
// its graphics every frame as a changed chunk is), and the scene holding
// both. Each frame ends with glFinish, so the driver's work is not left
// queued. The counter drawCalls is the number of GL draw calls per frame: it
// guards the batching (the 2,000 sprites and the tiles are one call each).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Require.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/GLRenderer.hpp"
#include "platform/render/HiddenGLContext.hpp"
#include "platform/render/RenderSession.hpp"

using namespace platform::display;
using platform::render::GLRenderer;
using platform::render::HiddenGLContext;
using rt::Ref;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One context and renderer for the whole run, kept until exit.
GLRenderer* renderer() {
  static GLRenderer* r = [] () -> GLRenderer* {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    HiddenGLContext* c = HiddenGLContext::create(kWidth, kHeight).release();
    return c ? new GLRenderer(kWidth, kHeight) : nullptr;
  }();
  return r;
}

std::vector<Ref<Sprite>> addSprites(Stage& stage) {
  std::vector<Ref<Sprite>> layers;
  for (int l = 0; l < 40; ++l) {
    auto layer = rt::make<Sprite>();
    for (int i = 0; i < 50; ++i) {
      auto s = rt::make<Sprite>();
      s->set_x((i * 25) % kWidth);
      s->set_y(l * 17);
      s->set_rotation(i * 7);
      s->set_alpha(0.5 + (i % 2) * 0.5);
      s->get_graphics()->beginFill(0x102030 * (i % 7 + 1));
      s->get_graphics()->drawRect(0, 0, 12, 8);
      layer->addChild(s);
    }
    stage.addChild(layer);
    layers.push_back(layer);
  }
  return layers;
}

struct Tiles {
  Ref<Shape> shape;
  Ref<Tilesheet> sheet;
  std::vector<double> data;
  void draw() {
    shape->get_graphics()->clear();
    sheet->drawTiles(*shape->get_graphics(), data.data(), data.size(), false,
                     Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA);
  }
};

Tiles addTiles(Stage& stage) {
  Tiles t;
  auto image = rt::make<BitmapData>(256, 256, true, static_cast<int32_t>(0xFF808080));
  t.sheet = rt::make<Tilesheet>(image);
  for (int i = 0; i < 256; ++i) t.sheet->addTileRect(rt::make<platform::geom::Rectangle>((i % 16) * 16, (i / 16) * 16, 16, 16));
  for (int i = 0; i < 10000; ++i)
    t.data.insert(t.data.end(), {double(i % 125) * 10, double(i / 125) * 9, double(i % 256), 0.625, 0, 0, 0.625, 1});
  t.shape = rt::make<Shape>();
  t.draw();
  stage.addChild(t.shape);
  return t;
}

enum Scene { kSpritesOnly = 1, kTilesOnly = 2, kBoth = 3 };

void BM_RenderFrame(benchmark::State& state) {
  GLRenderer* r = renderer();
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  const int scene = static_cast<int>(state.range(0));
  const bool redrawTiles = state.range(1) != 0;
  auto stage = rt::make<Stage>(kWidth, kHeight);
  std::vector<Ref<Sprite>> layers;
  Tiles tiles;
  if (scene & kSpritesOnly) layers = addSprites(*stage);
  if (scene & kTilesOnly) tiles = addTiles(*stage);
  const auto& gl = r->session().gl;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t l = 0; l < layers.size(); ++l) layers[l]->set_x(double((frame + int(l)) % 16));
    if (tiles.shape) {
      tiles.shape->set_y(double(frame % 8));
      if (redrawTiles) tiles.draw();
    }
    r->render(*stage);
    gl.finish();
  }
  state.counters["drawCalls"] = r->drawCalls();
  bench::require(state, r->drawCalls() > 0, "nothing was drawn");
}

BENCHMARK(BM_RenderFrame)
    ->ArgNames({"scene", "redrawTiles"})
    ->Args({kSpritesOnly, 0})
    ->Args({kTilesOnly, 0})
    ->Args({kTilesOnly, 1})
    ->Args({kBoth, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
