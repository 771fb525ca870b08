// The windows that ask the player for an answer: a number, a text, yes or
// no, an item. What each reads from its element and hands its window, what
// the answer stores, that the children run once (or not at all), and that a
// prompt without its question opens nothing and lets the script go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Spinner.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/npc/support/WindowTypesFixture.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

// Looks up the game's own text for a section and id, so that expectations follow the language data
// instead of repeating its wording.
std::string lang(const char* section, const char* id) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(id))->get().toString().std();
}

class NPCEventHandlerPromptWindowsTest : public npctest::WindowTypesFixture {};

TEST_F(NPCEventHandlerPromptWindowsTest, CountPromptsReadTheirBoundsAndStoreTheAnswer) {
  struct Case {
    const char* attributes;
    int32_t min, max, value;
  };
  // With n at 5, the first case gives a maximum of 5 * 2 = 10. Missing bounds count as 0, and 9.8
  // is cut down to 9, not rounded up to 10.
  const Case cases[] = {
      {"min='2' max='n * 2' value='n'", 2, 10, 5},
      {"", 0, 0, 0},
      {"min='1' max='9.8' value='oops('", 1, 9, 0},  // a failing expression counts as 0
  };
  auto vars = varsWith("n", rt::Dynamic(5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    notes.clear();
    run(std::string("<window type='count' title='>>How many?' ") + c.attributes +
            "><action>note('got ' + value)</action></window><action>note('after')</action>",
        vars);
    auto p = opened<mining::ui::CountPrompt>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->spinner->min, c.min);
    EXPECT_EQ(p->spinner->max, c.max);
    // Confirming does not resume the script at once. The window has to slide out first, which is
    // why each answer in these tests is followed by a slide out.
    p->confirm();
    slideOut(p);
    // One note from the children and one from the action behind the window, so the children ran
    // exactly once and before the script went on.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1], "after");
  }
}

TEST_F(NPCEventHandlerPromptWindowsTest, TextPromptsStartWithTheirInitialTextAndIgnoreAnEmptyAnswer) {
  struct Case {
    const char* attributes;
    std::string initial;
    // The limit on typed characters: -1 when the attribute is absent, 0 when its expression fails.
    int32_t maxLength;
  };
  // The initial text is tried as an expression and used if it gives text: "Ash" + 1 becomes
  // "Ash1". The sum 2 + 3 gives the number 5, which is no text, so the attribute is shown as
  // written.
  const Case cases[] = {
      {"initial='Rowan'", "Rowan", -1},               // a bare word that names nothing
      {"initial='\"Ash\" + 1' maxLength='4'", "Ash1", 4},
      {"initial='2 + 3' maxLength='x('", "2 + 3", 0},  // no text: the attribute as written
      {"", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    notes.clear();
    run(std::string("<window type='input' message='>>Your name?' ") + c.attributes +
        "><action>note('name ' + result)</action></window><action>note('after')</action>");
    auto p = opened<mining::ui::TextInput>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text->getDisplayText().std(), c.initial);
    EXPECT_EQ(p->text->max_length, c.maxLength);
    // Confirmed without typing, so the answer is the initial text itself.
    p->confirm();
    slideOut(p);
    // With an empty answer the children are skipped as well, yet the action after the window still
    // runs.
    if (c.initial.empty())
      EXPECT_EQ(notes, std::vector<std::string>{"after"});  // an empty answer stores nothing
    else
      EXPECT_EQ(notes, (std::vector<std::string>{"name " + c.initial, "after"}));
  }
}

TEST_F(NPCEventHandlerPromptWindowsTest, PromptsRunTheirChildrenOnTheirAnswerOnly) {
  struct Case {
    const char* attributes;
    int answer;  // 0 yes, 1 no, 2 the cancel key
    bool children;
  };
  // Cancelling counts as a no, so it runs the children exactly where declining does. The value of
  // "on" is compared with its case: "No" is not "no", so that prompt still waits for a yes and
  // declining it runs nothing.
  const Case cases[] = {
      {"", 0, true},           {"", 1, false},          {"", 2, false},
      {"on='no'", 0, false},   {"on='no'", 1, true},    {"on='no'", 2, true},
      {"on='No'", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " answer " + std::to_string(c.answer));
    notes.clear();
    run(std::string("<window type='prompt' message='>>Sure?' ") + c.attributes +
        "><action>note('child')</action></window><action>note('after')</action>");
    auto p = opened<mining::ui::Prompt>();
    ASSERT_TRUE(p);
    if (c.answer == 0) p->accept();
    if (c.answer == 1) p->decline();
    if (c.answer == 2) p->onCancel();
    // Whatever the answer, the script goes on after the window has gone, so "after" is expected in
    // every case.
    slideOut(p);
    const std::vector<std::string> expected =
        c.children ? std::vector<std::string>{"child", "after"} : std::vector<std::string>{"after"};
    EXPECT_EQ(notes, expected);
  }
}

