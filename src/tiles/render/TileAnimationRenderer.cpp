#include "tiles/render/TileAnimationRenderer.hpp"

#include <cmath>

#include "runtime/ArrayBase.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace tiles::render {

rt::Ref<rt::StringMap<rt::Ref<rt::Object>>> TileAnimationRenderer::__definitions;

TileAnimationRenderer::TileAnimationRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend)
    : tile(tile), deltaFrame(speed / 60), allowAppend(allowAppend) {}

void TileAnimationRenderer::setAnimation(const rt::String& name) {
  if (name == animation || !tile) return;
  animation = name;
  const rt::Ref<rt::Object>* def = __definitions ? __definitions->find(name) : nullptr;
  anim = def ? *def : nullptr;
  if (!anim) RT_TRACE(rt::Dynamic(rt::String("No Animation found: ") + name));
  if (!anim_sprite) {
    anim_sprite = rt::make<platform::display::Sprite>();
    addChild(anim_sprite);
  }
}

double TileAnimationRenderer::length() const {
  if (!anim) return 1;
  auto* cdf = dynamic_cast<rt::ArrayBase*>(rt::Reflect::field(rt::Dynamic(anim), "cdf").object());
  if (!cdf || cdf->length() == 0) return 0;
  return cdf->getDyn(cdf->length() - 1).toFloat() / deltaFrame;
}

void TileAnimationRenderer::setFrame(double f, bool loop) {
  if (!anim_sprite) return;
  double len = length();
  double v;
  if (loop) {
    v = f - std::floor(f / len) * len;
  } else {
    v = f < 0 ? 0 : (f > len ? len : f);
  }
  if (v != frame) frame = v;
}

}  // namespace tiles::render

RT_REGISTER(tiles::render::TileAnimationRenderer, "com.tamsinvoll.tiles.render.TileAnimationRenderer",
            lerps::LerpSpriteFL)
void tiles::render::TileAnimationRenderer::__reflect(rt::ClassBuilder<TileAnimationRenderer>& b) {
  using T = TileAnimationRenderer;
  b.ctor<rt::Ref<rt::Object>, double, bool>(rt::opt(true))
      .field("tile", &T::tile)
      .field("deltaFrame", &T::deltaFrame)
      .field("allowAppend", &T::allowAppend)
      .field("frame", &T::frame)
      .field("anim", &T::anim)
      .field("animation", &T::animation)
      .field("anim_sprite", &T::anim_sprite)
      .method("setAnimation", &T::setAnimation)
      .method("setFrame", &T::setFrame);
}
