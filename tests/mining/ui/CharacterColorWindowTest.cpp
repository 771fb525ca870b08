// The character appearance window: its rows from the player type's parts,
// stepping and matching choices, the buttons (OK remembers and confirms
// once, cancel only closes, random draws every part), the remembered look
// (damaged bytes, a part without style, another type's look), create and
// check, the controller's left and right, and what closing leaves alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/Main.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/ChoiceOption.hpp"
#include "orvexfl/TextSprite.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Random.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/LiveCensus.hpp"
#include "support/TraceLines.hpp"

namespace {

using mining::ui::CharacterColorWindow;
using ChoiceRow = mining::ui::ChoiceOption;
using mining::ui::_CharacterColorWindow::ColorOption;
using mining::ui::_CharacterColorWindow::OffsetOption;
using orvexfl::TileOffset;

using testsupport::traceLines;
using testsupport::captureTrace;

// What a continuation was called with.
struct Call {
  // An argument that was not passed stays null, so a call with three nulls and a call with none
  // look alike here.
  rt::Dynamic colors, offsets, window;
};

// Fixture that gives every test the miner type, an empty memory of looks, a captured log and a
// continuation that records its calls. The window's static state and the settings outlive a test,
// so SetUp resets them instead of relying on what ran before.
class CharacterColorWindowTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    traceLines().clear();
    // setFunction returns the function it replaces, which TearDown puts back.
    old_ = rt::Trace::setFunction(&captureTrace);
    // The core's looks alone, however often they were read before.
    mining::ColorInfo::reset();
    mining::OffsetInfo::reset();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    // The order matters: the loaders must be registered before the definitions are read, and the
    // miner can be looked up only after that.
    minetest::loadCoreDefs(loaders, "players.xml");
    miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
    // With no remembered look, getDefault has to draw one. A test that needs a remembered look
    // stores it itself.
    settings()->remove(rt::Atom("colors"));
    // Without a generator the next use makes a new one, so no test continues the random sequence
    // of another.
    CharacterColorWindow::rnd = nullptr;
  }
  void TearDown() override {
    // The recorded calls hold windows and maps. They are let go, like the miner, before the base
    // class takes down the game they belong to.
    calls.clear();
    miner = nullptr;
    rt::Trace::setFunction(old_);
    LocalPlayerFixture::TearDown();
  }
  // Makes the data object on first use and returns the live one, so setting or removing a field
  // here changes what the window reads.
  static rt::Ref<rt::Anon> settings() {
    if (!orvexfl::adv::AdvApp::settings->data) orvexfl::adv::AdvApp::settings->data = rt::make<rt::Anon>();
    return orvexfl::adv::AdvApp::settings->data;
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : traceLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The function keeps a bare pointer to the fixture, so it must not be called after the test has
  // ended.
  rt::Ref<rt::Function> k() {
    return rt::nativeFunction([this](rt::Args a) {
      calls.push_back(Call{a.size() > 0 ? a[0] : rt::Dynamic(), a.size() > 1 ? a[1] : rt::Dynamic(),
                           a.size() > 2 ? a[2] : rt::Dynamic()});
      return rt::Dynamic();
    });
  }
  static rt::Ref<CharacterColorWindow::Colors> colors(std::initializer_list<std::pair<const char*, int32_t>> e) {
    auto m = rt::make<CharacterColorWindow::Colors>();
    for (const auto& [key, v] : e) m->set(rt::String(key), v);
    return m;
  }
  // Opens a window whose continuation is k(), then runs some frames so that the opening is over
  // when the test looks at it. Colours and offsets may be left null.
  rt::Ref<CharacterColorWindow> open(const rt::Ref<mining::PlayerInfo>& info,
                                     const rt::Ref<CharacterColorWindow::Colors>& c = nullptr,
                                     const rt::Ref<CharacterColorWindow::Offsets>& o = nullptr) {
    auto w = rt::make<CharacterColorWindow>(info, k(), c, o,
                                            orvex::common::Lang::getText("create.character", "title"));
    frame(12);
    return w;
  }
  // The window on top of layer 2, if it is an appearance window.
  static rt::Ref<CharacterColorWindow> shown() {
    auto layers = mining::Main::getContainer();
    // Layer 2 exists only with at least three children in the container.
    if (!layers || layers->get_numChildren() < 3) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(layers->getChildAt(2));
    if (!layer || layer->get_numChildren() == 0) return nullptr;
    // The last child is the topmost one. If it is some other window the cast gives null, the same
    // answer as for an empty layer.
    return rt::as<CharacterColorWindow>(layer->getChildAt(layer->get_numChildren() - 1));
  }
  // Picks the choice rows out of the window's children by their type, in child order. The buttons
  // and the preview are passed over, so index 0 is the first row whatever else the window holds.
  static std::vector<rt::Ref<ChoiceRow>> rows(const rt::Ref<CharacterColorWindow>& w) {
    std::vector<rt::Ref<ChoiceRow>> out;
    for (int32_t i = 0; i < w->sprite->get_numChildren(); ++i)
      if (auto r = rt::as<ChoiceRow>(w->sprite->getChildAt(i))) out.push_back(r);
    return out;
  }
  static std::string label(const rt::Ref<ChoiceRow>& r) { return r->value->getLabel()->get().toString().std(); }
  // Reads the text on the screen, while the option's own optionToString gives the text that should
  // be there. Comparing the two finds a row that was not redrawn.
  static std::string shownChoice(const rt::Ref<ChoiceRow>& r) { return r->option->text->get().toString().std(); }
  static std::string text(const char* section, const char* id) {
    return orvex::common::Lang::getText(section, id)->get().toString().std();
  }
  // Sends the tap through the shared controller, so it reaches the window by its own listeners and
  // not by a direct call.
  static void press(const char* key) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(key)));
  }
  static rt::Ref<rt::Anon> header(int32_t version, const rt::Ref<mining::Player>& p) {
    auto h = rt::make<rt::Anon>();
    h->set(rt::Atom("version"), rt::Dynamic(version));
    h->set(rt::Atom("player"), rt::Dynamic(p));
    return h;
  }
  // The name is pasted into the XML as it is, so it must not hold quotes or markup. An empty one
  // gives an entry with an empty player attribute.
  static rt::Ref<rt::Xml> entry(const char* player) {
    return rt::Xml::parseElement(rt::String(std::string("<entry id='e' player='") + player + "'/>"));
  }

  rt::Ref<mining::PlayerInfo> miner;
  std::vector<Call> calls;
  rt::TraceFn old_ = nullptr;
};

