/*
 * Makes solid rectangles of the requested size, each a new drawable that takes its own copy of the
 * factory's style values.
 */
#include "orvexfl/SolidDrawableFactory.hpp"

#include "orvexfl/SolidDrawable.hpp"

namespace orvexfl {

rt::Ref<rt::Object> SolidDrawableFactory::makeDrawable(double w, double h) {
  return rt::make<SolidDrawable>(color, w, h, thickness, lineColor, alpha);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::SolidDrawableFactory, "com.tamsinvoll.orvexfl.SolidDrawableFactory",
            orvexfl::AbstractDrawableFactory)
void orvexfl::SolidDrawableFactory::__reflect(rt::ClassBuilder<SolidDrawableFactory>& b) {
  using F = SolidDrawableFactory;
  // The defaults cover the last three parameters and match the header's; color has to be given.
  b.ctor<int32_t, double, int32_t, double>(rt::opt(0.0), rt::opt(0), rt::opt(1.0))
      .field("color", &F::color)
      .field("thickness", &F::thickness)
      .field("lineColor", &F::lineColor)
      .field("alpha", &F::alpha)
      .method("makeDrawable", &F::makeDrawable);
}
