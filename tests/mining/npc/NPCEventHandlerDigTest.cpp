// The dig command and its transition: an empty cell only lights, a tile in
// an area that is not shown is mined at once, a shown one grows its crack
// frame by frame (faster with "speed") and resumes the script once mined.
#include <gtest/gtest.h>

#include "mining/npc/NPCEventHandlerDig.hpp"
#include "mining/npc/support/CommandFixtureA.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "platform/Lib.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace {

using mining::npc::NPCEventHandler;
using mining::npc::_NPCEventHandler::Dig;
using mining::world::Area;

class NPCEventHandlerDigTest : public npctest::CommandFixtureA {
 protected:
  void put(int32_t x, int32_t y) { field->setTile(x, y, Area::BASE_LAYER, field->addTileIndex(rt::String("dirt"))); }
  int32_t front(int32_t x, int32_t y) { return Dig::frontIndex(field, x, y); }
  // Shows the field, so that digging there grows a crack.
  void show() {
    camera = rt::make<mining::renderer::AreaRenderer>(field);
    field->renderer = camera;
    platform::Lib::current()->addChild(camera);
  }
  void TearDown() override {
    if (camera) {
      field->renderer = nullptr;
      if (camera->get_parent()) camera->get_parent()->removeChild(camera);
      camera = nullptr;
    }
    CommandFixtureA::TearDown();
  }
  // Frames a dig with that element runs until the script resumes (-1: never in 1000).
  int framesToDig(const std::string& element) {
    put(8, 5);
    auto h = handler("<s>" + element + "<action>note('dug')</action></s>");
    notes.clear();
    NPCEventHandler::runAll(h);
    if (!notes.empty()) return 0;
    for (int f = 1; f <= 1000; ++f) {
      for (Dig* d : digs()) d->advanceFrame(1);
      if (!notes.empty()) return f;
    }
    return -1;
  }
  // The digs on the stage's transition layer.
  std::vector<Dig*> digs() {
    std::vector<Dig*> out;
    collect(platform::Lib::current(), out);
    return out;
  }
  static void collect(const rt::Ref<platform::display::DisplayObject>& at, std::vector<Dig*>& out) {
    if (auto d = rt::as<Dig>(at)) out.push_back(d.get());
    auto c = rt::as<platform::display::DisplayObjectContainer>(at);
    if (!c) return;
    for (int32_t i = 0; i < c->get_numChildren(); ++i) collect(c->getChildAt(i), out);
  }
  rt::Ref<mining::renderer::AreaRenderer> camera;
};

TEST_F(NPCEventHandlerDigTest, AnEmptyCellLightsAroundItUnlessLightIsZero) {
  put(9, 5);  // a neighbour with a tile, which lighting reaches
  auto h = acting();
  EXPECT_FALSE(field->isLit(9, 5));
  EXPECT_FALSE(run(h, "<dig x='8' y='5' light='0'/>"));
  EXPECT_FALSE(field->isLit(9, 5));
  EXPECT_FALSE(run(h, "<dig x='4 + 4' y='5'/>"));
  EXPECT_TRUE(field->isLit(9, 5));
  EXPECT_EQ(front(9, 5), field->addTileIndex(rt::String("dirt")));
}

TEST_F(NPCEventHandlerDigTest, ATileOfAnAreaNotShownIsMinedAtOnce) {
  EXPECT_EQ(framesToDig("<dig x='8' y='5'/>"), 0);
  EXPECT_EQ(front(8, 5), -1);
  // The action flag is back as it was.
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // A broken coordinate is 0.
  put(0, 5);
  EXPECT_FALSE(run(acting(), "<dig x='((' y='5'/>"));
  EXPECT_EQ(front(0, 5), -1);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(NPCEventHandlerDigTest, AShownTileCracksOverFramesAndSpeedShortensIt) {
  show();
  const int normal = framesToDig("<dig x='8' y='5'/>");
  ASSERT_GT(normal, 1);
  EXPECT_EQ(front(8, 5), -1);
  EXPECT_TRUE(digs().empty());
  const int fast = framesToDig("<dig x='8' y='5' speed='2'/>");
  EXPECT_NEAR(fast, normal / 2.0, 1.0);
}

TEST_F(NPCEventHandlerDigTest, AnEmptySelectionCompletesTheDigOnce) {
  show();
  put(8, 5);
  int resumed = 0;
  auto next = rt::nativeFunction([&](rt::Args) {
    ++resumed;
    return rt::Dynamic();
  });
  auto dig = rt::make<Dig>(field, 8, 5, 1.0, 0, next);
  EXPECT_FALSE(dig->get_visible());
  EXPECT_EQ(digs().size(), 1u);
  dig->onEmptySelect();
  dig->onEmptySelect();
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(front(8, 5), -1);
  EXPECT_TRUE(digs().empty());
}

TEST_F(NPCEventHandlerDigTest, AMissingChunkIsEmptyAndAnEntryWithoutChunkGetsOne) {
  EXPECT_EQ(front(100, 100), -1);
  EXPECT_FALSE(field->floor->hasChunk(6, 6));
  const int32_t k = tiles::Floor::key(7, 7);
  field->floor->chunks->set(k, nullptr);
  EXPECT_EQ(front(7 * 16, 7 * 16), -1);
  EXPECT_TRUE(field->floor->findChunk(7, 7));
}

TEST_F(NPCEventHandlerDigTest, AHandlerThatDoesNotActDigsNothing) {
  put(8, 5);
  EXPECT_FALSE(run(watching(), "<dig x='8' y='5'/>"));
  EXPECT_GE(front(8, 5), 0);
}

}  // namespace