TEST_F(CharacterColorWindowTest, OneRowPerPartWithChoicesInDataOrder) {
  auto w = open(miner);
  std::vector<std::string> labels;
  for (const auto& r : rows(w)) labels.push_back(label(r));
  // Parts with no list of choices (brows, scar, hat, the beard's style) get no row.
  EXPECT_EQ(labels, (std::vector<std::string>{text("create.character", "skin"), text("create.character", "eyes"),
                                              text("create.character", "hair"), text("create.character", "beard"),
                                              text("create.character", "shirt"),
                                              text("create.character", "hair_style"),
                                              text("create.character", "mouth_style")}));
  // The window's own list of options agrees with the rows found among its children.
  EXPECT_EQ(w->options->length(), 7);
  // A part with a single choice gets no row; the buttons remain.
  mining::ColorInfo::load(rt::Xml::parseElement(rt::String("<colors type='one'><color id='x' value='010203'/></colors>")));
  auto single = open(type("<color id='mono' type='one'/>"));
  EXPECT_TRUE(rows(single).empty());
  EXPECT_TRUE(single->okButton && single->randomButton && single->cancelButton);
  // The negative sign mirrors the preview and the 2 doubles it, even when there is not one row
  // beside it.
  EXPECT_EQ(single->preview->get_scaleX(), -2);
  single->close();
  w->close();
  frame(12);
}

