// The dialogue and menu commands: where a dialogue's text comes from, its
// speaker and font, the menu's entries (repeated choices included), how a
// pick, a cancel or a single entry continues the script exactly once, the
// list window's settings, and that menus leave nothing alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/ScrollChoice.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace dialoguetest {

// A speaker by name: records what the box tells it.
class Speaker : public rt::Object {
 public:
  // Gives the type its runtime class, so that a value read back from the box's speaker can be cast
  // to it with `as`.
  RT_CLASS(Speaker)
  Speaker() = default;
  // Holds the calls in the order they arrived, so a test can check the start, the end and that
  // neither came twice.
  std::vector<std::string> said;
  void beginSpeak() { said.push_back("begin"); }
  // The flag is kept in the note: "end removed" stands for a call with true and "end shown" for
  // one with false.
  void endSpeak(bool removed) { said.push_back(removed ? "end removed" : "end shown"); }
};

}  // namespace dialoguetest

RT_REGISTER(dialoguetest::Speaker, "tests.dialogue.Speaker", rt::Object)
void dialoguetest::Speaker::__reflect(rt::ClassBuilder<Speaker>& b) {
  // The speaker reaches the box as an untyped script value, so both calls are bound by name here.
  // A method left out of this chain could not be found by its name.
  b.ctor<>().method("beginSpeak", &Speaker::beginSpeak).method("endSpeak", &Speaker::endSpeak);
}

namespace {

using mining::ui::Choice;
using mining::ui::DialogueBox;
using orvex::common::Lang;

// Every test builds a script with `run`, finds the windows it opened through the static lists or
// on layer three, and lets their slides finish with `settle`. The fixture's `notes` shows which
// actions ran, and `completed` how often a script reached its end.
class NPCEventHandlerDialogueTest : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    // The tables hold just two texts, addressed as section, dot and id: `talk.hello` and
    // `talk.title`. Any other key, such as `talk.nothing_here`, does not resolve, and several
    // cases rely on that.
    Lang::loadLanguage(*rt::Xml::parseElement(rt::String(
                           "<lang id='en'><section id='talk'><text id='hello'>Hello from the tables</text>"
                           "<text id='title'>The titled line</text></section></lang>")),
                       rt::String("data/"));
    Lang::setLang(rt::String("en"));
  }
  void TearDown() override {
    // The font map is static and the font test fills it, so it is emptied here. Otherwise the name
    // "big" would stay registered for the tests that follow.
    orvex::text::FontManager::font_map = nullptr;
    CommandFixtureB::TearDown();
  }

  // The newest box is the last in the static list. A null list and an empty one both give null, so
  // a test may set the list to null to forget earlier boxes. A box found here need not still be on
  // the stage.
  static rt::Ref<DialogueBox> lastBox() {
    return DialogueBox::open && DialogueBox::open->length() ? DialogueBox::open->get(DialogueBox::open->length() - 1)
                                                            : nullptr;
  }
  // Works like `lastBox` for the plain list window. A menu with `scrollRows` opens a ScrollChoice
  // instead, which the tests look up on layer three.
  static rt::Ref<Choice> lastMenu() {
    return Choice::open && Choice::open->length() ? Choice::open->get(Choice::open->length() - 1) : nullptr;
  }
  // Closes a box through its slide-out, as the player's confirm does.
  static void dismiss(const rt::Ref<DialogueBox>& box) {
    // The slide-in has to end before the close begins, and the second settle plays the slide-out.
    // The script goes on only during that last step, so checks on what follows a dialogue belong
    // after this call.
    model_test::settle(box);
    box->close();
    model_test::settle(box);
  }
};

