// A joined game's object waiting for its id: its watcher queues the events
// it builds; the host's id registers the object and sends them in order,
// each carrying the new id; an object gone from the world meanwhile still
// sends them and gives its id back at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/NewObject.hpp"
#include "mining/network/QueueEvents.hpp"
#include "mining/network/event/ObjectLabel.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::NewObject;
using mining::network::QueueEvents;
using mining::world::Object;
using mining::world::SignObject;
using orvexfl::transition::ActionKeyScope;

class NewObjectTest : public fueltest::FuelObjectFixture {
 protected:
  // The connection's send: serialises each event at once, as a session does.
  rt::Ref<rt::Function> recordingSend() {
    return rt::nativeFunction([this](rt::Args a) {
      auto e = a[0].as<ev::NetworkEvent>();
      auto out = rt::make<rt::io::BytesOutput>();
      e->write(out, {});
      sentEvents.push_back(e);
      sentBodies.push_back(out->getBytes());
      return rt::Dynamic();
    });
  }
  // A sign in the field that has no id yet.
  rt::Ref<SignObject> newSign() {
    auto sign = make<SignObject>("<item id='sign' object='sign'/>");
    field->addObject(sign);
    sign->__recycleId();
    return sign;
  }
  // The label an object-label body carries, read on this game.
  static std::string labelOf(const rt::Ref<rt::io::Bytes>& body) {
    auto back = rt::make<ev::ObjectLabel>();
    back->read(rt::make<rt::io::BytesInput>(body), {});
    return back->label.std();
  }
  // Records what the id pool announces from now on (until the test ends).
  void listenToIds() {
    idListener_ = rt::nativeFunction([this](rt::Args a) {
      announced.push_back(a[0].as<rt::Event>()->type.str().std());
      return rt::Dynamic();
    });
    Object::__object_ids->addEventListener(Object::ADD_OBJECT, idListener_);
    Object::__object_ids->addEventListener(Object::REM_OBJECT, idListener_);
  }
  void TearDown() override {
    if (idListener_ && Object::__object_ids) {
      Object::__object_ids->removeEventListener(Object::ADD_OBJECT, idListener_);
      Object::__object_ids->removeEventListener(Object::REM_OBJECT, idListener_);
    }
    idListener_ = nullptr;
    FuelObjectFixture::TearDown();
  }
  std::vector<std::string> announced;
  rt::Ref<rt::Function> idListener_;
  std::vector<rt::Ref<ev::NetworkEvent>> sentEvents;
  std::vector<rt::Ref<rt::io::Bytes>> sentBodies;
};

TEST_F(NewObjectTest, QueuedEventsAreSentInOrderWithTheNewIdOnceItArrives) {
  auto sign = newSign();
  ASSERT_EQ(sign->__id, -1);
  auto entry = rt::make<NewObject>(sign);
  entry->start();
  {
    ActionKeyScope mine(true);
    sign->setLabel(rt::String("first"));
    sign->setLabel(rt::String("second"));
  }
  ASSERT_TRUE(entry->events);
  ASSERT_EQ(entry->events->events->length(), 2) << "queued, not sent";
  listenToIds();

  rt::Ref<rt::Function> send = recordingSend();
  entry->receiveId(1234, send);
  EXPECT_EQ(sign->__id, 1234);
  EXPECT_EQ(Object::getById(1234).get(), sign.get());
  EXPECT_EQ(announced, std::vector<std::string>{"add_object"});
  ASSERT_EQ(sentBodies.size(), 2u);
  for (const rt::Ref<rt::io::Bytes>& body : sentBodies) {
    EXPECT_EQ(body->get(0), 0xD2);
    EXPECT_EQ(body->get(1), 0x04);
    EXPECT_EQ(body->get(2), 0x00);
  }
  EXPECT_EQ(labelOf(sentBodies[0]), "first");
  EXPECT_EQ(labelOf(sentBodies[1]), "second");
  // Flushed: no queue, no listeners, and the real send from now on.
  EXPECT_FALSE(entry->events);
  EXPECT_FALSE(entry->running());
  EXPECT_EQ(entry->sendEvent, send);
  {
    ActionKeyScope mine(true);
    sign->setLabel(rt::String("third"));
  }
  EXPECT_EQ(sentBodies.size(), 2u) << "the stopped watcher hears nothing more";
  entry->start();
  {
    ActionKeyScope mine(true);
    sign->setLabel(rt::String("fourth"));
  }
  ASSERT_EQ(sentBodies.size(), 3u) << "a restarted watcher sends directly";
  EXPECT_EQ(labelOf(sentBodies[2]), "fourth");
}

TEST_F(NewObjectTest, AnObjectRemovedBeforeItsIdArrivedStillSendsItsEventsThenReleasesTheId) {
  auto sign = newSign();
  auto entry = rt::make<NewObject>(sign);
  entry->start();
  {
    ActionKeyScope mine(true);
    sign->setLabel(rt::String("before it went"));
  }
  field->removeObject(sign);
  ASSERT_FALSE(sign->area.lock());
  listenToIds();
  entry->receiveId(77, recordingSend());
  ASSERT_EQ(sentBodies.size(), 1u);
  EXPECT_EQ(sentBodies[0]->get(0), 77) << "sent with the id it was given";
  EXPECT_EQ(labelOf(sentBodies[0]), "before it went");
  EXPECT_EQ(sign->__id, -1) << "then released at once";
  EXPECT_FALSE(Object::getById(77));
  EXPECT_EQ(announced, (std::vector<std::string>{"add_object", "rem_object"}));
}

TEST_F(NewObjectTest, AnObjectOfAParentKeepsItsIdOutsideAnyArea) {
  auto sign = newSign();
  auto owner = newSign();
  field->removeObject(sign);
  sign->parent = owner;
  auto entry = rt::make<NewObject>(sign);
  entry->receiveId(88, recordingSend());
  EXPECT_EQ(sign->__id, 88);
  EXPECT_EQ(Object::getById(88).get(), sign.get());
}

TEST(QueueEventsTest, EventsWaitInOrderAndAreDroppedOnceFlushed) {
  auto queue = rt::make<QueueEvents>();
  auto a = rt::make<ev::ObjectLabel>(), b = rt::make<ev::ObjectLabel>();
  queue->sendEvent(a);
  queue->sendEvent(b);
  std::vector<rt::Ref<ev::NetworkEvent>> got;
  queue->flushEvents(rt::nativeFunction([&](rt::Args args) {
    got.push_back(args[0].as<ev::NetworkEvent>());
    return rt::Dynamic();
  }));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1], b);
  EXPECT_TRUE(queue->flushed());
  queue->sendEvent(a);
  EXPECT_FALSE(queue->events) << "a flushed queue drops what comes later";
  queue->flushEvents(nullptr);  // flushing again sends nothing and does not fail
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace
