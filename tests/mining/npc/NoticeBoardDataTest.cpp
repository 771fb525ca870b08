// The core data's notice board: operating it walks the miner through a
// prompt, a count, a name, an item list, a build prompt and a crafting
// window, each opened once the one before has been answered and closed; the
// build prompt takes the planks it lists, once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ContainerSprite.hpp"

namespace {

// Loads the core definitions and texts the board needs and puts the miner into a small area.
// Windows are found through shown() rather than by type, so the test sees whichever one the script
// opened.
class NoticeBoardDataTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    looks_.emplace();
    auto loaders = rt::make<rt::DynStringMap>();
    // The action loaders are entered before the files are loaded, since the same table is handed
    // to each loadCoreDefs call.
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"items.xml", "action_items.xml", "building.xml", "events_windows.xml"})
      minetest::loadCoreDefs(loaders, f);
    playertest::loadCoreTexts("event_windows.xml");
    enter(ascii_area::AsciiArea{{"      ", "      ", "######"}}, 2, 1);
  }
  void TearDown() override {
    looks_.reset();
    PlayerControlFixture::TearDown();
  }
  // The one window on the script window layer, slid in; null when none.
  static rt::Ref<orvexfl::Window> shown() {
    rt::Ref<orvexfl::ContainerSprite> c = mining::Main::getContainer();
    // The script window layer is the child at index 2. With two children or fewer it does not
    // exist yet, which counts as no window.
    if (c->get_numChildren() <= 2) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
    rt::Ref<orvexfl::Window> found;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto w = rt::as<orvexfl::Window>(layer->getChildAt(i))) found = w;
    if (found) model_test::settle(found);
    return found;
  }

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(NoticeBoardDataTest, TheBoardAsksOneWindowAfterAnother) {
  auto plank = mining::item::ItemInfo::_get(rt::String("plank"));
  ASSERT_TRUE(plank);
  // One plank more than the four the build prompt takes, so 5 - 4 = 1 is left.
  me->inventory->addItems(plank, 5);
  auto board = rt::as<mining::world::BasicObject>(
      mining::world::ObjectInfo::get(rt::String("notice_board"))->create(rt::Dynamic(2 * 16), rt::Dynamic(1 * 16)));
  ASSERT_TRUE(board);
  area->addObject(board);
  // The miner already stood on tile 2, 1 when the board was added there. This call makes him
  // notice it, and onSelect then operates it.
  me->onPositionChanged();
  ASSERT_EQ(me->object.get(), board.get());
  me->onSelect();

  std::vector<std::string> seen;
  auto answer = [&](const rt::Ref<orvexfl::Window>& w) {
    if (auto p = rt::as<mining::ui::Prompt>(w)) {
      seen.push_back("prompt");
      p->accept();
    } else if (auto c = rt::as<mining::ui::CountPrompt>(w)) {
      seen.push_back("count");
      c->confirm();
    } else if (auto t = rt::as<mining::ui::TextInput>(w)) {
      seen.push_back("input");
      t->confirm();
    } else if (auto l = rt::as<mining::ui::ItemList>(w)) {
      seen.push_back("items");
      // An empty value answers the list without choosing an item.
      l->onSelect(rt::Dynamic());
    } else if (auto b = rt::as<mining::ui::BuildPrompt>(w)) {
      seen.push_back("build");
      b->accept();
    } else if (auto k = rt::as<mining::ui::CraftingWindow>(w)) {
      seen.push_back("craft");
      k->close();
    } else {
      seen.push_back("other");
      // An unexpected window is closed as well, so the loop goes on and the wrong entry shows up
      // in seen.
      w->close();
    }
    // The window has to finish sliding out and leave its parent, or shown() would find it again
    // instead of the next one.
    model_test::settle(w);
    EXPECT_FALSE(w->get_parent());
  };
  // Six windows are expected. The limit of ten ends the test even if the script keeps opening
  // more.
  for (int i = 0; i < 10; ++i) {
    rt::Ref<orvexfl::Window> w = shown();
    if (!w) break;
    answer(w);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"prompt", "count", "input", "items", "build", "craft"}));
  EXPECT_EQ(me->inventory->getItemCount(plank), 1);  // the workbench took its four planks once
  area->removeObject(board);
}

}  // namespace
