#pragma once
// The in-game menu ("cancel" during a game opens it on layer 2) and the
// re-application of the gameplay options. A modal window: while it is open
// it counts as an open window, so a single-player world pauses. Entries:
// "Resume" closes it; "Save and quit" saves the game into its slot and goes
// back to the title screen (Main.saveAndQuit; when the save is refused, for
// example while riding a vehicle, the game goes on and its warning shows).
// "cancel" closes it again once it has slid in (the press that opened it
// does not close it).
// Interim: no options: no gameplay, interface, sound or control settings,
// no save export or import, no difficulty choice. updateSettings re-reads
// the gameplay options from the settings store (Main.readOptions).

#include "controls/ClickableWindow.hpp"
#include "mining/ui/MenuButton.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class Options : public controls::ClickableWindow {
 public:
  RT_CLASS(Options)

  static constexpr double WIDTH = 120;
  static constexpr int32_t BACKGROUND = 0x101820;
  static constexpr int32_t BORDER = 0x8898A8;

  // `container` is the application container; `inGame` is true when opened
  // during play.
  Options(const rt::Ref<rt::Object>& container, bool inGame);

  bool inGame = true;
  // Slid in and answering "cancel".
  bool opened = false;
  rt::Ref<rt::Array<rt::Ref<MenuButton>>> entries;

  rt::Ref<MenuButton> entry(const rt::String& key);
  rt::String selectedKey();

  void onOpened() override;
  void onCancel() override;
  void resume();
  void saveAndQuit();

  // Applies every gameplay option of the settings store.
  static void updateSettings();

  // The window's background for its entries.
  static rt::Ref<rt::Object> background();

  // Writing a save slot to a file (OptionsExport.cpp). saveFilters is the
  // file filter of both file dialogs: {count: 1, descriptions:
  // ["Cragmere Save Files (*.csav)"], extensions: ["*.csav"]}. saveFile(slot)
  // asks for a file in the save dialog and writes the slot's Base64 text to
  // it (".csav" appended when missing); an empty slot or a failure shows
  // "export_fail", a cancelled dialog nothing.
  static rt::Ref<rt::Anon> saveFilters;
  static void saveFile(int32_t slot);
};

}  // namespace mining::ui
