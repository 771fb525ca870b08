// A full-screen frame of an area on the GL renderer (hidden window under Xvfb
// or SDL's offscreen driver; skipped without a GL context): a 1280 x 720 view
// of chunks with the back, water, front, ore, water-block, light and
// hidden-block floors,
// 50 lights, glowing ores, 200 world objects (drawn by the object layers; the
// run fails unless all of them are on the stage), a sky and the darkness
// pass, with the camera scrolling one pixel a frame. The time reported is the processor time
// of a frame less the time spent inside the GL entry points, as the tap on the
// renderer's GL table measures it, both as wall time (goal: 2 ms or less). Counters: `glMs` the
// time inside GL, `drawCalls` the draw calls of a frame, which must not grow
// with the size of the area: the second run has four times the chunks.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <chrono>
#include <vector>

#include "Require.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/GLRenderer.hpp"
#include "platform/render/GLTap.hpp"
#include "platform/render/HiddenGLContext.hpp"
#include "platform/render/RenderSession.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::renderer::AreaRenderer;
using mining::renderer::DarkLight;
using mining::renderer::Parallax;
using mining::world::Area;

constexpr int kWidth = 1280, kHeight = 720;

platform::render::GLRenderer* renderer() {
  static platform::render::GLRenderer* r = []() -> platform::render::GLRenderer* {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    platform::render::HiddenGLContext* c = platform::render::HiddenGLContext::create(kWidth, kHeight).release();
    return c ? new platform::render::GLRenderer(kWidth, kHeight) : nullptr;
  }();
  return r;
}

rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }
rt::Ref<orvexfl::IXml> areaFrameBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(xml(text), rt::String(""));
}

// Tiles of one generated 64 x 64 sheet, the water animations and the ore
// definitions, registered once.
void registerTiles() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("area_frame_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto sheet = rt::make<platform::display::BitmapData>(64, 64, true, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      sheet->setPixel32(x, y, static_cast<int32_t>(0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40));
  platform::File::saveBytes(rt::String((dir / "cells.png").string()), sheet->encodePNG());
  tiles::Tile::loadTilesheet(rt::String("cells"), xml("<tilesheet sheet='cells.png'/>"),
                             rt::String(dir.string() + "/"));
  const char* ids[] = {"black", "empty", "dirt", "stone", "gold", "gold_glow", "water", "water_block", "water_alt",
                       "invisible_block"};
  for (int i = 0; i < 10; ++i)
    tiles::Tile::setTile(rt::String(ids[i]), rt::String(""),
                         xml("<tile sheet='cells' x='" + std::to_string(i % 4) + "' y='" + std::to_string(i / 4) + "'/>"));
  tiles::TileAnimation::setAnimation(rt::String("water"), xml("<animation tile='water' count='1' length='10'/>"));
  tiles::TileAnimation::setAnimation(rt::String("water_block"),
                                     xml("<animation tile='water_block' count='1' length='10'/>"));
  tiles::TileAnimation::setAnimation(rt::String("invisible_block"),
                                     xml("<animation tile='invisible_block' count='1' length='10'/>"));
  Area::ore_map = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  Area::ore_map->set(rt::String("gold"), areaFrameBenchView("<ore id='gold' light='gold_glow'/>"));
  Parallax::loadParallax(
      areaFrameBenchView("<parallax id='bench_sky'><layer name='day'><rect color='4080c0' width='1280' "
                         "height='720'/></layer><layer name='hills' x='0.5'><rect color='305020' width='640' "
                         "height='120'/></layer></parallax>"));
}

// A world object of the item layer drawn as a 16 x 32 box (the object
// layers show world objects only).
class Box : public mining::world::Object {
 public:
  Box(int32_t x, int32_t y) : Object(nullptr, x, y) {
    _width = 16;
    _height = 32;
  }
  int32_t getLayer() override { return 2; }
  bool isBack() override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override {
    auto s = rt::make<lerps::LerpSprite>();
    s->get_graphics()->beginFill(0xA07040);
    s->get_graphics()->drawRect(0, 0, 16, 32);
    return s;
  }
};

