#pragma once
// A drawable factory that makes one drawable per size and hands out the same
// drawable for every later request of that size, so same-sized buttons share
// one background. The size key is W + 4096 * H with W and H rounded by
// floor(v + 0.5); keys are distinct only while W lies in 0..4095 (so (4096, 0)
// and (0, 1) share a key). The first request of a key calls `makeDrawable`
// with its exact values; entries are never replaced or removed. `map` is null
// until the first `create`. `makeDrawable` is abstract here and throws
// "abstract method, must override".

#include <cstdint>

#include "orvexfl/DrawableFactory.hpp"
#include "runtime/IntMap.hpp"

namespace orvexfl {

class AbstractDrawableFactory : public rt::Object, public DrawableFactory {
 public:
  RT_CLASS(AbstractDrawableFactory)

  AbstractDrawableFactory() = default;

  rt::Ref<rt::IntMap<rt::Ref<rt::Object>>> map;

  virtual rt::Ref<rt::Object> makeDrawable(double w, double h);
  rt::Ref<rt::Object> create(double w, double h) override;

  static int32_t keyOf(double w, double h);
};

}  // namespace orvexfl
