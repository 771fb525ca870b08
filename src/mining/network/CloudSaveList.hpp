#pragma once
// The base of the game's save-slot lists (continue, new game, import,
// export): a BaseSaveList built with the same arguments. A slot whose cloud
// copy is being synchronised is drawn dimmed (isEnabled) and cannot be
// chosen in any list (canChoose): the choice is refused here, once, so no
// list can load, overwrite or export a slot while its transfer runs.
//
// Interim: the cloud service does not synchronise slots yet; the slots in
// `CloudSaves.syncing` stand for those being synchronised, and there is no
// login line.

#include <cstdint>

#include "mining/ui/BaseSaveList.hpp"
#include "runtime/Array.hpp"

namespace mining::network {

class CloudSaveList : public ui::BaseSaveList {
 public:
  RT_CLASS(CloudSaveList)

  CloudSaveList(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& title,
                bool withButtons, double alignX = 0.5, double alignY = 0.5);

  // Whether the cloud service is synchronising the slot (`CloudSaves.isSlotSyncing`).
  static bool isSlotSyncing(int32_t slot);

  bool isEnabled(const rt::Dynamic& slot) override;
  bool canChoose(int32_t slot) override;
};

}  // namespace mining::network
