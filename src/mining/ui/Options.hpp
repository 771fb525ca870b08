#pragma once
// The options menu, opened from the title screen (in-game flag false) and
// from a running game (true: the player's menu, "cancel" with no window open,
// the event-script window "options"). The opener adds it to layer 2.
//
// A one-column list of option rows and buttons (rows made by OptionRenderer):
//   music, sfx        sliders: the music and effects volumes (stored at once)
//   mute              choice no/yes (label of section "controls")
//   fullscreen        choice no/yes: toggles the window's full screen
//   difficulty        choice among the difficulty modes, in their list order;
//                     "custom" (section "colors") while the mode in force is
//                     none of them
//   language          choice among the languages, by display name; a language
//                     written for another data version is tinted dark red
//   gameplay, ui, controls   open those windows on the application container
//   title screen:     import (a ".csav" file chosen in the open-file dialog),
//                     export (the export slot list)
//   running game:     multiplayer.invite (only while friends can be invited,
//                     decided when the menu is built), title (back to the
//                     title screen: at once within 10 seconds of a save or
//                     load, else after the "quitgame" prompt)
//   back              closes the menu
// The title is "paused" in a single-player game, else "options". The rows
// and the menu's offset follow OptionRenderer::fit, so that the menu and its
// title tab stay on a low screen. Every option
// changes the game and writes its settings key the moment its row changes;
// the store is flushed when the menu leaves the stage. "left" and "right" on
// a slider or choice row step it (the "move" sound when the value changed)
// and go no further; on the buttons they are the window's own navigation.
// Windows the menu opens go on layer 2 of the application container, above
// the menu, which stays open beneath them.
//
// updateSettings() (after the settings record was replaced or cleared)
// applies the stored language and full-screen state: each option value's
// own updateSettings, in list order.
//
// Import: selectImport leaves full screen for the open-file dialog and comes
// back to it however the dialog ends; the chosen file (of any name: an
// export renamed by hand imports too) must hold at most MAX_IMPORT_BYTES,
// its text then goes to importFile, which hands a readable export to the import slot list and
// answers anything else with the message "import_fail" (section "options") and one plain log
// line naming the file and why. A failed open-file dialog is "import_fail" too; a cancel nothing.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/ListWindow.hpp"
#include "mining/ui/FloatValue.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/OptionValue.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class Options : public controls::ListWindow, public controls::ItemHandler {
 public:
  RT_CLASS(Options)

  // The largest exported save file an import reads.
  static constexpr int64_t MAX_IMPORT_BYTES = 64ll * 1024 * 1024;
  static constexpr double TITLE_SAVE_SECONDS = 10;
  static constexpr int32_t FADE_FRAMES = 60;

  // `parent` is the container the menu is laid out in; `inGame` is true when
  // it is opened from a running game.
  Options(const rt::Ref<rt::Object>& parent, bool inGame);

  // The six options, then "gameplay", "ui", "controls" and "back".
  static rt::Ref<rt::DynArray> ITEMS;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void tap(const rt::Ref<rt::Event>& event);

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;

  static void updateSettings();

  // Writing a save slot to a file (OptionsExport.cpp). saveFilters is the
  // file filter of both file dialogs: {count: 1, descriptions:
  // ["Cragmere Save Files (*.csav)"], extensions: ["*.csav"]}. saveFile(slot)
  // asks for a file in the save dialog and writes the slot's Base64 text to
  // it (".csav" appended when missing; when a file of the name with the
  // suffix is there already, the dialog asks again with that name, at most
  // three times in all, so that a file is replaced only once the player
  // has seen its name); a written export shows "export_done" with its path,
  // an empty slot or a failure (a failed dialog included) "export_fail", a
  // cancelled dialog nothing.
  static rt::Ref<rt::Anon> saveFilters;
  static void saveFile(int32_t slot);

  static void selectImport();
  static void importFile(const rt::String& text);
  // importFile of the text of `source` (a file's path): a text that does not
  // import writes one log line naming it and why (Main.logRefusedImport).
  static void importFileFrom(const rt::String& text, const std::string& source);
  static void titleScreen();

  // Whether the friends of a GOG Galaxy lobby can be invited now.
  static bool canInvite();
  // Shows the message of `id` (section "options") on layer 2.
  static void showMessage(const char* id);

 private:
  Options(const rt::Ref<rt::Object>& parent, bool inGame, OptionRenderer::Fit layout);

  rt::Subscription tap_;
};

namespace _Options {

class MusicVol : public FloatValue {
 public:
  RT_CLASS(MusicVol)
  MusicVol();
  explicit MusicVol(rt::EmptyTag e) : FloatValue(e) {}
  double getValue() override;
  void setValue(double value) override;
};

class SFXVol : public FloatValue {
 public:
  RT_CLASS(SFXVol)
  SFXVol();
  explicit SFXVol(rt::EmptyTag e) : FloatValue(e) {}
  double getValue() override;
  void setValue(double value) override;
};

// Two-state choices: any index other than the current one switches.
class Mute : public OptionValue {
 public:
  RT_CLASS(Mute)
  Mute();
  explicit Mute(rt::EmptyTag e) : OptionValue(e) {}
  int32_t getOption() override;
  void setOption(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> getLabel() override;
};

class Fullscreen : public OptionValue {
 public:
  RT_CLASS(Fullscreen)
  Fullscreen();
  explicit Fullscreen(rt::EmptyTag e) : OptionValue(e) {}
  int32_t getOption() override;
  void setOption(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index) override;
  // Full screen exactly when the setting "fullscreen" holds true.
  void updateSettings() override;
};

// List-backed choices: an index is wrapped into the list, and only one that
// differs from the current choice changes anything.
class Difficulty : public OptionValue {
 public:
  RT_CLASS(Difficulty)
  Difficulty();
  explicit Difficulty(rt::EmptyTag e) : OptionValue(e) {}
  int32_t getOption() override;
  void setOption(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index) override;
};

class Language : public OptionValue {
 public:
  RT_CLASS(Language)
  Language();
  explicit Language(rt::EmptyTag e) : OptionValue(e) {}
  int32_t getOption() override;
  void setOption(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index) override;
  // The stored language, else the first of the list.
  void updateSettings() override;
  // 0, or dark red for a language whose version is not the core data's
  // (its letters removed).
  int32_t getColor(int32_t index) override;

  static constexpr int32_t OUTDATED = 0x990000;
};

}  // namespace _Options

}  // namespace mining::ui
