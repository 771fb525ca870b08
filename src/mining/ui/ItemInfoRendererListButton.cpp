/*
 * Draws one row and passes mouse events on to the list's handler. The constructor sizes the
 * backgrounds from the renderer, copies its handler, builds the content and then sets the opacity.
 * The row keeps no selection state: clicks and hovers go straight to the handler through a weak
 * reference, together with the row's definition.
 */
#include "mining/ui/ItemInfoRendererListButton.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/ui/ItemInfoRenderer.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui::_ItemInfoRenderer {

namespace {

// These two run while the base class is being constructed, before the row's own members exist, so
// they take what they need as arguments. Without a renderer they fall back to the same fixed width
// and font height.
double widthOf(const rt::Ref<ItemInfoRenderer>& r) { return r ? r->getWidth() : ItemInfoRenderer::WIDTH; }
double heightOf(const rt::Ref<ItemInfoRenderer>& r, const rt::Ref<item::ItemInfo>& item) {
  return r ? r->getHeight(rt::Dynamic(item)) : ItemInfoRenderer::lineHeight();
}

}  // namespace

ListButton::ListButton(const rt::Ref<ItemInfoRenderer>& renderer, const rt::Ref<item::ItemInfo>& item, double x,
                       double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(widthOf(renderer), heightOf(renderer, item)),
                       LabelFactory::skin().createHover(widthOf(renderer), heightOf(renderer, item))),
      item(item) {
  // Copied once: a handler given to the renderer later does not reach rows that already exist.
  if (renderer) handler_ = renderer->get_handler();
  text = rt::make<platform::display::Sprite>();
  if (item) {
    ItemRenderer::addItem(text, rt::Dynamic(item), 1, 0);
  } else {
    // The placer gets the full row width, so the text is centred across the button.
    auto none = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText("common", "none"),
                                              rt::make<orvex::text::CharacterPlacer>(widthOf(renderer), 1), 0x000000,
                                              1, nullptr);
    text->addChild(none);
  }
  addChild(text);
  // Has to come last, since it sets the opacity of `text` and asks about `item`.
  updateEnabled();
}

bool ListButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(item));
  return true;
}

void ListButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(item));
}

void ListButton::updateEnabled() {
  rt::Ref<rt::Object> h = handler_.lock();
  // A row whose handler is gone or was never set counts as disabled. The result changes the
  // opacity alone; onClick does not consult it, so refusing a choice is up to the handler's
  // onSelect.
  const bool enabled = h && controls::ItemHandler::isEnabledOf(h, rt::Dynamic(item));
  text->set_alpha(enabled ? 1.0 : 0.5);
}

}  // namespace mining::ui::_ItemInfoRenderer

RT_REGISTER(mining::ui::_ItemInfoRenderer::ListButton, "com.tamsinvoll.mining.ui._ItemInfoRenderer.ListButton",
            controls::Button)
void mining::ui::_ItemInfoRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  b.ctor<rt::Ref<ItemInfoRenderer>, rt::Ref<item::ItemInfo>, double, double>()
      .property("handler", &L::get_handler, &L::set_handler)
      .field("text", &L::text)
      .field("item", &L::item)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("updateEnabled", &L::updateEnabled);
}