TEST_F(CharacterColorWindowTest, StepsWrapAndMatchTheCurrentValue) {
  // tan is the second skin colour.
  auto w = open(miner, colors({{"skin", 0xc68e5a}, {"eyes", 0x123456}}));
  auto skin = rows(w)[0];
  auto eyes = rows(w)[1];
  // The colour passed in is matched to its index in the list. From 1 the steps below go right to
  // 2, right to 0, then left to 2, which covers both ends of the three skin colours.
  EXPECT_EQ(skin->value->getOption(), 1);
  EXPECT_EQ(shownChoice(skin), text("colors", "tan"));
  EXPECT_TRUE(skin->nextValue());
  EXPECT_EQ(*w->colors->find(rt::String("skin")), 0x5a3a22);
  EXPECT_TRUE(skin->nextValue());
  EXPECT_EQ(skin->value->getOption(), 0) << "right from the last wraps to the first";
  EXPECT_TRUE(skin->prevValue());
  EXPECT_EQ(skin->value->getOption(), 2) << "left from the first wraps to the last";
  // Choosing the index already shown calls nothing.
  w->colors->set(rt::String("skin"), 7);
  skin->value->setOption(2);
  EXPECT_EQ(*w->colors->find(rt::String("skin")), 7);
  // A colour that is none of the choices shows "custom"; left gives the last.
  EXPECT_EQ(eyes->value->getOption(), -1);
  EXPECT_EQ(shownChoice(eyes), text("colors", "custom"));
  EXPECT_TRUE(eyes->prevValue());
  // Plain subtraction from -1 would give -2, so the step left treats "custom" as standing before
  // the first choice and lands on index 2.
  EXPECT_EQ(eyes->value->getOption(), 2);
  w->close();
  frame(12);
}

TEST_F(CharacterColorWindowTest, OffsetChoicesMatchByTileAndHiddenAndNameUnnamedOnes) {
  // A count of 2 with a stride of 3 gives the offsets 0 and 3 at the indices 0 and 1, and
  // addHidden puts a hidden choice after them at index 2.
  mining::OffsetInfo::load(rt::Xml::parseElement(
      rt::String("<offsets type='cap' addHidden='true'><offset tile='cap' count='2' stride='3'/></offsets>")));
  mining::OffsetInfo::load(
      rt::Xml::parseElement(rt::String("<offsets type='bare'><offset value='0'/><offset tile='b' value='1'/></offsets>")));
  auto choices = mining::OffsetInfo::get(rt::String("cap"));
  auto o = rt::make<OffsetOption>(rt::String(), rt::String("cap"), rt::String("cap"), choices,
                                  rt::make<TileOffset>(rt::String("cap"), 3, false), nullptr);
  // Offset 3 is the second step of the stride, hence index 1.
  EXPECT_EQ(o->getOption(), 1);
  EXPECT_EQ(o->optionToString(0)->get().toString().std(), "1") << "an unnamed choice shows its index + 1";
  EXPECT_EQ(o->optionToString(2)->get().toString().std(), text("common", "none")) << "an unnamed hidden choice";
  EXPECT_EQ(o->getIdx(TileOffset::HIDDEN), 2);
  // This one has the tile and offset of index 1, yet the hidden flag alone decides.
  EXPECT_EQ(o->getIdx(rt::make<TileOffset>(rt::String("cap"), 3, true)), 2) << "hidden matches hidden only";
  // The list has no choice without a tile, so a null offset matches nothing. The "bare" list below
  // has one and gives 0 for the same input.
  EXPECT_EQ(o->getIdx(nullptr), -1);
  // Type equal to the id: the label is the id's "_style" text.
  EXPECT_EQ(o->getLabel()->get().toString().std(), text("create.character", "cap_style"));
  // Here the id "b" differs from the type "bare", so the label is the type's text and not an id
  // with "_style".
  auto bare = rt::make<OffsetOption>(rt::String(), rt::String("b"), rt::String("bare"),
                                     mining::OffsetInfo::get(rt::String("bare")), nullptr, nullptr);
  EXPECT_EQ(bare->getOption(), 0) << "no offset matches the choice without tile, offset 0, shown";
  EXPECT_EQ(bare->getLabel()->get().toString().std(), text("create.character", "bare"));
}

