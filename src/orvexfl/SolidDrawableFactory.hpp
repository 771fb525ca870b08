#pragma once
// A caching drawable factory of SolidDrawables in one colour and line style.

#include <cstdint>

#include "orvexfl/AbstractDrawableFactory.hpp"

namespace orvexfl {

class SolidDrawableFactory : public AbstractDrawableFactory {
 public:
  RT_CLASS(SolidDrawableFactory)

  explicit SolidDrawableFactory(int32_t color, double thickness = 0, int32_t lineColor = 0, double alpha = 1)
      : color(color), thickness(thickness), lineColor(lineColor), alpha(alpha) {}
  explicit SolidDrawableFactory(rt::EmptyTag) {}

  int32_t color = 0;
  double thickness = 0;
  int32_t lineColor = 0;
  double alpha = 1;

  rt::Ref<rt::Object> makeDrawable(double w, double h) override;
};

}  // namespace orvexfl
