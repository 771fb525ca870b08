/*
 * Shows the cloud sign-in dialog and hands what was typed to a callback once the lengths pass. The
 * frame has to be measured before the window exists, so frameFor leaves the title and the first
 * row's position in file-level variables that the constructor body picks up. From then on events
 * drive it: Enter in the name field leads to the password field, and Enter there or the confirm
 * button leads through confirm and check to onLogin. Both either close the window or leave it open
 * for another try.
 */
#include "mining/network/LoginWindow.hpp"

#include <utility>

#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/System.hpp"

namespace mining::network {

namespace {

// The title laid out for the frame, and where the rows start below it.
rt::Ref<ui::MyFormattedText> pendingTitle;
double pendingY0 = 0;

rt::Ref<orvex::common::mutables::Mutable> loginText(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key));
}

// Runs as an argument of the base constructor, when the window has no members to write to yet. The
// constructor body must take over the pending values before another window is made.
rt::Ref<rt::Object> frameFor(const rt::String& title) {
  pendingTitle = rt::make<ui::MyFormattedText>(LoginWindow::WIDTH - 8);
  pendingTitle->setText(title.isNull() ? rt::String("") : title);
  // The title is placed at y = 4, so the 8 leaves 4 pixels above and 4 below it. A title 10 high
  // puts the name row at 18.
  pendingY0 = ui::Prompt::heightOf(pendingTitle) + 8;
  // The 44 is 32 down to the check box, 4 between its line and the buttons, and 8 below the
  // buttons.
  return ui::Prompt::frame(LoginWindow::WIDTH,
                           pendingY0 + ui::Prompt::buttonHeight() + ui::Prompt::lineHeight() + 44);
}

// A black label whose text ends at x = 51, and the white strip of its field.
void addRow(controls::ClickableWindow& w, const char* key, double y) {
  auto label = rt::make<orvexfl::TextSprite>(loginText("cloud", key), rt::make<orvex::text::CharacterPlacer>(0, 2),
                                             0x000000, 1.0, nullptr);
  label->set_x(51);
  label->set_y(y);
  w.addChild(label);
  auto strip = rt::make<orvexfl::SolidDrawable>(0xFFFFFF, 122, 12);
  if (auto shown = strip->create(54, y)) w.addChild(shown);
}

// The selection spans from cursor to cursor_end, so 0 and the text's length cover all of it.
// updateCursor comes last to show both new values.
void focusAll(const rt::Ref<orvexfl::ui::TextField>& field) {
  if (!field) return;
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(field));
  field->cursor = 0;
  field->cursor_end = field->mutable_ ? static_cast<int32_t>(field->mutable_->get().toString().length()) : 0;
  field->updateCursor();
}

// A missing field reads as empty, which check treats as a name or password of length 0.
rt::String fieldText(const rt::Ref<orvexfl::ui::TextField>& field) {
  return field && field->mutable_ ? field->mutable_->get().toString() : rt::String("");
}

}  // namespace

LoginWindow::LoginWindow(const rt::Ref<rt::Object>& parent, const rt::String& title,
                         const rt::Ref<rt::Function>& onLogin)
    : controls::ClickableWindow(parent, frameFor(title)), onLogin(onLogin) {
  const double y0 = pendingY0;
  // The exchange also clears the file-level reference, which would otherwise keep the title alive
  // after the window is gone.
  rt::Ref<ui::MyFormattedText> heading = std::exchange(pendingTitle, nullptr);
  heading->set_x(4);
  heading->set_y(4);
  addChild(heading);
  addRow(*this, "username", y0);
  text = rt::make<orvexfl::ui::TextField>(rt::Dynamic(parent), 120, rt::String(""), 0, 1, 0, 0xFFFFFF, nullptr,
                                          MAX_NAME);
  // One pixel inside the strip, which starts at 54 and is 122 wide: the field's 120 leave one
  // pixel on either side.
  text->set_x(55);
  text->set_y(y0 + 1);
  addChild(text);
  text->addEventListener(orvexfl::ui::TextField::ACTION, rt::self(this, &LoginWindow::toName));
  addRow(*this, "password", y0 + 16);
  pass = rt::make<orvexfl::ui::PasswordField>(rt::Dynamic(parent), 120, rt::String(""), 0, 1, 0, 0xFFFFFF, nullptr,
                                              MAX_PASS);
  pass->set_x(55);
  pass->set_y(y0 + 17);
  addChild(pass);
  pass->addEventListener(orvexfl::ui::TextField::ACTION, rt::self(this, &LoginWindow::_confirm));

  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  remember = rt::make<ui::Checkbox>();
  remember->construct(4, y0 + 32, rt::Ref<rt::Object>(loginText("cloud", "remember")), WIDTH - 8, true);
  addChild(remember);
  clickables->clickables->addClickable(remember, self, 1);
  const double yb = y0 + 32 + ui::Prompt::lineHeight() + 4;
  ok = ui::Prompt::addButton(*this, 4, yb, "common", "ok",
                             rt::self(this, static_cast<void (LoginWindow::*)()>(&LoginWindow::confirm)));
  // Made by hand for its width of 80, so it also has to be added as a child and to the selection
  // grid here. It covers 48 to 128, and cancel follows at 136.
  createButton = rt::make<ui::TextButton>(4 + ui::TextButton::DEFAULT_WIDTH + 4, yb, loginText("cloud", "create"),
                                          rt::self(this, &LoginWindow::create), 80);
  addChild(createButton);
  clickables->clickables->addClickable(createButton, self, 1);
  cancelButton = ui::Prompt::addButton(*this, WIDTH - 44, yb, "common", "cancel", rt::self(this, &LoginWindow::close));
  clickables->allowLoop = false;
}

