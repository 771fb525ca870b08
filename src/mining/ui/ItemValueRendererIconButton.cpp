/*
 * Shows one holder's item as an icon-sized button and passes clicks and hovering on to a weakly
 * held handler. A holder that dispatches events is followed between joining and leaving the stage,
 * each "updated" leading to a redraw; another holder is drawn once in the constructor. Redrawing
 * replaces the content of `text` and leaves the button's background alone.
 */
#include "mining/ui/ItemValueRendererIconButton.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/ui/Icon.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui::_ItemValueRenderer {

namespace {

// Called while the base class is being initialised, so the application's button factory must be
// set before a cell is made; without a fitting one this throws.
orvexfl::ButtonFactory& skin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

}  // namespace

IconButton::IconButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& item, double x, double y)
    : controls::Button(x, y, skin().createBG(Icon::WIDTH, Icon::HEIGHT), skin().createHover(Icon::WIDTH, Icon::HEIGHT)),
      item(item),
      handler_(handler) {
  text = rt::make<platform::display::Sprite>();
  text->set_x(1);
  text->set_y(1);
  addChild(text);
  // `text` must exist by now, since its alpha is what gets set.
  updateEnabled();
  // A dispatching holder draws nothing yet: its first draw comes from init, on joining the stage.
  if (rt::as<rt::EventDispatcher>(item.as<rt::Object>())) {
    addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &IconButton::init));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &IconButton::destroy));
  } else {
    update(nullptr);
  }
}

rt::Ref<rt::Function> IconButton::updatedListener() {
  // Created once and kept, so that destroy removes the same listener object that init added.
  if (!updated_) updated_ = rt::self(this, &IconButton::update);
  return updated_;
}

bool IconButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, item);
  return true;
}

void IconButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, item);
}

void IconButton::updateEnabled() {
  text->set_alpha(ItemValueRenderer::enabledAlpha(handler_.lock(), item));
}

void IconButton::init(const rt::Ref<rt::Event>&) {
  // Unsubscribing first keeps a single subscription even if the cell is added to the stage twice
  // without a removal between.
  destroy(nullptr);
  ItemValueRenderer::followUpdated(item, updatedListener(), true);
  // Catches up on changes made while the cell was off stage and not listening.
  update(nullptr);
}

void IconButton::destroy(const rt::Ref<rt::Event>&) {
  ItemValueRenderer::followUpdated(item, updatedListener(), false);
}

void IconButton::update(const rt::Ref<rt::Event>&) {
  text->removeChildren();
  // Asks with a null player, unlike the value rows, which pass the local one.
  rt::Ref<rt::Object> held = ItemValueRenderer::heldOf(item, rt::Dynamic());
  // The old icon is already gone here, so an emptied holder leaves an empty cell.
  if (!held) return;
  rt::Dynamic icon = rt::Reflect::callField(rt::Dynamic(held), "createIcon", {});
  // The cell is lower than an icon: the icon is shown at half size, centred
  // on the cell's 16 x 10 inside `text`, so that it does not reach over the
  // cell below.
  if (auto d = icon.as<platform::display::DisplayObject>()) {
    // halveIcon works from the current y, so the icon's own vertical offset is cleared first. With
    // a cell height of 12 and a SIZE of 16 the row height passed is 10, giving y (10 - 8) / 2 = 1
    // inside `text`, which is 2 in the cell; the 8 pixel icon then ends at 10.
    d->set_y(0);
    ItemRenderer::halveIcon(*d, Icon::HEIGHT - 2);
    text->addChild(d);
  }
}

}  // namespace mining::ui::_ItemValueRenderer

RT_REGISTER(mining::ui::_ItemValueRenderer::IconButton, "com.tamsinvoll.mining.ui._ItemValueRenderer.IconButton",
            controls::Button)
void mining::ui::_ItemValueRenderer::IconButton::__reflect(rt::ClassBuilder<IconButton>& b) {
  using L = IconButton;
  b.ctor<rt::Ref<rt::Object>, rt::Dynamic, double, double>()
      .property("handler", &L::get_handler, &L::set_handler)
      .field("text", &L::text)
      .field("item", &L::item)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("updateEnabled", &L::updateEnabled)
      .method("update", &L::update)
      .method("init", &L::init)
      .method("destroy", &L::destroy);
}
