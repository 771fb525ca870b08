#include "mining/ui/ContactList.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/ui/ContactRenderer.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "lerp/YKeyframe.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

// The rows the list shows at a time at the renderer's row height (one tile).
int32_t visibleRows() {
  const double h = tiles::Tile::SIZE;
  return h > 0 ? static_cast<int32_t>(std::floor(ContactList::VISIBLE_HEIGHT / h)) : 1;
}

}  // namespace

ContactList::ContactList(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::events::EventHandler>& handler,
                         const rt::Dynamic& contacts, const rt::Ref<orvex::common::mutables::Mutable>& title)
    : controls::scroll::ScrollWindow(container, Main::window_factory, rt::make<ContactRenderer>(nullptr),
                                     visibleRows(), 1),
      handler_(handler) {
  // The rows report to this window; the renderer holds it weakly.
  if (auto r = rt::as<ContactRenderer>(list->renderer)) r->set_handler(rt::Ref<rt::Object>(this));
  if (title)
    InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), title, getWidth(), 0,
                              LABEL_WIDTH);
  if (!contacts.isNull()) Iteration::forEach(contacts, [this](const rt::Dynamic& c) { addItem(c); });
}

bool ContactList::sliding() const {
  if (!tracks) return false;
  const rt::Ref<lerps::LerpTrack>* y = tracks->tracks->find(lerps::Tracks::keyOf(lerps::YKeyframe::__staticClass()));
  return y && *y && (*y)->from && (*y)->to;
}

void ContactList::close() {
  // The base refuses while a slide runs; anything else starts the closing.
  if (parentRaw() && !sliding()) closing_ = true;
  ScrollWindow::close();
}

void ContactList::onSelect(const rt::Dynamic& contact) {
  if (chosen_ || closing_ || !parentRaw() || sliding()) return;
  chosen_ = true;
  rt::Ref<ContactList> hold(this);
  auto pair = contact.as<orvex::common::Pair>();
  rt::Ref<orvexfl::events::EventHandler> h = handler_.lock();
  if (pair && h && h->vars) {
    const rt::String name = pair->second.toStringOrNull();
    const rt::Dynamic value = name.isNull() ? rt::Dynamic() : h->vars->get(name);
    // As the "run" element enters a procedure: the block being run waits on
    // the stack and resumes after the procedure's children. A procedure is
    // stored as an XML view; a plain element is entered as a block of its
    // own; any other value is no procedure.
    if (auto view = value.as<orvexfl::IXml>()) {
      if (!h->cur.isNull()) {
        if (!h->stack) h->stack = rt::make<rt::DynArray>();
        h->stack->push(h->cur);
      }
      h->cur = view->elements();
    } else if (auto element = value.as<rt::Xml>(); element && element->isElement()) {
      h->enterChild(*element, rt::String(), nullptr);
    }
  }
  close();
}

void ContactList::onHover(const rt::Dynamic&) {}

bool ContactList::isEnabled(const rt::Dynamic&) { return true; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ContactList, "com.tamsinvoll.mining.ui.ContactList", controls::scroll::ScrollWindow)
void mining::ui::ContactList::__reflect(rt::ClassBuilder<ContactList>& b) {
  using C = ContactList;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvexfl::events::EventHandler>, rt::Dynamic,
         rt::Ref<orvex::common::mutables::Mutable>>()
      .implements(controls::ItemHandler::__staticClass())
      .property("handler", &C::get_handler, &C::set_handler)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("close", &C::close);
}