void LoginWindow::onOpened() { focusAll(text); }

void LoginWindow::toName(const rt::Ref<rt::Event>&) { focusAll(pass); }

void LoginWindow::_confirm(const rt::Ref<rt::Event>&) { confirm(); }

void LoginWindow::confirm() {
  // The callback and close may both let go of the window; this reference keeps it alive until the
  // method returns.
  rt::Ref<LoginWindow> hold(this);
  const rt::String user = fieldText(text);
  const rt::String password = fieldText(pass);
  if (!check(user, password)) return;
  // onLogin is emptied before the call, so a confirm arriving from within the callback cannot log
  // in twice. The strings were read beforehand and do not depend on the fields any more.
  if (rt::Ref<rt::Function> f = std::exchange(onLogin, nullptr)) {
    rt::Dynamic args[] = {rt::Dynamic(user), rt::Dynamic(password), rt::Dynamic(remember && remember->isChecked())};
    f->call(rt::Args(args, 3));
  }
  close();
}

// Returns true only when confirm may go on. On false it has already acted, by closing the window
// or showing a message, so the caller just returns.
bool LoginWindow::check(const rt::String& user, const rt::String& password) {
  const int32_t name = user.isNull() ? 0 : static_cast<int32_t>(user.length());
  const int32_t secret = password.isNull() ? 0 : static_cast<int32_t>(password.length());
  // Tested before the length limits, so an empty name closes the window whatever the password
  // holds.
  if (name == 0) {
    close();
    return false;
  }
  const char* error = nullptr;
  // One error at a time, the name's first: "ab" gives user_error even with a bad password, while
  // "abc" with a password of 2 gives pass_error. The upper limits repeat those of the fields
  // because check is also registered for calls by name, with any strings.
  if (name < 3 || name > MAX_NAME) error = "user_error";
  else if (secret < 3 || secret > MAX_PASS) error = "pass_error";
  if (!error) return true;
  auto message = loginText("cloud", error);
  // Without a text for the language the key itself is shown, so the player still sees some
  // message.
  ui::DialogueBox::show(message ? message->get().toString() : rt::String(error));
  return false;
}

rt::String LoginWindow::createAccountPage() { return rt::String(std::string(MAKER_SITE) + "Cragmere/CreateAccount.php"); }

void LoginWindow::create() { platform::System::openURL(createAccountPage()); }

}  // namespace mining::network

RT_REGISTER(mining::network::LoginWindow, "com.tamsinvoll.mining.network.LoginWindow", controls::ClickableWindow)
void mining::network::LoginWindow::__reflect(rt::ClassBuilder<LoginWindow>& b) {
  using T = LoginWindow;
  // The strings are what a lookup by name finds, so renaming a C++ member must leave its string as
  // it is.
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>>()
      .field("onLogin", &T::onLogin)
      .field("text", &T::text)
      .field("pass", &T::pass)
      .field("remember", &T::remember)
      .method("onOpened", &T::onOpened)
      .method("toName", &T::toName)
      .method("_confirm", &T::_confirm)
      .method("confirm", static_cast<void (T::*)()>(&T::confirm))
      .method("check", &T::check)
      .method("create", &T::create);
}
