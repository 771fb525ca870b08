#pragma once
// The modal sign-in window of the cloud-save service: the title, a user-name
// field, a masked password field, a "remember" check box (ticked) and the
// buttons confirm, create an account and cancel. 180 pixels wide; with
// y0 = the title's height + 8, L the default font's line height and B the
// button height, the panel is 180 x (y0 + B + L + 44): the name row at y0,
// the password row at y0 + 16 (labels ending at x = 51, fields 120 wide on
// white strips from x = 54), the check box at (4, y0 + 32) and the buttons
// at yb = y0 + 32 + L + 4: confirm (4), create (48, 80 wide), cancel (136).
//
// It opens with the focus in the name field, its text selected; Enter there
// moves to the password field, Enter in the password field confirms. The
// fields take at most 24 and 40 characters. The selection grid holds the
// check box and the three buttons, without wrap-around.
//
// `confirm` checks the lengths: an empty name closes the window (as cancel);
// a name of fewer than 3 or more than 24 characters shows "user_error", a
// password of fewer than 3 or more than 40 "pass_error" (section "cloud"),
// and the window stays. Otherwise `onLogin` gets (name, password, remember)
// once and the window closes. Closing any other way calls nothing.
//
// `create` opens the account-creation page (`createAccountPage`: the maker's
// web site's "Cragmere/CreateAccount.php") in the browser; the window stays.

#include "controls/ClickableWindow.hpp"
#include "mining/ui/Checkbox.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/ui/PasswordField.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class LoginWindow : public controls::ClickableWindow {
 public:
  RT_CLASS(LoginWindow)

  static constexpr double WIDTH = 180;
  static constexpr int32_t MAX_NAME = 24;
  static constexpr int32_t MAX_PASS = 40;
  static constexpr const char* MAKER_SITE = "https://www.tamsinvoll.com/";

  LoginWindow(const rt::Ref<rt::Object>& parent, const rt::String& title, const rt::Ref<rt::Function>& onLogin);
  explicit LoginWindow(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::Ref<rt::Function> onLogin;
  rt::Ref<orvexfl::ui::TextField> text;
  rt::Ref<orvexfl::ui::PasswordField> pass;
  rt::Ref<ui::Checkbox> remember;
  rt::Ref<ui::TextButton> ok;
  rt::Ref<ui::TextButton> createButton;
  rt::Ref<ui::TextButton> cancelButton;

  void onOpened() override;
  void toName(const rt::Ref<rt::Event>& event);
  void _confirm(const rt::Ref<rt::Event>& event);
  void confirm();
  bool check(const rt::String& user, const rt::String& password);
  void create();

  static rt::String createAccountPage();
};

}  // namespace mining::network
