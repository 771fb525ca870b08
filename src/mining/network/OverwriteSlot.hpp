#pragma once
// The question the cloud service asks when it has downloaded a copy of a
// save slot that is older than the local save in that slot: which copy to
// keep. A ListWindow of two header rows drawn by StaticSaveRenderer (the
// downloaded copy first, then the local save) under the title "overwrite"
// (section "cloud"); the window is its rows' item handler, and every row is
// enabled.
//
// Choosing the downloaded copy stores its bytes as the slot without
// flagging it for upload (Main.setSlot with the cloud flag off); choosing
// the local save stamps it as changed now (CloudSaves.updateSlot), so that
// the next synchronisation sends it. Either way the window then closes, and
// only the first choice counts. Closing the window without a choice (close
// button, cancel) writes nothing; the downloaded copy goes with the window.
//
// Its creator shows it on layer 2 of the game's container.

#include "controls/ItemHandler.hpp"
#include "controls/ListWindow.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network {

class OverwriteSlot : public controls::ListWindow, public controls::ItemHandler {
 public:
  RT_CLASS(OverwriteSlot)

  static constexpr double LABEL_WIDTH = 180;
  static constexpr double LABEL_HEIGHT = 26;

  // (container, slot name "slot<n>", local header, downloaded header, downloaded bytes).
  OverwriteSlot(const rt::Ref<rt::Object>& container, const rt::String& slot, const rt::Dynamic& localHeader,
                const rt::Dynamic& header, const rt::Ref<rt::io::Bytes>& data);

  // The slot's name in the save store.
  rt::String slot;
  // The header of the downloaded copy.
  rt::Dynamic header;
  // The downloaded copy, in the save store's form.
  rt::Ref<rt::io::Bytes> data;
  // Set by the first choice; later ones do nothing.
  bool chosen = false;

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;
};

}  // namespace mining::network
