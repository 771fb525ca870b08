#pragma once
// The slot button of the save-slot lists, a BaseSaveButton built with the
// same arguments. Interim: the cloud service does not synchronise slots
// yet, so no sync indicator is shown and the header is never redrawn.

#include "mining/ui/BaseSaveButton.hpp"

namespace mining::network {

class CloudSaveButton : public ui::BaseSaveButton {
 public:
  RT_CLASS(CloudSaveButton)

  CloudSaveButton(const rt::Ref<rt::Object>& handler, int32_t slot, double x, double y);
  explicit CloudSaveButton(rt::EmptyTag) : ui::BaseSaveButton(rt::EmptyTag{}) {}
};

}  // namespace mining::network