// The cases pin the order of the sources. A title that resolves beats everything, even a failing
// eval; next comes eval, then text, then id with section. An eval that fails or finds nothing does
// not fall back to text. A result starting with `>>` is shown as it stands, without the marks,
// while the text attribute is never evaluated.
TEST_F(NPCEventHandlerDialogueTest, TheTextComesFromTheFirstSourcePresentAndATitleThatResolves) {
  struct Case {
    const char* element;
    const char* shown;  // null: no box, the script goes on
  };
  const Case cases[] = {
      {"<dialogue text='Plain [b]words[/b]' id='hello' section='talk'/>", "Plain [b]words[/b]"},
      {"<dialogue text=\"'not' + ' run'\"/>", "'not' + ' run'"},
      {"<dialogue eval=\"'talk.' + 'hello'\" text='ignored'/>", "Hello from the tables"},
      {"<dialogue eval=\"'>>' + 'made'\"/>", "made"},
      {"<dialogue eval=\"'talk.nothing_here'\" text='ignored'/>", nullptr},
      {"<dialogue eval='1 +' text='ignored'/>", nullptr},
      {"<dialogue eval='1 +' title='talk.title'/>", "The titled line"},
      {"<dialogue id='hello' section='talk' title='talk.title'/>", "The titled line"},
      {"<dialogue id='hello' section='talk' title='talk.nothing_here'/>", "Hello from the tables"},
      {"<dialogue title='>>only a title'/>", "only a title"},
      {"<dialogue section='talk'/>", nullptr},
  };
  for (const Case& c : cases) {
    notes.clear();
    // Forgets the box of the case before. Without this a case that expects no box would find the
    // old one.
    DialogueBox::open = nullptr;
    run(std::string(c.element) + "<action>note('after')</action>");
    if (!c.shown) {
      // With nothing to show, the script does not wait: the action behind the dialogue has already
      // run when `run` returns.
      EXPECT_EQ(notes, std::vector<std::string>{"after"}) << c.element;
      EXPECT_FALSE(lastBox()) << c.element;
      continue;
    }
    auto box = lastBox();
    ASSERT_TRUE(box) << c.element;
    EXPECT_EQ(box->markup.std(), c.shown) << c.element;
    // While the box is up the following action must not have run; it is noted only after the
    // dismissal below.
    EXPECT_TRUE(notes.empty()) << c.element;
    dismiss(box);
    EXPECT_EQ(notes, std::vector<std::string>{"after"}) << c.element;
  }
  // Two cases hold the broken expression `1 +`. The log is read once after the loop, so this
  // proves that a report was made, not which case made it.
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(NPCEventHandlerDialogueTest, ABoxGoesOnLayerThreeWithItsSpeakerAndContinuesOnce) {
  auto vars = scriptVars();
  auto speaker = rt::make<dialoguetest::Speaker>();
  vars->set(rt::String("who"), rt::Dynamic(speaker));
  // A name that exists but holds a number, used further down as a speaker that is no object.
  vars->set(rt::String("rock"), rt::Dynamic(7));
  auto h = run("<dialogue text='Hi' speaker='who'/><action>note('after')</action>", vars);
  auto box = lastBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box.get(), lastOn<DialogueBox>(3).get());
  // Compares the objects themselves, so a copy or another speaker of the same type would fail.
  EXPECT_EQ(box->speaker.as<dialoguetest::Speaker>().get(), speaker.get());
  EXPECT_EQ(speaker->said, std::vector<std::string>{"begin"});
  dismiss(box);
  box->close();  // a second close does not continue again
  model_test::settle(box);
  // One note and one completion after two closes show that the continuation is used up by the
  // first.
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(speaker->said.back(), "end removed");

  // A cutscene asks for a box that is not modal: it is handed to the box as
  // its fifth argument, which the box takes as its backdrop.
  auto scene = handler("<s><action>note('scene goes on')</action></s>");
  // Calls the handler directly instead of running the script, with false for the modal flag. The
  // element shown is not part of the script, so closing this box continues with the script's first
  // action.
  auto cut =
      rt::as<DialogueBox>(scene->showDialogue(*rt::Xml::parseElement(rt::String("<dialogue text='Cut'/>")), false));
  ASSERT_TRUE(cut);
  EXPECT_FALSE(cut->darken);
  EXPECT_EQ(cut.get(), lastOn<DialogueBox>(3).get());
  dismiss(cut);
  // Only the last note is compared, because the list still holds "after" from the script above.
  EXPECT_EQ(notes.back(), "scene goes on");

  // Anything else named as a speaker, a failing expression or none: no speaker.
  for (const char* who : std::vector<const char*>{"rock", "1 +", nullptr}) {
    std::string element = "<dialogue text='Hi'";
    if (who) element += std::string(" speaker='") + who + "'";
    run(element + "/>", vars);
    EXPECT_TRUE(lastBox()->speaker.isNull()) << (who ? who : "(absent)");
    dismiss(lastBox());
  }
}

