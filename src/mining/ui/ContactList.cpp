#include "mining/ui/ContactList.hpp"

#include "mining/Iteration.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ContactList>>> ContactList::opened;

ContactList::ContactList(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::events::EventHandler>& handler,
                         const rt::Dynamic& iterator, const rt::Ref<orvex::common::mutables::Mutable>& title)
    : PlainWindow(container),
      handler(handler), contacts(rt::make<rt::Array<rt::Ref<orvex::common::Pair>>>()), title(title) {
  if (!iterator.isNull())
    Iteration::forEach(iterator, [this](const rt::Dynamic& v) {
      if (auto pair = v.as<orvex::common::Pair>()) contacts->push(pair);
    });
  if (opened) opened->push(rt::Ref<ContactList>(this));
}

void ContactList::choose(const rt::Ref<orvex::common::Pair>& contact) {
  if (!contact || closed_) return;
  rt::Ref<ContactList> keep(this);
  if (rt::Ref<orvexfl::events::EventHandler> h = handler.lock(); h && h->vars) {
    const rt::String name = contact->second.toStringOrNull();
    const rt::Dynamic value = name.isNull() ? rt::Dynamic() : h->vars->get(name);
    // The call's elements: an element itself or a data view of one.
    rt::Ref<rt::Xml> element = value.as<rt::Xml>();
    if (!element)
      if (auto view = value.as<orvexfl::XmlPath>()) element = view->xml;
    if (element) h->enterChild(*element, rt::String(), nullptr);
  }
  close();
}

void ContactList::close() {
  closed_ = true;
  PlainWindow::close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ContactList, "com.tamsinvoll.mining.ui.ContactList", mining::ui::PlainWindow)
void mining::ui::ContactList::__reflect(rt::ClassBuilder<ContactList>& b) {
  using C = ContactList;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvexfl::events::EventHandler>, rt::Dynamic,
         rt::Ref<orvex::common::mutables::Mutable>>()
      .field("contacts", &C::contacts)
      .field("title", &C::title)
      .method("choose", &C::choose)
      .staticField("opened", &C::opened);
}
