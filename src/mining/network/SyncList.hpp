#pragma once
// The list of the save slots whose cloud transfer is under way, opened by
// the title screen's sync-now button after it started a synchronisation.
// A CloudSaveList titled "sync_slots" (section "cloud"), one column of the
// ordinary slot rows (each with its turning sync icon), all dimmed: no row
// can be chosen and choosing does nothing. With no slot under transfer the
// list shows the one row "all_synced" (a string row 130 wide).
//
// The list follows the transfers through its rows: each row asks the list's
// isEnabled when it joins the stage, when its transfer starts or ends well,
// and on sign-out. Asked outside a rebuild (`updating` false) while the
// slots it shows are no longer those under transfer, the list rebuilds
// itself first (`update`): a slot whose transfer ended well leaves the
// list, a failed one (its row shows the red failure text and does not ask)
// at the next rebuild, and "all_synced" shows once the last one has gone.
// A rebuild keeps the scroll offset (clamped to the new content) and the
// selection near its place. Rows made during a rebuild ask while
// `updating` is set, which keeps the rebuild from starting itself again.
//
// Make it with BaseSaveList::make<SyncList>(container) (or by class name);
// closing it does not stop the transfers.

#include <cstdint>

#include "mining/network/CloudSaveList.hpp"

namespace mining::network {

class SyncList : public CloudSaveList {
 public:
  RT_CLASS(SyncList)

  static constexpr double EMPTY_WIDTH = 130;

  explicit SyncList(const rt::Ref<rt::Object>& container, double alignX = 0.5, double alignY = 0.5);

  // True while the list is being built or rebuilt.
  bool updating = false;

  // Adds the rows (BaseSaveList::make calls it), with `updating` set.
  void build();

  void init(const rt::Ref<rt::Event>& event) override;
  bool includeSlot(int32_t slot) override;
  void addEmpty() override;
  bool isEnabled(const rt::Dynamic& slot) override;
  bool canChoose(int32_t slot) override;
  void onSelect(const rt::Dynamic& item) override;
  void update() override;

  // The slots the rows show now, one bit per slot.
  int32_t listedSlots() const;

 private:
  rt::Ref<rt::Object> emptyRenderer_;
};

}  // namespace mining::network