TEST_F(NPCEventHandlerDialogueTest, AFontIsARegisteredNameElseAFileOfTheScriptsData) {
  auto font = rt::make<orvex::text::Font>();
  // Registered fonts sit behind a mutable wrapper, so the test wraps its font in a Static. The box
  // keeps such a wrapper too, which is why the check below goes through `default_font->get()`.
  orvex::text::FontManager::font_map = rt::make<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>>();
  orvex::text::FontManager::font_map->set(rt::String("big"),
                                          rt::make<orvex::common::mutables::Static>(rt::Dynamic(font)));
  run("<dialogue text='Hi' font='big'/>");
  ASSERT_TRUE(lastBox());
  // The very same font object must come out, which shows that the name was looked up in the map
  // and not read as a path.
  EXPECT_EQ(lastBox()->text->default_font->get().as<orvex::text::Font>().get(), font.get());
  dismiss(lastBox());
  // A name that is no registered font is a file path; one that cannot be
  // read is reported and the box keeps its default font.
  run("<dialogue text='Hi' font='fonts/none.fnt'/><action>note('after')</action>");
  ASSERT_TRUE(lastBox());
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Dialogue font \"fonts/none.fnt\": "));
  // The unreadable font costs neither the box nor the wait: the script still stands at the
  // dialogue until it is dismissed.
  EXPECT_TRUE(notes.empty());
  dismiss(lastBox());
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
}

// `values` is an expression that yields an iterator. For each item the variable `value` is set and
// the id evaluated, so 3, 5 and 7 give "Take 3", "Take 5" and "Take 7". The second choice has no
// values and sees `value` as null, hence "Plain null".
TEST_F(NPCEventHandlerDialogueTest, ARepeatedChoiceMakesOneEntryPerValueAndPassesThePickedOne) {
  auto vars = scriptVars();
  vars->set(rt::String("odd"), rt::Dynamic(rt::make<rt::DynArray>(std::initializer_list<rt::Dynamic>{
                                   rt::Dynamic(3), rt::Dynamic(5), rt::Dynamic(7)})));
  run("<menu><choice id=\"'Take ' + value\" values='odd.iterator()'><action>note('took ' + value)</action></choice>"
      "<choice id=\"'Plain ' + value\"><action>note('plain ' + value)</action></choice></menu>"
      "<action>note('after ' + value)</action>",
      vars);
  auto menu = lastMenu();
  ASSERT_TRUE(menu);
  std::vector<std::string> ids;
  for (int32_t i = 0; i < menu->ids->length(); ++i) ids.push_back(menu->ids->get(i).toString().std());
  EXPECT_EQ(ids, (std::vector<std::string>{"Take 3", "Take 5", "Take 7", "Plain null"}));
  EXPECT_TRUE(vars->get(rt::String("value")).isNull()) << "null once the entries are made";
  model_test::settle(menu);
  // Index 1 counts the generated entries, not the choice elements, so it means "Take 5". Before
  // the entry's actions run, `value` becomes 5 again, and it still is 5 for the action after the
  // menu.
  ASSERT_TRUE(menu->choose(1));
  model_test::settle(menu);
  EXPECT_EQ(notes, (std::vector<std::string>{"took 5", "after 5"})) << "set before the option, never put back";
  EXPECT_EQ(completed, 1);
}

// The first choice gets a null value and the second an expression that fails; both add no rows and
// do not stop the menu. Two ordinary choices follow because a menu left with a single entry would
// be taken at once and never show a list.
TEST_F(NPCEventHandlerDialogueTest, RepeatedChoicesThatGiveNothingMakeNoEntries) {
  auto vars = scriptVars();
  vars->set(rt::String("none"), rt::Dynamic());
  run("<menu><choice id='a' values='none'/><choice id='b' values='nosuch.call()'/>"
      "<choice id='c'/><choice id='d'/></menu>",
      vars);
  auto menu = lastMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->ids->length(), 2);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

