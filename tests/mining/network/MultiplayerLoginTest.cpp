// The host-or-join dialog: the default player name's sources in order, the
// field rows and their prompts, storing the name and the address, what join
// and host start, closing.

#include <gtest/gtest.h>

#include "mining/network/CloudSaves.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/network/Server.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "mining/ui/TextInput.hpp"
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
  static std::string row(const rt::Ref<MultiplayerLogin>& w, int32_t i) {
    return w->fields->get(i)->getLabel()->get().toString().std();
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

// Picking a row opens its prompt with the value offered; the answer sets the
// field and its row. A port must be whole digits from 1 to 65534.
TEST_F(MultiplayerLoginTest, TheFieldRowsEditTheNameAddressAndPort) {
  settings()->set(rt::Atom("multiplayer"), rt::Dynamic(rt::String("Wren")));
  settings()->set(rt::Atom("mp_host"), rt::Dynamic(rt::String("127.0.0.2")));
  auto w = open();
  EXPECT_EQ(row(w, 0), "Name: Wren");
  EXPECT_EQ(row(w, 1), "Address: 127.0.0.2");
  EXPECT_EQ(row(w, 2), "Port: " + std::to_string(Server::PORT));
  w->clickables->setSelectedItem(w->fields->get(1));
  w->clickables->doClick();
  frame(12);
  auto prompts = minetest::windowsOnLevel2<ui::TextInput>();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]->value().std(), "127.0.0.2");
  prompts[0]->confirm(rt::String("127.0.0.1"));
  slideOut();
  EXPECT_EQ(w->address.std(), "127.0.0.1");
  EXPECT_EQ(row(w, 1), "Address: 127.0.0.1");
  struct Case {
    const char* typed;
    int32_t port;
  };
  const Case ports[] = {{"23456", 23456}, {" 80 ", 80}, {"127.0.0.1", 80}, {"0", 80}, {"65535", 80},
                        {"65534", 65534}, {"", 65534},  {"0x50", 65534}, {"-5", 65534}};
  for (const Case& c : ports) {
    SCOPED_TRACE(c.typed);
    w->setField(2, rt::String(c.typed));
    EXPECT_EQ(w->port, c.port);
    EXPECT_EQ(row(w, 2), "Port: " + std::to_string(c.port));
  }
  w->setField(0, rt::String("Kit"));
  EXPECT_EQ(row(w, 0), "Name: Kit");
}

TEST_F(MultiplayerLoginTest, JoinAndHostStoreTheNameAndStartFromTheFields) {
  CloudSaves::username->set(rt::Dynamic(rt::String("cloudy")));
  auto w = open();
  ASSERT_EQ(minetest::windowsOnLevel2<MultiplayerLogin>().size(), 1u);
  w->name = rt::String("");
  w->join();
  EXPECT_EQ(w->name.std(), "cloudy") << "an empty name takes the default";
  EXPECT_TRUE(settings()->get(rt::Atom("multiplayer")).isNull()) << "and nothing is stored";
  // Without an address, join asks for one and joins nothing.
  frame(12);
  ASSERT_EQ(minetest::windowsOnLevel2<ui::TextInput>().size(), 1u);
  EXPECT_FALSE(Client::instance);
  minetest::windowsOnLevel2<ui::TextInput>()[0]->confirm(rt::String("127.0.0.1"));
  slideOut();
  w->join();
  EXPECT_EQ(settings()->get(rt::Atom("mp_host")).toString().std(), "127.0.0.1");
  EXPECT_TRUE(Client::instance) << "a join starts the joined session";
  Client::stop();
  w->name = rt::String("Wren");
  w->host();
  EXPECT_EQ(settings()->get(rt::Atom("multiplayer")).toString().std(), "Wren");
  std::vector<std::string> expected{"open", "join", "join", "join_address", "host"};
  // With the save list there, hosting opens it above the dialog.
  if (rt::ClassInfo::byName("com.tamsinvoll.mining.ui.ContinueList")) {
    expected.push_back("host_list");
    ASSERT_TRUE(w->saveList);
  } else {
    EXPECT_FALSE(w->saveList);
  }
  EXPECT_EQ(asked(), expected);
  // Without a loaded game no session starts.
  w->onHost(rt::Dynamic());
  EXPECT_EQ(asked().back(), "host_failed");
  EXPECT_FALSE(Server::instance);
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
