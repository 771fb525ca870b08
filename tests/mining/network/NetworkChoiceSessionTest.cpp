// The shared choice between a hosting game and two joined games over the
// session's own framing: picks arrive as messages, the host's answers and
// forwards leave as messages, and every window ends with the first pick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/NetworkChoice.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::network::NetworkChoice;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

class NetworkChoiceSessionTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    bob = login("1:100", "bob", player());
    cid = login("1:200", "cid", player());
    bob->stream.clear();
    cid->stream.clear();
  }
  void TearDown() override {
    NetworkChoice::current_choice = nullptr;
    HostFixture::TearDown();
  }
  // The host's window of the question ("intro", "ask") with the options a
  // and b, which note what ran.
  rt::Ref<NetworkChoice> open() {
    auto ids = rt::make<rt::DynArray>();
    auto fns = rt::make<rt::DynArray>();
    for (const char* id : {"a", "b"}) {
      ids->push(rt::Dynamic(rt::String(id)));
      std::string name = id;
      fns->push(rt::Dynamic(rt::fn([this, name] { ran.push_back(name); })));
    }
    auto w = rt::make<NetworkChoice>(rt::Ref<rt::Object>(mining::Main::getContainer()), rt::String("choices"), ids,
                                     fns);
    w->scene = rt::String("intro");
    w->show = rt::String("ask");
    mining::Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  // A message from a peer, handled by the host and its answers and forwards sent.
  void fromPeer(const std::string& key, const Bytes& message) {
    scripted->stream.emplace_back(key, peer_fixture::frame(message));
    poll();
    host->handle_frame();
    thread->drain();
  }
  static Bytes pick(const char* choice) { return cat({{107}, str("intro"), str("ask"), str(choice)}); }

  std::shared_ptr<nettest::RecordingSocket> bob, cid;
  std::vector<std::string> ran;
};

// bob's pick is accepted (bob hears an acceptance, cid the pick), cid's
// later one is refused and answered with bob's; the host's window shows
// bob's pick and applies it once.
TEST_F(NetworkChoiceSessionTest, TheFirstPickWinsOnEveryGame) {
  auto w = open();
  fromPeer("1:100", pick("b"));
  EXPECT_EQ(bob->messages(), std::vector<Bytes>{cat({{108}, str("b")})});
  EXPECT_EQ(cid->messages(), std::vector<Bytes>{pick("b")});
  EXPECT_EQ(w->selectedChoice.std(), "b");
  bob->stream.clear();
  cid->stream.clear();
  fromPeer("1:200", pick("a"));
  EXPECT_EQ(cid->messages(), std::vector<Bytes>{pick("b")}) << "the refused chooser hears the winner";
  EXPECT_TRUE(bob->messages().empty()) << "the answer goes to the refused chooser alone";
  frame(NetworkChoice::SHOW_FRAMES + 14);
  EXPECT_EQ(ran, std::vector<std::string>{"b"});
  EXPECT_FALSE(w->get_parent());
}

// The host's own pick goes to both joined games; a joined pick after it is
// answered with the host's.
TEST_F(NetworkChoiceSessionTest, TheHostsOwnPickReachesEveryJoinedGame) {
  auto w = open();
  w->choose(0);
  thread->drain();
  EXPECT_EQ(bob->messages(), std::vector<Bytes>{pick("a")});
  EXPECT_EQ(cid->messages(), std::vector<Bytes>{pick("a")});
  bob->stream.clear();
  fromPeer("1:100", pick("b"));
  EXPECT_EQ(bob->messages(), std::vector<Bytes>{pick("a")});
  frame(14);
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
}

}  // namespace
