// The control handler: raw input to bindings, device arbitration, the
// capture hook, axis steps, and the stored "controls" value (round trip,
// damaged and foreign records).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/InputFixture.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Bytes.hpp"

using controls::ControlHandler;
using controls::Controller;
using inputtest::Log;

namespace {

// A controller that also writes down every report of its handler.
class Recorder : public Controller {
 public:
  Log* calls = nullptr;
  void press(const rt::String& action, int32_t index) override {
    if (calls)
      calls->push_back("press " + (action.isNull() ? std::string("null") : action.std()) + " " + std::to_string(index));
    Controller::press(action, index);
  }
  void release(const rt::String& action, int32_t index) override {
    if (calls)
      calls->push_back("release " + (action.isNull() ? std::string("null") : action.std()) + " " +
                       std::to_string(index));
    Controller::release(action, index);
  }
};

// Bytes of a stored record: entries (action, class, own bytes), then the end.
class Record {
 public:
  Record& str(const std::string& s) {
    b.push_back(static_cast<uint8_t>(s.size() & 0xFF));
    b.push_back(static_cast<uint8_t>(s.size() >> 8));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Record& keyboard(const std::string& action, int16_t code) {
    str(action).str(orvexfl::bindings::ControlSettings::KEYBOARD_KEY);
    b.push_back(static_cast<uint8_t>(code & 0xFF));
    b.push_back(static_cast<uint8_t>((code >> 8) & 0xFF));
    return *this;
  }
  Record& button(const std::string& action, uint8_t button) {
    str(action).str(orvexfl::bindings::ControlSettings::CONTROLLER_KEY);
    b.push_back(button);
    return *this;
  }
  Record& end() { return str(""); }
  std::vector<uint8_t> b;
};

class ControlHandlerTest : public inputtest::InputFixture {
 protected:
  rt::Ref<Recorder> makeRecorder() {
    Controller::layout = 0;
    auto r = rt::create<Recorder>(store, rt::Ref<rt::Array<rt::String>>());
    r->calls = &calls;
    return r;
  }
  void storeBytes(const std::vector<uint8_t>& bytes) {
    store->data->set(ControlHandler::SETTINGS_FIELD, rt::Dynamic(rt::io::Bytes::ofData(bytes)));
  }
  static int32_t size(const rt::Ref<Controller>& c, int32_t device) {
    int32_t n = 0;
    c->handler->controls->get(device)->key_map->forEach([&](const rt::Dynamic&, const rt::Dynamic&) { ++n; });
    return n;
  }
  Log calls;
};

TEST_F(ControlHandlerTest, NothingStoredGivesTheDefaults) {
  auto c = makeController();
  EXPECT_EQ(c->handler->device, 0);
  EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::String("up"));
  EXPECT_EQ(actionOf(c, 1, rt::make<orvexfl::bindings::ControllerKey>(0)), rt::String("select"));
  EXPECT_EQ(size(c, 0), 12);
  EXPECT_EQ(size(c, 1), 12);
  EXPECT_FALSE(store->data->has(ControlHandler::SETTINGS_FIELD));  // not written until saved
}

TEST_F(ControlHandlerTest, SavedBindingsComeBack) {
  auto c = makeController();
  auto map = c->handler->controls->get(0)->key_map;
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(70)), rt::Dynamic(rt::String("attack")));
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::MouseKey>(2)), rt::Dynamic(rt::String("defend")));
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(71)), rt::Dynamic());  // no action: not stored
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(72)),
           rt::Dynamic(rt::String("")));  // empty: not stored
  c->handler->controls->get(1)->key_map->set(rt::Dynamic(rt::make<orvexfl::bindings::AxisKey>(5, true)),
                                             rt::Dynamic(rt::String("attack")));
  c->handler->save();
  ASSERT_TRUE(store->data->get(ControlHandler::SETTINGS_FIELD).as<rt::io::Bytes>());

  platform::SharedObject::closeAll();  // read back from the file
  store = platform::SharedObject::getLocal(rt::String("settings"));
  auto again = makeController();
  EXPECT_EQ(actionOf(again, 0, rt::make<orvexfl::bindings::KeyboardKey>(70)), rt::String("attack"));
  EXPECT_EQ(actionOf(again, 0, rt::make<orvexfl::bindings::MouseKey>(2)), rt::String("defend"));
  EXPECT_TRUE(actionOf(again, 0, rt::make<orvexfl::bindings::KeyboardKey>(71)).isNull());
  EXPECT_TRUE(actionOf(again, 0, rt::make<orvexfl::bindings::KeyboardKey>(72)).isNull());
  EXPECT_EQ(actionOf(again, 0, rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::String("up"));
  EXPECT_EQ(actionOf(again, 1, rt::make<orvexfl::bindings::AxisKey>(5, true)), rt::String("attack"));
  EXPECT_EQ(size(again, 0), 14);
  EXPECT_EQ(size(again, 1), 13);
}

