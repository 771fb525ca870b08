// The options menu: its entries on the title screen and in a game, the six
// immediate options (volumes, mute, full screen, difficulty, language) with
// their wrap rules and stored keys, left and right on its rows, the windows
// it opens, leaving for the title screen, re-applying the stored language and
// full screen, the import of exported files, and nothing left alive once it
// closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/Controls.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ExportList.hpp"
#include "mining/ui/GameplayOptions.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/ui/UIOptions.hpp"
#include "mining/support/OptionWindows.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "platform/ScriptedFileDialogs.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Stage.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"
#include "mining/support/WindowSteps.hpp"

using mining::DifficultyMode;
using mining::Main;
using mining::ui::Options;
using orvex::common::Lang;
using orvexfl::adv::sound::SoundManager;

namespace {

// SetUp runs start() anew for each test. Tests of a single row take it straight from
// Options::ITEMS through item and call setOption and getOption with no window; tests of keys,
// buttons and layout build a real menu with open. Both kinds then look for the effect in the
// static state of Lang, DifficultyMode or SoundManager and in the settings under the row's key.
// Since that state is static, tests set a known start value before they step a row.
class OptionsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  void TearDown() override {
    // The server is static and the hosting test sets it: left in place, it would make an in-game
    // menu of a later test show "options" instead of "paused".
    mining::network::Server::instance = nullptr;
    MainFixture::TearDown();
  }
  // A menu built on the container and shown on layer 2, slid in.
  rt::Ref<Options> open(bool inGame) {
    auto box = Main::getContainer();
    auto menu = rt::make<Options>(rt::Ref<rt::Object>(box), inGame);
    box->addDisplay(menu, 2);
    // Lets the slide end first; otherwise the layout checks could read row and window positions
    // from the middle of the movement.
    model_test::settle(menu);
    return menu;
  }
  // Reads the live settings object, so a value is visible as soon as a row has stored it. An
  // absent key gives a null Dynamic, which one difficulty test uses to prove that nothing was
  // written.
  static rt::Dynamic stored(const char* key) { return orvexfl::adv::AdvApp::settings->data->get(rt::Atom(key)); }
  static rt::Ref<orvex::common::mutables::Mutable> text(const char* section, const char* id) {
    return Lang::getText(rt::String(section), rt::String(id));
  }
  // The index is the row's place in the menu: 2 is mute, 3 full screen, 4 difficulty, 5 language.
  // If the order of ITEMS changes, the numbers and the types at the calls must change with it.
  template <class T>
  static rt::Ref<T> item(int32_t i) {
    return Options::ITEMS->get(i).as<T>();
  }
  // Registers difficulty modes of these ids and values and lists them anew.
  static void modes(const std::vector<std::pair<std::string, double>>& defs) {
    // The reset comes first so that modes from the data or an earlier call do not mix in, and
    // createArray comes last because the indices are dealt out over what has been loaded. The
    // built-in default mode outlives the reset, so an empty list still leaves one mode to choose.
    DifficultyMode::reset();
    for (const auto& [id, value] : defs)
      DifficultyMode::load(rt::Xml::parseElement(
          rt::String("<difficultyMode id='" + id + "' value='" + std::to_string(value) + "'/>")));
    DifficultyMode::createArray();
  }
};

