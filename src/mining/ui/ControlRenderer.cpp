/*
 * Picks the kind of cell from the item's runtime type first and its text second. Cells are built
 * once and update does nothing, so the device and binding rows keep themselves current by
 * listening to the screen.
 */
#include "mining/ui/ControlRenderer.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/ui/ControlRendererDeviceButton.hpp"
#include "mining/ui/ControlRendererKeyButton.hpp"
#include "mining/ui/Controls.hpp"
#include "mining/ui/StringButton.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"

namespace mining::ui {

ControlRenderer::ControlRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> ControlRenderer::create(const rt::Dynamic& item, double x, double y) {
  if (item.isNull()) return nullptr;
  // Tested before the item is turned into a string, since a pair would otherwise be taken for an
  // action's name.
  if (rt::Ref<orvex::common::Pair> p = item.as<orvex::common::Pair>()) {
    const rt::String section = p->first.isNull() ? rt::String() : p->first.toString();
    const rt::String text = p->second.isNull() ? rt::String() : p->second.toString();
    auto button = rt::make<StringButton>(controls::ItemHandler::weakly(handler_),
                                         orvex::common::Lang::getText(section, text), text, x, y, WIDTH, HEIGHT);
    // Added only after construction, so the text lookup uses the plain key: "ok" is looked up as
    // "ok" but reported as "ok.action". The suffix also sets these reports apart from the bare
    // action names of the binding rows.
    button->str = button->str + rt::String(".action");
    return button;
  }
  const rt::String name = item.toString();
  // Null when the handler is gone or is not a Controls screen; both row types accept that and are
  // still built.
  rt::Ref<Controls> screen = rt::as<Controls>(handler_.lock());
  if (name.view() == "device") return rt::make<_ControlRenderer::DeviceButton>(screen, x, y);
  return rt::make<_ControlRenderer::KeyButton>(screen, name, x, y);
}

void ControlRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ControlRenderer::getWidth() { return WIDTH; }

double ControlRenderer::getHeight(const rt::Dynamic&) { return HEIGHT; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ControlRenderer, "com.tamsinvoll.mining.ui.ControlRenderer", rt::Object)
void mining::ui::ControlRenderer::__reflect(rt::ClassBuilder<ControlRenderer>& b) {
  using R = ControlRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &R::get_handler, &R::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
