#pragma once
// The multiplayer chat: one window that slides down from the top edge of the
// screen, shows the latest chat lines in a scroll list of 10 rows by one
// column (at most 31 lines) and has a one-line input field under the list,
// drawn at half size.
//
// Lines arrive through receiveMessage (the session, the chat events and the
// shared-state notices). While no window was ever built they wait in the
// static backlog `items` (the newest 32); the first toggle or open builds the
// window on the game's root container, which takes the backlog over. The
// window is then kept for the rest of the run (`instance`): toggling slides it
// out (off the display) and in again, and lines that arrive while it is hidden
// still go to its list.
//
// Enter in the field runs confirm: the typed line, trimmed, has every key of
// the replacement table `replace` (data elements "chat": "replace" -> "with")
// replaced by its value; a line starting with one "/" is a chat command
// (handleCommand, in chatwindow/Commands.cpp and chatwindow/Administration.cpp),
// one starting with "//" is sent with a single slash. A message is `pre` +
// text + `post` (settings "chat_pre", "chat_post"), at most MAX_LENGTH
// characters; it is echoed locally and sent as a MessageEvent (forwarded by
// the host, sent to the host by a joined game).
//
// Received text is cut to MAX_LENGTH characters, the bound a typed message
// has, so that a peer cannot fill the chat with one huge line (`bounded`:
// the chat events cut the line as they read it, before it reaches the chat,
// the speaker's bubble or another game).
//
// The palette `COLORS` gives each player of the session's name list its
// colour by position (getColor).
//
// Main thread only.

#include <cstdint>

#include "controls/scroll/ScrollWindow.hpp"
#include "mining/network/ChatItem.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining {
class Player;
}

namespace mining::item {
class EquipmentSlots;
}

namespace mining::network {

class ChatWindow : public controls::scroll::ScrollWindow {
 public:
  RT_CLASS(ChatWindow)

  // Longest message sent or shown from a peer.
  static constexpr int32_t MAX_LENGTH = 256;
  // Most lines kept while no window exists.
  static constexpr int32_t BACKLOG = 32;
  // The list drops its oldest line before adding one when it holds this many.
  static constexpr int32_t MAX_ROWS = 31;
  // Colour of the lines players write and of notices without own colour.
  static constexpr int32_t DEFAULT_COLOR = 0xCCCCCC;
  static constexpr int32_t ERROR_COLOR = 0xFF9999;
  // Notices and refusals of the commands, and their help and list entries.
  static constexpr int32_t NOTICE_COLOR = 0xFFFF99;
  static constexpr int32_t HELP_COLOR = 0xFFFFFF;
  // The colour of a name beyond the palette.
  static constexpr int32_t OTHER_COLOR = 0xAAAAAA;

  explicit ChatWindow(const rt::Ref<rt::Object>& parent);

  // ---- fields, in their script order ----
  rt::Ref<orvexfl::ui::TextField> text;  // the input field
  rt::Ref<platform::display::Sprite> bottom;  // the prompt sign and the field, at half scale
  rt::String pre = rt::String("");
  rt::String post = rt::String("");
  rt::String nextText = rt::String("");  // shown in the field when the opening slide ends

  // ---- statics ----
  static rt::Ref<rt::Array<rt::Ref<_ChatWindow::ChatItem>>> items;  // the backlog, or null
  static rt::Ref<ChatWindow> instance;
  static rt::Ref<rt::StringMap<rt::String>> replace;
  static rt::Ref<rt::Array<int32_t>> COLORS;

  static void toggle();
  static void open(const rt::String& text = rt::String(""));
  static void receiveMessage(const rt::String& from, const rt::String& text, bool whisper = false);
  // A received line held to the bound of a typed one (MAX_LENGTH
  // characters); the chat events cut what they read with it, so neither
  // the chat nor the speaker's bubble nor a forwarded copy carries more.
  static rt::String bounded(const rt::String& text);
  static int32_t getColor(const rt::String& name);
  // Empties the backlog and the window's list (leaving a multiplayer game).
  static void clearAll();
  // Drops the window (off the display) and the backlog: a fresh start for
  // the next game of a test run.
  static void reset();

  // ---- window ----
  void _toggle();
  void onOpened() override;
  // End of the closing slide: off the display.
  void slidOut();
  void onCancel() override;
  rt::Ref<platform::display::DisplayObject> addItem(const rt::Dynamic& item) override;
  double getHeight() override;
  void confirm(const rt::Ref<rt::Event>& e = nullptr);
  void __clear();
  // A line without sender in `color`.
  void addLine(const rt::String& line, int32_t color = DEFAULT_COLOR);
  // The text of the input field.
  rt::String inputText();
  // Puts `s` into the field with the cursor after its last character.
  void setInput(const rt::String& s);

  // ---- commands (chatwindow/Commands.cpp) ----
  void handleCommand(const rt::String& command, const rt::String& args);
  bool showHelp(const rt::String& command);
  void listCommands();
  rt::Ref<Player> getPlayer(const rt::String& reference);

  // ---- administration (chatwindow/Administration.cpp) ----
  void give(const rt::String& reference);
  void kick(const rt::String& command, const rt::String& reference, bool ban);
  void doKick(const rt::Ref<Player>& player, bool ban);
  void doDelete(const rt::Ref<Player>& player);
  void onDelete(const rt::Ref<Player>& player, const rt::Ref<rt::Event>& event);
  void doRename(const rt::Ref<Player>& player, const rt::String& name);
  static void unequipAll(const rt::Ref<item::EquipmentSlots>& slots, const rt::Ref<Player>& player);

  // The language text (section, key) with "{placeholder}" replaced by `value`.
  static rt::String langText(const char* section, const char* key, const char* placeholder = nullptr,
                             const rt::String& value = rt::String());

 private:
  // The command words of Administration.cpp; false for any other word.
  bool handleAdministration(const rt::String& command, const rt::String& args);
  void unequipCommand(const rt::String& args);
  void deleteCommand(const rt::String& args);
  void renameCommand(const rt::String& args);
  void unbanCommand(const rt::String& args);
  void serverCommand(const rt::String& args);
  void whisperCommand(const rt::String& args);
  void toCommand(const rt::String& args);
  void joinCommand();
  void leaveCommand();
};

}  // namespace mining::network
