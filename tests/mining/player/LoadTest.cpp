/*
 * Checks how a player is placed into an area by load() and how its record is written and read
 * back. Placement covers the missing area, the return point, and a ridden vehicle, which moves in
 * the player's stead. The record tests compare looks derived from identical bytes and probe the
 * largest body that the u16 length can frame. Areas are built by hand with just an id, and their
 * definitions, where a test needs them, are registered first through Generate.
 */
#include "mining/Player.hpp"

#include "mining/support/PlayerRecordFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

using namespace precord_test;
using mining::Player;
using mining::world::Area;

namespace {

class PlayerLoadTest : public PlayerRecordFixture {
 protected:
  // Builds an area that is linked to a definition by its id alone. With `sides` it has both a left
  // and a right connection, which decides the default for clearing the return point.
  static rt::Ref<Area> area(const char* id, bool sides) {
    auto a = rt::make<Area>(rt::String(), -1);
    a->id = rt::String(id);
    if (sides) {
      a->left = rt::make<mining::world::Connection>(0, 0, rt::String("west"), true);
      a->right = rt::make<mining::world::Connection>(0, 0, rt::String("east"), true);
    }
    return a;
  }
  static bool holds(const rt::Ref<Area>& a, const rt::Ref<rt::Object>& o) {
    // The object list is searched by Boundable pointer, so the object is cast to that base to
    // compare the same address.
    return a->objects->contains(static_cast<orvex::pack::Boundable*>(rt::cast<mining::world::BaseObject>(o).get()));
  }
};

TEST_F(PlayerLoadTest, NoAreaPlacesNothing) {
  rt::Ref<Player> p = make();
  // Starts from a real-looking id, so the -1 below shows that load(nullptr) resets it.
  p->__location_id = 4;
  p->load(nullptr);
  EXPECT_EQ(p->__location_id, -1);
  EXPECT_FALSE(p->area.lock());
}

// An explicit clearReturn wins over the connections: "keep" has sides and keeps the point, "drop"
// has none and clears it. Without the attribute the sides decide, as the two "plain" cases show.
TEST_F(PlayerLoadTest, TheReturnPointIsClearedAsTheAreaAsks) {
  mining::world::Generate::set(model_test::view(R"(<area id="keep" clearReturn="false"/>)"));
  mining::world::Generate::set(model_test::view(R"(<area id="drop" clearReturn="true"/>)"));
  mining::world::Generate::set(model_test::view(R"(<area id="plain"/>)"));
  struct Case {
    const char* id;
    bool sides;
    bool cleared;
  };
  for (Case c : {Case{"keep", true, false}, Case{"drop", false, true}, Case{"plain", true, true},
                 Case{"plain", false, false}}) {
    SCOPED_TRACE(std::string(c.id) + (c.sides ? " sides" : ""));
    rt::Ref<Player> p = make();
    p->prevLocation = rt::String("town");
    p->prevX = 3;
    rt::Ref<Area> a = area(c.id, c.sides);
    a->__id = 12;
    p->load(a);
    EXPECT_EQ(p->prevLocation.isNull(), c.cleared);
    // Clearing drops only the location's name; the saved x stays 3 in all four cases.
    EXPECT_EQ(p->prevX, 3);
    EXPECT_EQ(p->__location_id, 12);
    EXPECT_TRUE(holds(a, p));
  }
  // The flag is static, so it is reset to prove that the next load sets it. No definition is
  // registered for "nowhere".
  mining::Main::error = false;
  make()->load(area("nowhere", false));
  EXPECT_TRUE(mining::Main::error);
  // Reported once, by the load; joining the area looks it up silently.
  EXPECT_EQ(traced("No Area found: nowhere"), 1u);
}

TEST_F(PlayerLoadTest, ARiddenVehicleMovesIntoTheAreaWithThePlayerSeated) {
  rt::Ref<Player> p = rich();
  rt::Ref<mining::world::vehicle::Vehicle> cart = p->vehicle;
  rt::Ref<Area> from = area("yard", false);
  // The cart starts in another area, so the test also shows that load() takes it out of the old
  // one.
  from->addObject(cart);
  rt::Ref<Area> to = area("cave", false);
  p->load(to);
  EXPECT_FALSE(holds(from, cart));
  EXPECT_TRUE(holds(to, cart));
  // While riding, only the vehicle is listed in the area; the player is reached through
  // cart->player.
  EXPECT_FALSE(holds(to, p));
  EXPECT_EQ(cart->xPos, p->xPos);
  EXPECT_EQ(cart->player.get(), p.get());
  EXPECT_EQ(p->vehicle, cart);
}

TEST_F(PlayerLoadTest, AVehicleIsNotPlacedInsideItselfAndStaysWhereItWas) {
  rt::Ref<Player> p = rich();
  rt::Ref<mining::world::vehicle::Vehicle> cart = p->vehicle;
  rt::Ref<Area> yard = area("yard", false);
  cart->setPosition(200, 48, false);
  yard->addObject(cart);
  rt::Ref<Area> cabin = area("cabin", false);
  // The cart's own interior is the target, so moving the cart there with its rider would put it
  // inside itself.
  cart->interior = cabin;
  EXPECT_THROW(p->load(cabin), rt::Throw);
  // The failed load must leave no half-done move: the cart is still listed in the yard, at x 200,
  // and not in the cabin.
  EXPECT_TRUE(holds(yard, cart));
  EXPECT_EQ(cart->xPos, 200);
  EXPECT_FALSE(holds(cabin, cart));
}

TEST_F(PlayerLoadTest, RecordsWithoutColoursGetTheSameLooksFromTheSameRecord) {
  PlayerShape s = described();
  const std::vector<uint8_t> bytes = PlayerRecordWriter::write(s, 45);
  rt::Ref<Player> a = make(64, 80);
  rt::Ref<Player> b = make(64, 80);
  a->read(PlayerRecordWriter::input(bytes), 45);
  b->read(PlayerRecordWriter::input(bytes), 45);
  auto out1 = rt::make<rt::io::BytesOutput>();
  auto out2 = rt::make<rt::io::BytesOutput>();
  // Writing the looks out and comparing the bytes covers all colours and offsets at once.
  Player::writeColors(out1, a->colors, a->offsets);
  Player::writeColors(out2, b->colors, b->offsets);
  EXPECT_EQ(out1->data(), out2->data());
}

TEST_F(PlayerLoadTest, ABodyNearTheFrameSavesWholeAndOneOverIsLeftOut) {
  // The object record frames the body with a u16 length: a body that just
  // fits reads back whole, one that does not is skipped with a log.
  for (auto [ids, fits] : {std::pair{6000, true}, std::pair{7000, false}}) {
    SCOPED_TRACE(ids);
    rt::Ref<Player> p = rich();
    p->info = type;
    p->set_vehicle(nullptr);
    p->seen_items = rt::make<rt::StringMap<bool>>();
    for (int i = 0; i < ids; ++i) p->seen_items->set(rt::String("seen_" + std::to_string(100 + i)), true);
    const size_t body = record(p).size();
    // Guards the test's own numbers: if the record format grows or shrinks, this shows that the
    // counts no longer lie on either side of the limit.
    EXPECT_EQ(body <= 0xFFFF, fits) << body;
    auto out = rt::make<rt::io::BytesOutput>();
    mining::world::Object::save(p, out, true);
    EXPECT_EQ(out->length() > 0, fits);
    if (!fits) continue;
    mining::world::ObjectInfo::loadInfo(type);
    rt::Ref<mining::world::Object> back;
    // load() hands the object to this callback; its return value only tells whether the load
    // worked.
    auto take = rt::nativeFunction(
        [&](rt::Args a) -> rt::Dynamic {
          back = a[0].as<mining::world::Object>();
          return rt::Dynamic();
        },
        1);
    ASSERT_TRUE(mining::world::Object::load(rt::make<rt::io::BytesInput>(out->getBytes()), 81, take));
    rt::Ref<Player> q = rt::as<Player>(back);
    ASSERT_TRUE(q);
    for (const rt::String& id : p->seen_items->keys()) EXPECT_TRUE(q->seen_items->exists(id)) << id.std();
  }
}

}  // namespace
