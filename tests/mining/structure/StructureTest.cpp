// Structures on their own: the record, the bounds, replacement take-over,
// power links and the power handler's hook-up while in an area.

#include "mining/structure/Structure.hpp"

#include "mining/Main.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

using namespace model_test;
using mining::structure::Storehouse;
using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;

namespace {

// Stands for a power handler: counts its updates and keeps what it is given.
class Handler : public rt::Object {
 public:
  RT_CLASS(Handler)
  int32_t updates = 0;
  rt::Ref<rt::Object> area;
  rt::Ref<platform::geom::Rectangle> rect;
  void update(const rt::Dynamic&) { ++updates; }
};

class StructureTest : public ModelFixture {
 protected:
  void TearDown() override {
    Area::__WRITE_IDS = false;
    ModelFixture::TearDown();
  }
  static bool load(const std::vector<uint8_t>& bytes, rt::Ref<Structure>& got, int32_t* left = nullptr) {
    RecordWriter w;
    w.bytes = bytes;
    auto in = w.input();
    bool more = Structure::load(in, 81, rt::fn([&](rt::Ref<Structure> s) { got = s; }));
    if (left) *left = in->bytesAvailable();
    return more;
  }
};

TEST_F(StructureTest, TheRecordIsTheIdThenTheNumberWhileNumbersAreWrittenThenTheTile) {
  auto chest = structureInfo(R"(<structure id="chest" storehouse="true" width="2"/>)");
  auto s = chest->create(-3, 5);
  s->__id = 0x0A0B0C;
  for (bool ids : {false, true}) {
    SCOPED_TRACE(ids);
    Area::__WRITE_IDS = ids;
    auto out = rt::make<rt::io::BytesOutput>();
    Structure::save(s, out);
    RecordWriter want;
    want.name("chest");
    if (ids) want.u8(0x0C).u8(0x0B).u8(0x0A);
    want.u8(0xFD).u8(0xFF).u8(0xFF).u8(0xFF).u8(5).u8(0).u8(0).u8(0);
    EXPECT_EQ(bytesOf(out), want.bytes);
    rt::Ref<Structure> back;
    EXPECT_TRUE(load(bytesOf(out), back));
    ASSERT_TRUE(rt::as<Storehouse>(back));
    EXPECT_EQ(back->tx, -3);
    EXPECT_EQ(back->tw, 2);
    EXPECT_EQ(back->__id, ids ? 0x0A0B0C : 0);
  }
}

TEST_F(StructureTest, TheEndOfAListAndUnknownDefinitions) {
  rt::Ref<Structure> got;
  int32_t left = -1;
  RecordWriter end;
  end.end().u8(1);
  EXPECT_FALSE(load(end.bytes, got, &left));
  EXPECT_EQ(left, 1);
  RecordWriter ghost;
  ghost.name("ghost").u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(1);
  EXPECT_TRUE(load(ghost.bytes, got, &left));
  EXPECT_FALSE(got);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(traced("No Structure found: ghost"));
  EXPECT_TRUE(mining::Main::error);
  auto out = rt::make<rt::io::BytesOutput>();
  EXPECT_THROW(Structure::save(rt::make<Structure>(), out), rt::Throw);
  EXPECT_EQ(out->length(), 0);
}

TEST_F(StructureTest, BoundsCoverTheTilesAndTheInnerBoundsTheBottomRow) {
  auto s = structureInfo(R"(<structure id="tower" width="2" height="3"/>)")->create(-2, -3);
  auto b = s->getBounds();
  EXPECT_EQ(b->x, -32);
  EXPECT_EQ(b->y, -48);
  EXPECT_EQ(b->height, 48);
  auto inner = s->getInnerBounds(false);
  EXPECT_EQ(inner.get(), mining::world::BaseObject::rectangle.get());
  EXPECT_EQ(inner->y, -16);
  EXPECT_EQ(inner->height, 16);
  EXPECT_EQ(s->getInnerBounds(true)->height, 48);
}

TEST_F(StructureTest, TakingOverAndPowerLinks) {
  auto old = structureInfo(R"(<structure id="chest" storehouse="true"/>)")->create(0, 0);
  old->name = rt::String("Stash");
  auto fresh = rt::make<Structure>();
  fresh->upgradeFrom(old);
  EXPECT_EQ(fresh->inventory.as<rt::Object>().get(), old->inventory.as<rt::Object>().get());
  EXPECT_EQ(fresh->name.std(), "Stash");

  auto source = rt::Dynamic(rt::make<Structure>());
  fresh->addConnection(source);  // takes no power: no link
  EXPECT_FALSE(fresh->connected);
  fresh->usePower = true;
  fresh->addConnection(source);
  fresh->addConnection(source);
  fresh->addConnection(rt::Dynamic(fresh));
  ASSERT_TRUE(fresh->connected);
  EXPECT_EQ(fresh->connected->length(), 1);
  fresh->removeConnection(source);
  EXPECT_EQ(fresh->connected->length(), 0);
}

TEST_F(StructureTest, APowerHandlerFollowsTheAreaWhileTheStructureIsInIt) {
  auto s = structureInfo(R"(<structure id="plant" width="2" height="2"/>)")->create(1, 1);
  auto h = rt::make<Handler>();
  s->powerHandler = h;
  auto area = rt::make<Area>(rt::String(), -1);
  area->addStructure(s, nullptr);
  EXPECT_EQ(h->area.get(), area.get());
  ASSERT_TRUE(h->rect);
  EXPECT_EQ(h->rect->y, 32);  // the bottom row
  const int32_t afterJoin = h->updates;
  EXPECT_GE(afterJoin, 1);
  area->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("update_cables"), rt::Dynamic()));
  EXPECT_EQ(h->updates, afterJoin + 1);
  area->removeStructure(s);
  area->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("update_cables"), rt::Dynamic()));
  EXPECT_EQ(h->updates, afterJoin + 1);
}

