// The game's controller: its held actions, the default bindings of both
// devices, the second bindings it fills in when free and the repairs of
// records written by older versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MyController.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControlSettings.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "runtime/ClassInfo.hpp"

using mining::MyController;
using orvexfl::bindings::AbstractKey;
using orvexfl::bindings::ControlSettings;

namespace {

// These helpers make a new key object on each call. Lookups in the tests still find bindings made
// with another object, so the map has to compare keys by what they stand for and not by identity.
rt::Ref<AbstractKey> key(int32_t code) { return rt::make<orvexfl::bindings::KeyboardKey>(code); }
rt::Ref<AbstractKey> mouse(int32_t b) { return rt::make<orvexfl::bindings::MouseKey>(b); }
rt::Ref<AbstractKey> pad(int32_t b) { return rt::make<orvexfl::bindings::ControllerKey>(b); }
rt::Ref<AbstractKey> axis(int32_t a, bool positive) { return rt::make<orvexfl::bindings::AxisKey>(a, positive); }

// An unbound key reads as "-", which lets a test compare the absence of a binding like any other
// action.
std::string actionOf(const rt::Ref<ControlSettings>& t, const rt::Ref<AbstractKey>& k) {
  rt::Dynamic v = t->key_map->get(rt::Dynamic(k));
  return v.isNull() ? std::string("-") : v.toString().std();
}

// Writes straight into the map, past `MyController::bind`. No other key of the action is taken
// away, so a test can set up a record in a state of its choice.
void bindRaw(const rt::Ref<ControlSettings>& t, const rt::Ref<AbstractKey>& k, const char* action) {
  t->key_map->set(rt::Dynamic(k), rt::Dynamic(rt::String(action)));
}

// The map runs from key to action, so one action can sit on several keys. Counting them needs a
// walk over all entries.
int keysOf(const rt::Ref<ControlSettings>& t, const char* action) {
  int n = 0;
  t->key_map->forEach([&](const rt::Dynamic&, const rt::Dynamic& v) {
    if (v.toStringOrNull() == rt::String(action)) ++n;
  });
  return n;
}

struct Binding {
  rt::Ref<AbstractKey> key;
  const char* action;
};

// Only the quest key depends on the keyboard layout, so it is the one binding passed in. The
// digits for the hotkeys are checked separately in `expectKeyboardDefaults`.
std::vector<Binding> keyboardDefaults(int32_t questKey) {
  std::vector<Binding> v = {{key('V'), "inventory"}, {key(questKey), "quest"}, {mouse(0), "attack"},
                            {mouse(2), "defend"},    {key('C'), "attack_alt"}, {key(32), "defend_alt"},
                            {key('E'), "equipment"}, {key('M'), "mute"},       {key(9), "chat"},
                            {key(16), "walk"}};
  return v;
}

// An axis can carry one action per direction: axes 2 and 3 hold hotkeys 5 to 8 between them, while
// 4 and 5 are bound in the positive direction only. Chat is not in this table, which the
// validation tests rely on.
const std::vector<Binding>& gamepadDefaults() {
  static const std::vector<Binding> v = {
      {pad(2), "attack"},         {pad(3), "defend"},          {pad(12), "inventory"},     {pad(11), "quest"},
      {pad(14), "equipment"},     {pad(13), "walk"},           {pad(9), "hotkey1"},        {pad(10), "hotkey2"},
      {axis(4, true), "hotkey3"}, {axis(5, true), "hotkey4"},  {axis(3, false), "hotkey5"}, {axis(3, true), "hotkey6"},
      {axis(2, false), "hotkey7"}, {axis(2, true), "hotkey8"}};
  return v;
}

void expectKeyboardDefaults(const rt::Ref<ControlSettings>& t, int32_t questKey) {
  for (const Binding& b : keyboardDefaults(questKey)) {
    if (b.action) {
      EXPECT_EQ(actionOf(t, b.key), b.action) << b.action;
    }
  }
  // The key code is counted up from the digit '0', so i = 3 looks up the key '3' and expects
  // "hotkey3".
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(actionOf(t, key('0' + i)), "hotkey" + std::to_string(i));
}

// `MyController::layout` is static and would carry over from one test to the next, so the statics
// are reset on both sides of each test. The controller itself is built with the fixture, before
// `SetUp` runs.
class MyControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ClassInfo::resetAllStatics(); }
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }
  rt::Ref<MyController> c = rt::make<MyController>();
};

