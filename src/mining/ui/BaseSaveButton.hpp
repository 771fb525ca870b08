#pragma once
// A save-slot row bound to a list and a slot index ("slot" + index). It
// draws the slot's header into `inner` (dimmed to half opacity when the
// handler says the slot is not enabled; the background stays at full
// opacity), reports a click as handler.onSelect(slot) whatever the enabled
// state, and hovering as onHover(slot) / onHover(null) after the look
// switched. The handler (the list window) is held weakly: a row never
// keeps its list alive, and with the list gone it reports nothing.

#include <cstdint>

#include "mining/ui/AbstractSaveButton.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class BaseSaveButton : public AbstractSaveButton {
 public:
  RT_CLASS(BaseSaveButton)

  BaseSaveButton(const rt::Ref<rt::Object>& handler, int32_t slot, double x, double y);
  explicit BaseSaveButton(rt::EmptyTag) : AbstractSaveButton(rt::EmptyTag{}) {}

  int32_t slot = 0;
  rt::Ref<platform::display::Sprite> inner;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  // The store name of the slot: "slot" followed by its index.
  rt::String slotName() const;

  void onHover(bool over) override;
  bool onClick() override;

 protected:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
