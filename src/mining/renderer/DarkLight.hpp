#pragma once
// The darkness pass: a framebuffer sprite above the area renderer (display
// layer 1 of the application's root container) that holds a light factor
// per pixel and multiplies it onto everything drawn beneath it.
//
// Each frame, renderAll first overwrites the whole framebuffer (blending
// off) with the root container's alpha (the self-lighting glow sprites left
// there) plus the sky's ambient colour graded by depth, then the two
// children, the area's LightRenderer and OreLightFloorRenderer, are added on
// top (renderFramebuffer forces the additive blend mode and never clears).
// toScreen then draws the framebuffer over the root container's framebuffer
// with the blend function (DST_COLOR, ONE_MINUS_SRC_ALPHA): with the factor's
// alpha 1 that is destination x factor per channel.
//
// There is one pass (`instance`), made for the first lit area and reused.

#include <cstdint>

#include "mining/renderer/AreaRenderer.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "platform/render/Shader.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class DarkLight : public orvexfl::FramebufferSprite {
 public:
  RT_CLASS(DarkLight)

  // A pass of the parent's size (rounded) and pixel scale over the parent.
  explicit DarkLight(const rt::Ref<orvexfl::FramebufferSprite>& parent);
  explicit DarkLight(rt::EmptyTag) {}

  // The framebuffer sprite whose picture this pass reads and darkens, held
  // weakly: the pass sits inside it.
  rt::Ref<orvexfl::FramebufferSprite> get__parent() const { return parent_.lock(); }
  void set__parent(const rt::Ref<orvexfl::FramebufferSprite>& p) { parent_ = p; }
  // The area renderer of the lit area; null while no area is lit.
  rt::Ref<AreaRenderer> area;
  // The copy program, compiled at the first frame that renders.
  rt::Ref<platform::render::Shader> copy_program;
  // Locations in the copy program.
  int32_t depth = 0;
  int32_t ambientColor = 0;
  int32_t copyVertexSlot = 0;

  // The one pass, or null before the first lit area.
  static rt::Ref<DarkLight> instance;

  // Makes the pass ready for a newly shown lit area: the instance (made on
  // the first call with parent, later ones keep their parent) with the
  // area's light sprites and ore glow as its only children.
  static rt::Ref<DarkLight> create(const rt::Ref<AreaRenderer>& area,
                                   const rt::Ref<orvexfl::FramebufferSprite>& parent);
  // Shows an unlit area: the instance (when any) drops its children and area.
  static void clear();

  void createCopyProgram(platform::render::RenderSession& rs);
  static rt::String getCopyVertexShader();
  static rt::String getCopyFragmentShader();

  rt::Ref<orvexfl::FramebufferSprite> getOldFramebuffer() override;
  rt::Ref<platform::geom::Matrix> getTransform() override;
  void renderAll(platform::render::RenderSession& rs) override;
  rt::Ref<platform::geom::Matrix> renderFramebuffer(platform::render::RenderSession& rs, bool clear = true) override;
  rt::Ref<platform::geom::Matrix> makeTransform(const rt::Ref<platform::geom::Matrix>& m) override;
  void toScreen(platform::render::RenderSession& rs, const rt::Ref<platform::geom::Matrix>& m) override;

  // The horizontal scale by which the children are drawn: that of the root
  // container's first child, 1 without one.
  double childScale();
 private:
  rt::WeakRef<orvexfl::FramebufferSprite> parent_;
};

}  // namespace mining::renderer