// Each case runs one menu and ends it by a pick or a cancel. Cancelling works only on a closeable
// menu and then runs no entry, just what follows the menu. On any other menu the cancel is
// refused: nothing is noted, the script stays unfinished and the list remains on the stage.
TEST_F(NPCEventHandlerDialogueTest, PickingOrCancellingContinuesExactlyOnce) {
  struct Case {
    const char* menu;
    bool dialogue;        // the menu shows a dialogue box first
    int pick;             // -1: cancel
    // What must be noted by the end, in order: the picked entry's own action first, then the one
    // behind the menu.
    std::vector<std::string> notes;
    bool listOpen;        // the list stays open (a cancel refused)
  };
  const Case cases[] = {
      {"<menu closeable='true'><choice id='a'><action>note('a')</action></choice><choice id='b'/></menu>", false, 0,
       {"a", "after"}, false},
      {"<menu closeable='true'><choice id='a'/><choice id='b'/></menu>", false, -1, {"after"}, false},
      {"<menu><choice id='a'/><choice id='b'/></menu>", false, -1, {}, true},
      {"<menu><dialogue text='Which?'/><choice id='a'/><choice id='b'><action>note('b')</action></choice></menu>",
       true, 1, {"b", "after"}, false},
      {"<menu closeable='true'><dialogue text='Which?'/><choice id='a'/><choice id='b'/></menu>", true, -1,
       {"after"}, false},
      {"<menu><dialogue text='Which?' if='false'/><choice id='a'/><choice id='b'/></menu>", false, 0, {"after"},
       false},
  };
  for (const Case& c : cases) {
    notes.clear();
    // The counter and both static lists outlive a run, so they are reset for each case. Otherwise
    // a completion or a window of the previous menu would be counted here.
    completed = 0;
    DialogueBox::open = nullptr;
    Choice::open = nullptr;
    run(std::string(c.menu) + "<action>note('after')</action>");
    auto box = lastBox();
    // A dialogue whose `if` is false opens no box, so the last case behaves like a menu written
    // without one.
    EXPECT_EQ(static_cast<bool>(box), c.dialogue) << c.menu;
    if (box) model_test::settle(box);  // in before the player picks
    auto menu = lastMenu();
    ASSERT_TRUE(menu) << c.menu;
    EXPECT_EQ(menu.get(), lastOn<Choice>(3).get()) << c.menu;
    model_test::settle(menu);
    if (c.pick >= 0)
      EXPECT_TRUE(menu->choose(c.pick)) << c.menu;
    else
      menu->onCancel();
    model_test::settle(menu);
    if (box) {
      // With a dialogue there are two slides to wait for. The list is gone after the settle above,
      // but the picked entry runs only when the box has left as well, which the next settle brings
      // about.
      EXPECT_TRUE(notes.empty()) << "the box closes first: " << c.menu;
      model_test::settle(box);
      EXPECT_FALSE(box->get_parent()) << c.menu;
    }
    EXPECT_EQ(notes, c.notes) << c.menu;
    // Exactly one completion for a pick or an accepted cancel; a refused cancel leaves the script
    // waiting, so the count stays at zero.
    EXPECT_EQ(completed, c.listOpen ? 0 : 1) << c.menu;
    EXPECT_EQ(static_cast<bool>(menu->get_parent()), c.listOpen) << c.menu;
    // The refused list is still on the stage and nothing else will close it, so it is taken off by
    // hand before the next case.
    if (c.listOpen) orvexfl::OrvexFL::remove(menu);
  }
}

// The second choice is ruled out by its condition, which leaves one entry. It is run straight
// away, without a list and without waiting for the dialogue, so no settle is needed before the
// checks.
TEST_F(NPCEventHandlerDialogueTest, ASingleEntryIsTakenAtOnceUnlessAllowed) {
  run("<menu><dialogue text='Only one'/><choice id='a' if='true'><action>note('a')</action></choice>"
      "<choice id='b' if='false'/></menu><action>note('after')</action>");
  EXPECT_EQ(notes, (std::vector<std::string>{"a", "after"}));
  EXPECT_FALSE(lastMenu());
  // Accepts either an empty list of boxes or a box that is already off the stage; both mean that
  // the player no longer sees it.
  ASSERT_TRUE(lastBox() == nullptr || !lastBox()->get_parent()) << "the dialogue is gone at once";
  EXPECT_EQ(completed, 1);

  notes.clear();
  run("<menu allowSingle='true'><choice id='a'><action>note('a')</action></choice></menu>"
      "<action>note('after')</action>");
  EXPECT_TRUE(notes.empty());
  auto menu = lastMenu();
  ASSERT_TRUE(menu);
  // With `allowSingle` the same lone entry is offered in a list of one, and its action waits for
  // the pick.
  EXPECT_EQ(menu->ids->length(), 1);
  model_test::settle(menu);
  menu->choose(0);
  model_test::settle(menu);
  EXPECT_EQ(notes, (std::vector<std::string>{"a", "after"}));
}

