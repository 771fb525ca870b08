#pragma once
// The base of every save-slot list of the game (continue, new game, import,
// export, the sync list): a BaseSaveList built with the same arguments, with
// a login line under the list, drawn by CloudSaveButtons (SaveRenderer).
//
// The login line (w, h the scroll window's width and height, L the default
// font's rounded line height): a status bar, the Tooltip `tooltip` at
// (w/2, h) at half scale showing `login_as` on an opaque black bar the
// whole width of the list and L/2 high, and under it the login button
// `loginButton`, a TextButton w wide at (0, h + L/2) labelled `logged_in`,
// registered with the window's selection grid. Both texts are empty until
// the list is on the stage; `init` fills them and follows "updated" on
// `CloudSaves.username` (`updateLoggedIn`) until `destroy`:
//   signed in:  "logged_in" (section "cloud", "{username}" replaced by the
//               name) shown white, the button "button_logout";
//   signed out: "not_logged_in" shown red, the button "button_login".
// The texts are read when the line is updated.
//
// The button (`login`): signed in, a yes/no prompt "confirm_logout" on
// layer 2 of the game's container whose yes signs out; signed out, the
// service's sign-in (`CloudSaves.login`, which opens its login window).
//
// A slot being synchronised (`CloudSaves.isSlotSyncing`) is not enabled
// (isEnabled: its header is dimmed) and cannot be chosen (canChoose): the
// choice is refused here, once, so no list can load, overwrite or export a
// slot while its transfer runs.

#include <cstdint>

#include "mining/ui/BaseSaveList.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class CloudSaveList : public ui::BaseSaveList {
 public:
  RT_CLASS(CloudSaveList)

  CloudSaveList(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& title,
                bool withButtons, double alignX = 0.5, double alignY = 0.5);

  // The login button's label: the sign-in or the sign-out caption.
  rt::Ref<orvex::common::mutables::Mutable> logged_in;
  // The status bar.
  rt::Ref<orvexfl::ui::Tooltip> tooltip;
  // The status bar's text: not signed in, or signed in as the user.
  rt::Ref<orvex::common::mutables::Mutable> login_as;
  rt::Ref<ui::TextButton> loginButton;

  // Whether the cloud service is synchronising the slot (`CloudSaves.isSlotSyncing`).
  static bool isSlotSyncing(int32_t slot);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  bool isEnabled(const rt::Dynamic& slot) override;
  bool canChoose(int32_t slot) override;
  void login();
  void updateLoggedIn(const rt::Ref<rt::Event>& event);

 private:
  rt::Subscription username_;
};

}  // namespace mining::network
