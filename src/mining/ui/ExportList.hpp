#pragma once
// The list through which the options menu exports a slot: the ten slots
// (no icon buttons), titled "export" (section "options"). Only a readable
// slot that is not being synchronised is enabled; the others are dimmed.
// Choosing a slot writes it to a file (Options.saveFile) when it is
// enabled, tells the player when it is damaged ("save_corrupt"), and closes
// the list in every case, also when the save dialog is cancelled.

#include "mining/network/CloudSaveList.hpp"

namespace mining::ui {

class ExportList : public network::CloudSaveList {
 public:
  RT_CLASS(ExportList)

  explicit ExportList(const rt::Ref<rt::Object>& container, double x = 0.5, double y = 0.5);

  bool isEnabled(const rt::Dynamic& slot) override;
  void onSelect(const rt::Dynamic& slot) override;
};

}  // namespace mining::ui
