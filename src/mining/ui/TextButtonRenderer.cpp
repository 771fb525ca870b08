/*
 * Makes rows of push buttons and routes their clicks to a weakly held handler. create resolves the
 * label through labelOf and gives the button a closure that carries the row's data, while getWidth
 * and getHeight report the space a row takes including its padding.
 */
#include "mining/ui/TextButtonRenderer.hpp"

#include <cmath>

#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

namespace mining::ui {

// Only a negative pad_y copies pad_x: pads of 3 and -1 become 3 and 3, while 3 and 0 stay as they
// are.
TextButtonRenderer::TextButtonRenderer(const rt::String& section, const rt::Ref<rt::Object>& handler, double width,
                                       double pad_x, double pad_y)
    : section(section), width(width), pad_x(pad_x), pad_y(pad_y < 0 ? pad_x : pad_y), handler_(handler) {}

rt::Ref<orvex::common::mutables::Mutable> TextButtonRenderer::labelOf(const rt::String& id) {
  // Comes first, so an id that is itself a text reference is not split at its dots below.
  if (rt::Ref<orvex::common::mutables::Mutable> m = StringRenderer::fixedOrReferenced(section, id)) return m;
  const std::string_view v = id.view();
  // Splits at the last dot: "a.b.c" is text "c" of section "a.b".
  const size_t dot = v.rfind('.');
  if (dot != std::string_view::npos)
    return orvex::common::Lang::getText(rt::String(v.substr(0, dot)), rt::String(v.substr(dot + 1)));
  return orvex::common::Lang::getText(section, id);
}

rt::Ref<platform::display::DisplayObject> TextButtonRenderer::create(const rt::Dynamic& data, double x, double y) {
  // Callers must expect null here instead of a row.
  if (data.isNull()) return nullptr;
  const rt::String id = data.toString();
  // The row reaches its handler weakly (the handler is usually the window
  // holding the rows) and looks "onSelect" up when clicked; a handler without
  // it makes the click do nothing.
  auto click = rt::nativeFunction([weak = handler_, data](rt::Args) {
    // The closure copied the weak reference when the row was made, so a later set_handler reaches
    // only rows created after it. A handler already gone makes the click do nothing.
    rt::Ref<rt::Object> h = weak.lock();
    if (!h) return rt::Dynamic();
    const rt::Dynamic f = rt::Reflect::field(rt::Dynamic(h), rt::Atom("onSelect"));
    // Passes the original data, not its string form, so the handler gets the value the list holds.
    if (!f.isNull()) rt::callFunction(f, {data});
    return rt::Dynamic();
  });
  return rt::make<TextButton>(x, y, labelOf(id), click, width);
}

void TextButtonRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

// The step from one column to the next: a width of 40 with a pad of 3 gives 43, while the button
// itself stays 40 wide.
double TextButtonRenderer::getWidth() { return width + pad_x; }

// The button height is rounded to whole pixels before the pad is added: 12.4 with a pad of 2 gives
// 14.
double TextButtonRenderer::getHeight(const rt::Dynamic&) { return std::floor(Prompt::buttonHeight() + 0.5) + pad_y; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::TextButtonRenderer, "com.tamsinvoll.mining.ui.TextButtonRenderer", rt::Object)
void mining::ui::TextButtonRenderer::__reflect(rt::ClassBuilder<TextButtonRenderer>& b) {
  using R = TextButtonRenderer;
  b.ctor<rt::String, rt::Ref<rt::Object>, double, double, double>(rt::opt(-1.0))
      .implements(controls::ListItemRenderer::__staticClass())
      .field("section", &R::section)
      .property("handler", &R::get_handler, &R::set_handler)
      .field("width", &R::width)
      .field("pad_x", &R::pad_x)
      .field("pad_y", &R::pad_y)
      .method("create", &R::create)
      .method("update", &R::update)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight)
      .method("labelOf", &R::labelOf);
}
