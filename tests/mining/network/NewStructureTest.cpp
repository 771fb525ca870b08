// A structure placed on a joined game waits for its id: its events are held
// and go out after the host's answer, in order and with the new id; one
// removed before or while it waits is registered only until those events are
// out; a refused request leaves the structure without an id and sends nothing.
#include <gtest/gtest.h>

#include "mining/network/NewStructure.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/network/support/WatcherFixture.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/io/BytesInput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::NewStructure;
using mining::structure::Structure;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;

// A structure event of no particular kind: its body is the id header.
class Change : public ev::StructureNetworkEvent {
 public:
  explicit Change(rt::Ref<Structure> s) : StructureNetworkEvent(std::move(s)) {}
  int32_t getCode() const override { return 48; }
  void execute(mining::network::IConnection*) override {}
};

class NewStructureTest : public nettest::WatcherFixture {
 public:
  void SetUp() override {
    WatcherFixture::SetUp();
    added = rt::Subscription(Structure::__structure_ids, rt::Atom("add_structure"),
                             rt::fn([this](rt::Ref<rt::Event>) { registry.push_back("add"); }));
    removed = rt::Subscription(Structure::__structure_ids, rt::Atom("rem_structure"),
                               rt::fn([this](rt::Ref<rt::Event>) { registry.push_back("rem"); }));
  }
  void TearDown() override {
    added.clear();
    removed.clear();
    WatcherFixture::TearDown();
  }
  rt::Ref<Structure> placed() {
    auto s = make("<structure id='post' width='16' height='16'/>", 16, 16);
    area->addStructure(s, nullptr);
    return s;
  }
  static int32_t idWritten(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return rt::make<rt::io::BytesInput>(out->getBytes())->readUInt24();
  }
  Strings registry;
  rt::Subscription added, removed;
};

TEST_F(NewStructureTest, HeldEventsGoOutAfterTheIdInOrderWithTheId) {
  auto s = placed();
  auto pending = rt::make<NewStructure>(s);
  std::vector<rt::Ref<ev::NetworkEvent>> made;
  for (int i = 0; i < 3; ++i) {
    made.push_back(rt::make<Change>(s));
    (*pending->sendEvent)(rt::Dynamic(made.back()));
  }
  EXPECT_TRUE(sent.empty());
  pending->receiveId(7, send);
  EXPECT_EQ(s->__id, 7);
  EXPECT_EQ(Structure::getById(7), s);
  EXPECT_EQ(registry, Strings{"add"});
  ASSERT_EQ(sent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i], made[i]);
    EXPECT_EQ(idWritten(sent[i]), 7);
  }
  EXPECT_FALSE(pending->events);
  EXPECT_EQ(pending->sendEvent, send);
  EXPECT_FALSE(pending->running()) << "the regular watcher takes over";
}

TEST_F(NewStructureTest, AStructureRemovedBeforeOrWhileItWaitsIsRegisteredOnlyForItsHeldEvents) {
  // Removed while waiting, by this game.
  auto s = placed();
  auto pending = rt::make<NewStructure>(s);
  {
    ActionKeyScope mine(true);
    area->removeStructure(s);
  }
  ASSERT_EQ(pending->events->events->length(), 1);
  EXPECT_EQ(pending->events->events->get(0)->getCode(), 47) << "the removal waits with the other events";
  pending->receiveId(9, send);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->getCode(), 47);
  EXPECT_EQ(idWritten(sent[0]), 9) << "the host removes it under the id it gave";
  EXPECT_EQ(registry, (Strings{"add", "rem"}));
  EXPECT_EQ(s->__id, -1);
  EXPECT_FALSE(Structure::getById(9));

  // Out of its area before its watcher existed, whoever removed it.
  auto early = make("<structure id='post' width='16' height='16'/>");
  auto late = rt::make<NewStructure>(early);
  ASSERT_EQ(late->events->events->length(), 1);
  EXPECT_EQ(late->events->events->get(0)->getCode(), 47);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key) << "the flag is restored";
  EXPECT_FALSE(late->running());
}

TEST_F(NewStructureTest, ARefusedRequestDropsTheEntryAndItsHeldEvents) {
  auto s = placed();
  auto pending = rt::make<NewStructure>(s);
  (*pending->sendEvent)(rt::Dynamic(rt::make<Change>(s)));
  pending->receiveId(NewStructure::REFUSED_ID, send);
  EXPECT_TRUE(pending->refused());
  EXPECT_LT(s->__id, 0);
  EXPECT_TRUE(registry.empty());
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(pending->running());
  pending->receiveId(12, send);
  EXPECT_LT(s->__id, 0) << "one answer per entry";
  EXPECT_TRUE(sent.empty());
}

}  // namespace