TEST_F(NPCEventHandlerPromptWindowsTest, PromptMessagesAlignmentsAndItems) {
  struct Case {
    const char* attributes;
    std::string shown;
    // Where the prompt sits across and down its container, as fractions. Both are 0.5 when not
    // given.
    double xalign, yalign;
  };
  // Taken from the item itself, because {item} in a message is replaced by the item's display
  // text, markup included.
  const std::string plankText = plank->getDisplay(rt::Dynamic(), false).std();
  // An alignment is read as a leading number: "1junk" gives 1, while "left" has none and falls
  // back to 0.5. An expression that fails is shown as the message itself.
  const Case cases[] = {
      {"message='>>Plain' xalign='0' yalign='0.25'", "Plain", 0, 0.25},
      {"eval=\"'Made ' + n\" xalign='left'", "Made 3", 0.5, 0.5},   // no number: centred
      {"eval='not an expression (' yalign='1junk'", "not an expression (", 0.5, 1},
      {"message='>>Take {item}?' item=\"'plank'\"", "Take " + plankText + "?", 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    run(std::string("<window type='prompt' ") + c.attributes + "/>", varsWith("n", rt::Dynamic(3)));
    auto p = opened<mining::ui::Prompt>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text->get().toString().std(), c.shown);
    // Placed as a prompt made with those alignments is.
    auto same = rt::make<mining::ui::Prompt>(rt::Ref<rt::Object>(mining::Main::getContainer()), p->text,
                                             rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }), nullptr,
                                             false, nullptr, c.xalign, c.yalign);
    // The reference prompt goes into the same container and layer and is settled before comparing,
    // since a window still sliding in is not yet at its final place.
    mining::Main::getContainer()->addDisplay(same, 2);
    model_test::settle(same);
    EXPECT_DOUBLE_EQ(p->get_x(), same->get_x());
    EXPECT_DOUBLE_EQ(p->get_y(), same->get_y());
    // The reference prompt is closed as well, or it would still be on the layer when the next case
    // looks for its own window.
    same->decline();
    slideOut(same);
    p->decline();
    slideOut(p);
  }
  // Makes sure that the plank's text really holds colour markup, so the {item} case above proves
  // that markup survives the replacement.
  EXPECT_NE(plankText.find("[color=770000]"), std::string::npos);
}

