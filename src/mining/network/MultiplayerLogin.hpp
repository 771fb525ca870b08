#pragma once
// The host-or-join dialog, as far as the title menu needs it until the full
// multiplayer dialog comes: a modal window on the given container (the
// opener adds it to layer 2) with the title "login" of section
// "multiplayer", three field rows and the buttons "join", "host" (section
// "multiplayer") and "cancel" ("common"). Every row and button is in the
// window's selection grid, so the keys and the gamepad move the focus over
// them and pick them.
//
// - The field rows show "name", "address" and "port" (section
//   "multiplayer") with their values; picking one opens a `ui::TextInput`
//   ("enter_name", "enter_ip", "enter_port") offering the value, whose
//   confirmation sets it. A port that is not a whole decimal number from 1 to
//   65534 (the next port carries the datagrams) keeps the old one, with a log
//   line.
// - `name` is the name to play under, `getDefaultName()` when made:
//   the settings value "multiplayer" when one is stored (an empty one
//   too), else the cloud-save user name, else the GOG Galaxy user name,
//   else the computer's host name, else "".
// - `address` starts as the settings value "mp_host" (the address last
//   joined), else ""; `port` as `Server::PORT` (16124 unless "-port" says).
// - `upateName()`: a non-empty `name` is stored under "multiplayer" and the
//   settings store flushed; an empty one takes the default name again.
// - `join()`: stores the name; without an address it opens the address
//   prompt instead. Otherwise it stores the address under "mp_host" and
//   joins through `joinAddress(name, address, port)`.
// - `host()`: stores the name and opens the save list the session starts
//   from: a `mining.ui.ContinueList` on layer 2 of the application's
//   container with the title "save" of section "multiplayer"; choosing a
//   slot loads that game, then `startHosting` runs with the name, the port
//   and the loaded player (the dialog itself may be gone by then).
// - `onHost(player)`: `startHosting` with the dialog's name and port.
// - cancel closes the window. Nothing else closes it.
//
// While a test has set `asked`, every request is appended to it: "open",
// "join", "join_address" (a join started), "host", "host_list" (the save
// list opened), "onHost", "hosting" (a session started), "host_failed".

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::network {

class MultiplayerLogin : public controls::ClickableWindow {
 public:
  RT_CLASS(MultiplayerLogin)

  static constexpr double WIDTH = 180;
  static constexpr int32_t kMaxPort = 65534;

  explicit MultiplayerLogin(const rt::Ref<rt::Object>& container);
  explicit MultiplayerLogin(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::String name;
  rt::String address;
  int32_t port = 0;
  rt::Ref<ui::MyFormattedText> label;
  // The name, address and port rows.
  rt::Ref<rt::Array<rt::Ref<ui::TextButton>>> fields;
  // join, host, cancel
  rt::Ref<rt::Array<rt::Ref<ui::TextButton>>> buttons;
  // The save list `host` opened, when it could.
  rt::Ref<rt::Object> saveList;
  // The field prompt open now, if any.
  rt::Ref<rt::Object> prompt;
  // The player the save list handed to `onHost`.
  rt::Dynamic hostPlayer;

  static rt::String getDefaultName();
  void upateName();
  void join();
  void host();
  void onHost(const rt::Dynamic& player);
  // Opens the prompt of field 0 (name), 1 (address) or 2 (port).
  void editField(int32_t field);
  // A field prompt's answer: sets the field and relabels its row.
  void setField(int32_t field, const rt::String& typed);

  // Starts joining the game at `address` and `port` under `name`.
  static void joinAddress(const rt::String& name, const rt::String& address, int32_t port);
  // Starts hosting with the local player `player` under `name` on `port`:
  // true when the session runs (`Server::instance`).
  static bool startHosting(const rt::String& name, int32_t port, const rt::Dynamic& player);
  // A typed port: whole decimal digits (spaces around them aside) from 1
  // to kMaxPort, else -1.
  static int32_t parsePort(const rt::String& typed);

  static rt::Ref<rt::Array<rt::String>> asked;
  static void record(const char* what);

 private:
  void relabel();
};

}  // namespace mining::network
