// The new-game sequence on the running application with the core data:
// the overwrite prompt, the entry list (skipped for a single entry), the
// appearance window, the old save deleted only at the start, and the
// continue list on stored, empty and damaged slots. Census after each
// window closes.
#include <gtest/gtest.h>

#include "mining/network/CloudSaves.hpp"

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/CloudSaveList.hpp"
#include "mining/ui/BaseSaveList.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ContinueList.hpp"
#include "mining/ui/EntryList.hpp"
#include "mining/ui/NewGameList.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Random.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::Main;
using mining::Player;
using mining::ui::CharacterColorWindow;
using mining::ui::ContinueList;
using mining::ui::EntryList;
using mining::ui::NewGameList;
using mining::ui::Prompt;
using orvexfl::adv::ModHandler;

// Plays the new-game and continue sequences by starting them through NewGameList and ContinueList,
// running frames and acting on the window then on top of layer 2. Windows come and go over several
// frames, so frame(12) runs between one window and the next, and fade() runs for a start or a
// load. The number of ModHandler::entries decides whether the entry list appears, and the bytes
// stored in a slot decide whether the prompt does, so tests arrange these first. The entries and
// the random source are static and are set back around the tests.
class NewGameListTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    // Keeping the reference is enough, because the tests put a new array in its place and do not
    // change this one.
    kept_ = ModHandler::entries;
    // The census test leaves a seeded source in this static, which would otherwise fix the choices
    // of a test that runs after it.
    CharacterColorWindow::rnd = nullptr;
  }
  void TearDown() override {
    ModHandler::entries = kept_;
    // Lets go of the recorded players before the application is torn down.
    loaded.clear();
    MainFixture::TearDown();
  }
  // The window on top of layer 2 of the application's container.
  template <class W>
  rt::Ref<W> top() {
    // The result is null when there is no container, when layer 2 is missing or empty, and also
    // when the top window is of another type. A failed top<W>() thus says only that W is not on
    // top; a W lying under another window goes unnoticed.
    auto layers = app->container;
    if (!layers || layers->get_numChildren() < 3) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(layers->getChildAt(2));
    if (!layer || layer->get_numChildren() == 0) return nullptr;
    return rt::as<W>(layer->getChildAt(layer->get_numChildren() - 1));
  }
  rt::Ref<rt::Function> onLoad() {
    // One element is added per call, a null one if the call has no argument, so the size of
    // `loaded` tells how often onLoad ran. The function holds a plain pointer to the fixture and
    // must not be called once the test is over.
    return rt::nativeFunction([this](rt::Args a) {
      loaded.push_back(a.size() > 0 ? a[0] : rt::Dynamic());
      return rt::Dynamic();
    });
  }
  static void oneEntry(const char* player = "miner") {
    ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
    ModHandler::entries->push(entry("only", player, "name='>>Only'"));
  }
  // `more` is pasted in as written and the other attributes stand in single quotes, so id and
  // player must not contain one.
  static rt::Ref<rt::Xml> entry(const char* id, const char* player, const char* more = "") {
    return rt::Xml::parseElement(rt::String(std::string("<entry id='") + id + "' player='" + player +
                                            "' area='meadow' x='0' y='0' " + more + "/>"));
  }
  static bool holds(const char* slot) { return NewGameList::holdsSave(rt::String(slot)); }
  // These bytes fill a slot without being loadable: the slot counts as holding a save, which
  // brings up the overwrite prompt, but loading it reports damage.
  static rt::Ref<rt::io::Bytes> junk() { return rt::io::Bytes::ofString(rt::String("not a save")); }
  // Runs the fade to black and back.
  static void fade() { frame(130); }

  std::vector<rt::Dynamic> loaded;

 private:
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> kept_;
};