TEST_F(CharacterColorWindowTest, OkRemembersAndConfirmsOnceCancelOnlyCloses) {
  auto mine = colors({{"skin", 0xf2d2b6}});
  // Cancel has to come first: the checks that nothing was called and nothing remembered hold only
  // until a window has been confirmed.
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    auto w = open(miner, mine);
    // One step right takes the skin from 0xf2d2b6 to 0xc68e5a, the value expected from the
    // continuation and the settings below.
    rows(w)[0]->nextValue();
    EXPECT_EQ(*mine->find(rt::String("skin")), 0xf2d2b6) << "the caller's map is never changed";
    if (confirm)
      w->ok();
    else
      w->close();
    frame(12);
    // Both ways of closing take some frames, after which the window has left its parent.
    EXPECT_FALSE(w->get_parent());
    if (!confirm) {
      EXPECT_TRUE(calls.empty());
      EXPECT_FALSE(settings()->has(rt::Atom("colors")));
    }
  }
  // One call for both passes together: none from the cancelled window, and no second one when the
  // confirmed window closes.
  ASSERT_EQ(calls.size(), 1u);
  auto got = calls[0].colors.as<CharacterColorWindow::Colors>();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got->find(rt::String("skin")), 0xc68e5a);
  EXPECT_TRUE(calls[0].window.as<CharacterColorWindow>());
  // The next new character starts from it, whatever its type.
  auto d = CharacterColorWindow::getDefault(type());
  EXPECT_EQ(*d->get(rt::Atom("colors")).as<CharacterColorWindow::Colors>()->find(rt::String("skin")), 0xc68e5a);
}

TEST_F(CharacterColorWindowTest, RememberedLooksKeepStylelessPartsAndSurviveDamage) {
  // No look remembered: a drawn one, as the player core draws it.
  auto drawn = CharacterColorWindow::getDefault(miner);
  auto dc = drawn->get(rt::Atom("colors")).as<CharacterColorWindow::Colors>();
  ASSERT_TRUE(dc && dc->exists(rt::String("shirt")));
  // A part without a style reads back as one without a style.
  auto offsets = rt::make<CharacterColorWindow::Offsets>();
  // A null under the key means that the part has no style, which differs from a missing key: a
  // missing part is filled with a default.
  offsets->set(rt::String("mouth"), nullptr);
  offsets->set(rt::String("hair"), TileOffset::HIDDEN);
  // Written straight into the settings in the form the window stores, so the reading is tested
  // without opening a window.
  settings()->set(rt::Atom("colors"),
                  rt::Dynamic(CharacterColorWindow::rememberedBytes(colors({{"skin", 1}}), offsets)));
  auto back = CharacterColorWindow::getDefault(miner);
  auto bo = back->get(rt::Atom("offsets")).as<CharacterColorWindow::Offsets>();
  auto bc = back->get(rt::Atom("colors")).as<CharacterColorWindow::Colors>();
  // The key must be there before it is read: find would have nothing to point at, and the next
  // line follows that pointer.
  ASSERT_TRUE(bo->exists(rt::String("mouth")));
  EXPECT_FALSE(*bo->find(rt::String("mouth")));
  EXPECT_TRUE((*bo->find(rt::String("hair")))->hidden);
  EXPECT_EQ(*bc->find(rt::String("skin")), 1);
  // The parts that look lacked take the miner's defaults.
  for (const char* part : {"eyes", "hair", "beard", "shirt"}) EXPECT_TRUE(bc->exists(rt::String(part))) << part;
  for (const char* part : {"brows", "scar", "beard"}) EXPECT_TRUE(bo->exists(rt::String(part))) << part;
  // Damaged bytes are logged and give a drawn look; a new game goes on.
  for (rt::Dynamic bad : {rt::Dynamic(rt::io::Bytes::ofString(rt::String("\x03\x00sk"))), rt::Dynamic(5)}) {
    // Cleared for each value, or the message about the first would satisfy the check for the
    // second.
    traceLines().clear();
    // The first value is of the right kind but cannot be read, and the second is not bytes at all.
    // Both must end in a drawn look and a log line, not in a failure.
    settings()->set(rt::Atom("colors"), bad);
    auto d = CharacterColorWindow::getDefault(miner);
    EXPECT_TRUE(d->get(rt::Atom("colors")).as<CharacterColorWindow::Colors>()->exists(rt::String("skin")));
    EXPECT_TRUE(traced("remembered appearance"));
  }
  // The settings still hold the 5 from the loop, so creating a character has to get past damaged
  // data here as well.
  CharacterColorWindow::create(rt::Dynamic(entry("miner")), k());
  frame(12);
  auto w = shown();
  ASSERT_TRUE(w);
  w->ok();
  frame(12);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CharacterColorWindowTest, RandomDrawsEveryPartAndRedrawsTheRows) {
  // A skin colour that is none of the choices makes the row say "custom". That text must be gone
  // at the end, which shows that random redraws the row and not just the map.
  auto w = open(miner, colors({{"skin", 0x123456}}));
  ASSERT_EQ(shownChoice(rows(w)[0]), text("colors", "custom"));
  // The draws are random, so the rules are checked over many of them and not for one lucky result.
  for (int n = 0; n < 20; ++n) {
    w->random();
    const int32_t skin = *w->colors->find(rt::String("skin"));
    const double lum = mining::Player::luminance(skin);
    for (const char* part : {"eyes", "hair"}) {
      const int32_t c = *w->colors->find(rt::String(part));
      // Eyes and hair must stand out from the skin: the luminance differs by more than 0.1, or the
      // colour is plain white, which is accepted beside any skin.
      EXPECT_TRUE(c == 0xFFFFFF || std::abs(mining::Player::luminance(c) - lum) > 0.1) << part;
    }
    EXPECT_TRUE((*w->offsets->find(rt::String("beard")))->hidden);
    // Each row must show the text of the choice it now holds, also after its value was changed
    // from outside the row.
    for (const auto& r : rows(w))
      EXPECT_EQ(shownChoice(r), r->value->optionToString(r->value->getOption())->get().toString().std());
  }
  EXPECT_NE(shownChoice(rows(w)[0]), text("colors", "custom"));
  w->close();
  frame(12);
}