TEST_F(MyControllerTest, HeldActionsInSlotOrder) {
  auto list = MyController::holdActions();
  const std::vector<std::string> want = {"up",      "down",    "left",    "right",   "select",  "attack",
                                         "defend",  "hotkey1", "hotkey2", "hotkey3", "hotkey4", "hotkey5",
                                         "hotkey6", "hotkey7", "hotkey8", "chat"};
  // The length is asserted first, so the loop can't read past the end of a shorter list. Comparing
  // by index makes the order part of the contract: moving an action to another slot fails here.
  ASSERT_EQ(list->length(), static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(list->get(static_cast<int32_t>(i)).std(), want[i]);
}

TEST_F(MyControllerTest, KeyboardDefaultsFollowTheLayoutForQuest) {
  struct Case {
    int32_t layout, quest;
  };
  for (const Case& k : {Case{MyController::LAYOUT_AZERTY, 'A'}, Case{MyController::LAYOUT_QWERTZ, 'Q'},
                        Case{MyController::LAYOUT_DVORAK, 'Q'}, Case{MyController::LAYOUT_QWERTY, 'Q'}}) {
    SCOPED_TRACE(k.layout);
    // The layout has to be set before `defaultKeyboard`, which picks the quest key from it. Each
    // round also starts with an empty table, so the quest key of the layout before can't be
    // mistaken for a new one.
    MyController::layout = k.layout;
    auto t = rt::make<ControlSettings>();
    c->defaultKeyboard(t);
    expectKeyboardDefaults(t, k.quest);
    EXPECT_EQ(actionOf(t, key(13)), "select_alt");  // the engine's navigation defaults are there too
  }
}

TEST_F(MyControllerTest, GamepadDefaults) {
  auto t = rt::make<ControlSettings>();
  c->defaultGamepad(t);
  for (const Binding& b : gamepadDefaults()) EXPECT_EQ(actionOf(t, b.key), b.action) << b.action;
  // This one is not in the table above, so it is checked on its own.
  EXPECT_EQ(actionOf(t, pad(0)), "select");
}

TEST_F(MyControllerTest, ADefaultTakesTheActionsOldKeyAway) {
  MyController::layout = 0;
  auto t = rt::make<ControlSettings>();
  bindRaw(t, key('I'), "inventory");
  bindRaw(t, key('K'), "mute");
  c->defaultKeyboard(t);
  EXPECT_EQ(actionOf(t, key('I')), "-");
  EXPECT_EQ(actionOf(t, key('K')), "-");
  EXPECT_EQ(keysOf(t, "inventory"), 1);
  EXPECT_EQ(keysOf(t, "mute"), 1);
}

// Unlike the defaults, the second bindings give way. C already belongs to "inventory", so
// "attack_alt" stays without a key, while "defend_alt" finds its key free. One taken key does not
// stop the others from being filled in.
TEST_F(MyControllerTest, SecondBindingsOnlyTakeFreeKeys) {
  auto t = rt::make<ControlSettings>();
  bindRaw(t, key('C'), "inventory");
  c->fixAltKeyboard(t);
  EXPECT_EQ(actionOf(t, key('C')), "inventory");  // the player's own binding stays
  EXPECT_EQ(keysOf(t, "attack_alt"), 0);
  EXPECT_EQ(actionOf(t, key(32)), "defend_alt");

  auto p = rt::make<ControlSettings>();
  bindRaw(p, pad(4), "quest");
  c->fixAltGamepad(p);
  EXPECT_EQ(actionOf(p, pad(6)), "select_alt");
  EXPECT_EQ(actionOf(p, pad(4)), "quest");
}

TEST_F(MyControllerTest, ValidationRepairsOldRecords) {
  MyController::layout = 0;
  // A keyboard record from before chat, walk and the last four hotkeys.
  auto kb = rt::make<ControlSettings>();
  c->defaultKeyboard(kb);
  for (const char* gone : {"chat", "walk", "hotkey5", "hotkey6", "hotkey7", "hotkey8"})
    kb->key_map->remove(kb->key_map->getKey(rt::Dynamic(rt::String(gone))));
  // The first argument names the device: 0 repairs the table as a keyboard record, 1 as a gamepad
  // record. It decides which defaults are used to fill the gaps.
  c->validateControls(0, kb);
  EXPECT_EQ(actionOf(kb, key(9)), "chat");
  EXPECT_EQ(actionOf(kb, key(16)), "walk");
  for (int i = 5; i <= 8; ++i) EXPECT_EQ(actionOf(kb, key('0' + i)), "hotkey" + std::to_string(i));

  // A gamepad record never gains chat; walk and the stick hotkeys come back.
  auto gp = rt::make<ControlSettings>();
  c->defaultGamepad(gp);
  for (const char* gone : {"walk", "hotkey5", "hotkey6", "hotkey7", "hotkey8"})
    gp->key_map->remove(gp->key_map->getKey(rt::Dynamic(rt::String(gone))));
  c->validateControls(1, gp);
  EXPECT_EQ(keysOf(gp, "chat"), 0);
  EXPECT_EQ(actionOf(gp, pad(13)), "walk");
  EXPECT_EQ(actionOf(gp, axis(3, false)), "hotkey5");
  EXPECT_EQ(actionOf(gp, axis(2, true)), "hotkey8");
}

// An empty table stands for a record in which "equipment" has no key and its default key is free.
// Validation then fills in the whole page, and the keyboard page still follows the layout, so
// quest lands on A here.
TEST_F(MyControllerTest, ARecordWithoutEquipmentGetsEveryDefaultOfItsDevice) {
  MyController::layout = MyController::LAYOUT_AZERTY;
  auto kb = rt::make<ControlSettings>();
  c->validateControls(0, kb);
  expectKeyboardDefaults(kb, 'A');
  auto gp = rt::make<ControlSettings>();
  c->validateControls(1, gp);
  for (const Binding& b : gamepadDefaults()) EXPECT_EQ(actionOf(gp, b.key), b.action) << b.action;
  EXPECT_EQ(keysOf(gp, "chat"), 0);
}

TEST_F(MyControllerTest, RepairsNeverTakeAKeyThePlayerGaveAnotherAction) {
  MyController::layout = 0;
  auto kb = rt::make<ControlSettings>();
  c->defaultKeyboard(kb);
  // Tab, Shift, the digit 5 and E given to other actions: chat, walk,
  // hotkey5 and equipment are left without a key.
  MyController::bind(kb, key(9), rt::String("inventory"));
  // `bind` also releases the key the action had before. Quest moves from Q to 16 here, just as
  // inventory moved from V to 9, so both old keys end up empty.
  MyController::bind(kb, key(16), rt::String("quest"));
  MyController::bind(kb, key('5'), rt::String("mute"));
  MyController::bind(kb, key('E'), rt::String("attack"));
  MyController::bind(kb, key('K'), rt::String("defend"));
  // "equipment" has no key here either, as in the test with empty records, but its default E is
  // now in use by "attack". The page must not be reset in this case, or all the rebinds above
  // would be lost; K on "defend" shows that they survive.
  c->validateControls(0, kb);
  EXPECT_EQ(actionOf(kb, key(9)), "inventory");
  EXPECT_EQ(actionOf(kb, key(16)), "quest");
  EXPECT_EQ(actionOf(kb, key('5')), "mute");
  EXPECT_EQ(actionOf(kb, key('E')), "attack");
  EXPECT_EQ(actionOf(kb, key('K')), "defend");  // no reset of the page
  EXPECT_EQ(keysOf(kb, "chat"), 0);
  EXPECT_EQ(keysOf(kb, "walk"), 0);
  EXPECT_EQ(keysOf(kb, "equipment"), 0);
  // The other digits were free: hotkey5 had a key missing, the rest keep theirs.
  EXPECT_EQ(keysOf(kb, "hotkey5"), 0);
  EXPECT_EQ(actionOf(kb, key('6')), "hotkey6");
  // Actions still without a key get their default where it is free: the
  // old Q of quest and V of inventory were freed by the rebinds.
  EXPECT_EQ(actionOf(kb, key('V')), "-");
  // Both keys stay empty because their actions are not missing: quest still has key 16 and
  // inventory has key 9. A free default key alone is no reason to bind it again.
  EXPECT_EQ(actionOf(kb, key('Q')), "-");
}

}  // namespace