// The first nine entries are the same in both places. The title screen adds import and export, the
// game adds the way to the title screen instead, which makes twelve rows against eleven.
TEST_F(OptionsTest, TheTitleScreenAndTheGameListTheirEntriesUnderTheirTitles) {
  auto title = open(false);
  EXPECT_EQ(optiontest::idsOf(title),
            (std::vector<std::string>{"music", "sfx", "mute", "fullscreen", "difficulty", "language", "gameplay", "ui",
                                      "controls", "import", "export", "back"}));
  EXPECT_TRUE(optiontest::shows(title, text("options", "options")));
  // The first menu is closed and gone before the next one opens, so the second check sees a single
  // menu on the layer.
  title->close();
  model_test::settle(title);

  auto paused = open(true);
  EXPECT_EQ(optiontest::idsOf(paused),
            (std::vector<std::string>{"music", "sfx", "mute", "fullscreen", "difficulty", "language", "gameplay", "ui",
                                      "controls", "title", "back"}));
  EXPECT_TRUE(optiontest::shows(paused, text("options", "paused")));
  EXPECT_GT(orvexfl::WindowCount::window_ct, 0);
  paused->close();
  model_test::settle(paused);

  // With a server running, the same in-game menu must not call itself paused. Setting the static
  // instance is enough for that; TearDown clears it.
  mining::network::Server::instance = rt::make<mining::network::Server>();  // hosting
  auto hosting = open(true);
  EXPECT_TRUE(optiontest::shows(hosting, text("options", "options")));
  EXPECT_FALSE(optiontest::shows(hosting, text("options", "paused")));
}

// Twelve rows a font line high and the title tab are taller than the
// 144-pixel screen: the rows shrink and the menu moves down, so that the tab
// and the last row are both on screen, on the title screen and in a game;
// the gameplay list (eleven rows) fits as well.
TEST_F(OptionsTest, TheMenuAndItsTitleTabFitTheScreen) {
  const double screen = Main::getContainer()->getHeight();
  // The limits below are worked out for this height, so another screen size stops the test here
  // instead of giving misleading failures.
  ASSERT_EQ(screen, 144);
  // Checks one settled window. The ASSERT inside leaves just this lambda, so after a wrong row
  // count the caller still closes the menu and goes on.
  auto onScreen = [&](const rt::Ref<controls::ListWindow>& w, std::size_t rows) {
    const auto shown = optiontest::rowsOf(w);
    ASSERT_EQ(shown.size(), rows);
    // The distance between the first two rows stands for the row height. It must be less than the
    // normal height, which proves that the shrinking took place, and the loop then demands exactly
    // the same distance between all the other neighbours.
    const double h = shown[1]->get_y() - shown[0]->get_y();
    EXPECT_LT(h, mining::ui::OptionRenderer::rowHeight());
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i]->get_y() - shown[i - 1]->get_y(), h);
    // The title tab reaches 15 pixels above the window's own y, so y itself must be at least 15.
    EXPECT_GE(w->get_y() - 15, 0) << "the title tab is cut";
    EXPECT_LE(w->get_y() + orvexfl::Drawable::heightOf(w->bg), screen) << "the last row is cut";
    // The rows begin 4 pixels below the window's y. With y at 15 or more, twelve rows have at most
    // 144 - 15 - 4 = 125 pixels, about 10.4 each; eleven rows have about 11.4 each.
    EXPECT_LE(w->get_y() + 4 + shown.size() * h, screen);
  };
  for (bool inGame : {false, true}) {
    SCOPED_TRACE(inGame ? "in a game" : "on the title screen");
    auto menu = open(inGame);
    onScreen(menu, inGame ? 11 : 12);
    menu->close();
    model_test::settle(menu);
  }
  auto gameplay = rt::make<mining::ui::GameplayOptions>(rt::Ref<rt::Object>(Main::getContainer()));
  Main::getContainer()->addDisplay(gameplay, 2);
  model_test::settle(gameplay);
  onScreen(gameplay, 11);
}

