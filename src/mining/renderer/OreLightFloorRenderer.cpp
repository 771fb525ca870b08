/*
 * Binds the generic floor to the ore layer of an area and to glow chunks, and translates the view.
 * setView finds the zoom and the area renderer afresh on each call, so it follows both as they
 * move.
 */
#include "mining/renderer/OreLightFloorRenderer.hpp"

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/OreLightChunk.hpp"
#include "mining/world/Area.hpp"

namespace mining::renderer {

namespace {

// Runs in the initializer list, so a null area renderer throws before the base floor is built.
rt::Ref<tiles::TileMap> mapOf(const rt::Ref<AreaRenderer>& area) {
  if (!area) rt::throwString("Null Object Reference");
  return area->area;
}

}  // namespace

OreLightFloorRenderer::OreLightFloorRenderer(const rt::Ref<AreaRenderer>& a)
    : FloorRenderer(mapOf(a), 1, nullptr, true, 1.0), area_(a) {}

rt::Ref<AreaRenderer> OreLightFloorRenderer::get_area() const { return area_.lock(); }

void OreLightFloorRenderer::set_area(const rt::Ref<AreaRenderer>& a) { area_ = a; }

rt::Ref<tiles::render::ChunkRenderer> OreLightFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<OreLightChunk>(map, cx, cy, layer, scale);
}

void OreLightFloorRenderer::setView(double x, double y, double width, double height) {
  // The darkness pass draws its children scaled by the zoom of the world
  // picture, so a screen rectangle covers 1 / scale as many area pixels.
  double s = 1;
  if (auto* pass = dynamic_cast<DarkLight*>(parentRaw())) s = pass->childScale();
  // Written as a negation so that NaN falls back to 1 along with zero and negative scales.
  if (!(s > 0)) s = 1;
  const rt::Ref<AreaRenderer> area = get_area();
  const double ax = area ? area->get_x() : 0, ay = area ? area->get_y() : 0;
  // The position is subtracted after the division, unscaled: with s = 2 and the renderer at x =
  // -100, screen x 50 and width 800 become 125 and 400.
  FloorRenderer::setView(x / s - ax, y / s - ay, width / s, height / s);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::OreLightFloorRenderer, "com.tamsinvoll.mining.renderer.OreLightFloorRenderer",
            tiles::render::FloorRenderer)
void mining::renderer::OreLightFloorRenderer::__reflect(
    rt::ClassBuilder<mining::renderer::OreLightFloorRenderer>& b) {
  using F = mining::renderer::OreLightFloorRenderer;
  b.ctor<rt::Ref<mining::renderer::AreaRenderer>>()
      .property("area", &F::get_area, &F::set_area)
      .method("createChunk", &F::createChunk)
      .method("setView", &F::setView);
}
