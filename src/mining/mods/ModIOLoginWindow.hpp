#pragma once
// The mod.io sign-in window: the message (a formatted text 172 wide at 4, 4),
// the "email" label ending at x = 51, the entry field (120 wide, at most 100
// characters, black on a white strip 122 x 12 at x = 54) and the buttons OK
// (4) and cancel (width - 44) below. With y = the message's height + 8 and B
// the button height the panel is 180 x (B + y + 22).
//
// It opens with the keyboard focus in the field, its text selected. OK, or
// Enter in the field, checks the text: an empty field closes the window as
// cancel does; an address that does not look like "name@host.tld" shows
// "email_error" (section "modio") and the window stays with its text;
// otherwise `onConfirm` gets the address once and the window closes. The
// selection grid holds OK and cancel without wrap-around.

#include "controls/ClickableWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::mods::_ModIO {

class LoginWindow : public controls::ClickableWindow {
 public:
  RT_CLASS(LoginWindow)

  static constexpr double WIDTH = 180;
  static constexpr double MESSAGE_WIDTH = 172;
  static constexpr int32_t MAX_EMAIL = 100;

  LoginWindow(const rt::Ref<rt::Object>& parent, const rt::String& message, const rt::Ref<rt::Function>& onConfirm);
  explicit LoginWindow(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::Ref<rt::Function> onConfirm;
  rt::Ref<orvexfl::ui::TextField> text;
  rt::Ref<ui::TextButton> ok;
  rt::Ref<ui::TextButton> cancelButton;

  void onOpened() override;
  // True for an address of the form name@host.tld (one or more characters
  // without "@", the "@", at least two characters, a dot, two to six
  // letters of either case). An empty value closes the window; any other
  // refused value shows "email_error".
  bool check(const rt::String& value);
  // Checks the field's text; when valid hands it on once and closes.
  void confirm();
  // The field's "action" (Enter).
  void _confirm(const rt::Ref<rt::Event>& event);

  // The address rule alone, without the window's reactions.
  static bool looksLikeEmail(const rt::String& value);
};

}  // namespace mining::mods::_ModIO
