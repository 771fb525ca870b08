#include "mining/effects/Fog.hpp"

#include "orvexfl/Assets.hpp"
#include "platform/display/Bitmap.hpp"

namespace mining::effects {

Fog::Fog(const rt::Ref<platform::display::DisplayObject>&, const rt::String& image, double alpha, double dx, double dy,
         const rt::Ref<platform::geom::Rectangle>& rect)
    : image(image), dx(dx), dy(dy), rect(rect) {
  set_alpha(alpha);
  if (image.isNull()) return;
  if (auto data = orvexfl::Assets::getBitmapData(image))
    addChild(rt::make<platform::display::Bitmap>(data, rt::String("auto"), true));
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Fog, "com.tamsinvoll.mining.effects.Fog", lerps::LerpSprite)
void mining::effects::Fog::__reflect(rt::ClassBuilder<Fog>& b) {
  using C = Fog;
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::String, double, double, double,
         rt::Ref<platform::geom::Rectangle>>()
      .field("image", &C::image)
      .field("dx", &C::dx)
      .field("dy", &C::dy)
      .field("rect", &C::rect);
}