TEST_F(CharacterColorWindowTest, CheckOpensForOldSavesAndContinuesExactlyOnce) {
  auto p = local(miner);
  // Version 53 and later: at once, with three nulls.
  CharacterColorWindow::check(rt::Dynamic(), k(), rt::Dynamic(header(53, p)));
  // No frame has run yet, so the continuation was called within check itself.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].colors.isNull() && calls[0].window.isNull());
  calls.clear();
  // Version 52: the window; confirming calls once, with the maps and the window.
  CharacterColorWindow::check(rt::Dynamic(), k(), rt::Dynamic(header(52, p)));
  frame(12);
  auto w = shown();
  ASSERT_TRUE(w);
  // While the window is open nothing has been called: the load waits for the player's choice.
  EXPECT_TRUE(calls.empty());
  w->ok();
  frame(12);
  ASSERT_EQ(calls.size(), 1u) << "confirming is not followed by the close's call";
  EXPECT_TRUE(calls[0].colors.as<CharacterColorWindow::Colors>());
  EXPECT_EQ(calls[0].window.as<CharacterColorWindow>(), w);
  calls.clear();
  // Cancelled: once, with three nulls.
  CharacterColorWindow::check(rt::Dynamic(), k(), rt::Dynamic(header(40, p)));
  frame(12);
  // Closing without OK must still call the continuation here, or the load would never go on. This
  // differs from a window opened directly, where cancel calls nothing.
  shown()->close();
  frame(12);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].colors.isNull());
  calls.clear();
  // An old header without a saved player: nothing to show, the load goes on.
  CharacterColorWindow::check(rt::Dynamic(), k(), rt::Dynamic(header(40, nullptr)));
  frame(12);
  EXPECT_FALSE(shown());
  // Even with no player to show, the continuation must be called, since the load waits for it.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].colors.isNull());
  calls.clear();
  // An unreadable slot (false) falls to create, which without an entry does nothing.
  CharacterColorWindow::check(rt::Dynamic(), k(), rt::Dynamic(false));
  frame(12);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(shown());
}

TEST_F(CharacterColorWindowTest, CreateNeedsAnEntryNamingAPlayerType) {
  // Registered under its id, so the lookup of "stone" succeeds and it is the kind of the object
  // that makes create refuse it. The name "nobody" fails one step earlier, at the lookup.
  auto npc = rt::make<mining::world::ObjectInfo>(rt::String("stone"), 10, nullptr);
  mining::world::ObjectInfo::loadInfo(npc);
  struct Case {
    rt::Dynamic entry;
    const char* log;
  };
  // A null log means that the case does not check the log. An empty entry and an empty name just
  // have to open nothing.
  for (const Case& c : {Case{rt::Dynamic(), nullptr}, Case{rt::Dynamic(entry("")), nullptr},
                        Case{rt::Dynamic(entry("nobody")), "No Object found: nobody"},
                        Case{rt::Dynamic(entry("stone")), "is not a player type"}}) {
    traceLines().clear();
    CharacterColorWindow::create(c.entry, k());
    frame(12);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(calls.empty());
    if (c.log) { EXPECT_TRUE(traced(c.log)) << c.log; }
  }
  CharacterColorWindow::create(rt::Dynamic(entry("miner")), k());
  frame(12);
  ASSERT_TRUE(shown());
  // The window holds the very type object found by the entry's name.
  EXPECT_EQ(shown()->info, miner);
  shown()->close();
  frame(12);
}

