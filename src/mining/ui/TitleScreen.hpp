#pragma once
// The title menu screen, on layer 0 of the application container: the
// game's name over a column of entries, driven by the controller's actions
// (up / down move, select activates; keyboard and gamepad alike) or the
// pointer, the selected entry highlighted.
//  - "Continue" (shown only when a slot holds a save): continues the slot
//    Main.newestSlot names;
//  - "New game": a new game in the first free slot (Main.freeSlot); with
//    every slot in use it tells so ("title" / "slots_full") and stays;
//  - "Quit": ends the program (Main.quitGame).
// Main.isTitleScreen looks for this class.
// Interim: no slot lists (choosing, importing, exporting or deleting a
// slot), character creation, options, mods, credits entry, version check or
// cloud-sync state.

#include "controls/ClickableSprite.hpp"
#include "mining/ui/MenuButton.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class TitleScreen : public controls::ClickableSprite {
 public:
  RT_CLASS(TitleScreen)

  static constexpr int32_t BACKGROUND = 0x0E1620;
  static constexpr int32_t TITLE_COLOR = 0xFFCC66;

  TitleScreen();
  // A blank screen without entries (creation by name without construction).
  explicit TitleScreen(rt::EmptyTag) {}

  // The entries, top to bottom.
  rt::Ref<rt::Array<rt::Ref<MenuButton>>> entries;

  // The entry of that text key, or null.
  rt::Ref<MenuButton> entry(const rt::String& key);
  // The selected entry's key, or null.
  rt::String selectedKey();

  void continueGame();
  void newGame();
  void quit();
};

}  // namespace mining::ui
