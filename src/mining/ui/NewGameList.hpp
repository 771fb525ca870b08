#pragma once
// The save-slot list (the ten slots, with export and delete buttons) through
// which a new game is started, and the new-game
// sequence it begins (which the continue list also runs for an empty slot):
//
//   slot chosen -> "overwrite" prompt when the slot holds a save (declining
//   only closes the prompt) -> load: the entry list, skipped when the data
//   defines exactly one entry -> newGame: the appearance window for the
//   entry's player type -> loadSave: the old save of the slot is deleted
//   without a message, the music fades out over 60 frames and, behind a
//   60-frame fade to black, Main.load(slot, colors, offsets, entry) starts
//   the game; `onLoad` then gets the new player (only a player: a start that
//   loaded nothing calls nothing).
//
// Nothing changes before that last step, so backing out of the prompt, the
// entry list or the appearance window keeps the old save. The list itself
// stays open behind everything it opens.

#include <cstdint>

#include "mining/network/CloudSaveList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class NewGameList : public network::CloudSaveList {
 public:
  RT_CLASS(NewGameList)

  // (container, x, y: the placement fractions, 0.5 each by default): the
  // ten slots with their export and delete buttons, titled "newgame" of
  // section "common". Made with BaseSaveList::make<NewGameList>(...).
  explicit NewGameList(const rt::Ref<rt::Object>& container, double x = 0.5, double y = 0.5);

  // A chosen slot: chooseSlot("slot" + slot).
  void onSelect(const rt::Dynamic& slot) override;

  // What choosing the slot `name` does: the overwrite prompt for a used
  // slot, then load(name, null).
  static void chooseSlot(const rt::String& name);
  static void load(const rt::String& name, const rt::Ref<rt::Function>& onLoad);
  static void newGame(const rt::String& name, const rt::Ref<rt::Function>& onLoad, const rt::Dynamic& entry);
  static void loadSave(const rt::Dynamic& entry, const rt::String& name, const rt::Ref<rt::Function>& onLoad,
                       const rt::Dynamic& colors, const rt::Dynamic& offsets, const rt::Dynamic& window);

  // Whether the slot map holds a save under the name.
  static bool holdsSave(const rt::String& name);
  // Main.load behind a 60-frame fade; onLoad gets the loaded player, if any.
  static void fadeAndLoad(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                          const rt::Dynamic& entry, const rt::Ref<rt::Function>& onLoad);
};

}  // namespace mining::ui