// Ground from row 10 down: stone behind dirt, a gold ore every seventh cell
// (lit), water pockets, the upper half lit; 50 lights and 200 objects spread
// over the view's first screen (kept in `boxes`).
rt::Ref<Area> makeArea(int32_t wide, int32_t high, std::vector<rt::Ref<Box>>& boxes) {
  auto area = rt::make<Area>(rt::String(), -1);
  area->savable = false;
  const int32_t dirt = area->addTileIndex(rt::String("dirt")) + 1, stone = area->addTileIndex(rt::String("stone")) + 1,
                gold = area->addTileIndex(rt::String("gold")) + 1;
  for (int32_t y = 0; y < high; ++y)
    for (int32_t x = 0; x < wide; ++x) {
      int32_t cell = 0;
      if (y >= 10) {
        const bool pocket = (x / 6 + y / 5) % 5 == 0;
        cell = (pocket ? 0 : dirt) | (stone << 24);
        if (!pocket && (x * 7 + y * 3) % 7 == 0) cell |= gold << 8;
        int32_t water = pocket ? Area::FLAG_WATER : 0;
        if (y < high / 2) water |= Area::FLAG_LIT;
        cell |= water << 16;
      }
      area->tiles::TileMap::setTile(x, y, -1, cell);
    }
  auto info = rt::make<mining::world::LightInfo>(xml("<light tile='gold_glow'/>"));
  for (int i = 0; i < 50; ++i) rt::make<mining::world::Light>(info, 40 + (i % 10) * 120, 200 + (i / 10) * 100)->addToArea(area);
  for (int i = 0; i < 200; ++i) {
    boxes.push_back(rt::make<Box>(16 * ((i * 13) % 160), 16 * (9 + (i % 4) * 8)));
    area->addObject(boxes.back());
  }
  return area;
}

struct Scene {
  rt::Ref<orvexfl::FramebufferSprite> appRoot;
  rt::Ref<AreaRenderer> area;
  rt::Ref<Parallax> sky;
  std::vector<rt::Ref<Box>> boxes;
};

Scene build(int32_t wide, int32_t high) {
  platform::Lib::reset();
  platform::Lib::useManualTime(1000);
  platform::Lib::createStage(kWidth, kHeight);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false, 1000);
  DarkLight::instance = nullptr;
  platform::render::BlendModeManager::ALPHA_VALUE = GL_ZERO;
  registerTiles();
  Scene s;
  s.appRoot = rt::make<orvexfl::FramebufferSprite>(kWidth, kHeight, 1);
  platform::Lib::current()->addChild(s.appRoot);
  s.area = rt::make<AreaRenderer>(makeArea(wide, high, s.boxes));
  s.sky = Parallax::create(nullptr, s.area, rt::String("bench_sky"));
  if (s.sky) s.appRoot->addDisplay(s.sky, 0);
  s.appRoot->addDisplay(s.area, 0);
  rt::Ref<DarkLight> pass = DarkLight::create(s.area, s.appRoot);
  s.appRoot->addDisplay(pass, 1);
  s.area->light = pass;
  Parallax::setTime(12);
  return s;
}

// One frame: the stage's frame event (view pass, floors, sky), the camera a
// pixel further, then the picture.
void frame(Scene& s, platform::render::GLRenderer& r, int i) {
  s.area->set_x(-(i % 512));
  s.area->set_y(-(i % 256) / 2.0);
  platform::Lib::advanceTime(20);
  platform::Lib::stage()->broadcastEnterFrame();
  r.render(*platform::Lib::stage());
  r.session().gl.finish();
}

void BM_AreaFrame(benchmark::State& state) {
  platform::render::GLRenderer* r = renderer();
  if (!r) {
    state.SkipWithError("no GL context");
    return;
  }
  const int32_t scale = static_cast<int32_t>(state.range(0));  // 1: 10 x 6 chunks, 2: 20 x 12 chunks
  Scene s = build(160 * scale, 96 * scale);
  const int warm = std::getenv("AREA_FRAME_WARMUP") ? std::atoi(std::getenv("AREA_FRAME_WARMUP")) : 5;
  for (int i = 0; i < warm; ++i) frame(s, *r, i);  // chunks drawn, programs made
  platform::render::GLTap tap(r->glTable());
  tap.recording = false;
  int i = 5;
  double cpu = 0, gl = 0;
  int64_t frames = 0, draws = 0;
  for (auto _ : state) {
    tap.reset();
    // Wall time on both sides: the driver's own threads work during the GL
    // calls, which the time inside them covers; the rest is this thread's.
    const auto start = std::chrono::steady_clock::now();
    frame(s, *r, i++);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double inside = std::chrono::duration<double>(tap.inside).count();
    cpu += t - inside;
    gl += inside;
    draws += tap.drawCalls;
    ++frames;
    state.SetIterationTime(t - inside);
  }
  state.counters["cpuMsLessGL"] = frames ? 1000 * cpu / frames : 0;
  state.counters["glMs"] = frames ? 1000 * gl / frames : 0;
  state.counters["drawCalls"] = frames ? static_cast<double>(draws) / frames : 0;
  size_t shown = 0;
  for (const rt::Ref<Box>& b : s.boxes) shown += b->renderer && b->renderer->stageRaw();
  bench::require(state, !s.boxes.empty() && shown == s.boxes.size(), "the objects are not on the stage");
  platform::Lib::current()->removeChildren();
  DarkLight::instance = nullptr;
  Parallax::instance = nullptr;
  platform::Lib::reset();
}
// A fixed number of frames: the manual time leaves GL out, so the library's
// own estimate would ask for far more frames than the wall clock allows.
BENCHMARK(BM_AreaFrame)->Arg(1)->Arg(2)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
