// The mod list: its rows in the loader's order, the stored choices (a mod
// never switched is on, switching stores true or false and reloads), the
// warning asked before switching a mod off, the option menu, the scroll
// offset and selection kept over the rebuild, the details pane, the
// sign-in row following the session, and the web pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/mods/ModListFixture.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/System.hpp"
#include "support/LiveCensus.hpp"
#include "platform/geom/ColorTransform.hpp"

namespace modlisttest {
namespace {

// Drives a real mod list on layer 2 of the container and reads back its parts, the settings store,
// the reload count and the pages it asked to open. Mod folders are written before load() or
// open(), since the loader reads them at that moment, and a session is chosen before the list is
// built, since that decides whether the sign-in row exists. Clicks go straight to onClick() of a
// row or button, and frame(12) then lets windows come and go before prompts() or choices() looks
// for them. A switched mod makes the list rebuild its rows, so tests fetch a row again by name or
// index instead of keeping it.
std::vector<std::string> opened;
// A plain function has no test object to write to, so the addresses go into a global, which
// SetUp() empties because it outlives a single test.
bool recordOpen(const char* url) {
  opened.push_back(url);
  return true;
}

class ModListTest : public ModListFixture<minetest::MainFixture> {
 protected:
  void SetUp() override {
    ModListFixture::SetUp();
    opened.clear();
    // The opener belongs to the whole process: the one it replaces is kept here and put back in
    // TearDown(), or later tests would go on recording into this list.
    previousOpener = platform::System::setUrlOpener(&recordOpen);
  }
  void TearDown() override {
    platform::System::setUrlOpener(previousOpener);
    ModListFixture::TearDown();
  }
  static std::vector<rt::Ref<mining::ui::Prompt>> prompts() {
    return minetest::windowsOnLevel2<mining::ui::Prompt>();
  }
  static std::vector<rt::Ref<mining::ui::Choice>> choices() {
    return minetest::windowsOnLevel2<mining::ui::Choice>();
  }
  // The tint keeps the red channel and multiplies green and blue by 0. Call it only on a list
  // built with a session: without one there is no tooltip to read.
  static bool red(const rt::Ref<ModList>& l) {
    auto t = l->tooltip->getColorTransform();
    return t->redMultiplier == 1 && t->greenMultiplier == 0 && t->blueMultiplier == 0;
  }
  platform::System::UrlOpener previousOpener = nullptr;
};

TEST_F(ModListTest, TheTitleMenusModsEntryOpensTheList) {
  writeMod("a_lanterns", "Lanterns");
  load();
  mining::Main::titleScreen();
  // Child 0 of the container is the layer holding the title screen, while the list is expected on
  // layer 2, where windowsOnLevel2 looks.
  auto layer = rt::as<platform::display::DisplayObjectContainer>(mining::Main::getContainer()->getChildAt(0));
  ASSERT_TRUE(layer && layer->get_numChildren() > 0);
  auto title = rt::as<mining::ui::TitleScreen>(layer->getChildAt(0));
  ASSERT_TRUE(title);
  title->onSelect(rt::Dynamic(rt::String("mods")));
  frame(12);
  auto lists = minetest::windowsOnLevel2<ModList>();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(names(lists[0]), (std::vector<std::string>{"Cragmere", "Lanterns"}));
}

TEST_F(ModListTest, ClosingTheListLeavesNothingAlive) {
  // The website matters here: it makes the click below open the option menu, so a round covers the
  // menu as well as the list.
  writeMod("a_lanterns", "Lanterns", "<website>https://lanterns.example/</website>");
  session(false, rt::Dynamic());
  // Loading stays outside the measured step, so the mods it creates are not part of a round's
  // growth.
  load();
  testsupport::expectNoLiveGrowth(
      [&] {
        auto l = rt::make<ModList>(rt::Ref<rt::Object>(mining::Main::getContainer()));
        mining::Main::getContainer()->addDisplay(l, 2);
        frame(12);
        // Row 0 is the core data, so index 1 is Lanterns.
        rows(l).at(1)->onHover(true);
        rows(l).at(1)->onClick();
        frame(12);
        // The menu is cancelled before the list it was opened from, and the frames after it let
        // both leave the stage before objects are counted.
        for (const auto& c : choices()) c->onCancel();
        l->onCancel();
        frame(12);
      },
      3, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

TEST_F(ModListTest, EveryTextTheListShowsExists) {
  const char* keys[][2] = {{"modio", "disable"},       {"modio", "enable"},        {"modio", "visit_website"},
                           {"modio", "disable_warning"}, {"modio", "button_browse"}, {"modio", "button_login"},
                           {"modio", "button_logout"}, {"modio", "not_logged_in"}, {"modio", "version"},
                           {"cloud", "logged_in"},     {"modio", "confirm_logout"}, {"quests", "requires"},
                           {"common", "mods"}};
  // Keys are looked up by hand because a missing text would otherwise show up only as odd wording
  // on the screen, not as a failure.
  for (const auto& k : keys)
    EXPECT_TRUE(orvex::common::Lang::hasText(rt::String(k[0]), rt::String(k[1]))) << k[0] << "." << k[1];
}

TEST_F(ModListTest, AnEmptyListStillHasItsTitlePaneAndSignInRow) {
  // The round without a session has to come first: SetUp() leaves none, and session() in the
  // second round switches one on that stays until TearDown().
  for (bool withSession : {false, true}) {
    if (withSession) session(false, rt::Dynamic());
    // open() would read the folder again and bring the core data back, so the loader's array is
    // replaced directly and the list built by hand.
    ModHandler::mods = rt::make<rt::Array<rt::Ref<ModInfo>>>();
    auto l = rt::make<ModList>(rt::Ref<rt::Object>(mining::Main::getContainer()));
    mining::Main::getContainer()->addDisplay(l, 2);
    frame(12);
    EXPECT_TRUE(rows(l).empty()) << withSession;
    EXPECT_EQ(l->details->get_parent().get(), static_cast<platform::display::DisplayObjectContainer*>(l.get()));
    // The pane's right edge is the same in both rounds, so the sign-in row does not shift it.
    EXPECT_DOUBLE_EQ(l->details->get_x() + l->details->getWidth(), 243.2);
    EXPECT_EQ(static_cast<bool>(l->loginButton), withSession);
    EXPECT_EQ(static_cast<bool>(l->browseButton), withSession);
    EXPECT_EQ(static_cast<bool>(l->tooltip), withSession);
    EXPECT_EQ(static_cast<bool>(l->logged_in), withSession);
    l->close();
    frame(12);
  }
}

TEST_F(ModListTest, RowsFollowTheLoadersOrderAndAModNeverSwitchedIsOn) {
  // Written in reverse on purpose: the expected order follows the folder names, a_ before b_, not
  // the order of writing.
  writeMod("b_ropes", "Ropes");
  writeMod("a_lanterns", "Lanterns");
  auto l = open();
  EXPECT_EQ(names(l), (std::vector<std::string>{"Cragmere", "Lanterns", "Ropes"}));
  const std::string path = pathOf("Ropes");
  EXPECT_EQ(stored(path), "missing");
  EXPECT_TRUE(l->isEnabled(rt::Dynamic(mod("Ropes"))));
  // Without a website a click switches it off at once, and again on: the
  // store then holds true, not a missing key.
  for (const char* expected : {"false", "true"}) {
    // Each switch reloads and rebuilds the rows, so the row is looked up again for the click and
    // once more for its alpha.
    row(l, "Ropes")->onClick();
    EXPECT_TRUE(prompts().empty() && choices().empty()) << expected;
    EXPECT_EQ(stored(path), expected);
    EXPECT_EQ(l->isEnabled(rt::Dynamic(mod("Ropes"))), std::string(expected) == "true");
    EXPECT_DOUBLE_EQ(row(l, "Ropes")->label->get_alpha(), std::string(expected) == "true" ? 1.0 : 0.5);
  }
  // Two clicks, two reloads. A higher count would mean that a switch reloads more than once.
  EXPECT_EQ(reloadCount, 2);
  EXPECT_EQ(names(l), (std::vector<std::string>{"Cragmere", "Lanterns", "Ropes"}));
}

TEST_F(ModListTest, AModWithoutPathShowsOffAndSwitchingItOnlyReloads) {
  auto l = open();
  // Built empty with just a name, so it has no path to store a choice under and no website.
  // Switching it still counts one reload, and visiting its page opens nothing.
  auto loose = rt::make<ModInfo>(rt::EmptyTag{});
  loose->name = rt::String("Loose");
  EXPECT_FALSE(l->isEnabled(rt::Dynamic(loose)));
  l->setEnabled(loose, true);
  EXPECT_EQ(reloadCount, 1);
  l->visitWebsite(loose);
  EXPECT_TRUE(opened.empty());
}

TEST_F(ModListTest, SwitchingOffAModWithAWarningIsAskedFirst) {
  writeMod("a_core_fix", "Core Fix", "<disableWarning>Saves made with it may break.</disableWarning>");
  auto l = open();
  const std::string path = pathOf("Core Fix");
  std::string question = text("modio", "disable_warning");
  // The 5 is the length of "{mod}". If the text lost its placeholder, find() would give npos and
  // replace() would throw, failing the test.
  question.replace(question.find("{mod}"), 5, "Core Fix");
  question += "\n\nSaves made with it may break.";

  row(l, "Core Fix")->onClick();
  frame(12);
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts()[0]->text->get().toString().std(), question);
  // Declining must leave no trace: the key stays missing rather than becoming true, and nothing
  // reloads.
  prompts()[0]->decline();
  frame(12);
  EXPECT_EQ(stored(path), "missing");
  EXPECT_EQ(reloadCount, 0);

  row(l, "Core Fix")->onClick();
  frame(12);
  ASSERT_EQ(prompts().size(), 1u);
  prompts()[0]->accept();
  frame(12);
  EXPECT_EQ(stored(path), "false");
  EXPECT_EQ(reloadCount, 1);

  // Switching it on never asks.
  row(l, "Core Fix")->onClick();
  frame(12);
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(stored(path), "true");
}

TEST_F(ModListTest, AnEnabledModWithAWebsiteOffersTwoOptions) {
  writeMod("a_lanterns", "Lanterns", "<website>https://lanterns.example/</website>");
  auto l = open();
  const std::string path = pathOf("Lanterns");
  row(l, "Lanterns")->onClick();
  frame(12);
  ASSERT_EQ(choices().size(), 1u);
  auto menu = choices()[0];
  ASSERT_EQ(menu->ids->length(), 2);
  // The order of the ids matters, since choose() takes an index: 0 disables and 1 visits the page.
  EXPECT_EQ(menu->ids->get(0).toString().std(), "disable");
  EXPECT_EQ(menu->ids->get(1).toString().std(), "visit_website");
  menu->choose(1);
  frame(12);
  EXPECT_EQ(opened, std::vector<std::string>{"https://lanterns.example/"});
  // Visiting the page is not a switch, so the store still has no entry for the mod.
  EXPECT_EQ(stored(path), "missing");

  row(l, "Lanterns")->onClick();
  frame(12);
  ASSERT_EQ(choices().size(), 1u);
  choices()[0]->choose(0);
  frame(12);
  EXPECT_EQ(stored(path), "false");
  // Off, a single click switches it on: no menu.
  row(l, "Lanterns")->onClick();
  frame(12);
  EXPECT_TRUE(choices().empty());
  EXPECT_EQ(stored(path), "true");
}

TEST_F(ModListTest, TheRebuildKeepsOrClampsTheScrollAndSelectsTheSamePlace) {
  // Numbers from 10 to 39 all have two digits, so sorting by folder name gives the same order as
  // counting.
  for (int i = 0; i < 30; ++i) writeMod("m" + std::to_string(10 + i), "Mod " + std::to_string(10 + i));
  auto l = open();
  ASSERT_EQ(rows(l).size(), 31u) << "the core data and the mods";
  // The row pitch is measured instead of assumed, so a scroll of five rows stays right if the row
  // height changes.
  const double step = rows(l)[1]->get_y() - rows(l)[0]->get_y();
  l->list->updateScroll(step * 5);
  l->clickables->setSelectedItem(rows(l)[7]);
  rows(l)[7]->onClick();
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), step * 5);
  // Row 0 is the core data and row 1 is Mod 10, so row 7 is Mod 16, the same place as before the
  // click.
  EXPECT_EQ(rt::as<ModButton>(l->clickables->selected)->info->name.std(), "Mod 16");