TEST_F(OptionsTest, TheLanguageRowWrapsSwitchesAndStoresTheLanguage) {
  // With one language, stepping past either end would land on the same entry and the wrap could
  // not be seen.
  ASSERT_GE(Lang::languageIds->length(), 2);
  auto language = item<mining::ui::_Options::Language>(5);
  const int32_t n = Lang::languageIds->length();
  language->setOption(n - 1);
  ASSERT_EQ(language->getOption(), n - 1);
  // Asks for index n in a list of n, which must come out as 0. The language in force and the
  // stored key must both follow, and the key holds the language's id, not its index.
  language->setOption(language->getOption() + 1);  // "next" from the last
  EXPECT_EQ(language->getOption(), 0);
  EXPECT_EQ(Lang::lang->name, Lang::languageIds->get(0));
  EXPECT_EQ(stored("language").toString(), Lang::languageIds->get(0));
  language->setOption(-1);  // "previous" from the first
  EXPECT_EQ(language->getOption(), n - 1);
  EXPECT_EQ(language->optionToString(0)->get().toString().std(), "English");
  // Far outside the list, or with no list at all, the row asks for nothing
  // the list does not hold.
  language->setOption(n * 3 + 1);
  EXPECT_EQ(language->getOption(), 1 % n);
  const auto ids = Lang::languageIds;
  // With an empty list there is no length to divide by, so both steps must return without touching
  // the language. The current one is then not found in the list, hence -1. The static list is put
  // back right after.
  Lang::languageIds = rt::make<rt::Array<rt::String>>();
  language->setOption(1);
  language->setOption(-1);
  EXPECT_EQ(language->getOption(), -1);
  Lang::languageIds = ids;
}

TEST_F(OptionsTest, TheDifficultyRowListsTheModesAndWrapsWithinTheList) {
  auto difficulty = item<mining::ui::_Options::Difficulty>(4);
  // Registered out of order on purpose: the row's index follows the value, so "easy" (0) comes
  // first, "default" (1) second and "hard" (2) third. The count is 3 and not 4 because a mode with
  // the id "default" replaces the built-in one.
  modes({{"hard", 2}, {"easy", 0}, {"default", 1}});
  ASSERT_EQ(DifficultyMode::getCount(), 3);
  EXPECT_EQ(DifficultyMode::getByIndex(0)->id.std(), "easy");
  EXPECT_EQ(difficulty->getOption(), 1);  // the data's "default" took the built-in one's place
  // Index 3 of three modes wraps to 0. The setting keeps the mode's id, so it still names the same
  // mode when the list changes.
  difficulty->setOption(3);
  EXPECT_EQ(DifficultyMode::current->id.std(), "easy");
  EXPECT_EQ(stored("difficulty").toString().std(), "easy");

  // A mode in force that the list does not hold shows "custom"; next asks
  // for the first mode, previous for the second-to-last.
  DifficultyMode::current = rt::make<DifficultyMode>(rt::Xml::parseElement(rt::String("<difficultyMode id='odd'/>")));
  EXPECT_EQ(difficulty->getOption(), -1);
  EXPECT_EQ(difficulty->optionToString(-1), text("colors", "custom"));
  EXPECT_EQ(difficulty->optionToString(2), text("difficulty", "hard"));
  // This is what "previous" asks for from -1. Among three modes, -2 + 3 = 1, which is "default".
  difficulty->setOption(-2);
  EXPECT_EQ(DifficultyMode::current->id.std(), "default");

  // With a single mode every step stays on it.
  modes({});
  DifficultyMode::current = rt::make<DifficultyMode>(rt::Xml::parseElement(rt::String("<difficultyMode id='odd'/>")));
  difficulty->setOption(-2);
  EXPECT_EQ(DifficultyMode::current, DifficultyMode::DEFAULT);
  difficulty->setOption(5);
  EXPECT_EQ(DifficultyMode::current, DifficultyMode::DEFAULT);
}

