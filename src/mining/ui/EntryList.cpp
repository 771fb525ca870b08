/*
 * Lists the loaded new-game entries as buttons in a scroll window, with a pane beside them for the
 * text of the hovered entry. The constructor starts the base window with a renderer that has no
 * handler, then makes itself the handler before adding items, because a button receives its
 * handler only once, in `create`. Clicks and hovers go from the button through the static
 * ItemHandler helpers to `onSelect` and `onHover`. Button labels and pane text share one lookup,
 * which follows a text reference stored in an attribute of the entry.
 */
#include "mining/ui/EntryList.hpp"

#include <algorithm>
#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Main.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

namespace {

int32_t visibleRows() {
  const double h = EntryList::rowHeight();
  // Written as a negation so that NaN is caught as well as zero and negatives; none of them may
  // reach the division and the integer cast.
  if (!(h > 0)) return 1;
  // A row height of 12 gives floor(8.33) = 8 rows; a height of 150 gives 0, which is raised to 1.
  return std::max(1, static_cast<int32_t>(std::floor(100 / h)));
}

// Null covers both a missing entry and a missing attribute, so each caller supplies its own
// fallback: an empty pane or a substitute label.
rt::Ref<Mutable> textOf(const rt::Dynamic& entry, const char* attribute) {
  if (entry.isNull()) return nullptr;
  const rt::String ref = ElementValue::attr(entry, rt::String(attribute));
  return ref.isNull() ? nullptr : Lang::getTextFromTitle(ref);
}

}  // namespace

// Static because the constructor needs it, through `visibleRows`, while the base class is still
// being initialised.
double EntryList::rowHeight() { return Prompt::lineHeight(); }

EntryList::EntryList(const rt::Ref<rt::Object>& container, const rt::Ref<Mutable>& title,
                     const rt::Ref<rt::Function>& onComplete)
    : controls::scroll::ScrollWindow(container, Main::window_factory, rt::make<_EntryList::EntryRenderer>(nullptr),
                                     visibleRows(), 1, 0.1) {
  // The rows report to this window; the renderer holds it weakly.
  if (auto r = rt::as<_EntryList::EntryRenderer>(list->renderer)) r->set_handler(rt::Ref<rt::Object>(this));
  // Must follow `set_handler`, so that any button made from these items already has a window to
  // report to. Without an entries array the list simply stays empty.
  if (auto entries = orvexfl::adv::ModHandler::entries)
    for (int32_t i = 0; i < entries->length(); ++i) addItem(rt::Dynamic(entries->get(i)));
  this->onComplete = onComplete;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  if (title) InventoryWindow::addLabel(self, title, getWidth(), 0, 100);
  details = rt::make<StringDetails>(90);
  // Rows are 140 wide, so the pane starts 13.2 to the right of their edge.
  details->set_x(DETAILS_X);
  addChild(details);
}

// The callback may release the last outside reference to this window, so `keep` holds it alive
// until `close` has run. The function is likewise held in a local, in case the callback replaces
// `onComplete`.
void EntryList::onSelect(const rt::Dynamic& entry) {
  rt::Ref<EntryList> keep(this);
  if (rt::Ref<rt::Function> f = onComplete) f->call(rt::Args({entry}));
  close();
}

void EntryList::onHover(const rt::Dynamic& entry) {
  rt::Ref<Mutable> text = textOf(entry, "description");
  details->setInfo(text ? text->get().toString() : rt::String(), 0.5);
  // The height is read after the text is set, so the centring fits the new text. Adding 0.5 before
  // the floor rounds to whole pixels: a window of 100 and a pane of 31 give 34.5, hence 35.
  details->set_y(std::floor((getHeight() - details->_height) * 0.5 + 0.5));
}

bool EntryList::isEnabled(const rt::Dynamic&) { return true; }

namespace _EntryList {

EntryRenderer::EntryRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

// The button stores its handler in a strong Ref, so it gets the result of `weakly`; a plain
// reference to the list that owns the rows would form a cycle.
rt::Ref<platform::display::DisplayObject> EntryRenderer::create(const rt::Dynamic& entry, double x, double y) {
  return rt::make<EntryButton>(controls::ItemHandler::weakly(handler_), entry, x, y, EntryList::ROW_WIDTH,
                               EntryList::rowHeight());
}

// Nothing to refresh: a button's entry and label are fixed when it is made.
void EntryRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

EntryButton::EntryButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& info, double x, double y,
                         double width, double height)
    : controls::Button(x, y, LabelFactory::skin().createBG(width, height),
                       LabelFactory::skin().createHover(width, height)),
      handler(handler),
      info(info) {
  rt::Ref<Mutable> label = textOf(info, "name");
  if (!label) {
    const bool named = !info.isNull() && ElementValue::exists(info, rt::String("name"));
    label = rt::make<orvex::common::mutables::Static>(
        rt::Dynamic(named ? ElementValue::attr(info, rt::String("name")) : rt::String("???")));
  }
  // Centres one text line in the button. `create` passes exactly one row height, which gives 0; a
  // button 8 taller would give 4.
  const double y0 = std::floor((height - EntryList::rowHeight()) * 0.5 + 0.5);
  rt::Ref<platform::display::DisplayObject> text =
      orvexfl::Window::addTextTo(rt::Ref<platform::display::DisplayObjectContainer>(this), label, 2, y0, 0x000000);
  // Asked once, at construction, so a later change of the handler's answer does not alter the row.
  // Without a handler the text stays opaque.
  if (handler && !controls::ItemHandler::isEnabledOf(handler, info)) text->set_alpha(0.5);
}

bool EntryButton::onClick() {
  if (handler) controls::ItemHandler::selectOf(handler, info);
  return true;
}

// Leaving the button sends a null entry, which `EntryList::onHover` turns into an empty pane text.
void EntryButton::onHover(bool over) {
  controls::Button::onHover(over);
  if (handler) controls::ItemHandler::hoverOf(handler, over ? info : rt::Dynamic());
}

}  // namespace _EntryList

}  // namespace mining::ui

RT_REGISTER(mining::ui::EntryList, "com.tamsinvoll.mining.ui.EntryList", controls::scroll::ScrollWindow)
void mining::ui::EntryList::__reflect(rt::ClassBuilder<EntryList>& b) {
  using E = EntryList;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &E::details)
      .field("onComplete", &E::onComplete)
      .method("onSelect", &E::onSelect)
      .method("onHover", &E::onHover)
      .method("isEnabled", &E::isEnabled);
}

RT_REGISTER(mining::ui::_EntryList::EntryRenderer, "com.tamsinvoll.mining.ui._EntryList.EntryRenderer", rt::Object)
void mining::ui::_EntryList::EntryRenderer::__reflect(rt::ClassBuilder<EntryRenderer>& b) {
  // Exposed through accessors because the stored member is a weak reference; reading it gives null
  // once the list is gone.
  b.ctor<rt::Ref<rt::Object>>().property("handler", &EntryRenderer::get_handler, &EntryRenderer::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}

RT_REGISTER(mining::ui::_EntryList::EntryButton, "com.tamsinvoll.mining.ui._EntryList.EntryButton", controls::Button)
void mining::ui::_EntryList::EntryButton::__reflect(rt::ClassBuilder<EntryButton>& b) {
  using B = EntryButton;
  b.ctor<rt::Ref<rt::Object>, rt::Dynamic, double, double, double, double>()
      .field("handler", &B::handler)
      .field("info", &B::info)
      .method("onClick", &B::onClick)
      .method("onHover", &B::onHover);
}
