// The host's sender check: a joined game speaks only for its own player.
// Events about another player that only that player's game sends (its
// vitals, its items, its teleport, a whisper in its name) arrive forged
// through cid's connection; each is dropped before it runs, logged, and so
// never forwarded, while the same event from bob's own connection applies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/network/event/WhisperEvent.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/world/Area.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

using mining::network::Server;
namespace ev = mining::network::event;

class SenderCheckTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    gem = def("<item id='gem'/>");
    field->__loadId(3);
    Server::registerAll();
    Server::instance = nettest::recordingServer();
  }
  // The event framed as the session frames it and received through `line`:
  // the executed event, or null when the session dropped it.
  rt::Ref<ev::NetworkEvent> receive(const rt::Ref<ev::NetworkEvent>& e, mining::network::IConnection* line) {
    return nettest::delivered(e, list, line);
  }

  rt::Ref<mining::item::ItemInfo> gem;
  nettest::RecordingConnection cidsLine{rt::String("cid")};
};

TEST_F(SenderCheckTest, AForgedEventAboutAnotherPlayerIsDroppedAndLoggedWhileTheOwnersOwnApplies) {
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    const char* kind;
    std::function<bool()> applied;
  } cases[] = {
      {"vitals", [] { return rt::make<ev::PHealthEvent>(rt::String("bob"), 3, false); }, "PHealthEvent",
       [this] { return bob->health == 3; }},
      {"items", [this] { return rt::make<ev::PItemEvent>(rt::String("bob"), gem, 4, 0, rt::String()); }, "PItemEvent",
       [this] { return bob->inventory->getItemValueCount(gem, 0, rt::String()) == 4; }},
      {"a teleport",
       [this] { return rt::make<ev::TeleportEvent>(rt::String("bob"), field, rt::String(), 0, 0); }, "TeleportEvent",
       [this] { return bob->getArea().get() == static_cast<rt::Object*>(field.get()); }},
      {"a whisper in bob's name",
       [] { return rt::make<ev::WhisperEvent>(rt::String("bob"), rt::String("host"), rt::String("pay cid")); },
       "WhisperEvent", [] { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    Server::instance->forwarded = rt::make<rt::DynArray>();
    EXPECT_FALSE(receive(c.event(), &cidsLine));
    EXPECT_TRUE(logged(std::string("Message Error: Event com.tamsinvoll.mining.network.event.") + c.kind +
                       " for bob from cid"));
    if (std::string(c.kind) != "WhisperEvent") {
      EXPECT_FALSE(c.applied()) << "not executed";
    }
    EXPECT_EQ(Server::instance->forwarded->length(), 0) << "nothing to forward";
    // From bob's own connection the same event is taken.
    rt::Ref<ev::NetworkEvent> own = receive(c.event(), &bobsLine);
    ASSERT_TRUE(own);
    EXPECT_TRUE(c.applied());
  }
}

}  // namespace