// Two choices can differ: the mode last chosen in the menu and the mode of the running game.
// Picking the first must still change the game, so the row has to compare the index with what it
// shows and not with DifficultyMode::current.
TEST_F(OptionsTest, TheDifficultyRowCanChooseTheLastChosenModeForTheRunningGame) {
  auto difficulty = item<mining::ui::_Options::Difficulty>(4);
  modes({{"easy", 0}});
  auto easy = DifficultyMode::get(rt::String("easy"));
  DifficultyMode::setCurrent(easy);
  // The running game was saved with the default mode: the row shows that.
  auto p = rt::make<mining::Player>(rt::EmptyTag{});
  p->difficulty = DifficultyMode::DEFAULT;
  // From here on getCurrent answers with the player's mode, although "easy" is still the one last
  // chosen.
  app->player = p;
  ASSERT_EQ(DifficultyMode::getCurrent(), DifficultyMode::DEFAULT);
  // Removing the key makes a write visible: had setOption stored the mode again, the key would be
  // back at the end.
  orvexfl::adv::AdvApp::settings->data->remove(rt::Atom("difficulty"));
  difficulty->setOption(DifficultyMode::getIndex(easy));
  EXPECT_EQ(p->difficulty, easy);
  EXPECT_EQ(difficulty->getOption(), DifficultyMode::getIndex(easy));
  EXPECT_TRUE(stored("difficulty").isNull());  // already the stored choice
  app->player = nullptr;
}

// These two rows have two states, so an index other than the present one means "switch" and the
// present one means "leave it". Stepping left or right past an end therefore flips the state, with
// no wrap to compute.
TEST_F(OptionsTest, MuteAndFullScreenSwitchOnAnyOtherIndex) {
  auto mute = item<mining::ui::_Options::Mute>(2);
  EXPECT_EQ(mute->getLabel(), text("controls", "mute"));
  EXPECT_EQ(mute->optionToString(1), text("common", "yes"));
  // There is no text for an index beyond yes and no; the result is null.
  EXPECT_FALSE(mute->optionToString(2));
  SoundManager::setMuted(false, false);
  // Unmuted counts as 0, so -1 differs from it and mutes. Asking for the present index then
  // changes nothing, and 2 differs from 1 and unmutes.
  mute->setOption(-1);
  EXPECT_TRUE(SoundManager::isMuted());
  EXPECT_EQ(stored("muted"), rt::Dynamic(true));
  mute->setOption(mute->getOption());
  EXPECT_TRUE(SoundManager::isMuted());
  mute->setOption(2);
  EXPECT_FALSE(SoundManager::isMuted());

  auto full = item<mining::ui::_Options::Fullscreen>(3);
  auto stage = platform::Lib::stage();
  // Display state belongs to the stage and not to the row, so it is set here to make the first
  // getOption certain.
  stage->set_displayState(rt::String(platform::display::Stage::NORMAL));
  EXPECT_EQ(full->getOption(), 0);
  full->setOption(1);
  EXPECT_EQ(full->getOption(), 1);
  EXPECT_EQ(stored("fullscreen"), rt::Dynamic(true));
  full->setOption(0);
  EXPECT_EQ(stage->get_displayState().std(), platform::display::Stage::NORMAL);
}

TEST_F(OptionsTest, UpdateSettingsAppliesTheStoredLanguageAndFullScreenOnly) {
  auto data = orvexfl::adv::AdvApp::settings->data;
  auto stage = platform::Lib::stage();
  stage->set_displayState(rt::String(platform::display::Stage::NORMAL));
  data->set(rt::Atom("language"), rt::Dynamic(rt::String("de")));
  data->set(rt::Atom("fullscreen"), rt::Dynamic(true));
  data->set(rt::Atom("bgm_vol"), rt::Dynamic(0.25));
  // Differs from the stored 0.25, so a volume applied by updateSettings would show up in the last
  // check.
  SoundManager::setBGMVol(0.75, false);
  Options::updateSettings();
  EXPECT_EQ(Lang::lang->name.std(), "de");
  EXPECT_NE(stage->get_displayState().std(), platform::display::Stage::NORMAL);
  EXPECT_DOUBLE_EQ(SoundManager::getBGMVol(), 0.75);  // the sound manager's own pass applies it

  // A missing language key and an id that is not in the list must have the same result: the first
  // language of the list, in a window that is not full screen.
  for (const char* stored : {"", "xx"}) {
    if (*stored)
      data->set(rt::Atom("language"), rt::Dynamic(rt::String(stored)));
    else
      data->remove(rt::Atom("language"));
    data->set(rt::Atom("fullscreen"), rt::Dynamic(1));  // only the Bool true counts
    // Starts from a language other than the first one, so the fallback has to make a real change
    // in each round.
    Lang::setLang(rt::String("de"));
    Options::updateSettings();
    EXPECT_EQ(Lang::lang->name, Lang::languageIds->get(0)) << stored;
    EXPECT_EQ(stage->get_displayState().std(), platform::display::Stage::NORMAL) << stored;
  }
}

