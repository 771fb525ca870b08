#pragma once
// The host-or-join dialog, as far as the title menu needs it until the
// multiplayer session comes: a modal window on the given container (the
// opener adds it to layer 2) with the title "login" of section
// "multiplayer", the line "multiplayer_unavailable" of "services", and the
// buttons "join", "host" (section "multiplayer") and "cancel" ("common").
//
// - `name` is the name to play under, `getDefaultName()` when made:
//   the settings value "multiplayer" when one is stored (an empty one
//   too), else the cloud-save user name, else the GOG Galaxy user name,
//   else the computer's host name, else "".
// - `upateName()`: a non-empty `name` is stored under "multiplayer" and the
//   settings store flushed; an empty one takes the default name again.
// - `join()`: stores the name; there is no session to join yet, so it logs
//   that and stays open.
// - `host()`: stores the name and opens the save list the session starts
//   from: a `mining.ui.ContinueList` on layer 2 of the application's
//   container with the title "save" of section "multiplayer" and `onHost`
//   as its load callback (logged and skipped while that class is missing).
// - `onHost(player)` keeps the player in `hostPlayer`; no session starts.
// - cancel closes the window.
//
// While a test has set `asked`, every request is appended to it: "open",
// "join", "host", "host_list" (the save list opened), "onHost".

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

  explicit MultiplayerLogin(const rt::Ref<rt::Object>& container);
  explicit MultiplayerLogin(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::String name;
  rt::Ref<ui::MyFormattedText> label;
  // join, host, cancel
  rt::Ref<rt::Array<rt::Ref<ui::TextButton>>> buttons;
  // The save list `host` opened, when it could.
  rt::Ref<rt::Object> saveList;
  // The player the save list handed to `onHost`.
  rt::Dynamic hostPlayer;

  static rt::String getDefaultName();
  void upateName();
  void join();
  void host();
  void onHost(const rt::Dynamic& player);

  static rt::Ref<rt::Array<rt::String>> asked;
  static void record(const char* what);
};

}  // namespace mining::network
