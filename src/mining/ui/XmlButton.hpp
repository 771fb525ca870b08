#pragma once
// One row made by XmlItemRenderer: a label-skin button showing the
// element's title; a click runs the element through the renderer;
// hovering shows the element's description in the renderer's details pane,
// leaving it clears the pane. The row keeps its renderer (which holds no
// row, and its owner and pane only weakly), so rows keep working whether or
// not the caller of CraftingList.addAdditional keeps the renderer.

#include "controls/Button.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class XmlItemRenderer;

class XmlButton : public controls::Button {
 public:
  RT_CLASS(XmlButton)

  XmlButton(const rt::Ref<XmlItemRenderer>& renderer, const rt::Dynamic& element, double x, double y);
  explicit XmlButton(rt::EmptyTag) {}

  rt::Dynamic element;
  rt::Ref<platform::display::Sprite> text;

  rt::Ref<XmlItemRenderer> get_renderer() const { return renderer_; }

  void onHover(bool over) override;
  bool onClick() override;

 private:
  rt::Ref<XmlItemRenderer> renderer_;
};

}  // namespace mining::ui