TEST_F(OptionsTest, ALanguageOfAnotherDataVersionIsTintedRed) {
  auto language = item<mining::ui::_Options::Language>(5);
  ASSERT_TRUE(orvexfl::adv::ModHandler::mods && orvexfl::adv::ModHandler::mods->length() > 0);
  auto core = orvexfl::adv::ModHandler::mods->get(0);  // the core data, read first
  ASSERT_EQ(core->version.std(), "0.1");
  // The colour is asked for by index, so "en" is looked up instead of assuming where it stands.
  const int32_t en = Lang::languageIds->indexOf(rt::String("en"));
  // The Lang object is shared and the cases overwrite its version, so the old value is kept and
  // put back before the last check, which needs it.
  const rt::String kept = Lang::getLang(rt::String("en"))->version;
  // A tint of 0 means that the versions agree. The comparison ignores a letter after the number
  // ("0.1b" against "0.1") and a leading "v"; a different number gives the red.
  struct Case {
    const char* core;
    const char* lang;
    int32_t tint;
  } cases[] = {{"0.1", "0.1", 0}, {"0.1b", "0.1", 0}, {"0.2", "0.1", 0x990000}, {"v1.0.0", "1.0.0", 0}};
  for (const Case& c : cases) {
    core->version = rt::String(c.core);
    Lang::getLang(rt::String("en"))->version = rt::String(c.lang);
    EXPECT_EQ(language->getColor(en), c.tint) << c.core << " " << c.lang;
  }
  Lang::getLang(rt::String("en"))->version = kept;
  orvexfl::adv::ModHandler::modInfo = nullptr;  // no mods at all: "0.0.0"
  orvexfl::adv::ModHandler::mods = nullptr;
  EXPECT_EQ(language->getColor(en), 0x990000);
}

// One step of a volume row is a sixteenth, 0.0625: from 0.5 right gives 0.5625, and two steps left
// from there give 0.4375. The tap must also be used up by the row, or the window's navigation
// would move the selection as well.
TEST_F(OptionsTest, LeftAndRightStepTheSelectedOptionRowOnly) {
  SoundManager::setBGMVol(0.5, false);
  auto menu = open(false);
  ASSERT_TRUE(optiontest::select(menu, "music"));
  EXPECT_TRUE(optiontest::tap("right"));
  EXPECT_DOUBLE_EQ(SoundManager::getBGMVol(), 0.5625);
  EXPECT_DOUBLE_EQ(stored("bgm_vol").toFloat(), 0.5625);
  EXPECT_TRUE(optiontest::select(menu, "music"));  // the selection did not move
  EXPECT_TRUE(optiontest::tap("left"));
  EXPECT_TRUE(optiontest::tap("left"));
  EXPECT_DOUBLE_EQ(SoundManager::getBGMVol(), 0.4375);
  menu->close();
  model_test::settle(menu);

  // At the lower end the volume stays at 0 and does not wrap round to full, unlike the language
  // and difficulty rows.
  SoundManager::setBGMVol(0, false);
  menu = open(false);
  ASSERT_TRUE(optiontest::select(menu, "music"));
  EXPECT_TRUE(optiontest::tap("left"));  // nothing to lower: stopped all the same
  EXPECT_DOUBLE_EQ(SoundManager::getBGMVol(), 0);
  // The buttons leave left and right to the window's own navigation.
  ASSERT_TRUE(optiontest::select(menu, "gameplay"));
  // The event is built by hand and given straight to the menu, because the check is on the event
  // afterwards: a button row must leave it unstopped.
  auto e = rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("left"));
  menu->tap(e);
  EXPECT_FALSE(e->isImmediatePropagationStopped());
}

