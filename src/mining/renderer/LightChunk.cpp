/*
 * Redraws the dark cover of 16 by 16 cells and cross-fades it with the drawing before it. update()
 * swaps the two sprites, so the old drawing becomes the one that fades, while the spare sprite is
 * cleared and filled by draw(). draw() works through the inherited handler, between its begin and
 * flush.
 */
#include "mining/renderer/LightChunk.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

namespace {

// A front or back tile that is there and is not "empty".
bool solid(const tiles::Tile* t) { return t && t->id != rt::String("empty"); }

}  // namespace

LightChunk::LightChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer, double scale)
    : ChunkRenderer(map, cx, cy, layer, nullptr, scale), cur(rt::make<lerps::LerpSprite>()) {
  tile = tiles::Tile::get(rt::String("black"));
  set_scaleX(1);
  set_scaleY(1);
}

void LightChunk::update() {
  if (!tile) return;
  if (!prev) {
    prev = rt::make<lerps::LerpSprite>();
    addChild(cur);
  } else {
    std::swap(prev, cur);
    prev->set_alpha(1);
    cur->set_alpha(1);
    addChild(cur);
    addChild(prev);
    // When an update comes before the last fade has ended, this sprite still carries that fade.
    // Left in place, it would turn the new drawing transparent and then take it off the display.
    cur->tracks = nullptr;
    // Held weakly: the sprite's own track holds this callback.
    rt::WeakRef<lerps::LerpSprite> fading(prev);
    prev->lerp(rt::make<lerps::AlphaKeyframe>(0.0), FADE_FRAMES, rt::fn([fading]() {
                 if (rt::Ref<lerps::LerpSprite> s = fading.lock()) orvexfl::OrvexFL::remove(s);
               }));
  }
  draw(cur);
  dirty = false;
  ++__redraws;
}

void LightChunk::draw(const rt::Ref<platform::display::Sprite>& target) {
  // With a map that is not an Area the cast gives null, and the target ends up cleared and empty.
  auto* area = dynamic_cast<world::Area*>(map.get());
  rt::Ref<platform::display::Graphics> g = target->get_graphics();
  g->clear();
  handler->begin(g, 0, std::nullopt);
  if (area && tile && tile->base && tile->base->sheet) {
    // Cells are tested at map positions but drawn at chunk positions: in chunk x = 2, lx = 5 tests
    // column 37 and draws at 5 * SIZE.
    const int32_t x0 = chunk ? chunk->x * 16 : 0, y0 = chunk ? chunk->y * 16 : 0;
    for (int32_t ly = 0; ly < 16; ++ly)
      for (int32_t lx = 0; lx < 16; ++lx) {
        const int32_t tx = x0 + lx, ty = y0 + ly;
        if (area->isLit(tx, ty)) continue;
        if (!solid(area->tileAt(tx, ty, 0)) && !solid(area->tileAt(tx, ty, 3))) continue;
        tile->base->sheet->addTile(*handler, tile->base->x, tile->base->y, lx * tiles::Tile::SIZE,
                                   ly * tiles::Tile::SIZE);
      }
  }
  handler->flush();
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::LightChunk, "com.tamsinvoll.mining.renderer.LightChunk", tiles::render::ChunkRenderer)
void mining::renderer::LightChunk::__reflect(rt::ClassBuilder<mining::renderer::LightChunk>& b) {
  using C = mining::renderer::LightChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, double>()
      .field("prev", &C::prev)
      .field("cur", &C::cur)
      .field("tile", &C::tile)
      .method("update", &C::update)
      .method("draw", &C::draw);
}
