/*
 * Sets up the surroundings a text field works in and turns short calls into the events it reacts
 * to. SetUp clears the state left by earlier tests, then installs the adapter, controller and
 * default font that the fields find through statics. The helpers differ in where they send: keys
 * go to the stage, typed text straight to the given target, touches to the adapter. All of them
 * rely on SetUp having run.
 */
#pragma once
// Shared pieces of the text field tests: fresh statics and stage per test, a
// controller (focus changes release its inputs), a touch adapter, a default
// font of fixed advances ("A" to "Z" 9, digits 6, space 4, middle dot 5) and
// synthetic keys, typed text and touches.

#include <gtest/gtest.h>

#include <string>

#include "controls/Controller.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/TextEvent.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvexfl::ui::test {

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    // The statics are reset before anything is installed; done later, it would wipe the instances
    // and the default font set below.
    rt::ClassInfo::resetAllStatics();
    WindowCount::window_ct = 0;
    adapter = rt::make<TouchAdapter>();
    TouchAdapter::instance = adapter;
    controls::Controller::instance = rt::make<controls::Controller>();
    orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Mutable>();
    orvex::text::FontManager::defaultFont->set(rt::Dynamic(makeFont()));
    platform::System::setClipboardText(rt::String(""));
  }
  void TearDown() override {
    // Dropped first, so that this member does not keep the old adapter alive beyond the reset.
    adapter = nullptr;
    rt::ClassInfo::resetAllStatics();
    WindowCount::window_ct = 0;
    platform::Lib::reset();
  }

  static rt::Ref<orvex::text::Font> makeFont() {
    auto f = rt::make<orvex::text::Font>();
    f->lineHeight = 10;
    f->characters = rt::make<rt::IntMap<rt::Ref<orvex::text::Character>>>();
    // The glyphs stand side by side on the page, each starting where the advances before it end:
    // "A" at 0, "B" at 9, "C" at 18.
    int32_t x = 0;
    auto add = [&](int32_t id, double adv) {
      auto c = rt::make<orvex::text::Character>(f);
      c->id = id;
      c->x = x;
      // One pixel narrower than the advance, which leaves a gap between neighbours.
      c->width = static_cast<int32_t>(adv) - 1;
      c->height = 8;
      c->xadvance = adv;
      x += static_cast<int32_t>(adv);
      f->characters->set(id, c);
    };
    for (int32_t i = 0; i < 26; ++i) add('A' + i, 9);
    for (int32_t i = 0; i < 10; ++i) add('0' + i, 6);
    add(32, 4);
    add(0xB7, 5);
    // The page is blank but must hold every glyph rectangle: the advances sum to 26 * 9 + 10 * 6 +
    // 4 + 5 = 303, within its width of 512.
    f->userData = rt::Dynamic(rt::make<_TextSprite::FontRenderer>(
        f, rt::make<platform::display::BitmapData>(512, 16, true, 0)));
    return f;
  }

  // A key on the stage; true when a listener stopped it.
  static bool key(int32_t code, bool down = true, bool shift = false, bool ctrl = false) {
    auto e = rt::make<platform::events::KeyboardEvent>(down ? platform::events::KeyboardEvent::KEY_DOWN
                                                             : platform::events::KeyboardEvent::KEY_UP,
                                                        true, false, 0, code, ctrl, false, shift);
    platform::Lib::stage()->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  }
  // Ctrl + a letter, released while Control is held.
  static void ctrlKey(char letter) { key(letter, false, false, true); }
  // Bypasses the focus: the caller names the field, so a test can also type at one that is not
  // focused.
  static void type(const rt::Ref<rt::EventDispatcher>& target, const std::string& s) {
    target->dispatchEvent(
        rt::make<platform::events::TextEvent>(platform::events::TextEvent::TEXT_INPUT, true, false, rt::String(s)));
  }
  // Coordinates are stage pixels. The id tells pointers apart, so a second finger is a call with
  // another id.
  void touch(rt::Atom type, double x, double y, int32_t id = 0) {
    adapter->dispatchEvent(rt::make<events::TEvent>(type, id, x, y, 0));
  }
  static std::string clipboard() { return platform::System::getClipboardText().c_str(); }

  rt::Ref<TouchAdapter> adapter;
};

}  // namespace orvexfl::ui::test
