/*
 * Joins a window to the selection handler it owns: touch events go down to the handler, and its
 * cancel and permission questions come back up through the Listener methods. Only a modal window
 * starts and stops the handler here. placeModal lays out the backdrop and background and starts
 * the opening slide; it also records the closing position that canSelect later compares with.
 */
#include "controls/ClickableWindow.hpp"

#include <cmath>

#include "lerp/YKeyframe.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/Drawable.hpp"
#include "platform/display/Graphics.hpp"

namespace controls {

ClickableWindow::ClickableWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg, bool isModal,
                                 bool darken, bool animate, double xalign, double yalign, int32_t offsetY)
    : orvexfl::Window(container, bg, isModal, darken, animate, xalign, yalign, offsetY) {
  resetClickables();
  if (bg) {
    __width = orvexfl::Drawable::widthOf(bg);
    __height = orvexfl::Drawable::heightOf(bg);
  }
}

void ClickableWindow::placeModal(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& background,
                                 double bw, double bh, double xAlign, double yAlign) {
  // A container that is not an orvexfl::Container leaves both at 0, which gives an empty backdrop
  // and aligns against a zero size.
  double w = 0, h = 0;
  if (auto* c = dynamic_cast<orvexfl::Container*>(container.get())) {
    w = c->getWidth();
    h = c->getHeight();
  }
  isModal = true;
  darken = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::Graphics> g = darken->get_graphics();
  // Black at half opacity.
  g->beginFill(0, 0.5);
  g->drawRect(0, 0, w, h);
  g->endFill();
  // Without a background there is nothing to slide in, so the position, `closePosY` and onOpened
  // are left untouched.
  if (!background) return;
  bg = background;
  __width = bw;
  __height = bh;
  // Adding 0.5 before floor rounds to a whole pixel: w = 800, bw = 301 and xAlign = 0.5 give
  // 249.5, so x = 250.
  set_x(std::floor((w - bw) * xAlign + 0.5));
  if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(bg, 0, 0)) addChild(shown);
  const double targetY = std::floor((h - bh) * yAlign + 0.5);
  // Starts just outside the container, above it only for yAlign below 0.25. With h = 600, bh = 200
  // and yAlign = 0.5 the window slides from y = 600 up to 200.
  set_y(yAlign < 0.25 ? -bh : h);
  // Must be read before the slide begins, while y is still the off-screen start.
  closePosY = get_y();
  orvexfl::Window* self = this;
  lerp(rt::make<lerps::YKeyframe>(targetY), 10, rt::self(self, &orvexfl::Window::onOpened));
}

void ClickableWindow::resetClickables() {
  // The old handler would otherwise keep its listeners. Its replacement is not started here, so a
  // call after init needs the handler's init as well.
  if (clickables) clickables->destroy();
  clickables = rt::make<ClickableHandler>(rt::Ref<rt::Object>(this), createClickables());
}

rt::Ref<ClickableColumns> ClickableWindow::createClickables() { return nullptr; }

void ClickableWindow::init(const rt::Ref<rt::Event>& event) {
  orvexfl::Window::init(event);
  if (isModal && clickables) clickables->init();
}

void ClickableWindow::destroy(const rt::Ref<rt::Event>& event) {
  orvexfl::Window::destroy(event);
  // Uses the same test as init, so `isModal` must not change in between, or the handler's
  // listeners would stay registered.
  if (isModal && clickables) clickables->destroy();
}

void ClickableWindow::down(const rt::Ref<orvexfl::events::TEvent>& e) {
  e->stopImmediatePropagation();
  // The copy keeps the handler alive should the call replace `clickables`.
  rt::Ref<ClickableHandler>(clickables)->down(e);
}

void ClickableWindow::up(const rt::Ref<orvexfl::events::TEvent>& e) {
  e->stopImmediatePropagation();
  rt::Ref<ClickableHandler>(clickables)->up(e);
}

void ClickableWindow::move(const rt::Ref<orvexfl::events::TEvent>& e) {
  e->stopImmediatePropagation();
  rt::Ref<ClickableHandler>(clickables)->move(e);
}

void ClickableWindow::onEmptySelect() {}

void ClickableWindow::onCancel() {
  // `darken` is the backdrop sprite, so a window without one ignores cancel, although the handler
  // has already played its cancel hook.
  if (darken) close();
}

// In the example above, y = 600 refuses a selection and y = 200 allows it once the slide has
// ended.
bool ClickableWindow::canSelect(const rt::Ref<rt::Object>&) {
  return !tracks && get_parent() && get_y() != closePosY;
}

}  // namespace controls

RT_REGISTER(controls::ClickableWindow, "com.tamsinvoll.controls.ClickableWindow", orvexfl::Window)
void controls::ClickableWindow::__reflect(rt::ClassBuilder<ClickableWindow>& b) {
  using C = ClickableWindow;
  // These defaults serve callers through reflection, while C++ callers get those in the class
  // declaration, so the two lists have to be changed together.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, bool, bool, bool, double, double, int32_t>(
       rt::opt(rt::Dynamic()), rt::opt(true), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5), rt::opt(0))
      .implements(Listener::__staticClass())
      .field("clickables", &C::clickables)
      .field("__width", &C::__width)
      .field("__height", &C::__height)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("down", &C::down)
      .method("up", &C::up)
      .method("move", &C::move)
      .method("createClickables", &C::createClickables)
      .method("onEmptySelect", &C::onEmptySelect)
      .method("onCancel", &C::onCancel)
      .method("canSelect", &C::canSelect)
      .method("resetClickables", &C::resetClickables);
}
