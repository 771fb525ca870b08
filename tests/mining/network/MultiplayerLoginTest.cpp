// The host-or-join stand-in: the default player name's sources in order,
// storing the name, what join and host do without a session, closing.

#include <gtest/gtest.h>

#include "mining/network/CloudSaves.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "support/LiveCensus.hpp"

namespace mining::network {
namespace {

class MultiplayerLoginTest : public prompttest::PromptFixture {
 protected:
  void SetUp() override {
    PromptFixture::SetUp();
    MultiplayerLogin::asked = rt::make<rt::Array<rt::String>>();
    CloudSaves::init();
  }
  static std::vector<std::string> asked() {
    std::vector<std::string> out;
    for (const rt::String& s : MultiplayerLogin::asked->items()) out.push_back(s.std());
    return out;
  }
  static rt::Ref<rt::Anon> settings() { return orvexfl::adv::AdvApp::settings->data; }
  rt::Ref<MultiplayerLogin> open() {
    auto w = rt::make<MultiplayerLogin>(box());
    Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
};

// The stored name (an empty one too), else the cloud user, else (no GOG
// Galaxy here) the computer's name.
TEST_F(MultiplayerLoginTest, TheDefaultNameTakesTheFirstSourceThatHasOne) {
  const std::string host = platform::System::hostName().isNull() ? "" : platform::System::hostName().std();
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), host);
  CloudSaves::username->set(rt::Dynamic(rt::String("cloudy")));
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), "cloudy");
  settings()->set(rt::Atom("multiplayer"), rt::Dynamic(rt::String("")));
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), "") << "an empty stored name is kept";
  settings()->set(rt::Atom("multiplayer"), rt::Dynamic(rt::String("Wren")));
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), "Wren");
  EXPECT_EQ(open()->name.std(), "Wren");
}

TEST_F(MultiplayerLoginTest, JoinAndHostStoreTheNameAndStartNoSession) {
  CloudSaves::username->set(rt::Dynamic(rt::String("cloudy")));
  auto w = open();
  ASSERT_EQ(minetest::windowsOnLevel2<MultiplayerLogin>().size(), 1u);
  w->name = rt::String("");
  w->join();
  EXPECT_EQ(w->name.std(), "cloudy") << "an empty name takes the default";
  EXPECT_TRUE(settings()->get(rt::Atom("multiplayer")).isNull()) << "and nothing is stored";
  w->name = rt::String("Wren");
  w->host();
  EXPECT_EQ(settings()->get(rt::Atom("multiplayer")).toString().std(), "Wren");
  std::vector<std::string> expected{"open", "join", "host"};
  // With the save list there, hosting opens it above the dialog.
  if (rt::ClassInfo::byName("com.tamsinvoll.mining.ui.ContinueList")) {
    expected.push_back("host_list");
    ASSERT_TRUE(w->saveList);
  } else {
    EXPECT_FALSE(w->saveList);
  }
  EXPECT_EQ(asked(), expected);
  w->onHost(rt::Dynamic());
  EXPECT_EQ(asked().back(), "onHost");
  EXPECT_TRUE(w->get_parent()) << "join and host leave the dialog open";
  // Cancel closes it.
  w->clickables->setSelectedItem(w->buttons->get(2));
  w->clickables->doClick();
  slideOut();
  EXPECT_FALSE(w->get_parent());
}

TEST_F(MultiplayerLoginTest, ClosingLeavesNothingAlive) {
  testsupport::expectNoLiveGrowth(
      [&] {
        MultiplayerLogin::asked = rt::make<rt::Array<rt::String>>();
        auto w = open();
        w->onCancel();
        slideOut();
      },
      3, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
}  // namespace mining::network