TEST_F(NewGameListTest, OneEntryGoesStraightToTheLooksAndStartsInTheSlot) {
  oneEntry();
  ASSERT_FALSE(holds("slot4"));
  // The slot is empty, so no prompt comes first, and the looks window is the first one to appear.
  NewGameList::chooseSlot(rt::String("slot4"));
  frame(12);
  EXPECT_FALSE(top<EntryList>()) << "a single entry needs no choice";
  auto looks = top<CharacterColorWindow>();
  ASSERT_TRUE(looks);
  // The colour is changed in the window's own map and read back from the started player, which
  // follows it through ok() and the start.
  looks->colors->set(rt::String("skin"), 0x5a3a22);
  looks->ok();
  fade();
  auto p = rt::as<Player>(app->player);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->entry.std(), "only");
  EXPECT_EQ(Main::slot.std(), "slot4");
  EXPECT_EQ(*p->colors->find(rt::String("skin")), 0x5a3a22);
}

TEST_F(NewGameListTest, AUsedSlotAsksFirstAndKeepsItsSaveUntilTheStart) {
  oneEntry();
  Main::setSlot(rt::String("slot1"), junk(), false);
  // Declining the prompt, then cancelling the looks: the save stays.
  NewGameList::chooseSlot(rt::String("slot1"));
  frame(12);
  auto prompt = top<Prompt>();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->text, orvex::common::Lang::getText("common", "overwrite"));
  prompt->decline();
  frame(12);
  EXPECT_FALSE(top<CharacterColorWindow>());
  // Declining ended the sequence, so it has to begin again from the slot, and the prompt returns
  // because the slot is still full.
  NewGameList::chooseSlot(rt::String("slot1"));
  frame(12);
  top<Prompt>()->accept();
  frame(12);
  auto looks = top<CharacterColorWindow>();
  ASSERT_TRUE(looks);
  EXPECT_TRUE(holds("slot1")) << "nothing is deleted before the start";
  // Accepting the prompt only opened the way to this window, so backing out here must leave the
  // old save and start no player.
  looks->close();
  frame(12);
  EXPECT_TRUE(holds("slot1"));
  EXPECT_FALSE(app->player);
  // Confirmed all the way: deleted just before the fade, and the game starts there.
  NewGameList::chooseSlot(rt::String("slot1"));
  frame(12);
  top<Prompt>()->accept();
  frame(12);
  top<CharacterColorWindow>()->ok();
  // Checked before a frame of the fade has run, so the deletion belongs to ok() itself and not to
  // the later start.
  EXPECT_FALSE(holds("slot1"));
  fade();
  EXPECT_TRUE(rt::as<Player>(app->player));
  EXPECT_EQ(Main::slot.std(), "slot1");
}

TEST_F(NewGameListTest, TheEntryListNamesDescribesAndHandsOnTheChosenEntry) {
  ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
  ModHandler::entries->push(entry("a", "miner", "name='>>Meadow' description='>>Flat ground'"));
  ModHandler::entries->push(entry("b", "miner"));
  NewGameList::load(rt::String("slot2"), onLoad());
  frame(12);
  auto list = top<EntryList>();
  ASSERT_TRUE(list);
  std::vector<rt::Ref<mining::ui::_EntryList::EntryButton>> rows;
  auto grid = list->list->list;
  // The grid may hold children other than rows, so the cast picks out the entry buttons, which
  // stay in the order of the entries.
  for (int32_t i = 0; i < grid->get_numChildren(); ++i)
    if (auto b = rt::as<mining::ui::_EntryList::EntryButton>(grid->getChildAt(i))) rows.push_back(b);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->get_width() > 0, true);
  // The pane depends on the entry under the pointer: the first has a description and shows it, the
  // second has none and leaves the pane hidden.
  rows[0]->onHover(true);
  EXPECT_TRUE(list->details->get_visible());
  EXPECT_DOUBLE_EQ(list->details->get_x(), EntryList::DETAILS_X);
  rows[0]->onHover(false);
  EXPECT_FALSE(list->details->get_visible());
  rows[1]->onHover(true);
  EXPECT_FALSE(list->details->get_visible()) << "no description, no pane";
  // The click both closes the list and opens the looks. Taking the second row makes sure that the
  // chosen entry is carried on, not simply the first.
  rows[1]->onClick();
  frame(12);
  EXPECT_FALSE(list->get_parent());
  auto looks = top<CharacterColorWindow>();
  ASSERT_TRUE(looks);
  looks->ok();
  fade();
  auto p = rt::as<Player>(app->player);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->entry.std(), "b");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].as<Player>(), p);
  // Without entries the list opens empty; closing it ends the sequence.
  ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
  NewGameList::load(rt::String("slot3"), nullptr);
  frame(12);
  // Only a single entry passes over the list; with none at all it still opens.
  auto empty = top<EntryList>();
  ASSERT_TRUE(empty);
  empty->close();
  frame(12);
  EXPECT_FALSE(top<EntryList>());
}

