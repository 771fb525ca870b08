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
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     auto opt = [&](size_t i, rt::Dynamic d) { return i < a.size() && !a[i].isNull() ? a[i] : d; };
     return rt::make<F>(rt::arg(a, 0).toInt(), opt(1, 0.0).toFloat(), opt(2, 0).toInt(), opt(3, 1.0).toFloat());
   })
      .field("color", &F::color)
      .field("thickness", &F::thickness)
      .field("lineColor", &F::lineColor)
      .field("alpha", &F::alpha)
      .method("makeDrawable", &F::makeDrawable);
}
