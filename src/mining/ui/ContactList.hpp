#pragma once
// The window in which an event script lets the player choose whom to
// contact: a scroll window of one column, five rows of one tile visible at a
// time, titled, with its close button. Each row is one of the contacts the
// list was given (pairs of an object definition id and the name of a script
// procedure), made once when the list opens: the list takes no listeners and
// does not follow later changes of the contacts.
//
// Choosing a row enters the named procedure in the handler that opened the
// list, as the script's own "run" element does (the handler's current block
// is suspended on its stack, the procedure's children run next), and closes
// the list; the handler's close callback then carries the script on. Only a
// procedure, that is an XML element stored under the name, is entered: any
// other value, or none, only closes the list. A choice acts once: a second
// choice, also one made while the list slides away, does nothing; so does a
// choice after the close button was pressed, and one made while the list
// still slides in (the window cannot close before it stands).
//
// The handler is held weakly: a list left open by a script that is gone
// enters nothing.

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ContactList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ContactList)

  // The rows' area: the list shows VISIBLE_HEIGHT / row height rows (rounded down).
  static constexpr double VISIBLE_HEIGHT = 90;
  static constexpr int32_t LABEL_WIDTH = 120;

  // (the layered container the window is shown in, the interpreter that
  // waits for the list, an iterator over the contacts, the title).
  ContactList(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::events::EventHandler>& handler,
              const rt::Dynamic& contacts, const rt::Ref<orvex::common::mutables::Mutable>& title);

  rt::Ref<orvexfl::events::EventHandler> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<orvexfl::events::EventHandler>& h) { handler_ = h; }

  void onSelect(const rt::Dynamic& contact) override;
  void onHover(const rt::Dynamic& contact) override;
  bool isEnabled(const rt::Dynamic& contact) override;
  void close() override;

  // Whether a contact was chosen (the list is closing or closed).
  bool isChosen() const { return chosen_; }

 private:
  rt::WeakRef<orvexfl::events::EventHandler> handler_;
  // True while the window slides (in, or out after a close).
  bool sliding() const;
  bool chosen_ = false;
  bool closing_ = false;
};

}  // namespace mining::ui
