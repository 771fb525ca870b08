#pragma once
// The list of people the player can call. Choosing a contact whose name
// (the contact's `second`) is a script variable of the waiting handler that
// holds an XML element makes that element's child elements the next
// elements of the handler's script (the current list is pushed and resumed
// after them, as `enterChild` does), then closes the list; a contact that
// names no such variable only closes it. Closing takes the list off its
// parent and runs `onClose` once.
//
// Interim: nothing is drawn (no rows, portraits, scrolling or selection
// input): a plain modal window that "cancel" closes. The list keeps the
// contacts it was given and answers `choose`; while a test has set
// `opened`, every list made appends itself there.

#include "mining/ui/PlainWindow.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ContactList : public PlainWindow {
 public:
  RT_CLASS(ContactList)

  // (parent container, the waiting handler, an iterator over the contacts,
  // the title). The contacts are taken from the iterator at once.
  ContactList(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::events::EventHandler>& handler,
              const rt::Dynamic& contacts, const rt::Ref<orvex::common::mutables::Mutable>& title);

  rt::WeakRef<orvexfl::events::EventHandler> handler;
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> contacts;
  rt::Ref<orvex::common::mutables::Mutable> title;

  // The player chose that contact (null, or a list already closed: nothing
  // happens, so a call is never entered twice).
  void choose(const rt::Ref<orvex::common::Pair>& contact);
  void close() override;

  static rt::Ref<rt::Array<rt::Ref<ContactList>>> opened;

 private:
  bool closed_ = false;
};

}  // namespace mining::ui