TEST_F(NPCEventHandlerDialogueTest, AMenuWithNothingToShowGoesOnAndOneWithOnlyItsDialogueWaitsForIt) {
  // Two menus in a row have nothing to offer: one has no children, the other a choice whose
  // condition names an unknown variable and so does not hold. Neither may stop the script, and
  // together they give one completion.
  run("<menu/><menu><choice id='a' if='no_such'/></menu><action>note('went on')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  EXPECT_EQ(completed, 1);

  notes.clear();
  run("<menu><dialogue text='Nothing to pick'/><choice id='a' if='false'/></menu><action>note('after')</action>");
  // A menu left with only its dialogue behaves like a plain dialogue: the box stays, and the
  // script goes on once it is closed.
  EXPECT_TRUE(notes.empty());
  ASSERT_TRUE(lastBox());
  dismiss(lastBox());
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
}

TEST_F(NPCEventHandlerDialogueTest, TheListWindowTakesTheMenusSettings) {
  // Each menu against one written the plain way: the same kind of list,
  // backdrop, place and size.
  struct Case {
    const char* attributes;
    const char* sameAs;
    bool darken;
  };
  const Case cases[] = {
      {"", "xalign='0.5' yalign='0.5' cols='1' width='80'", false},
      {"darken='true'", "", false},
      {"closeable='true'", "closeable='true' darken='true'", true},
      {"closeable='true' darken='false'", "closeable='true' darken='false'", false},
      {"closeable='true' darken='false' scrollRows='2'", "closeable='true' scrollRows='2'", true},
      {"xalign='left' yalign='0.2x' cols='0'", "xalign='0.5' yalign='0.2' cols='1'", false},
      {"cols='-3'", "cols='1'", false},
      {"scrollRows='0'", "scrollRows='1'", false},
      {"scrollRows='1 +'", "scrollRows='1'", false},
      {"width='abc'", "width='0'", false},
  };
  auto open = [this](const std::string& attributes) -> rt::Ref<controls::ClickableWindow> {
    Choice::open = nullptr;
    run("<menu " + attributes + "><choice id='a'/><choice id='b'/><choice id='c'/></menu>");
    // Looks for the common base type, since the settings decide whether a plain or a scrolling
    // list opens. Settling comes before the return because a window still sliding would give a
    // position that cannot be compared.
    rt::Ref<controls::ClickableWindow> w = lastOn<controls::ClickableWindow>(3);
    if (w) model_test::settle(w);
    return w;
  };
  for (const Case& c : cases) {
    auto w = open(c.attributes);
    auto same = open(c.sameAs);
    ASSERT_TRUE(w && same) << c.attributes;
    // Equal classes show that both menus chose the same kind of list, which the size alone would
    // not prove.
    EXPECT_EQ(w->__class(), same->__class()) << c.attributes;
    EXPECT_EQ(static_cast<bool>(w->darken), c.darken) << c.attributes;
    EXPECT_EQ(w->get_x(), same->get_x()) << c.attributes;
    EXPECT_EQ(w->get_y(), same->get_y()) << c.attributes;
    EXPECT_EQ(w->__width, same->__width) << c.attributes;
    EXPECT_EQ(w->__height, same->__height) << c.attributes;
    // Only the plain list is checked for `autoSelect`; for a scrolling one the cast gives null and
    // the check is passed over.
    if (auto list = rt::as<Choice>(w)) { EXPECT_FALSE(list->autoSelect) << c.attributes; }
    // Both windows leave the stage here, so the next pair starts without them.
    orvexfl::OrvexFL::remove(w);
    orvexfl::OrvexFL::remove(same);
  }
  // Two columns make a wider, lower window than one.
  auto wide = open("cols='2'");
  auto narrow = open("cols='1'");
  // Three entries need three rows in one column but only two rows in two columns, so the second
  // window loses a row of height and gains a column of width.
  EXPECT_GT(wide->__width, narrow->__width);
  EXPECT_LT(wide->__height, narrow->__height);
}

TEST_F(NPCEventHandlerDialogueTest, ShowCoinsPutsTheHudsCoinsAboveTheMenu) {
  auto coins = rt::make<platform::display::Sprite>();
  auto gui = rt::make<mining::ui::GUI>();
  gui->coins = coins;
  player->gui = gui;
  run("<menu showCoins='true'><choice id='a'/><choice id='b'/></menu>");
  // The same sprite must be the last one on layer three, so the HUD's own coins are moved there
  // rather than drawn a second time.
  EXPECT_EQ(lastOn<platform::display::Sprite>(3).get(), coins.get());
  // Without a HUD (and no vehicle) nothing more happens.
  player->gui = nullptr;
  // The first menu left the coins on the stage. They are removed before the second run, so that a
  // missing parent afterwards proves that they were not added again.
  orvexfl::OrvexFL::remove(coins);
  run("<menu showCoins='true'><choice id='a'/><choice id='b'/></menu>");
  EXPECT_FALSE(coins->get_parent());
}

// One round uses a dialogue, a menu with its own dialogue and a scrolling list, each opened and
// closed. The round is handed to the census check, so it must end with every window closed and no
// static list holding on to one.
TEST_F(NPCEventHandlerDialogueTest, MenusAndDialoguesLeaveNothingAliveOnceDone) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto once = [this] {
    auto vars = scriptVars();
    vars->set(rt::String("list"), rt::Dynamic(rt::make<rt::DynArray>(
                                      std::initializer_list<rt::Dynamic>{rt::Dynamic(1), rt::Dynamic(2)})));
    run("<dialogue text='Hi'/><menu closeable='true'><dialogue text='Pick'/>"
        "<choice id='value' values='list.iterator()'><action>note(value)</action></choice></menu>",
        vars);
    dismiss(lastBox());
    auto menu = lastMenu();
    model_test::settle(menu);
    // Index 1 is the value 2. The menu's dialogue is still sliding out after this, and the
    // dismissal two steps on finishes it; closing a box twice does no harm.
    menu->choose(1);
    model_test::settle(menu);
    dismiss(lastBox());
    // A scrolling list whose rows share one text, each with its own handler.
    run("<menu scrollRows='1'><choice id='same' values='list.iterator()'><action>note(value)</action></choice></menu>",
        vars);
    auto scrolling = lastOn<mining::ui::ScrollChoice>(3);
    ASSERT_TRUE(scrolling);
    model_test::settle(scrolling);
    scrolling->choose(0);
    model_test::settle(scrolling);
    // The static lists hold references to windows. Dropping them at the end of the round keeps
    // those from counting as growth.
    DialogueBox::open = nullptr;
    Choice::open = nullptr;
  };
  testsupport::expectNoLiveGrowth(once);
  // The last pick was row 0 of the scrolling list, whose value is 1. This shows that the rounds
  // ran through to their last action.
  EXPECT_EQ(notes.back(), "1");
}

