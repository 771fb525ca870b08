/*
 * Draws one holder as a full-width row and passes clicks and hovering on to the renderer's current
 * handler. Construction fixes the background's size and adds the caption; what lies in `text` is
 * rebuilt by update(). For a holder that dispatches events, init and destroy tie that redraw to
 * the time on stage, and otherwise the constructor draws once. Icon and name come from
 * ItemRenderer::addItem, after which update() shrinks the icon to fit the row.
 */
#include "mining/ui/ItemValueRendererListButton.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_ItemValueRenderer {

namespace {

// Needed before the base class is built, so a missing or unfitting button factory throws before
// any part of the row exists.
orvexfl::ButtonFactory& itemValueRendererListButtonSkin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

// Free functions taking the renderer, because the base class initialiser needs the sizes before
// the `renderer` field is set. Without a renderer the row is 0 wide and one line high.
double widthOf(const rt::Ref<ItemValueRenderer>& r) { return r ? r->getWidth() : 0; }
double heightOf(const rt::Ref<ItemValueRenderer>& r, const rt::Dynamic& item) {
  return r ? r->getHeight(item) : ItemRenderer::lineHeight();
}

// Null while there is no current Main; the holder is then asked with a null player.
rt::Dynamic localPlayer() {
  rt::Ref<mining::Main> m = mining::Main::current();
  return m ? rt::Dynamic(m->player) : rt::Dynamic();
}

}  // namespace

ListButton::ListButton(const rt::Ref<ItemValueRenderer>& renderer, const rt::Dynamic& item, double x, double y)
    : controls::Button(x, y, itemValueRendererListButtonSkin().createBG(widthOf(renderer), heightOf(renderer, item)),
                       itemValueRendererListButtonSkin().createHover(widthOf(renderer), heightOf(renderer, item))),
      renderer(renderer),
      item(item) {
  text = rt::make<platform::display::Sprite>();
  addChild(text);
  // Must follow the creation of `text`, whose alpha it sets. The caption is not a child of `text`,
  // so it keeps full opacity on a disabled row.
  updateEnabled();
  if (renderer && renderer->label) {
    auto caption = rt::make<orvexfl::TextSprite>(renderer->label, rt::make<orvex::text::CharacterPlacer>(0, 0),
                                                 0x000000, 0.5, nullptr);
    caption->set_x(1);
    caption->set_y(0);
    // Added to the button and not to `text`, since update() empties `text` and would remove the
    // caption with it.
    addChild(caption);
  }
  // With a dispatching holder the row stays without content until it joins the stage and init
  // draws it.
  if (rt::as<rt::EventDispatcher>(item.as<rt::Object>())) {
    addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &ListButton::init));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &ListButton::destroy));
  } else {
    update(nullptr);
  }
}

rt::Ref<rt::Function> ListButton::updatedListener() {
  // One listener object for the row's whole life, so adding and removing refer to the same one.
  if (!updated_) updated_ = rt::self(this, &ListButton::update);
  return updated_;
}

bool ListButton::onClick() {
  // `h` is a strong reference held during the call, so the handler cannot be destroyed in the
  // middle of its own callback.
  if (rt::Ref<rt::Object> h = renderer ? renderer->get_handler() : nullptr) controls::ItemHandler::selectOf(h, item);
  return true;
}

void ListButton::onHover(bool over) {
  controls::Button::onHover(over);
  if (rt::Ref<rt::Object> h = renderer ? renderer->get_handler() : nullptr)
    controls::ItemHandler::hoverOf(h, over ? item : rt::Dynamic());
}

void ListButton::updateEnabled() {
  text->set_alpha(ItemValueRenderer::enabledAlpha(renderer ? renderer->get_handler() : nullptr, item));
}

void ListButton::init(const rt::Ref<rt::Event>&) {
  // Drops an earlier subscription first, so joining the stage repeatedly does not make one change
  // redraw the row several times.
  destroy(nullptr);
  ItemValueRenderer::followUpdated(item, updatedListener(), true);
  // The holder may have changed while the row was not listening.
  update(nullptr);
}

void ListButton::destroy(const rt::Ref<rt::Event>&) {
  ItemValueRenderer::followUpdated(item, updatedListener(), false);
}

void ListButton::update(const rt::Ref<rt::Event>&) {
  const double yOffset = renderer && renderer->label ? ItemValueRenderer::CAPTION_OFFSET : 0;
  // The local player is looked up again on each redraw, so a row made before the player existed
  // picks it up at its next update.
  rt::Ref<rt::Object> held = ItemValueRenderer::heldOf(item, localPlayer());
  text->removeChildren();
  if (held) {
    // `small` stays 0, so an entry with an icon gets a half-size, centred name as long as `text`
    // is unscaled, and one without an icon a full-size name.
    ItemRenderer::addItem(text, rt::Dynamic(held), 1, yOffset);
    // A row lower than an icon (a caption row is 15 high, a plain one a
    // line) shows the icon at half size, centred in its place and on the band
    // below the caption, so that it stays on the row.
    const double band = heightOf(renderer, item) - yOffset;
    // For an entry without an icon child 0 is the name, a TextSprite, which must not be halved.
    if (band < tiles::Tile::SIZE && text->get_numChildren() > 0)
      if (rt::Ref<platform::display::DisplayObject> icon = text->getChildAt(0); !rt::as<orvexfl::TextSprite>(icon)) {
        // addItem put the icon at yOffset, and halveIcon would halve that offset too, so it is
        // taken out and added back below. In a 15 pixel caption row the band is 15 - 5 = 10; with
        // a SIZE of 16 halveIcon gives y 1, the offset makes it 6, and the 8 pixel icon ends at
        // 14, inside the row.
        icon->set_y(0);
        ItemRenderer::halveIcon(*icon, band);
        icon->set_y(icon->get_y() + yOffset);
      }
  } else {
    // Laid out over the renderer's width at the time of the redraw.
    auto none = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText("common", "none"),
                                              rt::make<orvex::text::CharacterPlacer>(widthOf(renderer), 1), 0x000000,
                                              1, nullptr);
    none->set_y(yOffset);
    text->addChild(none);
  }
}

}  // namespace mining::ui::_ItemValueRenderer

RT_REGISTER(mining::ui::_ItemValueRenderer::ListButton, "com.tamsinvoll.mining.ui._ItemValueRenderer.ListButton",
            controls::Button)
void mining::ui::_ItemValueRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  // No argument is optional here, so a script must pass the renderer, holder and position.
  b.ctor<rt::Ref<ItemValueRenderer>, rt::Dynamic, double, double>()
      .field("renderer", &L::renderer)
      .field("text", &L::text)
      .field("item", &L::item)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("updateEnabled", &L::updateEnabled)
      .method("update", &L::update)
      .method("init", &L::init)
      .method("destroy", &L::destroy);
}
