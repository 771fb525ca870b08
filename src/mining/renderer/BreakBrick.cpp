#include "mining/renderer/BreakBrick.hpp"

#include <algorithm>
#include <cmath>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"

namespace mining::renderer {

BreakBrick::BreakBrick(int32_t x, int32_t y, const rt::Ref<AreaRenderer>& owner)
    : tile_x(x), tile_y(y), area(owner), requested(rt::make<rt::Array<double>>()) {
  rt::String crack("crack");
  if (owner && owner->area) {
    rt::Ref<orvexfl::IXml> def = world::Generate::get(owner->area->id);
    if (def && def->exists(rt::String("crack"))) crack = def->get(rt::String("crack"));
  }
  anim = tiles::TileAnimation::get(crack);
}

BreakBrick::~BreakBrick() = default;

double BreakBrick::getMaxFrame() const { return anim ? anim->totalLength() / deltaFrame : 1.0; }

bool BreakBrick::setFrame(double position, bool loop) {
  requested->push(position);
  const double max = getMaxFrame();
  if (!std::isfinite(max) || max <= 0 || std::isnan(position)) {
    position = 0;
  } else if (loop) {
    position = position - std::floor(position / max) * max;
  } else {
    position = std::clamp(position, 0.0, max);
  }
  if (position == frame) return false;
  frame = position;
  return true;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::BreakBrick, "com.tamsinvoll.mining.renderer.BreakBrick", rt::Object)
void mining::renderer::BreakBrick::__reflect(rt::ClassBuilder<BreakBrick>& b) {
  using B = BreakBrick;
  b.ctor<int32_t, int32_t, rt::Ref<AreaRenderer>>()
      .field("tile_x", &B::tile_x)
      .field("tile_y", &B::tile_y)
      .field("frame", &B::frame)
      .field("deltaFrame", &B::deltaFrame)
      .field("anim", &B::anim)
      .field("requested", &B::requested)
      .method("getMaxFrame", &B::getMaxFrame)
      .method("setFrame", &B::setFrame, rt::opt(false));
}