// Plays a whole script from the game's own definitions and texts, not one written in the test. The
// steps must go in the script's order, since each window appears only after the one before it has
// been closed.
TEST_F(NPCEventHandlerDialogueTest, TheStorytellersPostTellsThePickedTaleAndGoesOnAfterEachAnswer) {
  auto loaders = rt::make<rt::DynStringMap>();
  // The action entries go into the loader map first, and the same map is then used to load the
  // definitions.
  mining::Main::addActionEntries(loaders);
  minetest::loadCoreDefsWithSounds(loaders, "events_dialogue.xml");
  ASSERT_TRUE(playertest::loadCoreTexts("events_dialogue.xml"));
  ASSERT_TRUE(mining::world::ObjectInfo::get(rt::String("storyteller_post")));
  // Its operate script, run for the local player as operating it would.
  rt::Ref<rt::Xml> operate;
  // The callback sees each definition of the file and keeps the `operate` element of the one with
  // the matching id. The check after it fails the test if none was found.
  minetest::forEachCoreDef("events_dialogue.xml", [&](const rt::Ref<rt::Xml>& x) {
    if (x->get(rt::String("id")) == rt::String("storyteller_post"))
      operate = x->wrap(x->node().child("operate"));
  });
  ASSERT_TRUE(operate);
  auto vars = scriptVars();
  // The handler is built by hand because the script comes from a definition and not from a string.
  // Its completion callback adds to the fixture's counter, so `completed` means the same here as
  // in the other tests.
  auto h = rt::make<mining::npc::NPCEventHandler>(
      rt::Dynamic(rt::make<orvexfl::ENode>(operate->elements(), rt::String("data/core/defs/"))), nullptr,
      rt::Dynamic(), rt::nativeFunction([this](rt::Args) {
        ++completed;
        return rt::Dynamic();
      }),
      vars, rt::Dynamic());
  mining::npc::NPCEventHandler::runAll(h);

  EXPECT_TRUE(rt::as<orvexfl::ui::Popup>(vars->get(rt::String("story_title")).as<rt::Object>()));
  auto greeting = lastBox();
  ASSERT_TRUE(greeting);
  EXPECT_EQ(greeting->markup.std(), "A post carved with little pictures. Someone left stories here.");
  EXPECT_EQ(greeting->speaker.as<mining::Player>().get(), player.get()) << "the miner speaks";
  dismiss(greeting);

  auto menu = lastMenu();
  ASSERT_TRUE(menu);
  std::vector<std::string> ids;
  for (int32_t i = 0; i < menu->ids->length(); ++i) ids.push_back(menu->ids->get(i).toString().std());
  EXPECT_EQ(ids, (std::vector<std::string>{"tale_stone", "tale_river", "tale_stars", "walk_on"}));
  auto which = lastBox();
  ASSERT_TRUE(which);
  EXPECT_EQ(which->markup.std(), "Which carving do you trace with your finger?");
  model_test::settle(which);
  model_test::settle(menu);
  // Index 1 is "tale_river", which decides both the text checked below and the value "river" left
  // in `story_heard`.
  ASSERT_TRUE(menu->choose(1));
  model_test::settle(menu);
  // The list and the question box slide out separately. The tale opens only when both are gone, so
  // `lastBox` must not be asked for it earlier.
  model_test::settle(which);
  EXPECT_FALSE(which->get_parent());

  auto tale = lastBox();
  ASSERT_TRUE(tale);
  EXPECT_EQ(tale->markup.std(), "One spring the river ran uphill to see the snow, and came back down with the thaw.");
  EXPECT_EQ(vars->get(rt::String("story_heard")).toString().std(), "river");
  dismiss(tale);
  // The script stores its closing card under this name, which is how the test gets hold of it.
  auto card = vars->get(rt::String("story_end")).as<orvexfl::ui::Tooltip>();
  ASSERT_TRUE(card);
  EXPECT_EQ(completed, 0) << "the closing card waits";
  // Taking the card off the stage is what the script waits for, and the completion follows at
  // once, without a settle.
  orvexfl::OrvexFL::remove(card);
  EXPECT_EQ(completed, 1);
}

