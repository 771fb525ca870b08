// The whole read of a save in steps against the check's own registries and
// state: the live ones are back between the steps, the result is the whole
// read's, a body that does not read fails at its step.

#include "mining/main/SaveCheck.hpp"
#include "mining/support/SaveTest.hpp"
#include "orvexfl/TouchAdapter.hpp"

#include <string>
#include <vector>

namespace mining::test {
namespace {

using mining::main::SaveCheck;
using mining::world::Area;

class SaveCheckTest : public SaveTest {
 protected:
  static constexpr int kAreas = 6;
  // Six areas with a chest each, one remote player.
  static rt::Ref<rt::io::Bytes> largeSave() {
    defineChest("chest", "gem,ore");
    SaveShape s;
    s.realPlayers = true;
    s.location = "cave";
    s.playTime = 55;
    for (int i = 0; i < kAreas; ++i) {
      s.areas.push_back({kAreaIds[i], std::string(kAreaIds[i]) + " name"});
      s.chests.push_back({kAreaIds[i], "chest"});
    }
    s.remotes = {SaveShape::Remote{"Bob", "b1", "bob", "cave", 5, 6, std::nullopt}};
    return SaveWriter::write(s);
  }

  // What the live game has in the statics a check swaps.
  struct Live {
    rt::Ref<rt::IntMap<rt::Ref<Area>>> areas = Area::__areas;
    int32_t areaCount = Area::__areas ? Area::__areas->size() : -1;
    int32_t areaId = Area::__current_id;
    rt::Ref<rt::IntMap<rt::Ref<world::Object>>> objects = world::Object::__objects;
    int32_t objectId = world::Object::__current_id;
    decltype(structure::Structure::__structures) structures = structure::Structure::__structures;
    int32_t structureId = structure::Structure::__current_id;
    bool actionKey = orvexfl::TouchAdapter::__is_action_key;
    bool error = Main::error;
    rt::Ref<rt::Object> state = Main::running() ? Main::running()->state : nullptr;
  };
  static void expectLive(const Live& l) {
    EXPECT_EQ(Area::__areas, l.areas);
    EXPECT_EQ(Area::__areas ? Area::__areas->size() : -1, l.areaCount);
    EXPECT_EQ(Area::__current_id, l.areaId);
    EXPECT_EQ(world::Object::__objects, l.objects);
    EXPECT_EQ(world::Object::__current_id, l.objectId);
    EXPECT_EQ(structure::Structure::__structures, l.structures);
    EXPECT_EQ(structure::Structure::__current_id, l.structureId);
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, l.actionKey);
    EXPECT_EQ(Main::error, l.error);
    EXPECT_EQ(Main::running() ? Main::running()->state : nullptr, l.state);
  }
};

// One record a step: between the steps the live world is the game's own
// (and the game may number areas meanwhile), and the header at the end is
// the whole read's.
TEST_F(SaveCheckTest, ReadsInStepsWithTheLiveWorldBackBetweenThem) {
  ASSERT_TRUE(Main::running());
  rt::Ref<rt::io::Bytes> save = largeSave();
  auto live = rt::make<world::Areas>();
  liveArea(live, "moon")->__assignId();
  Live before;
  ASSERT_EQ(before.areaCount, 1);
  SaveCheck check(save, 81);
  int64_t steps = 0;
  // From the third step on, steps end inside the areas' records, where the
  // read holds the local-action flag set.
  while (check.step(1, 1e9)) {
    ++steps;
    EXPECT_EQ(check.records(), steps);
    expectLive(before);
    if (steps == 3) {
      liveArea(live, "mine")->__assignId();
      before = Live();
    }
  }
  expectLive(before);
  // The header, the state, each chest and each area, the remote player, the end.
  EXPECT_GE(check.records(), 2 + 2 * kAreas + 1);
  rt::Ref<rt::Anon> header = check.header();
  ASSERT_TRUE(header);
  rt::Ref<rt::Anon> whole = Main::checkSave(save, 81);
  ASSERT_TRUE(whole);
  for (const char* field : {"time", "area", "version"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(header->get(rt::Atom(field)).toString().std(), whole->get(rt::Atom(field)).toString().std());
  }
  EXPECT_EQ(header->get(rt::Atom("time")).toInt(), 55);
  EXPECT_FALSE(check.step(1, 1e9)) << "over";
}

// A body that does not read throws out of the step that meets it; the check
// is over without a header and the live world is as it was. An unfinished
// check ended between steps leaves it so too.
TEST_F(SaveCheckTest, ABodyThatDoesNotReadFailsAtItsStep) {
  std::vector<uint8_t> cut = largeSave()->data();
  cut.resize(cut.size() - 3);  // the tail
  std::vector<uint8_t> halved = largeSave()->data();
  halved.resize(halved.size() / 2);  // inside the areas
  for (auto [what, bytes] : {std::pair{"tail cut", cut}, std::pair{"areas cut", halved}}) {
    SCOPED_TRACE(what);
    Live before;
    SaveCheck check(rt::io::Bytes::ofData(bytes), 81);
    int64_t steps = 0;
    bool threw = false;
    try {
      while (check.step(1, 1e9)) ++steps;
    } catch (...) {
      threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_GT(steps, 2);
    EXPECT_TRUE(check.done());
    EXPECT_FALSE(check.header());
    expectLive(before);
  }
  Live before;
  {
    SaveCheck check(largeSave(), 81);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(check.step(1, 1e9));
  }
  expectLive(before);
}

}  // namespace
}  // namespace mining::test
