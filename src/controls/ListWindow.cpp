/*
 * Sizes a background from the renderer, hands it to the base window, then puts the item sprite and
 * the optional close button on top. Items come later through addItem, which passes the window's
 * own handler to the sprite. The size is settled at construction and does not follow what is
 * added.
 */
#include "controls/ListWindow.hpp"

#include "controls/CloseButton.hpp"
#include "controls/ListItemRenderer.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
// Runs while the base class is still being initialised, so it is a free function that takes all it
// needs as arguments and touches no window member.
rt::Ref<rt::Object> background(const rt::Ref<rt::Object>& factory, double w, double h) {
  if (!factory) rt::throwString("Null Object Reference");
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get())) return f->create(w, h);
  return rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(w), rt::Dynamic(h)}).as<rt::Object>();
}
}  // namespace

// The 8 is a 4-pixel margin on both sides and must match the sprite offsets set in the
// constructor: 3 columns of 100 give 308.
double ListWindow::widthFor(const rt::Ref<rt::Object>& renderer, int32_t cols) {
  return cols * ListItemRenderer::widthOf(renderer) + 8;
}

// Null data asks for the ordinary row height, so 5 rows of 20 give 108. A taller item pushes later
// rows down without enlarging the background.
double ListWindow::heightFor(const rt::Ref<rt::Object>& renderer, int32_t rows) {
  return rows * ListItemRenderer::heightOf(renderer, rt::Dynamic()) + 8;
}

ListWindow::ListWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                       const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols, bool darken, bool animate,
                       bool closeable, double xalign, double yalign, int32_t offsetY)
    : ClickableWindow(container, background(factory, widthFor(renderer, cols), heightFor(renderer, rows)), true,
                      darken, animate, xalign, yalign, offsetY) {
  sprite = rt::make<ListSprite>(renderer, rows, cols);
  sprite->offsetX = 4;
  sprite->offsetY = 4;
  addChild(sprite);
  // Added after the sprite, the button lies above the items, and it shares their column set so
  // that the same selection reaches it.
  if (closeable) {
    auto button = rt::make<CloseButton>(rt::Dynamic(rt::Ref<ListWindow>(this)), widthFor(renderer, cols), 0);
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  }
}

rt::Ref<platform::display::DisplayObject> ListWindow::addItem(const rt::Dynamic& item, int32_t span,
                                                             const rt::Ref<rt::Object>& renderer) {
  // `renderer` serves the first cell only; with a span above 1 the sprite fills the remaining
  // cells through the window's regular renderer.
  return sprite->addItem(clickables, item, span, renderer);
}

}  // namespace controls

RT_REGISTER(controls::ListWindow, "com.tamsinvoll.controls.ListWindow", controls::ClickableWindow)
void controls::ListWindow::__reflect(rt::ClassBuilder<ListWindow>& b) {
  using W = ListWindow;
  // The six optional values stand for darken to offsetY and have to stay equal to the header's
  // defaults.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, int32_t, int32_t, bool, bool, bool, double,
         double, int32_t>(rt::opt(true), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5), rt::opt(0))
      .field("sprite", &W::sprite)
      .method("addItem", &W::addItem, rt::opt(1), rt::opt(rt::Ref<rt::Object>()));
}
