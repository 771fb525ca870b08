/*
 * Makes the rows for lists of item holders and supplies the static helpers that those rows and the
 * icon cells share. A button uses followUpdated to hear of changes in its holder, heldOf to learn
 * what to draw, and enabledAlpha to choose its opacity. The renderer itself keeps no list of its
 * rows.
 */
#include "mining/ui/ItemValueRenderer.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRendererListButton.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

namespace mining::ui {

ItemValueRenderer::ItemValueRenderer(const rt::Ref<rt::Object>& handler,
                                     const rt::Ref<orvex::common::mutables::Mutable>& label, double width)
    : width(width), label(label), handler_(handler) {}

rt::Ref<platform::display::DisplayObject> ItemValueRenderer::create(const rt::Dynamic& item, double x, double y) {
  // The row holds a strong reference to this renderer, while the renderer holds its handler
  // weakly, so rows do not keep the handler alive through it.
  return rt::make<_ItemValueRenderer::ListButton>(rt::Ref<ItemValueRenderer>(this), item, x, y);
}

void ItemValueRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ItemValueRenderer::getWidth() { return width; }

double ItemValueRenderer::getHeight(const rt::Dynamic&) {
  // Read at call time, but a row sizes its background once, at construction; setting or clearing
  // `label` later does not resize existing rows.
  return label ? CAPTION_HEIGHT : ItemRenderer::lineHeight();
}

void ItemValueRenderer::followUpdated(const rt::Dynamic& item, const rt::Ref<rt::Function>& listener, bool on) {
  // A null holder or one that dispatches no events is skipped quietly. Removal must be given the
  // listener that was added, which is why the buttons keep theirs in a field.
  auto d = rt::as<rt::EventDispatcher>(item.as<rt::Object>());
  if (!d) return;
  if (on)
    d->addEventListener(rt::Atom("updated"), listener);
  else
    d->removeEventListener(rt::Atom("updated"), listener);
}

double ItemValueRenderer::enabledAlpha(const rt::Ref<rt::Object>& handler, const rt::Dynamic& item) {
  return handler && controls::ItemHandler::isEnabledOf(handler, item) ? 1.0 : 0.5;
}

rt::Ref<rt::Object> ItemValueRenderer::heldOf(const rt::Dynamic& holder, const rt::Dynamic& player) {
  rt::Ref<rt::Object> o = holder.as<rt::Object>();
  if (!o) return nullptr;
  // Native holders are called directly; others are asked by method name. A result that is not an
  // object counts as nothing held.
  if (auto* v = dynamic_cast<item::ItemValue*>(o.get())) return v->getItem(player);
  return rt::Reflect::callField(holder, "getItem", {player}).as<rt::Object>();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemValueRenderer, "com.tamsinvoll.mining.ui.ItemValueRenderer", rt::Object)
void mining::ui::ItemValueRenderer::__reflect(rt::ClassBuilder<ItemValueRenderer>& b) {
  using R = ItemValueRenderer;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, double>()
      .implements(controls::ListItemRenderer::__staticClass())
      .property("handler", &R::get_handler, &R::set_handler)
      .field("width", &R::width)
      .field("label", &R::label)
      .method("create", &R::create)
      .method("update", &R::update)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight);
}