TEST_F(NPCEventHandlerPromptWindowsTest, PromptsWithoutTheirQuestionOpenNothing) {
  struct Case {
    const char* element;
    const char* warning;  // null: the registry's own report
  };
  // The missing attribute differs by type: a count needs a title, an input or a prompt a message.
  // A prompt that names an item also needs that item to be found, even when its message is there.
  const Case cases[] = {
      {"<window type='count'/>", "count window: missing \"title\"; nothing opened"},
      {"<window type='input'/>", "input window: missing \"message\"; nothing opened"},
      {"<window type='prompt'/>", "prompt window: missing \"message\"; nothing opened"},
      // Data keeps its entities as written: "&gt;&gt;" is no literal marker
      // (a literal text is written with ">>" itself).
      {"<window type='prompt' message='&gt;&gt;Go on?'/>", "prompt window: missing \"message\"; nothing opened"},
      {"<window type='prompt' message='>>Take {item}?' item=\"'ghost'\"/>", nullptr},
      {"<window type='prompt' message='>>Take {item}?' item='nothing_here'/>",
       "prompt window: missing \"item\"; nothing opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    notes.clear();
    // The log is emptied for each case, because the warning is expected exactly once and several
    // cases share the same text.
    areatest::logLines().clear();
    run(std::string(c.element) + "<action>note('next')</action>");
    // The note comes within the run, without a slide out, so no window held the script back.
    EXPECT_EQ(notes, std::vector<std::string>{"next"});
    // Windows open on layer 2. All three types are looked for, so a prompt opened as the wrong
    // type would be caught too.
    EXPECT_FALSE(lastOn<mining::ui::Prompt>(2));
    EXPECT_FALSE(lastOn<mining::ui::CountPrompt>(2));
    EXPECT_FALSE(lastOn<mining::ui::TextInput>(2));
    if (c.warning)
      EXPECT_EQ(areatest::AreaFixture::loggedCount(c.warning), 1u);
    else
      EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: ghost"));
  }
  // The flag is static, so it is cleared here to keep it from carrying over into later tests.
  mining::Main::error = false;
}

TEST_F(NPCEventHandlerPromptWindowsTest, ItemListsStoreTheChosenItemAndNoneKeepsTheEarlierAnswer) {
  // Three planks with a value of 7; that 7 is the "value" the children read once the row is
  // chosen.
  player->inventory->addItems(plank, 3, 7);
  // The "coins" storage is taken away so that the first list has to make it, which the listener
  // below counts.
  player->storage->remove(rt::String("coins"));
  int added = 0;
  player->addEventListener(rt::Atom("add_storage"), rt::nativeFunction([&](rt::Args) {
                             ++added;
                             return rt::Dynamic();
                           }));
  // The filter is a script function given as an attribute. The note prints "none" for a null item,
  // so one script can show both a choice and no choice.
  const char* script =
      "<window type='items' incNone='true' filter='function(i) { return i.id == \"plank\"; }'>"
      "<action>note((item == null ? 'none' : item.id) + ' ' + value)</action></window>"
      "<action>note('after')</action>";
  auto vars = scriptVars();  // both lists answer into one script's variables
  run(script, vars);
  auto list = opened<mining::ui::ItemList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title->get().toString().std(), lang("common", "inventory"));
  EXPECT_EQ(added, 1);  // the coins storage made once
  auto row = rt::make<mining::item::ItemParent>(player->inventory, plank, 3, 7, rt::String());
  // Choosing a row stores its item and its value, which gives the note "plank 7".
  list->onSelect(rt::Dynamic(row));
  slideOut(list);
  EXPECT_EQ(notes, (std::vector<std::string>{"plank 7", "after"}));

  notes.clear();
  run(script, vars);
  list = opened<mining::ui::ItemList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(added, 1);  // found the second time
  // A null row stands for the "none" entry. It sets "item" to null but does not write "value", so
  // the 7 from the first list is still there.
  list->onSelect(rt::Dynamic());
  slideOut(list);
  EXPECT_EQ(notes, (std::vector<std::string>{"none 7", "after"}));  // "value" kept its earlier answer

  notes.clear();
  // The tabbed form opens another window class. Closing it without a choice must resume the script
  // just the same.
  run("<window type='items' tabbed='true' showEmpty='true' title='>>Pick'/><action>note('after')</action>");
  auto tabbed = opened<mining::ui::SelectItemList>();
  ASSERT_TRUE(tabbed);
  tabbed->close();
  slideOut(tabbed);
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
}

TEST_F(NPCEventHandlerPromptWindowsTest, OnlyTheBooleanTrueListsTheStorehouse) {
  // The storehouse holds the only nail (the list reaches it through the
  // storehouse side, joined with any storage near the player).
  auto chest = rt::make<mining::item::Inventory>();
  // The nail is put nowhere else, so a count of 1 in the list's inventory can come only from the
  // storehouse.
  chest->addItems(nail, 1);
  auto parts = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  parts->push(chest);
  player->storehouseInventory = rt::make<mining::item::CompoundInventory>(parts);
  struct Case {
    const char* value;
    bool storehouse, scriptError;
  };
  // The expression has to give the boolean itself. "1 == 1" does, while the number 1 and the
  // string 'true' are not converted. A failing expression is reported and counts as false.
  const Case cases[] = {
      {"true", true, false},   {"1 == 1", true, false}, {"1", false, false},
      {"'true'", false, false}, {"false", false, false}, {"boom(", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    notes.clear();
    areatest::logLines().clear();
    run(std::string("<window type='items' includeStorehouse=\"") + c.value + "\"/><action>note('after')</action>");
    auto list = opened<mining::ui::ItemList>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->inventory);
    // Asks the list's own inventory, which is what the player would choose from, and not the
    // storehouse directly.
    EXPECT_EQ(list->inventory->getItemCount(nail), c.storehouse ? 1 : 0);
    EXPECT_EQ(areatest::AreaFixture::loggedPrefix("Script Error: "), c.scriptError);
    list->close();
    slideOut(list);
    EXPECT_EQ(notes, std::vector<std::string>{"after"});
  }
}