TEST_F(StructureTest, ARoomIsEnteredInsideItsBoxOrThroughAnExitAnOrdinaryStructureAnywhere) {
  auto room = structureInfo(R"(<structure id="hut" room="true" width="3" height="2"/>)")->create(2, 4);
  room->exits = rt::make<rt::Array<int32_t>>();
  room->exits->push(5);
  room->exits->push(5);
  auto shed = structureInfo(R"(<structure id="shed" width="3" height="2"/>)")->create(2, 4);
  struct Case {
    int32_t x, y;
    bool room;
  } cases[] = {{2, 4, true}, {4, 5, true}, {1, 4, false}, {5, 5, true}, {5, 4, false}, {2, 6, false}, {3, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(room->canEnterTile(c.x, c.y), c.room);
    EXPECT_TRUE(shed->canEnterTile(c.x, c.y));
  }
  EXPECT_FALSE(shed->consumePlayerMove(nullptr, 1, 0, 1.0));
  EXPECT_FALSE(shed->moveRemotePlayer(nullptr, 1, 0));
}

TEST_F(StructureTest, TheSpriteIsBuiltOnceAtTheTopLeftPixel) {
  auto s = structureInfo(R"(<structure id="shed" width="2"/>)")->create(3, -2);
  EXPECT_FALSE(s->renderer);
  auto sprite = s->getRenderer();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->get_x(), 48);
  EXPECT_EQ(sprite->get_y(), -32);
  EXPECT_EQ(s->getRenderer().get(), sprite.get());
}

}  // namespace

RT_REGISTER(Handler, "tests.objects.Handler", rt::Object)
void Handler::__reflect(rt::ClassBuilder<Handler>& b) {
  b.field("updates", &Handler::updates)
      .field("area", &Handler::area)
      .field("rect", &Handler::rect)
      .method("update", &Handler::update);
}