// The three rows read alike, so the text cannot tell them apart. A pick has to find its value by
// position: row 2 of the scrolling list must note 7, not the value of the first row with that
// text.
TEST_F(NPCEventHandlerDialogueTest, EntriesOfOneTextEachRunTheirOwnValue) {
  // A repeated choice whose text is the same for every value, in a plain and
  // in a scrolling list: the picked row runs with its own value.
  auto vars = scriptVars();
  vars->set(rt::String("odd"), rt::Dynamic(rt::make<rt::DynArray>(std::initializer_list<rt::Dynamic>{
                                   rt::Dynamic(3), rt::Dynamic(5), rt::Dynamic(7)})));
  struct Case {
    const char* rows;
    int pick;
    const char* took;
  } cases[] = {{"", 0, "took 3"}, {"", 1, "took 5"}, {" scrollRows='2'", 0, "took 3"}, {" scrollRows='2'", 2, "took 7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows + std::to_string(c.pick));
    notes.clear();
    completed = 0;
    Choice::open = nullptr;
    run(std::string("<menu") + c.rows +
            "><choice id='Take one' values='odd.iterator()'><action>note('took ' + value)</action></choice></menu>"
            "<action>note('after')</action>",
        vars);
    // An empty `rows` string means a plain menu, so its first character decides where to look.
    // Both kinds are kept as their common window type so that one settle serves either.
    rt::Ref<orvexfl::Window> list = *c.rows ? rt::Ref<orvexfl::Window>(lastOn<mining::ui::ScrollChoice>(3))
                                            : rt::Ref<orvexfl::Window>(lastMenu());
    ASSERT_TRUE(list);
    model_test::settle(list);
    // The cast gives null for a scrolling list, which is then picked through its own type.
    if (auto plain = rt::as<Choice>(list))
      EXPECT_TRUE(plain->choose(c.pick));
    else
      EXPECT_TRUE(rt::as<mining::ui::ScrollChoice>(list)->choose(c.pick));
    model_test::settle(list);
    EXPECT_EQ(notes, (std::vector<std::string>{c.took, "after"}));
    EXPECT_EQ(completed, 1);
  }
}

}  // namespace
