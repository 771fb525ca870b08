/*
 * Lays out the sign-in window and decides whether the entered address is handed on. The frame's
 * size depends on the message's height, so frameFor measures the message first and leaves it in
 * two file-level variables for the constructor body. Later, OK and Enter both end in confirm,
 * which reads the field, lets check react to bad input and passes a good address to the callback
 * before closing.
 */
#include "mining/mods/ModIOLoginWindow.hpp"

#include <string>
#include <utility>
#include <vector>

#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"

namespace mining::mods::_ModIO {

namespace {

// The message laid out for the frame, and the row below it.
rt::Ref<ui::MyFormattedText> pendingMessage;
// Valid only between frameFor and the constructor body that follows it; the next window overwrites
// it.
double pendingY = 0;

// Runs while the base class is being constructed, before the window's own members exist, which is
// why its results wait in file-level variables. They are shared by all windows, so two must not be
// constructed at the same time.
rt::Ref<rt::Object> frameFor(const rt::String& message) {
  pendingMessage = rt::make<ui::MyFormattedText>(LoginWindow::MESSAGE_WIDTH);
  pendingMessage->setText(message.isNull() ? rt::String("") : message);
  pendingY = ui::Prompt::heightOf(pendingMessage) + 8;
  return ui::Prompt::frame(LoginWindow::WIDTH, ui::Prompt::buttonHeight() + pendingY + 10 + 12);
}

// A missing field or one without a text holder reads as empty, which check treats as cancel.
rt::String fieldText(const rt::Ref<orvexfl::ui::TextField>& field) {
  return field && field->mutable_ ? field->mutable_->get().toString() : rt::String("");
}

// The code points of a UTF-8 text (a malformed byte counts as one).
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length, and 0x7F >> n strips them. For the bytes C3 A9, n
    // is 2, C3 & 1F is 3, and (3 << 6) | 29 gives E9, one character.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

bool isLineEnd(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

bool isLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

LoginWindow::LoginWindow(const rt::Ref<rt::Object>& parent, const rt::String& message,
                         const rt::Ref<rt::Function>& confirmWith)
    : controls::ClickableWindow(parent, frameFor(message)) {
  double y = pendingY;
  // Moves the message out, so the file-level variable does not keep it alive after this window is
  // gone.
  rt::Ref<ui::MyFormattedText> shown = std::exchange(pendingMessage, nullptr);
  shown->set_x(4);
  shown->set_y(4);
  addChild(shown);
  auto label = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText(rt::String("modio"), rt::String("email")),
                                             rt::make<orvex::text::CharacterPlacer>(0, 2), 0x000000, 1.0, nullptr);
  label->set_x(51);
  label->set_y(y);
  addChild(label);
  auto strip = rt::make<orvexfl::SolidDrawable>(0xFFFFFF, 122, 12);
  // Added before the field, so that the field is drawn on top of the strip.
  if (auto box = strip->create(54, y)) addChild(box);
  text = rt::make<orvexfl::ui::TextField>(rt::Dynamic(parent), 120, rt::String(""), 0, 1, 0, 0xFFFFFF, nullptr,
                                          MAX_EMAIL);
  text->set_x(55);
  text->set_y(y + 1);
  addChild(text);
  // The buttons share a row 16 below the label and the strip.
  y += 16;
  text->addEventListener(orvexfl::ui::TextField::ACTION, rt::self(this, &LoginWindow::_confirm));
  onConfirm = confirmWith;
  clickables->allowLoop = false;
  ok = ui::Prompt::addButton(*this, 4, y, "common", "ok", rt::self(this, &LoginWindow::confirm));
  cancelButton = ui::Prompt::addButton(*this, WIDTH - 4 - 40, y, "common", "cancel", rt::self(this, &LoginWindow::close));
}

void LoginWindow::onOpened() {
  if (!text) return;
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(text));
  text->cursor = 0;
  // The selection runs from the start to the end of the present text, so typing replaces it;
  // updateCursor follows once both ends are set.
  text->cursor_end = static_cast<int32_t>(fieldText(text).length());
  text->updateCursor();
}

bool LoginWindow::looksLikeEmail(const rt::String& value) {
  if (value.isNull()) return false;
  const std::vector<char32_t> s = codePoints(value.view());
  // The name: everything before the first "@", which must exist.
  size_t at = 0;
  while (at < s.size() && s[at] != '@') ++at;
  // The first case is an empty name, the second a text without "@".
  if (at == 0 || at == s.size()) return false;
  // The ending: two to six letters after the last dot.
  size_t end = s.size();
  size_t letters = 0;
  while (letters < end && isLetter(s[end - 1 - letters])) ++letters;
  if (letters < 2) return false;
  // The host part between the "@" and a dot followed by only letters: the
  // letters may be split between the host and the ending, so try each dot
  // within reach of the end (at most six letters after it).
  for (size_t take = 2; take <= 6 && take <= letters; ++take) {
    // Cannot wrap below zero: "@" is not a letter, so the run of letters ends after it and dot is
    // at least at.
    const size_t dot = end - take - 1;
    if (dot <= at || s[dot] != '.') continue;
    const size_t hostLength = dot - at - 1;
    if (hostLength < 2) continue;
    bool clean = true;
    // Line ends are the only characters refused in the host; spaces and further dots pass.
    for (size_t i = at + 1; i < dot; ++i) clean = clean && !isLineEnd(s[i]);
    if (clean) return true;
  }
  return false;
}

// Not a pure test: on false the window has either closed or shown an error, so a caller just
// returns.
bool LoginWindow::check(const rt::String& value) {
  if (value.isNull() || value.length() == 0) {
    close();
    return false;
  }
  if (looksLikeEmail(value)) return true;
  auto message = orvex::common::Lang::getText(rt::String("modio"), rt::String("email_error"));
  ui::DialogueBox::show(message ? message->get().toString() : rt::String("email_error"));
  return false;
}

void LoginWindow::confirm() {
  // Closing, here or inside check, may release the last outside reference to the window.
  rt::Ref<LoginWindow> hold(this);
  const rt::String value = fieldText(text);
  if (!check(value)) return;
  // Taken out before the call, so a second confirm raised from inside the callback finds null and
  // cannot send the address twice.
  if (rt::Ref<rt::Function> f = std::exchange(onConfirm, nullptr)) {
    const rt::Dynamic arg(value);
    f->call(rt::Args(&arg, 1));
  }
  close();
}

void LoginWindow::_confirm(const rt::Ref<rt::Event>&) { confirm(); }

}  // namespace mining::mods::_ModIO

RT_REGISTER(mining::mods::_ModIO::LoginWindow, "com.tamsinvoll.mining.mods._ModIO.LoginWindow",
            controls::ClickableWindow)
void mining::mods::_ModIO::LoginWindow::__reflect(rt::ClassBuilder<LoginWindow>& b) {
  using T = LoginWindow;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>>()
      .field("onConfirm", &T::onConfirm)
      .field("text", &T::text)
      .field("ok", &T::ok)
      .field("cancelButton", &T::cancelButton)
      .method("onOpened", &T::onOpened)
      .method("check", &T::check)
      .method("confirm", &T::confirm)
      .method("_confirm", &T::_confirm)
      .staticMethod("looksLikeEmail", &T::looksLikeEmail);
}
