#pragma once
// The save-slot list (the ten slots, with export and delete buttons) through
// which a stored game is resumed (the title
// screen's "continue", and the host dialog, which passes `onLoad`).
// Choosing a slot:
// - an empty slot starts the new-game sequence there
//   (NewGameList.load(name, onLoad));
// - a slot whose bytes cannot be read shows "save_corrupt" of section
//   "common" in a message box and loads nothing;
// - any other slot goes through the appearance check of old saves
//   (CharacterColorWindow.check) and is then loaded behind a 60-frame fade
//   with Main.load(name, colors, offsets, null); `onLoad` gets the loaded
//   player, and is not called when nothing was loaded.
// The list stays open while the fade and the load run.

#include <cstdint>

#include "mining/network/CloudSaveList.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class ContinueList : public network::CloudSaveList {
 public:
  RT_CLASS(ContinueList)

  // (container, title or null for "continue" of section "common", onLoad or
  // null): the ten slots with their export and delete buttons, centred.
  // Made with BaseSaveList::make<ContinueList>(...); the caller adds it.
  ContinueList(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& title,
               const rt::Ref<rt::Function>& onLoad);

  rt::Ref<rt::Function> onLoad;

  // A chosen slot: chooseSlot("slot" + slot, onLoad).
  void onSelect(const rt::Dynamic& slot) override;

  // What choosing the slot `name` does, for a list whose load callback is `onLoad`.
  static void chooseSlot(const rt::String& name, const rt::Ref<rt::Function>& onLoad);
  // Loads the slot behind the fade; the window argument is not used.
  static void loadSlot(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                       const rt::Ref<rt::Function>& onLoad);
  void loadSave(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                const rt::Dynamic& window);
};

}  // namespace mining::ui