TEST_F(NewGameListTest, TheContinueListLoadsStoredSlotsAndStartsEmptyOnes) {
  oneEntry();
  // A stored slot: the save of a game started here.
  NewGameList::newGame(rt::String("slot5"), nullptr, rt::Dynamic(ModHandler::entries->get(0)));
  // newGame is given its entry, so the looks window comes up directly, with no prompt or list
  // before it.
  frame(12);
  top<CharacterColorWindow>()->ok();
  fade();
  auto first = rt::as<Player>(app->player);
  ASSERT_TRUE(first);
  // Writes the running game into the slot, so that it holds a complete save. The player refers to
  // its area weakly, hence the lock() to get a reference for the call.
  ASSERT_TRUE(Main::setSlot(rt::String("slot5"), Main::makeSave(rt::Dynamic(first), nullptr, rt::as<mining::world::Area>(first->area.lock())), false));
  ContinueList::chooseSlot(rt::String("slot5"), onLoad());
  EXPECT_FALSE(top<CharacterColorWindow>()) << "a save with its looks needs no window";
  fade();
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_TRUE(loaded[0].as<Player>());
  // `first` still keeps the old player alive, so a new one cannot have the same address, and the
  // inequality shows that loading built another player.
  EXPECT_NE(loaded[0].as<Player>(), first);
  // An empty slot starts a new game there, and its player reaches onLoad.
  loaded.clear();
  ContinueList::chooseSlot(rt::String("slot6"), onLoad());
  frame(12);
  top<CharacterColorWindow>()->ok();
  fade();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(Main::slot.std(), "slot6");
}

TEST_F(NewGameListTest, ADamagedSlotSaysSoAndANullLoadCallsNothing) {
  Main::setSlot(rt::String("slot7"), junk(), false);
  auto list = mining::ui::BaseSaveList::make<ContinueList>(rt::Ref<rt::Object>(app->container), nullptr, onLoad());
  app->container->addDisplay(list, 2);
  frame(12);
  list->choose(7);
  frame(12);
  auto box = top<mining::ui::DialogueBox>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->markup, orvex::common::Lang::getText("common", "save_corrupt")->get().toString());
  box->close();
  // Runs for a whole fade and not just until the box has closed, so a load begun in spite of the
  // damage would have reached `loaded` by the checks below.
  fade();
  EXPECT_TRUE(list->get_parent()) << "the list stays open";
  list->close();
  frame(12);
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(holds("slot7"));
  // A start that loads nothing (no entry at all) does not call onLoad.
  ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
  NewGameList::fadeAndLoad(rt::String("slot8"), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), onLoad());
  // The full fade has to run before the check, as a callback made at its end would otherwise be
  // missed.
  fade();
  EXPECT_TRUE(loaded.empty());
}

TEST_F(NewGameListTest, TheListsShowTheTenSlotsAndRefuseASyncingSlot) {
  oneEntry();
  auto list = mining::ui::BaseSaveList::make<NewGameList>(rt::Ref<rt::Object>(app->container));
  app->container->addDisplay(list, 2);
  frame(12);
  EXPECT_TRUE(list->exportRenderer && list->deleteRenderer) << "with export and delete buttons";
  // A slot being synchronised is not chosen.
  mining::network::CloudSaves::get()->enqueue(rt::String("download_save.php?slot=3"), nullptr);  // queued, not sent
  // The queued request names slot 3, which is enough for the list to treat that slot as busy and
  // ignore the choice.
  list->choose(3);
  frame(12);
  EXPECT_FALSE(top<CharacterColorWindow>());
  // Dropping the instance drops its queue as well. The same choice then goes through, which shows
  // that the queue was what held the slot back.
  mining::network::CloudSaves::instance = nullptr;
  list->choose(3);
  frame(12);
  auto looks = top<CharacterColorWindow>();
  ASSERT_TRUE(looks);
  looks->close();
  frame(12);
  EXPECT_TRUE(list->get_parent()) << "the list stays open behind what it opens";
  list->close();
  frame(12);
  // The continue list's title: "continue" unless the opener gives one; by name as the host dialog makes it.
  auto made = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.ContinueList")
                  ->create(rt::Args({rt::Dynamic(rt::Ref<rt::Object>(app->container)), rt::Dynamic(), rt::Dynamic()}));
  // The title and the callback were passed as null, so the list has to build itself without
  // either.
  auto cont = rt::as<ContinueList>(made);
  ASSERT_TRUE(cont);
  EXPECT_TRUE(cont->isBuilt());
}

