#pragma once
// The engine's button factory: backgrounds from `bg`, hover highlights from
// `hover` (two caching drawable factories). The default height is the default
// font's line height rounded (floor(v + 0.5)) plus 4; a subclass overriding
// defaultHeight changes it for both. The default font is
// FontManager.defaultFont; without a font there the line height counts 0.

#include "orvexfl/AbstractDrawableFactory.hpp"
#include "orvexfl/ButtonFactory.hpp"

namespace orvexfl {

class DefaultButtonFactory : public rt::Object, public ButtonFactory {
 public:
  RT_CLASS(DefaultButtonFactory)

  DefaultButtonFactory(const rt::Ref<AbstractDrawableFactory>& bg, const rt::Ref<AbstractDrawableFactory>& hover)
      : bg(bg), hover(hover) {}
  explicit DefaultButtonFactory(rt::EmptyTag) {}

  rt::Ref<AbstractDrawableFactory> bg;
  rt::Ref<AbstractDrawableFactory> hover;

  double defaultHeight() override;
  rt::Ref<rt::Object> createBG(double w, double h) override;
  rt::Ref<rt::Object> createHover(double w, double h) override;
};

}  // namespace orvexfl
