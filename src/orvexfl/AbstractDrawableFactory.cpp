/*
 * Caches drawables by rounded size: create turns the size into an integer key, returns the stored
 * object if the key is known, and otherwise asks the virtual makeDrawable for one and stores it.
 */
#include "orvexfl/AbstractDrawableFactory.hpp"

#include <cmath>

#include "runtime/Convert.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

rt::Ref<rt::Object> AbstractDrawableFactory::makeDrawable(double, double) { RT_ABSTRACT(); }

// For 99.6 by 20.4 the rounded sizes are 100 and 20, so the key is 100 + 4096 * 20 = 82020.
int32_t AbstractDrawableFactory::keyOf(double w, double h) {
  // Wrapping arithmetic (the build uses -fwrapv), as the key always did.
  return rt::floatToInt(std::floor(w + 0.5)) + 4096 * rt::floatToInt(std::floor(h + 0.5));
}

rt::Ref<rt::Object> AbstractDrawableFactory::create(double w, double h) {
  if (!map) map = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
  const int32_t key = keyOf(w, h);
  if (const rt::Ref<rt::Object>* found = map->find(key)) return *found;
  // Stored only after makeDrawable returns, so a throw leaves no entry and the next request tries
  // again.
  rt::Ref<rt::Object> d = makeDrawable(w, h);
  map->set(key, d);
  return d;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::AbstractDrawableFactory, "com.tamsinvoll.orvexfl.AbstractDrawableFactory", rt::Object)
void orvexfl::AbstractDrawableFactory::__reflect(rt::ClassBuilder<AbstractDrawableFactory>& b) {
  using F = AbstractDrawableFactory;
  b.ctor<>()
      .implements(DrawableFactory::__staticClass())
      .field("map", &F::map)
      .method("makeDrawable", &F::makeDrawable)
      .method("create", &F::create);
}