TEST_F(NewGameListTest, ClosingEachWindowLeavesNothingAlive) {
  ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
  // Two entries keep the entry list from being passed over, and the description on the first gives
  // the hover a details pane to show.
  ModHandler::entries->push(entry("a", "miner", "description='>>Flat'"));
  ModHandler::entries->push(entry("b", "miner"));
  // These bytes serve twice: as a used slot that brings up the prompt, and as a damaged one for
  // the continue list.
  Main::setSlot(rt::String("slot1"), junk(), false);
  auto clear = [] { orvexfl::DeveloperConsole::clear(); };
  {
    SCOPED_TRACE("looks alone");
    auto once = [&] {
      // The same draw every round: each choice shown caches its text once.
      CharacterColorWindow::rnd = orvex::common::Random::fromSeed(7);
      NewGameList::newGame(rt::String("slot1"), nullptr, rt::Dynamic(ModHandler::entries->get(1)));
      frame(12);
      top<CharacterColorWindow>()->close();
      frame(12);
    };
    testsupport::expectNoLiveGrowth(once, 3, 3, clear);
  }
  {
    SCOPED_TRACE("entry list alone");
    auto once = [&] {
      // The same draw every round: each choice shown caches its text once.
      CharacterColorWindow::rnd = orvex::common::Random::fromSeed(7);
      NewGameList::load(rt::String("slot1"), nullptr);
      frame(12);
      auto list = top<EntryList>();
      list->onHover(rt::Dynamic(ModHandler::entries->get(0)));
      // A null item means that no entry is hovered, so the list is closed here after its pane has
      // been put away.
      list->onHover(rt::Dynamic());
      list->close();
      frame(12);
    };
    testsupport::expectNoLiveGrowth(once, 3, 3, clear);
  }
  {
    SCOPED_TRACE("continue list, damaged slot");
    auto once = [&] {
      auto list = mining::ui::BaseSaveList::make<ContinueList>(rt::Ref<rt::Object>(app->container), nullptr, nullptr);
      app->container->addDisplay(list, 2);
      frame(12);
      list->choose(1);
      frame(12);
      top<mining::ui::DialogueBox>()->close();
      frame(12);
      // The list stays open behind the damage message, so a round has to close it too, or lists
      // would pile up on the layer and count as growth.
      list->close();
      frame(12);
    };
    testsupport::expectNoLiveGrowth(once, 3, 3, clear);
  }
  {
    SCOPED_TRACE("overwrite prompt, entry list, looks");
    auto once = [&] {
      // The same draw every round: each choice shown caches its text once.
      CharacterColorWindow::rnd = orvex::common::Random::fromSeed(7);
      NewGameList::chooseSlot(rt::String("slot1"));
      frame(12);
      top<Prompt>()->accept();
      frame(12);
      auto list = top<EntryList>();
      list->onHover(rt::Dynamic(ModHandler::entries->get(0)));
      // The choice is made while the first entry is still hovered, so here the list closes with
      // its details pane on show.
      list->onSelect(rt::Dynamic(ModHandler::entries->get(1)));
      frame(12);
      // Cancelling keeps the bytes in slot1, so the next round meets the prompt again. With the
      // slot emptied, top<Prompt>() would give null there.
      top<CharacterColorWindow>()->close();
      frame(12);
    };
    testsupport::expectNoLiveGrowth(once, 3, 3, clear);
  }
}

}  // namespace
