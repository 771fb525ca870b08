/*
 * Builds one button per save header and passes its clicks and hovers on to a handler. The renderer
 * locks its weak reference while making a row, and the button keeps a weak one of its own, so
 * neither keeps the handler alive. The blocks at the end register both classes for reflection.
 */
#include "mining/network/StaticSaveRenderer.hpp"

#include "controls/ItemHandler.hpp"

namespace mining::network {

StaticSaveRenderer::StaticSaveRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> StaticSaveRenderer::create(const rt::Dynamic& header, double x, double y) {
  // If the handler is already gone, `lock` gives null and the row is drawn at full opacity, as the
  // constructor then skips its enabled test.
  return rt::make<_StaticSaveRenderer::SaveButton>(handler_.lock(), header, x, y);
}

// Does nothing: a row draws its header once, in its constructor.
void StaticSaveRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double StaticSaveRenderer::getWidth() { return ui::AbstractSaveButton::WIDTH; }

double StaticSaveRenderer::getHeight(const rt::Dynamic&) { return ui::AbstractSaveButton::rowHeight(); }

namespace _StaticSaveRenderer {

SaveButton::SaveButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& h, double x, double y)
    : ui::AbstractSaveButton(x, y), header(h), handler_(handler) {
  inner = rt::make<platform::display::Sprite>();
  // Asked once, at construction; a later change in the handler's answer does not alter this row.
  if (handler && !controls::ItemHandler::isEnabledOf(handler, header)) inner->set_alpha(0.5);
  addChild(inner);
  setHeader(inner, header);
}

bool SaveButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, header);
  return true;
}

void SaveButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, header);
}

}  // namespace _StaticSaveRenderer

}  // namespace mining::network

RT_REGISTER(mining::network::StaticSaveRenderer, "com.tamsinvoll.mining.network.StaticSaveRenderer", rt::Object)
void mining::network::StaticSaveRenderer::__reflect(rt::ClassBuilder<StaticSaveRenderer>& b) {
  using C = StaticSaveRenderer;
  // Registered through its accessors, so reflection deals in strong references while the member
  // stays weak.
  b.ctor<rt::Ref<rt::Object>>().property("handler", &C::get_handler, &C::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}

RT_REGISTER(mining::network::_StaticSaveRenderer::SaveButton,
            "com.tamsinvoll.mining.network._StaticSaveRenderer.SaveButton", mining::ui::AbstractSaveButton)
void mining::network::_StaticSaveRenderer::SaveButton::__reflect(rt::ClassBuilder<SaveButton>& b) {
  using C = SaveButton;
  b.ctor<rt::Ref<rt::Object>, rt::Dynamic, double, double>()
      .property("handler", &C::get_handler, &C::set_handler)
      .field("header", &C::header)
      .field("inner", &C::inner)
      .method("onClick", &C::onClick)
      .method("onHover", &C::onHover);
}
