/*
 * Picks the crack animation for the shown area, sets it on a fixed cell and lets it heal step by
 * step. Construction resolves the name once; after init, each advanceFrame compares the frame with
 * `previous`, which tells whether a breaker has pushed it since, and asks the owner to remove a
 * crack that has healed.
 */
#include "mining/renderer/BreakBrick.hpp"

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

namespace {

// The crack animation's name for the area the renderer shows.
rt::String crackName(const rt::Ref<AreaRenderer>& owner) {
  if (owner && owner->area && !owner->area->id.isNull()) {
    rt::Ref<orvexfl::IXml> def = world::Generate::get(owner->area->id);
    if (def && def->exists(rt::String("crack"))) return def->get(rt::String("crack"));
  }
  return rt::String("crack");
}

}  // namespace

// The name is resolved before the base class is built, so the tile lookup and setAnimation use the
// same one.
BreakBrick::BreakBrick(int32_t x, int32_t y, const rt::Ref<AreaRenderer>& owner)
    : BreakBrick(x, y, owner, crackName(owner)) {}

BreakBrick::BreakBrick(int32_t x, int32_t y, const rt::Ref<AreaRenderer>& owner, const rt::String& crack)
    : TileAnimationRenderer(crack.isNull() ? rt::Ref<rt::Object>() : rt::Ref<rt::Object>(tiles::Tile::get(crack)),
                            FPS) {
  if (!crack.isNull()) setAnimation(crack);
  area = owner;
  tile_x = x;
  tile_y = y;
  // Cells are 16 pixels wide and high: cell (3, 2) is drawn at (48, 32).
  set_x(x * 16.0);
  set_y(y * 16.0);
}

BreakBrick::~BreakBrick() = default;

void BreakBrick::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSpriteFL::init(event);
  previous = frame;
}

void BreakBrick::advanceFrame(double delta) {
  lerps::LerpSpriteBase::advanceFrame(delta);
  rt::Ref<AreaRenderer> owner = area.lock();
  AreaRenderer::updateLoop(rt::Ref<platform::display::DisplayObject>(this), owner ? owner->area : nullptr);
  if (frame == previous) {
    // Nobody pushed the crack since the last step: it heals.
    if (!setFrame(frame - delta) && frame <= 0 && owner) owner->removeBreak(rt::Ref<BreakBrick>(this));
  }
  // Taken after healing: a frame healed from 3 to 2 is stored as 2, so the next step heals again
  // unless setFrame moved it meanwhile.
  previous = frame;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::BreakBrick, "com.tamsinvoll.mining.renderer.BreakBrick",
            tiles::render::TileAnimationRenderer)
void mining::renderer::BreakBrick::__reflect(rt::ClassBuilder<BreakBrick>& b) {
  using B = BreakBrick;
  b.ctor<int32_t, int32_t, rt::Ref<AreaRenderer>>()
      .field("tile_x", &B::tile_x)
      .field("tile_y", &B::tile_y)
      .field("previous", &B::previous)
      .property("area", &B::get_area, &B::set_area)
      .method("init", &B::init)
      .method("advanceFrame", &B::advanceFrame);
}