TEST_F(OptionsTest, TheButtonsOpenTheirWindowsAboveTheMenu) {
  auto menu = open(false);
  // onSelect is called directly, so the menu answers even while another window covers it. That
  // lets the test open several windows one after another.
  menu->onSelect(rt::Dynamic(rt::String("gameplay")));
  auto gameplay = optiontest::topOn<mining::ui::GameplayOptions>(2);
  ASSERT_TRUE(gameplay);
  model_test::settle(gameplay);
  // Going back must uncover the menu and not close it, so after the slide no gameplay window may
  // be on top of layer 2.
  gameplay->onSelect(rt::Dynamic(rt::String("back")));
  model_test::settle(gameplay);
  EXPECT_FALSE(optiontest::topOn<mining::ui::GameplayOptions>(2));
  menu->onSelect(rt::Dynamic(rt::String("ui")));
  EXPECT_TRUE(optiontest::topOn<mining::ui::UIOptions>(2));
  menu->onSelect(rt::Dynamic(rt::String("export")));
  EXPECT_TRUE(optiontest::topOn<mining::ui::ExportList>(2));
  menu->onSelect(rt::Dynamic(rt::String("controls")));
  EXPECT_TRUE(optiontest::topOn<mining::ui::Controls>(2));
  EXPECT_TRUE(menu->get_parent());  // the menu stays beneath
  // Option rows change through left and right, so selecting them does nothing, and an id that the
  // menu does not know is ignored too.
  for (const char* id : {"music", "language", "nothing"}) menu->onSelect(rt::Dynamic(rt::String(id)));
  EXPECT_TRUE(menu->get_parent());
  // Closes the menu although other windows still lie above it; the lost parent shows that it has
  // left the layer.
  menu->onSelect(rt::Dynamic(rt::String("back")));
  model_test::settle(menu);
  EXPECT_FALSE(menu->get_parent());
}

// The age of the last save decides: at 20 the player is asked first, at 5 the game is left without
// a question. Declining keeps both the game and the menu, so the same menu can be used for the
// second half.
TEST_F(OptionsTest, TitleLeavesAtOnceRightAfterASaveAndAsksOtherwise) {
  app->player = rt::make<mining::Player>(rt::EmptyTag{});
  auto menu = open(true);
  Main::lastSaveTime = Main::time() - 20;
  menu->onSelect(rt::Dynamic(rt::String("title")));
  auto prompt = optiontest::topOn<mining::ui::Prompt>(2);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->text, text("options", "quitgame"));
  // The prompt is given time to finish opening before it is answered, and to finish closing before
  // the game is checked.
  model_test::settle(prompt);
  prompt->decline();
  model_test::settle(prompt);
  EXPECT_FALSE(Main::isTitleScreen());

  Main::lastSaveTime = Main::time() - 5;
  menu->onSelect(rt::Dynamic(rt::String("title")));
  // No question this time. The change itself is not immediate, as the screen darkens first, so the
  // frames below have to run before the title screen can be seen.
  EXPECT_FALSE(optiontest::topOn<mining::ui::Prompt>(2));
  frame(61);  // dark: the title screen replaces the game
  EXPECT_TRUE(Main::isTitleScreen());
}

TEST_F(OptionsTest, AnUnreadableImportIsAnsweredWithImportFail) {
  for (const std::string& bad : {std::string("not base64 at all"), std::string("QUJD"), std::string()}) {
    Options::importFile(rt::String(bad));
    auto box = optiontest::topOn<mining::ui::DialogueBox>(2);
    ASSERT_TRUE(box) << bad;
    EXPECT_EQ(box->markup, text("options", "import_fail")->get().toString()) << bad;
    // Taken away by hand, so that the box found in the next round can only be a new one.
    box->get_parent()->removeChild(box);
  }
}

