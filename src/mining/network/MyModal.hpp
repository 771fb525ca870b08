#pragma once
// The modal state held while a join connects: it follows the "connect" box
// (killed with it) and the player's cancel runs the cancel closure once
// (the session stops). Selecting nowhere does nothing.

#include "orvexfl/transition/Modal.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class MyModal : public orvexfl::transition::Modal {
 public:
  RT_CLASS(MyModal)

  MyModal(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Ref<rt::Function>& onCancel,
          bool advance = false);

  // Run at most once, on the first cancel.
  rt::Ref<rt::Function> _onCancel;

  void onCancel() override;
  void onEmptySelect() override;
};

}  // namespace mining::network
