#pragma once
// A sprite whose children draw in glow mode: the blend manager's source
// alpha factor is ONE while they draw, so they add their coverage to the
// render target's alpha channel (ordinary drawing, with the factor ZERO,
// only lowers it). `makeGlow` offers the same switch to any object that
// draws itself; the factor is ZERO afterwards whatever it was before, also
// when the drawing throws.

#include <functional>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class GlowSprite : public platform::display::Sprite {
 public:
  RT_CLASS(GlowSprite)

  GlowSprite() = default;

  // The inherited rendering (graphics and children).
  void superRenderGL(platform::render::RenderSession& rs);
  void __renderGL(platform::render::RenderSession& rs) override;

  static void makeGlow(const std::function<void(platform::render::RenderSession&)>& render,
                       platform::render::RenderSession& rs);
};

}  // namespace orvexfl