TEST_F(ControlHandlerTest, ARecordThatCannotBeReadLaysTheDefaultsOverBothTables) {
  // An action of its own ("jump") and one the defaults bind too ("up").
  Record keyboard;
  keyboard.keyboard("up", 73).keyboard("jump", 74).end();
  struct Case {
    const char* what;
    std::vector<uint8_t> gamepad;
  };
  Record foreign;
  foreign.str("select").str("com.tamsinvoll.orvexfl.Button").end();
  Record truncated;
  truncated.button("select", 3);
  truncated.b.pop_back();
  Record empty;
  empty.end();
  for (const Case& k : {Case{"foreign class", foreign.b}, Case{"truncated", truncated.b}, Case{"missing", {}},
                        Case{"empty", empty.b}}) {
    std::vector<uint8_t> bytes = keyboard.b;
    bytes.insert(bytes.end(), k.gamepad.begin(), k.gamepad.end());
    storeBytes(bytes);
    auto c = makeController();
    // The defaults are laid over what the keyboard read: "up" is W again,
    // the keyboard's own "jump" stays.
    EXPECT_TRUE(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(73)).isNull()) << k.what;
    EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(74)), rt::String("jump")) << k.what;
    EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::String("up")) << k.what;
    EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(38)), rt::String("up_alt")) << k.what;
    EXPECT_EQ(actionOf(c, 1, rt::make<orvexfl::bindings::ControllerKey>(0)), rt::String("select")) << k.what;
    EXPECT_TRUE(actionOf(c, 1, rt::make<orvexfl::bindings::ControllerKey>(3)).isNull()) << k.what;
    EXPECT_EQ(size(c, 1), 12) << k.what;
  }
  // A keyboard record that fails ends the reading too; a value that is no
  // byte string is unreadable as a whole.
  Record badKeyboard;
  badKeyboard.str("up").str("nonsense");
  storeBytes(badKeyboard.b);
  auto c = makeController();
  EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::String("up"));
  EXPECT_EQ(size(c, 1), 12);
  store->data->set(ControlHandler::SETTINGS_FIELD, rt::Dynamic(rt::String("text")));
  auto d = makeController();
  EXPECT_EQ(size(d, 0), 12);
  EXPECT_EQ(size(d, 1), 12);
}

TEST_F(ControlHandlerTest, AnEmptyKeyboardRecordBringsTheDefaultsBack) {
  // A keyboard record of just its end mark (00 00) is no table: W is "up" again.
  Record both;
  both.end();
  Record pad;
  pad.button("select", 3).end();
  both.b.insert(both.b.end(), pad.b.begin(), pad.b.end());
  storeBytes(both.b);
  auto c = makeController();
  EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::String("up"));
  EXPECT_EQ(actionOf(c, 0, rt::make<orvexfl::bindings::KeyboardKey>(38)), rt::String("up_alt"));
  EXPECT_EQ(size(c, 0), 12);
  // The gamepad record was not reached: its defaults, not its stored binding.
  EXPECT_TRUE(actionOf(c, 1, rt::make<orvexfl::bindings::ControllerKey>(3)).isNull());
  EXPECT_EQ(actionOf(c, 1, rt::make<orvexfl::bindings::ControllerKey>(0)), rt::String("select"));
}

TEST_F(ControlHandlerTest, AxisStepsPressAndReleaseDirections) {
  auto r = makeRecorder();
  auto h = r->handler;
  h->setDevice(1, true, 0);
  calls.clear();
  struct Step {
    double value;
    Log want;
  };
  std::vector<Step> steps = {
      {0.49, {}},
      {0.5, {"press right 6"}},
      {0.2, {"release right 6"}},
      {0.8, {"press right 6"}},
      {-0.7, {"release right 6", "press left 4"}},
      {-0.5, {"release left 4"}},
  };
  for (const Step& s : steps) {
    calls.clear();
    h->onGamepadAxis(0, 0, s.value);
    EXPECT_EQ(calls, s.want) << s.value;
  }
}

TEST_F(ControlHandlerTest, DeviceArbitration) {
  auto r = makeRecorder();
  record(r);
  auto h = r->handler;
  h->onKeyDown(66);  // unbound: still reported, no slot touched
  EXPECT_EQ(calls, (Log{"press null -1"}));

  h->onGamepadDown(0, 0);  // first pad input after the keyboard
  EXPECT_EQ(log, (Log{"controls_changed", "tap:select", "press:select"}));
  EXPECT_EQ(h->device, 1);

  calls.clear();
  log.clear();
  h->canChangeDevice = false;
  h->onKeyDown(87);  // swallowed
  h->onKeyUp(87);    // releases "back"
  EXPECT_EQ(calls, (Log{"release back -1"}));
  EXPECT_EQ(log, (Log{"release:back"}));
  EXPECT_EQ(h->device, 1);
}

TEST_F(ControlHandlerTest, TheCaptureHookTakesKeysUntilItAnswersTrue) {
  auto r = makeRecorder();
  auto h = r->handler;
  std::vector<std::string> seen;
  bool done = false;
  h->keyHandler = rt::nativeFunction([&](rt::Args a) {
    seen.push_back(a[0].isNull() ? "null" : "key");
    return rt::Dynamic(done);
  });
  h->onKeyDown(87);
  h->onKeyUp(87);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(h->keyHandler);

  h->canChangeDevice = false;
  done = true;
  h->onGamepadDown(0, 0);  // refused: the hook gets a null key and is done
  EXPECT_EQ(seen.back(), "null");
  EXPECT_FALSE(h->keyHandler);
  h->onKeyDown(87);
  EXPECT_EQ(calls, (Log{"press up 0"}));
}

TEST_F(ControlHandlerTest, MouseButtonsNeedTheWindowFocus) {
  auto r = makeRecorder();
  orvexfl::adv::AdvApp::hasFocus = false;
  r->handler->onMouseDown(0);
  EXPECT_TRUE(calls.empty());
  orvexfl::adv::AdvApp::hasFocus = true;
  r->handler->onMouseDown(0);
  EXPECT_EQ(calls, (Log{"press null -1"}));
}

}  // namespace