// Each way for the dialog to end is run from full screen and from a window. The dialog must open
// in the normal state, and afterwards the stage must be back in the state it started from, also
// when the import fails.
TEST_F(OptionsTest, TheImportDialogLeavesFullScreenAndComesBackHoweverItEnds) {
  auto dialogs = platform::ScriptedFileDialogs::install();
  auto stage = platform::Lib::stage();
  std::vector<std::string> statesWhileOpen;
  // Records the display state at the moment the dialog is shown; once selectImport has returned,
  // the state has already been restored and this can no longer be seen.
  dialogs->onShow = [&](const platform::FileDialogs::Request&) {
    statesWhileOpen.push_back(stage->get_displayState().std());
  };
  const std::filesystem::path junk = home / "junk.CSAV", huge = home / "huge.csav";
  std::ofstream(junk) << "no export in here";
  std::ofstream(huge).close();
  // One byte over the limit is the smallest size that has to be refused.
  std::filesystem::resize_file(huge, Options::MAX_IMPORT_BYTES + 1);  // sparse: never read
  // Cancelling is the player's choice and brings no message; the other four endings all show
  // import_fail.
  struct Case {
    const char* name;
    std::function<void()> answer;
    bool fails;
  } cases[] = {{"cancel", [&] { dialogs->answerCancel(); }, false},
               {"dialog failure", [&] { dialogs->answerFail("no dialog"); }, true},
               {"unreadable file", [&] { dialogs->answerPath(junk.string()); }, true},
               {"file too large", [&] { dialogs->answerPath(huge.string()); }, true},
               {"missing file", [&] { dialogs->answerPath((home / "gone.csav").string()); }, true}};
  for (const Case& c : cases) {
    for (bool full : {true, false}) {
      stage->set_displayState(
          rt::String(full ? platform::display::Stage::FULL_SCREEN_INTERACTIVE : platform::display::Stage::NORMAL));
      // The answer is prepared before the call because selectImport gets it while it runs: the
      // checks below read the result with no frame in between.
      c.answer();
      statesWhileOpen.clear();
      Options::selectImport();
      // Comparing the whole list also proves that the dialog was shown exactly once.
      ASSERT_EQ(statesWhileOpen, std::vector<std::string>{platform::display::Stage::NORMAL}) << c.name;
      EXPECT_EQ(stage->get_displayState().std(), full ? platform::display::Stage::FULL_SCREEN_INTERACTIVE
                                                       : platform::display::Stage::NORMAL)
          << c.name;
      auto box = optiontest::topOn<mining::ui::DialogueBox>(2);
      EXPECT_EQ(static_cast<bool>(box), c.fails) << c.name;
      if (box) {
        EXPECT_EQ(box->markup, text("options", "import_fail")->get().toString()) << c.name;
        box->get_parent()->removeChild(box);
      }
    }
  }
  ASSERT_FALSE(dialogs->requests.empty());
  EXPECT_FALSE(dialogs->requests[0].save);
  EXPECT_EQ(dialogs->requests[0].title, text("options", "file_import")->get().toString());
  EXPECT_EQ(dialogs->requests[0].filter.extensions, std::vector<std::string>{"*.csav"});
  // onShow refers to locals of this test, so these dialogs must not stay in use after it ends.
  dialogs->uninstall();
}

TEST_F(OptionsTest, ClosedMenusLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // One full round in both kinds of menu with two windows opened above it. It must drop every
  // reference it takes, or the test itself would count as growth.
  auto once = [this] {
    for (bool inGame : {false, true}) {
      auto menu = open(inGame);
      menu->onSelect(rt::Dynamic(rt::String("gameplay")));
      menu->onSelect(rt::Dynamic(rt::String("ui")));
      // Removes the windows without closing them first, the menu included since it lies on layer 2
      // too, so they must be freed without the help of a closing slide.
      for (auto& d : optiontest::layer(2)) d->get_parent()->removeChild(d);
    }
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 2, 3);
}

}  // namespace