TEST_F(CharacterColorWindowTest, LeftAndRightMoveBetweenTheButtonsAndStepRows) {
  auto w = open(miner);
  // A bare pointer, good only as long as w holds the window.
  auto* c = w->clickables.get();
  c->setSelectedItem(w->okButton);
  press("right");
  EXPECT_EQ(c->selected, w->randomButton);
  press("right");
  EXPECT_EQ(c->selected, w->cancelButton);
  press("right");
  // The line of buttons ends here: a step right from cancel stays on it and does not wrap to OK,
  // unlike the choices of a row.
  EXPECT_EQ(c->selected, w->cancelButton);
  press("left");
  EXPECT_EQ(c->selected, w->randomButton);
  press("left");
  EXPECT_EQ(c->selected, w->okButton);
  auto first = rows(w)[0];
  c->setSelectedItem(first);
  const int32_t before = first->value->getOption();
  press("right");
  // On a row the same key changes the choice and leaves the focus where it was.
  EXPECT_EQ(c->selected, first);
  EXPECT_NE(first->value->getOption(), before);
  w->close();
  frame(12);
}

TEST_F(CharacterColorWindowTest, ClosingLeavesNothingAlive) {
  // One round goes through both ways a window opens and both ways it ends: opened directly and
  // confirmed, then opened by check and closed. All that a round makes has to be released by its
  // end, or it counts as growth.
  auto once = [&] {
      // The same draw every round: each choice shown caches its text once.
      CharacterColorWindow::rnd = orvex::common::Random::fromSeed(7);
    auto w = open(miner);
    rows(w)[0]->nextValue();
    w->random();
    press("right");
    w->ok();
    frame(12);
    // A new player draws its looks from the clock; the same looks every
    // round keep the texts the window shows (and caches) the same.
    auto p = local(miner);
    auto looks = mining::Player::getDefaults(miner, orvex::common::Random::fromSeed(3));
    p->colors = looks->get(rt::Atom("colors")).as<CharacterColorWindow::Colors>();
    p->offsets = looks->get(rt::Atom("offsets")).as<CharacterColorWindow::Offsets>();
    CharacterColorWindow::check(rt::Dynamic(), k(), rt::Dynamic(header(40, p)));
    frame(12);
    // Closing ends this window with a call of its own, which is recorded like the one from OK
    // above.
    if (auto s = shown()) s->close();
    frame(12);
    // The recorded calls still hold the windows and their maps, and the app holds the player made
    // in this round. Both are let go before the objects are counted.
    calls.clear();
    app->player = nullptr;
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

// The shared generator is seeded from the clock's seconds, rounded: under half
// a second gives seed 0, which the seeding makes safe after its chain.
TEST_F(CharacterColorWindowTest, TheGeneratorIsSeededFromTheRoundedClock) {
  // Static, so that the clock's lambda can read it without a capture.
  static double now = 0;
  const auto old = mining::Main::clock;
  mining::Main::clock = [] { return now; };
  const struct {
    // Halves round up: 1234.4 gives seed 1234 and 1234.5 gives 1235.
    double clock;
    int32_t seed;
  } cases[] = {{0.3, 0}, {0.6, 1}, {1234.4, 1234}, {1234.5, 1235}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    now = c.clock;
    // The generator is kept once made, so without this the later cases would get the one seeded by
    // the first.
    CharacterColorWindow::rnd = nullptr;
    auto got = CharacterColorWindow::generator();
    auto want = orvex::common::Random::fromSeed(c.seed);
    // The same two state words mean the same sequence of draws, so no number has to be drawn to
    // compare them.
    EXPECT_EQ(got->state0, want->state0);
    EXPECT_EQ(got->state1, want->state1);
  }
  // The checks above are EXPECTs, which do not leave the test, so the clock is put back even when
  // one fails.
  mining::Main::clock = old;
  CharacterColorWindow::rnd = nullptr;
}

}  // namespace
