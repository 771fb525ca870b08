#pragma once
// One row of the contact list: a label-skinned button of the row's size
// showing the contact's display label (the coloured name and tile icon of
// the object definition its `first` names) centred on it. A contact whose id
// names no definition gives a blank row that still works.
//
// A click reports onSelect(item) to the handler (whether the row is enabled
// is not asked); hovering changes the look, then reports onHover(item), and
// leaving onHover(null). The handler (the window that lists the row) is held
// weakly: a row never keeps its window alive, and with the window gone it
// reports nothing.

#include "controls/Button.hpp"
#include "orvex/common/Pair.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ContactButton : public controls::Button {
 public:
  RT_CLASS(ContactButton)

  ContactButton(const rt::Ref<rt::Object>& handler, const rt::Ref<orvex::common::Pair>& item, double x, double y,
                double width, double height);
  explicit ContactButton(rt::EmptyTag) {}

  rt::Ref<orvex::common::Pair> item;
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  void onHover(bool over) override;
  bool onClick() override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
