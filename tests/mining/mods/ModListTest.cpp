// The mod list stand-in: it opens on layer 2 of the container it is given,
// records what it was asked, closes with OK and leaves nothing alive; the
// stored enabled flags are real.

#include <gtest/gtest.h>

#include "mining/mods/ModList.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "support/LiveCensus.hpp"

namespace mining::mods {
namespace {

class ModListTest : public prompttest::PromptFixture {
 protected:
  void SetUp() override {
    PromptFixture::SetUp();
    ModList::asked = rt::make<rt::Array<rt::String>>();
  }
  static std::vector<std::string> asked() {
    std::vector<std::string> out;
    for (const rt::String& s : ModList::asked->items()) out.push_back(s.std());
    return out;
  }
};

TEST_F(ModListTest, OpensOnItsContainerRecordsAndClosesWithOk) {
  auto list = rt::make<ModList>(box());
  Main::getContainer()->addDisplay(list, 2);
  frame(12);
  ASSERT_EQ(minetest::windowsOnLevel2<ModList>().size(), 1u);
  EXPECT_EQ(asked(), std::vector<std::string>{"open"});
  list->clickables->setSelectedItem(list->ok);
  list->clickables->doClick();
  slideOut();
  EXPECT_FALSE(list->get_parent());
  EXPECT_TRUE(minetest::windowsOnLevel2<ModList>().empty());
}

TEST_F(ModListTest, ClosingLeavesNothingAlive) {
  testsupport::expectNoLiveGrowth(
      [&] {
        ModList::asked = rt::make<rt::Array<rt::String>>();
        auto list = rt::make<ModList>(box());
        Main::getContainer()->addDisplay(list, 2);
        frame(12);
        list->onCancel();
        slideOut();
      },
      3, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

TEST_F(ModListTest, TheEnabledFlagIsStoredUnderTheModsPath) {
  auto mod = rt::make<orvexfl::adv::ModInfo>(rt::EmptyTag{});
  mod->path = rt::String("data/mods/lanterns/");
  EXPECT_TRUE(ModList::isEnabled(mod)) << "nothing stored: enabled";
  ModList::setEnabled(mod, false);
  EXPECT_FALSE(ModList::isEnabled(mod));
  EXPECT_FALSE(orvexfl::adv::AdvApp::settings->data->get(rt::Atom("data/mods/lanterns/")).isNull());
  ModList::setEnabled(mod, true);
  EXPECT_TRUE(ModList::isEnabled(mod));
  EXPECT_EQ(asked(), (std::vector<std::string>{"isEnabled data/mods/lanterns/", "setEnabled data/mods/lanterns/ false",
                                               "isEnabled data/mods/lanterns/", "setEnabled data/mods/lanterns/ true",
                                               "isEnabled data/mods/lanterns/"}));
}

}  // namespace
}  // namespace mining::mods
