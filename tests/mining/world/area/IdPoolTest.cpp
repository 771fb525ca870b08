// The area id pool: numbers handed out, received and released, the events on
// Area.__area_ids, the reset of all three pools, and the refusals (joined
// games, numbers beyond 16 bits).

#include <string>
#include <vector>

#include "mining/network/Client.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

namespace areatest {
namespace {

using mining::world::Area;

class AreaIdPoolTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // A dispatcher of this test's own: the listeners below hold the fixture.
    Area::__area_ids = rt::make<rt::EventDispatcher>();
    for (const char* type : {"add_area", "remove_area"}) {
      const std::string name = type;
      Area::__area_ids->addEventListener(rt::Atom(type), rt::nativeFunction([this, name](rt::Args a) {
                                           auto e = a[0].as<orvexfl::events::ObjectEvent>();
                                           auto area = e->data.as<Area>();
                                           events.push_back(name + " " + area->id.std());
                                           return rt::Dynamic();
                                         }));
    }
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    Area::__area_ids = rt::make<rt::EventDispatcher>();
    AreaFixture::TearDown();
  }
  static rt::Ref<Area> area(const char* id) {
    auto a = rt::make<Area>(rt::String());
    a->id = rt::String(id);
    return a;
  }
  std::vector<std::string> events;
};

TEST_F(AreaIdPoolTest, NumbersAreHandedOutOnceInOrderAndStartAgainAfterAReset) {
  rt::Ref<Area> a = area("a"), b = area("b");
  EXPECT_EQ(a->__id, -1);
  a->__assignId();
  a->__assignId();
  b->__assignId();
  EXPECT_EQ(a->__id, 0);
  EXPECT_EQ(b->__id, 1);
  EXPECT_EQ(Area::getById(1), b);
  EXPECT_EQ(events, (std::vector<std::string>{"add_area a", "add_area b"}));

  mining::world::Object::__current_id = 4;
  mining::structure::Structure::__current_id = 9;
  Area::resetIds();
  // Forgotten areas know it, without an event; every pool starts again.
  EXPECT_EQ(a->__id, -1);
  EXPECT_EQ(b->__id, -1);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(mining::world::Object::__current_id, 0);
  EXPECT_EQ(mining::structure::Structure::__current_id, 0);
  EXPECT_EQ(mining::world::Object::__objects->size(), 0);
  EXPECT_EQ(mining::structure::Structure::__structures->size(), 0);
  rt::Ref<Area> c = area("c");
  c->__assignId();
  EXPECT_EQ(c->__id, 0);
  // The dispatcher and its listeners survive the reset.
  EXPECT_EQ(events.back(), "add_area c");
}

TEST_F(AreaIdPoolTest, AReceivedNumberLeavesTheCounterAndTakesTheNumberFromItsHolder) {
  rt::Ref<Area> holder = area("holder"), received = area("received"), next = area("next");
  received->__loadId(7);
  EXPECT_EQ(Area::__current_id, 0);
  next->__assignId();
  EXPECT_EQ(next->__id, 0);

  holder->__loadId(3);
  events.clear();
  received->__loadId(3);
  // The displaced holder is released (told and announced); the receiver's
  // old number 7 is released as well.
  EXPECT_EQ(holder->__id, -1);
  EXPECT_EQ(received->__id, 3);
  EXPECT_EQ(Area::getById(3), received);
  EXPECT_FALSE(Area::getById(7));
  EXPECT_EQ(events, (std::vector<std::string>{"remove_area received", "remove_area holder", "add_area received"}));
}

TEST_F(AreaIdPoolTest, ReleasingForgetsOnlyTheAreasOwnEntry) {
  rt::Ref<Area> a = area("a"), b = area("b");
  a->__recycleId();
  EXPECT_TRUE(events.empty());

  a->__assignId();
  // b claims a's number without the pool (as a stale copy would): releasing a
  // must not unmap b.
  b->__id = a->__id;
  Area::__areas->set(b->__id, b);
  a->__recycleId();
  EXPECT_EQ(a->__id, -1);
  EXPECT_EQ(Area::getById(0), b);
  EXPECT_EQ(events.back(), "remove_area a");

  b->__recycleId();
  rt::Ref<Area> fallback = area("fallback");
  EXPECT_EQ(Area::getById(0, fallback), fallback);
  EXPECT_FALSE(Area::getById(0));
}

TEST_F(AreaIdPoolTest, JoinedGamesAndExhaustedNumbersAreRefusedWithALog) {
  mining::network::Client::instance = rt::make<mining::network::Client>();
  rt::Ref<Area> a = area("a");
  a->__assignId();
  EXPECT_EQ(a->__id, -1);
  EXPECT_EQ(Area::__current_id, 0);
  EXPECT_TRUE(loggedPrefix("A joined game does not number areas: a"));
  // A joined game takes the numbers the host sends.
  a->__loadId(12);
  EXPECT_EQ(a->__id, 12);
  mining::network::Client::instance = nullptr;

  rt::Ref<Area> last = area("last"), over = area("over");
  Area::__current_id = Area::MAX_AREA_ID;
  last->__assignId();
  over->__assignId();
  EXPECT_EQ(last->__id, 65535);
  EXPECT_EQ(over->__id, -1);
  EXPECT_TRUE(loggedPrefix("No area number left for: over"));
  for (int32_t bad : {-1, 65536}) {
    over->__loadId(bad);
    EXPECT_EQ(over->__id, -1) << bad;
  }
  EXPECT_TRUE(loggedPrefix("Area number out of range: 65536"));
}

TEST_F(AreaIdPoolTest, ScriptsReachThePoolByName) {
  rt::Ref<Area> a = area("a");
  rt::Reflect::callField(rt::Dynamic(a), rt::Atom("__assignId"), rt::Args());
  const rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.mining.world.Area")->value());
  const rt::Dynamic zero(0);
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("getById"), rt::Args(&zero, 1)).as<Area>(), a);
  rt::Reflect::callField(cls, rt::Atom("resetIds"), rt::Args());
  EXPECT_EQ(a->__id, -1);
}

}  // namespace
}  // namespace areatest