  // Most mods gone: the content no longer scrolls.
  for (int i = 3; i < 30; ++i) removeMod("m" + std::to_string(10 + i));
  l->clickables->setSelectedItem(rows(l)[6]);
  rows(l)[6]->onClick();
  ASSERT_EQ(rows(l).size(), 4u);
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), 0);
}

TEST_F(ModListTest, TheCoreDataIsListedButNeverSwitchedOff) {
  auto l = open();
  auto core = rows(l).at(0);
  ASSERT_TRUE(ModList::isCore(core->info));
  core->onClick();
  frame(12);
  // A click and a direct call are both tried, because the rule has to hold in setEnabled() too and
  // not just in the row's handler.
  l->setEnabled(core->info, false);
  EXPECT_TRUE(prompts().empty() && choices().empty());
  EXPECT_EQ(stored(core->info->path.std()), "missing");
  EXPECT_EQ(reloadCount, 0);
  EXPECT_DOUBLE_EQ(rows(l).at(0)->label->get_alpha(), 1.0);
}

TEST_F(ModListTest, HoveringShowsTheDetailsAndNullClearsThem) {
  writeMod("a_lanterns", "Lanterns", "<author>Ann</author>");
  auto l = open();
  l->onHover(rt::Dynamic(mod("Lanterns")));
  EXPECT_TRUE(l->details->get_visible());
  // Centred vertically and rounded to a whole pixel, halves upwards: heights of 200 and 91 give
  // 54.5, and so 55.
  EXPECT_DOUBLE_EQ(l->details->get_y(), std::floor((l->getHeight() - l->details->getHeight()) * 0.5 + 0.5));
  l->onHover(rt::Dynamic());
  EXPECT_FALSE(l->details->get_visible());
}

TEST_F(ModListTest, TheSignInRowFollowsTheSessionsName) {
  struct Case {
    const char* name;
    rt::Dynamic username;
    bool signedIn;
  } cases[] = {
      {"signed out", rt::Dynamic(), false},
      {"name fetched", rt::Dynamic(rt::String("<Unknown>")), true},
      {"signed in", rt::Dynamic(rt::String("ann")), true},
  };
  // The sign-in answer stays false through all cases, so the row is shown to follow the name
  // alone. Even the placeholder name counts as signed in.
  session(false, rt::Dynamic());
  auto l = open();
  for (const Case& c : cases) {
    ModIO::username->set(c.username);
    if (c.signedIn) {
      std::string line = text("cloud", "logged_in");
      line.replace(line.find("{username}"), 10, c.username.toString().std());
      EXPECT_EQ(l->login_as->get().toString().std(), line) << c.name;
      EXPECT_EQ(l->logged_in->get().toString().std(), text("modio", "button_logout")) << c.name;
      EXPECT_FALSE(red(l)) << c.name;
    } else {
      EXPECT_EQ(l->login_as->get().toString().std(), text("modio", "not_logged_in")) << c.name;
      EXPECT_EQ(l->logged_in->get().toString().std(), text("modio", "button_login")) << c.name;
      EXPECT_TRUE(red(l)) << c.name;
    }
  }
  // Off the stage it no longer follows.
  l->close();
  frame(12);
  ModIO::username->set(rt::Dynamic());
  EXPECT_EQ(l->logged_in->get().toString().std(), text("modio", "button_logout"));
}

