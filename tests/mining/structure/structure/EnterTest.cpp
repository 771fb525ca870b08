// A player coming into and leaving structures (key tooltip, "enter" and
// "exit"), vehicles passing over them (opening, closing, "over", "out"), and
// the movement hooks of the base.

#include "mining/structure/support/StructurePlayFixture.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

using structuretest::Booth;

namespace {

class StructureEnterTest : public structuretest::StructurePlayFixture {
 protected:
  static void anim(const std::string& id) {
    tiles::TileAnimation::setAnimation(rt::String(id), rt::Xml::parseElement(rt::String("<animation count='1'/>")));
  }
};

TEST_F(StructureEnterTest, WalkingIntoTheNextStructureLeavesTheFirstBeforeEnteringIt) {
  texts(R"(<text id="forge">Forge</text><text id="loom">Weave</text>)");
  auto forge = booth(R"(<structure id="forge" width="16" height="16"><enter><action>note('in forge')</action></enter>)"
                     R"(<exit><action>note('out of forge')</action></exit></structure>)");
  auto loom = booth(R"(<structure id="loom" width="16" height="16"><enter><action>note('in loom')</action></enter>)"
                    R"(</structure>)",
                    48);
  forge->onEnter(me);
  ASSERT_TRUE(forge->tooltip);
  EXPECT_EQ(forge->tooltip_key.std(), "select");  // a player standing in no area operates with select
  auto shown = rt::as<mining::ui::KeyTooltip>(forge->tooltip);
  EXPECT_TRUE(shown);

  forge->onExit(me);
  loom->onEnter(me);
  EXPECT_EQ(notes, (std::vector<std::string>{"in forge", "out of forge", "in loom"}));
  EXPECT_FALSE(forge->tooltip);  // fading out
  EXPECT_TRUE(loom->tooltip);

  // Entering again shows the tooltip afresh, even with the same message and key.
  rt::Ref<rt::Object> first = loom->tooltip;
  loom->onEnter(me);
  EXPECT_NE(loom->tooltip.get(), first.get());
}

TEST_F(StructureEnterTest, EnteringWithoutAMessageShowsNothingButRunsTheEvent) {
  auto shed = booth(R"(<structure id="shed" width="16" height="16"><enter><action>note('in')</action></enter>)"
                    R"(</structure>)");
  shed->onEnter(me);
  EXPECT_FALSE(shed->tooltip);
  EXPECT_EQ(notes, std::vector<std::string>{"in"});
}

TEST_F(StructureEnterTest, VehiclesOpenAndCloseWhatHasTheAnimationsAndClosingEndsInIdle) {
  anim("gate.opening");
  anim("gate.closing");
  anim("gate.idle");
  const std::string events = "<over><action>note('over')</action></over><out><action>note('out')</action></out>";
  auto gate = booth(R"(<structure id="gate" width="16" height="16" overlapVehicle="true">)" + events + "</structure>");
  auto sprite = rt::as<tiles::render::TileAnimationRenderer>(gate->getRenderer());
  ASSERT_TRUE(sprite);
  gate->onOver(me);
  EXPECT_EQ(sprite->animation.std(), "gate.opening");
  gate->onOut(me);
  EXPECT_EQ(sprite->animation.std(), "gate.closing");
  EXPECT_EQ(notes, (std::vector<std::string>{"over", "out"}));
  // The closing plays to its end, one frame past it, and the idle cycle takes over.
  sprite->advanceFrame(1000);
  sprite->advanceFrame(1);
  EXPECT_EQ(sprite->animation.std(), "gate.idle");

  // Without the animations only the events run.
  notes.clear();
  auto arch = booth(R"(<structure id="arch" width="16" height="16">)" + events + "</structure>");
  arch->onOver(me);
  arch->onOut(me);
  EXPECT_EQ(notes, (std::vector<std::string>{"over", "out"}));
}

TEST_F(StructureEnterTest, TheBaseNeverTakesAMove) {
  auto hall = booth(R"(<structure id="hall" width="48" height="32"/>)", 16, 32);
  field->addStructure(hall, nullptr);
  me->setPosition(32, 32, true);
  field->addObject(me);
  for (int32_t dx : {-1, 0, 1}) {
    EXPECT_FALSE(hall->consumePlayerMove(me, dx, 0, 1));
    EXPECT_FALSE(hall->moveRemotePlayer(me, dx, 0));
  }
  EXPECT_FALSE(me->willConsumePlayerMove());
}

}  // namespace