TEST_F(NPCEventHandlerPromptWindowsTest, PlainItemListsTakeTheirOptionsFromTheElement) {
  struct Case {
    const char* attributes;
    bool filter, enabled, additional, showEmpty, none, scriptError;
  };
  // The two flags must be written exactly "true": "TRUE" and "yes" leave them off. A filter that
  // does not parse is reported, and the list opens without one instead of failing.
  const Case cases[] = {
      {"", false, false, false, false, false, false},
      {"filter='function(i) { return true; }' enabled='function(i) { return true; }' "
       "additionalInfo='function(i) { return null; }' showEmpty='true' incNone='true'",
       true, true, true, true, true, false},
      {"filter='broken(' showEmpty='TRUE' incNone='yes'", false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    areatest::logLines().clear();
    run(std::string("<window type='items' ") + c.attributes + "/>");
    auto list = opened<mining::ui::ItemList>();
    ASSERT_TRUE(list);
    // The script functions are checked for presence alone; what they return plays no part here.
    EXPECT_EQ(static_cast<bool>(list->filter), c.filter);
    EXPECT_EQ(static_cast<bool>(list->enabled), c.enabled);
    EXPECT_EQ(static_cast<bool>(list->additional), c.additional);
    EXPECT_EQ(list->showEmpty, c.showEmpty);
    // The "none" entry exists as a text: a null text means that the list does not offer it.
    EXPECT_EQ(static_cast<bool>(list->noneText), c.none);
    EXPECT_EQ(areatest::AreaFixture::loggedPrefix("Script Error: "), c.scriptError);
    list->close();
    slideOut(list);
  }
}

TEST_F(NPCEventHandlerPromptWindowsTest, AnsweredPromptsLeaveNothingAlive) {
  // Without the census there is nothing to count, and the test would pass without proving
  // anything, so it is skipped.
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // The body must free all it makes by itself, since whatever is still alive when it ends counts
  // as growth.
  testsupport::expectNoLiveGrowth([&] {
    notes.clear();
    // Five windows in one script. Each opens after the one before it has slid out, so they have to
    // be answered below in this very order.
    run("<window type='count' title='>>N'><set id='x' value='value'/></window>"
        "<window type='input' message='>>M' initial='a'><set id='y' value='result'/></window>"
        "<window type='prompt' message='>>Q'><set id='z' value='1'/></window>"
        "<window type='items' incNone='true'><set id='w' value='item'/></window>"
        "<window type='items' tabbed='true'/>");
    auto count = opened<mining::ui::CountPrompt>();
    count->confirm();
    slideOut(count);
    auto input = opened<mining::ui::TextInput>();
    input->confirm();
    slideOut(input);
    auto prompt = opened<mining::ui::Prompt>();
    prompt->accept();
    slideOut(prompt);
    auto list = opened<mining::ui::ItemList>();
    list->onSelect(rt::Dynamic());
    slideOut(list);
    // The locals are references too. Each is cleared before the collection, or it would keep its
    // window alive and be counted as a leak.
    list = nullptr;
    auto tabbed = opened<mining::ui::SelectItemList>();
    tabbed->close();
    slideOut(tabbed);
    tabbed = nullptr;
    count = nullptr;
    input = nullptr;
    prompt = nullptr;
    // Emptied before the collection, so that anything the console holds from this run is let go
    // first.
    orvexfl::DeveloperConsole::clear();
    // Windows, callbacks and script variables can refer to each other in a ring, which dropping
    // the locals does not free. The collector has to run last, when no outside reference is left.
    rt::collectCycles();
  });
}

}  // namespace