TEST_F(ModListTest, SigningOutIsAskedAndTheBrowseButtonOpensTheModSite) {
  session(true, rt::Dynamic(rt::String("ann")));
  auto l = open();
  EXPECT_DOUBLE_EQ(l->loginButton->get_x(), 0);
  EXPECT_DOUBLE_EQ(l->loginButton->getPos()->x, 0);
  l->loginButton->onClick();
  frame(12);
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts()[0]->text->get().toString().std(), text("modio", "confirm_logout"));
  prompts()[0]->accept();
  frame(12);
  EXPECT_TRUE(ModIO::username->get().isNull());
  EXPECT_EQ(l->logged_in->get().toString().std(), text("modio", "button_login"));

  l->browseButton->onClick();
  // The single entry also shows that signing out opened no page.
  EXPECT_EQ(opened, std::vector<std::string>{ModList::MOD_SITE.std()});
}

TEST_F(ModListTest, ASessionEndedWhileOpenMakesSignInDoNothing) {
  session(false, rt::Dynamic());
  auto l = open();
  // The list already has its sign-in row from the live session, so login() is the place that must
  // cope with the session being gone.
  ModIO::instance = nullptr;
  EXPECT_NO_THROW(l->login());
  EXPECT_TRUE(prompts().empty());
}

}  // namespace
}  // namespace modlisttest
