// The local player's controller stepped frame by frame with scripted deltas
// (0 among them) and keys pressed through the stage's keyboard events, as the
// platform delivers them: walking speed and its sub-pixel remainder, turning,
// walls, falls and their damage, stamina per tile, climbing without gear,
// flying, swimming, slides, oxygen, the crush depth, the once-per-second tick
// and an open window that stops everything.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "lerp/RotationKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/renderer/FrameClock.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/GameOver.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "mining/support/StageKeys.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Xml.hpp"

namespace ctltest {

// An object that takes the player out of its area on the player's
// once-per-second tick while the player stands on it.
class Trapdoor : public mining::world::TooltipObject {
 public:
  RT_CLASS(Trapdoor)
  Trapdoor(int32_t x, int32_t y)
      : TooltipObject(rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
                          rt::Xml::parseElement(rt::String("<object id='trapdoor'/>")), rt::String(""))),
                      x, y) {
    _width = 16;
    _height = 16;
  }
  explicit Trapdoor(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  int32_t ticks = 0;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  void overlapSecond(const rt::Ref<rt::Object>& p) override {
    ++ticks;
    if (auto player = rt::as<mining::Player>(p))
      if (auto area = player->getArea()) area->removeObject(player);
  }
};

}  // namespace ctltest

RT_REGISTER(ctltest::Trapdoor, "ctltest.Trapdoor", mining::world::TooltipObject)
void ctltest::Trapdoor::__reflect(rt::ClassBuilder<Trapdoor>&) {}

namespace {

using ascii_area::AsciiArea;
using mining::Player;
using mining::renderer::PlayerRenderer;
using mining::world::Area;

// Keyboard codes of the default bindings.
constexpr int32_t KEY_UP = 38, KEY_DOWN = 40;

class PlayerRendererControlTest : public playertest::LocalPlayerFixture, public playertest::StageKeys {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ascii_area::ensureTile("empty");
  }
  void TearDown() override {
    mining::renderer::FrameClock::source = nullptr;
    mining::renderer::SoundSink::recorded = nullptr;
    mining::structure::Structure::__calls = nullptr;
    releaseKeys();
    orvexfl::WindowCount::window_ct = 0;
    if (sprite && sprite->get_parent()) sprite->get_parent()->removeChild(sprite);
    sprite = nullptr;
    me = nullptr;
    world = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // The local player of a type with base speed `speed` (time units per
  // tile) standing in cell (column, row) of `area`, its controller on the
  // stage, facing right.
  void enter(const rt::Ref<Area>& area, int32_t column, int32_t row, double speed = 8,
             const std::string& inner = "<slot id='back'/><slot id='pickaxe'/>") {
    world = area;
    me = local(type(inner, "speed='" + std::to_string(speed) + "' oxygen='20'"));
    me->health = 20;
    me->stamina = 30;
    me->paused->set(rt::Dynamic(false));  // the shell unpauses a running game
    me->setPosition(column * 16, row * 16, true);
    sprite = rt::make<PlayerRenderer>(me);
    me->renderer = sprite;
    platform::Lib::current()->addChild(sprite);
    area->addObject(me);
    me->moveRenderer(me->xPos, me->yTile);
    sprite->set_scaleX(-sprite->get_scaleY());
  }
  // One frame of the frame hub with this delta.
  void frame(double delta) { sprite->enter_frame(delta); }
  void frames(int n, double delta = 1) {
    for (int i = 0; i < n; ++i) frame(delta);
  }
  // Flight gear of that height for the "back" slot.
  void wearWings(int32_t height) {
    auto wings = rt::make<mining::item::Equipment>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<item id='wings' slot='back'><flight height='" + std::to_string(height) +
                                         "' cost='1'/></item>")),
        rt::String("data/core/")));
    me->equipment->forceEquip(rt::String("back"), rt::Dynamic(me), rt::make<mining::item::Item>(wings, 0, rt::String()));
    me->updateFlight();
  }

  static rt::Ref<Area> flat(const std::string& name) {
    return AsciiArea{{"          ", "          ", "          ", "##########"}}.at(0, 0).named(name).build();
  }

  rt::Ref<Area> world;  // the area the player stands in (players hold theirs weakly)
  rt::Ref<Player> me;
  rt::Ref<PlayerRenderer> sprite;
};

TEST_F(PlayerRendererControlTest, WalkingCoversSixteenPixelsPerSpeedUnitsOfTime) {
  // Speed is time units per tile: the pixels of each frame, whole pixels
  // only, the remainder carried on; a frame of no time moves nothing.
  struct Case {
    double speed;
    std::vector<double> deltas;
    std::vector<int32_t> xs;
  } cases[] = {
      {8, {1, 1, 1, 1}, {18, 20, 22, 24}},
      {32, {1, 1, 1, 1}, {16, 17, 17, 18}},
      {8, {0, 1, 0, 0, 1}, {16, 18, 18, 18, 20}},
      {16, {0.5, 0.5, 0.5, 0.5}, {16, 17, 17, 18}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    enter(flat("walk" + std::to_string(n++)), 1, 2, c.speed);
    keyDown(KEY_RIGHT);
    std::vector<int32_t> xs;
    for (double d : c.deltas) {
      frame(d);
      xs.push_back(me->xPos);
    }
    EXPECT_EQ(xs, c.xs);
    keyUp(KEY_RIGHT);
    held.clear();
    sprite->get_parent()->removeChild(sprite);
  }
}

TEST_F(PlayerRendererControlTest, TurningFlipsAtOnceAndStepsAfterFiveTimeUnits) {
  enter(flat("turn"), 3, 2);
  keyDown(KEY_LEFT);
  frame(1);
  // Facing left now (scaleX equals scaleY), published in bit 0.
  EXPECT_EQ(sprite->get_scaleX(), sprite->get_scaleY());
  {
    rt::Mutex::Lock hold(*me->mutex);
    EXPECT_EQ(me->__flags & 1, 1);
  }
  EXPECT_EQ(sprite->turn_ct, 5);
  std::vector<int32_t> xs;
  for (int i = 0; i < 6; ++i) {
    frame(1);
    xs.push_back(me->xPos);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{48, 48, 48, 48, 46, 44}));
}

TEST_F(PlayerRendererControlTest, OppositeKeysCancelAndHorizontalWinsOverVertical) {
  enter(flat("keys"), 3, 2);
  keyDown(KEY_LEFT);
  keyDown(KEY_RIGHT);
  frames(3);
  EXPECT_EQ(me->xPos, 48);
  EXPECT_EQ(me->yTile, 32);
  keyUp(KEY_LEFT);
  keyDown(KEY_UP);  // right and up: the horizontal step wins
  frame(1);
  EXPECT_EQ(me->xPos, 50);
  EXPECT_EQ(me->yTile, 32);
}

TEST_F(PlayerRendererControlTest, AWallWithoutAPickaxeEndsTheStepAtTheTileEdge) {
  rt::Ref<Area> a = AsciiArea{{"     ", "     ", "   # ", "#####"}}.at(0, 0).named("wall").build();
  enter(a, 1, 2);
  keyDown(KEY_RIGHT);
  frames(12);
  EXPECT_EQ(me->xPos, 32);
  static const rt::String idle("idle");
  EXPECT_EQ(sprite->anim_id, idle);
}

TEST_F(PlayerRendererControlTest, FallingMovesEightPixelsPerTimeUnitAndCostsTwoHealth) {
  rt::Ref<Area> a =
      AsciiArea{{"     ", "     ", "     ", "     ", "     ", "#####"}}.at(0, 0).named("drop").build();
  enter(a, 1, 0);
  keyDown(KEY_RIGHT);  // no input is read while falling
  struct Step {
    double delta;
    int32_t y, health;
  } steps[] = {{1, 8, 18}, {0.5, 12, 17}, {0.5, 16, 16}, {0, 16, 16}, {1, 24, 14}};
  for (const Step& s : steps) {
    frame(s.delta);
    EXPECT_EQ(me->yTile, s.y);
    EXPECT_EQ(me->health, s.health);
    EXPECT_EQ(me->xPos, 16);
  }
  frames(20);
  EXPECT_EQ(me->yTile, 64);  // on the floor
}

TEST_F(PlayerRendererControlTest, WalkingCostsHalfAStaminaPointPerTileAtEnduranceZero) {
  enter(flat("stamina"), 0, 2);
  keyDown(KEY_RIGHT);
  frames(8);  // one tile
  EXPECT_EQ(me->xPos, 16);
  EXPECT_EQ(me->stamina, 30);
  EXPECT_DOUBLE_EQ(sprite->moveCost, 0.5);
  frames(8);  // the second tile makes a whole point
  EXPECT_EQ(me->stamina, 29);
  EXPECT_DOUBLE_EQ(sprite->moveCost, 0);
}

TEST_F(PlayerRendererControlTest, TooMuchWeightAboveCapacityRefusesEveryStep) {
  enter(flat("heavy"), 1, 2);
  me->capacity->set(rt::Dynamic(0));
  me->inventory->weight = PlayerRenderer::max_overweight + 1;
  keyDown(KEY_RIGHT);
  frames(4);
  EXPECT_EQ(me->xPos, 16);
  me->inventory->weight = PlayerRenderer::max_overweight;
  frames(1);
  EXPECT_GT(me->xPos, 16);
}

TEST_F(PlayerRendererControlTest, StepsIntoOpenAirWithoutGearPauseVerticalInput) {
  enter(flat("jump"), 2, 2);
  keyDown(KEY_UP);
  frame(1);
  EXPECT_EQ(me->yTile, 32);
  EXPECT_EQ(sprite->clamp_ct, 10);
  EXPECT_TRUE(sprite->allowFlight);
  frames(9);
  EXPECT_TRUE(sprite->allowFlight);  // vertical input is ignored meanwhile
  frame(1);
  // The next attempt is an ordinary step, which the open air refuses.
  EXPECT_FALSE(sprite->allowFlight);
  EXPECT_LE(sprite->clamp_ct, 0);
  frame(1);
  EXPECT_EQ(sprite->clamp_ct, 10);
  EXPECT_EQ(me->yTile, 32);
}

TEST_F(PlayerRendererControlTest, AStepOverAnEdgeIsAJumpIntoTheWaterBelowOnlyWithTheStateFlag) {
  struct Case {
    bool flag;
    int32_t x;
  } cases[] = {{true, 22}, {false, 16}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    rt::Ref<Area> a =
        AsciiArea{{"      ", "      ", "##~~##", "##~~##", "######"}}.at(0, 0).named("cliff" + std::to_string(n++)).build();
    // On the ledge at column 1; the pool starts just below column 2.
    enter(a, 1, 1);
    me->state->setFlag(rt::String("jump_water"), c.flag);
    keyDown(KEY_RIGHT);
    frames(3);
    EXPECT_EQ(me->xPos, c.x);
    keyUp(KEY_RIGHT);
    held.clear();
    sprite->get_parent()->removeChild(sprite);
  }
}

TEST_F(PlayerRendererControlTest, FlightGearCarriesThePlayerUp) {
  enter(flat("fly"), 2, 2);
  wearWings(10);
  keyDown(KEY_UP);
  frames(8);
  EXPECT_EQ(me->yTile, 16);
  EXPECT_EQ(sprite->clamp_ct, 0);
}

TEST_F(PlayerRendererControlTest, BetweenTwoRowsASideStepBlockedInTheOtherRowSnapsAndGlidesWithoutInput) {
  // Flying half-way between rows 1 and 2; the cell right of the player in
  // row 1 is solid, row 2 is free.
  rt::Ref<Area> a = AsciiArea{{"      ", "  #   ", "      ", "######"}}.at(0, 0).named("ledge").build();
  enter(a, 1, 2);
  wearWings(10);
  me->setPosition(16, 24);
  me->moveRenderer(16, 24);
  keyDown(KEY_RIGHT);
  frame(1);
  EXPECT_EQ(me->xPos, 16);
  EXPECT_EQ(me->yTile, 32);  // the player object snaps to the free row
  ASSERT_TRUE(sprite->tracks);  // the sprite glides there over round(8 * 8 / 16) = 4 frames
  frames(4);
  EXPECT_EQ(me->xPos, 16);  // no input meanwhile
  frames(2);
  EXPECT_GT(me->xPos, 16);
}

TEST_F(PlayerRendererControlTest, SwimmingUpThroughWater) {
  rt::Ref<Area> a = AsciiArea{{"     ", "  ~  ", "  ~  ", "  ~  ", "#####"}}.at(0, 0).named("pool").build();
  enter(a, 2, 3);
  keyDown(KEY_UP);
  frames(8);
  EXPECT_EQ(me->yTile, 32);
  EXPECT_TRUE(sprite->wasUnderwater);
}

TEST_F(PlayerRendererControlTest, ASlideGoesOnWithoutKeysUntilTheIceEnds) {
  Area::setDig(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig id='ice' slide='true'/>")),
                                          rt::String("")));
  rt::Ref<Area> a = AsciiArea{{"        ", "        ", "        ", "#IIII###"}}
                        .with('I', {"ice", "stone"})
                        .at(0, 0)
                        .named("rink")
                        .build();
  enter(a, 0, 2);
  keyDown(KEY_RIGHT);
  frames(8);  // one tile onto the ice
  keyUp(KEY_RIGHT);
  held.clear();
  EXPECT_EQ(me->xPos, 16);
  EXPECT_EQ(me->slideX, 1);
  frames(40);
  EXPECT_EQ(me->slideX, 0);
  EXPECT_EQ(me->slideY, 0);
  // The slide step that finds no ice under the player still ends its move.
  EXPECT_EQ(me->xPos, 74);
}

TEST_F(PlayerRendererControlTest, OxygenComesBackByWholePointsOfTheFrameTime) {
  enter(flat("air"), 1, 2);
  me->oxygen = 0;
  std::vector<int32_t> gains;
  for (int i = 0; i < 4; ++i) {
    const int32_t before = me->oxygen;
    frame(1.5);
    gains.push_back(me->oxygen - before);
  }
  EXPECT_EQ(gains, (std::vector<int32_t>{1, 2, 1, 2}));
}

TEST_F(PlayerRendererControlTest, BelowTheCrushDepthTheWarningComesFirstThenTheDamage) {
  rt::Ref<Area> a = AsciiArea{{"~~~~~", "~~~~~", "~~~~~", "~~~~~", "#####"}}.at(0, 0).named("deep").build();
  enter(a, 2, 3);
  me->max_depth->set(rt::Dynamic(0));
  frame(1);
  ASSERT_TRUE(sprite->crushWarning);
  rt::Ref<orvexfl::ui::Popup> warning = sprite->crushWarning;
  frames(60);  // the first tick: the warning is still on the screen
  EXPECT_EQ(me->health, 20);
  EXPECT_EQ(sprite->crushWarning.get(), warning.get());
  warning->remove();
  frames(60);  // 5 health per row below the depth
  EXPECT_EQ(me->health, 5);
  EXPECT_EQ(sprite->crushWarning.get(), warning.get());
  // Rising above the depth forgets the warning.
  me->max_depth->set(rt::Dynamic(5));
  frame(1);
  EXPECT_FALSE(sprite->crushWarning);
}

TEST_F(PlayerRendererControlTest, AnOpenWindowOrAnOverlongFrameLeavesThePlayerAlone) {
  struct Case {
    int32_t windows;
    double delta;
  } cases[] = {{1, 1}, {2, 0.5}, {0, 1000}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windows << " windows, delta " << c.delta);
    enter(flat("window" + std::to_string(n++)), 1, 2);
    me->oxygen = 0;
    keyDown(KEY_RIGHT);
    orvexfl::WindowCount::window_ct = c.windows;
    for (int i = 0; i < 70; ++i) frame(c.delta);
    EXPECT_EQ(me->xPos, 16);
    EXPECT_EQ(me->oxygen, 0);
    EXPECT_EQ(sprite->second, 60);
    orvexfl::WindowCount::window_ct = 0;
    frame(1);
    EXPECT_EQ(me->xPos, 18);
    EXPECT_EQ(sprite->second, 59);
    keyUp(KEY_RIGHT);
    held.clear();
    sprite->get_parent()->removeChild(sprite);
  }
}

TEST_F(PlayerRendererControlTest, MovementTimeGrowsWhileTheSpriteMovesAndDropsOnTheFirstStill) {
  enter(flat("moving"), 1, 2);
  keyDown(KEY_RIGHT);
  std::vector<double> t;
  for (int i = 0; i < 5; ++i) {
    if (i == 3) keyUp(KEY_RIGHT);
    frame(1);
    t.push_back(sprite->move_frames);
  }
  held.clear();
  // The first frame has nothing to compare with; the frame after the last
  // step still sees the move of that step.
  EXPECT_EQ(t, (std::vector<double>{0, 1, 2, 3, 0}));
}

TEST_F(PlayerRendererControlTest, EnteringAndLeavingWaterPlayTheirSoundsOncePerChange) {
  if (!orvexfl::adv::sound::Sound::sound)
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("ocean_enter"), rt::String("sfx/in.ogg"));
  orvexfl::adv::sound::Sound::sound->set(rt::String("ocean_exit"), rt::String("sfx/out.ogg"));
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  rt::Ref<Area> a = AsciiArea{{"      ", "  ~   ", "######"}}.at(0, 0).named("puddle").build();
  enter(a, 1, 1);
  keyDown(KEY_RIGHT);
  frames(24);  // through the water cell and out of it
  EXPECT_EQ(me->xPos, 64);
  std::vector<std::string> ids;
  for (int32_t i = 0; i < mining::renderer::SoundSink::recorded->length(); ++i)
    if (auto r = mining::renderer::SoundSink::recorded->get(i).as<mining::renderer::RecordedSound>())
      ids.push_back(r->id.std());
  EXPECT_EQ(ids, (std::vector<std::string>{"ocean_enter", "ocean_exit"}));
}

TEST_F(PlayerRendererControlTest, UpOperatesTheStructureUnderThePlayerUnlessSomethingElseTakesIt) {
  struct Case {
    const char* name;
    char cell;  // the player's own cell
    const char* attrs;
    bool operated;
  } cases[] = {
      {"plain", ' ', "", true},
      {"select only", ' ', "only_select='true'", false},
      {"back wall", '.', "", false},
      {"water", '~', "", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string row = "     ";
    row[1] = c.cell;
    rt::Ref<Area> a = AsciiArea{{"     ", row, "#####"}}.at(0, 0).named("yard" + std::to_string(n)).build();
    auto door = rt::make<mining::structure::Structure>(
        objects_test::structureInfo("<structure id='door" + std::to_string(n++) + "' width='16' height='16' " +
                                    c.attrs + "/>"),
        16, 16);
    a->addStructure(door, nullptr);
    enter(a, 1, 1);
    mining::structure::Structure::__calls = rt::make<rt::DynArray>();
    keyDown(KEY_UP);
    keyUp(KEY_UP);
    held.clear();
    int32_t operated = 0;
    for (int32_t i = 0; i < mining::structure::Structure::__calls->length(); ++i)
      if (mining::structure::Structure::__calls->get(i).toString() == rt::String("prepareOperate")) ++operated;
    EXPECT_EQ(operated, c.operated ? 1 : 0);
    sprite->get_parent()->removeChild(sprite);
  }
}

TEST_F(PlayerRendererControlTest, AControllerThatIsNoLongerThePlayersGivesUpItsKeysOnTheNextTap) {
  rt::Ref<Area> a = AsciiArea{{"     ", "     ", "#####"}}.at(0, 0).named("porch").build();
  a->addStructure(rt::make<mining::structure::Structure>(
                      objects_test::structureInfo("<structure id='hatch' width='16' height='16'/>"), 16, 16),
                  nullptr);
  enter(a, 1, 1);
  mining::structure::Structure::__calls = rt::make<rt::DynArray>();
  auto other = rt::make<PlayerRenderer>(me);
  me->renderer = other;
  keyDown(KEY_UP);  // heard by the old controller, which removes itself
  keyUp(KEY_UP);
  me->renderer = sprite;
  keyDown(KEY_UP);  // no longer heard
  keyUp(KEY_UP);
  held.clear();
  EXPECT_EQ(mining::structure::Structure::__calls->length(), 0);
}

TEST_F(PlayerRendererControlTest, TheRaisedShieldChoosesTheLoopingSoundAndDropsWithoutTheKey) {
  enter(flat("shield"), 1, 2);
  struct Case {
    const char* attrs;
    const char* loop;  // null: none
  } cases[] = {{"blockLoop='hum' loop='buzz'", "hum"}, {"loop='buzz'", "buzz"}, {"", nullptr}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto def = mining::item::ItemInfo::create(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<item id='buckler" + std::to_string(n++) + "' slot='shield' " + c.attrs +
                                         "/>")),
        rt::String("data/core/")));
    me->shield->set(rt::Dynamic(rt::make<mining::item::Item>(def, 0, rt::String())));
    sprite->clearNextLoop();
    EXPECT_EQ(sprite->next_loop, c.loop ? rt::String(c.loop) : rt::String());
  }
  // Without "defend" held the frame lowers the shield.
  frame(1);
  EXPECT_TRUE(me->shield->get().isNull());
  EXPECT_TRUE(sprite->next_loop.isNull());
}

TEST_F(PlayerRendererControlTest, TheSpriteAdvancesOnceInTheFrameWhoseTickTakesThePlayerAway) {
  rt::Ref<Area> a = flat("trap");
  enter(a, 1, 2);
  auto trap = rt::make<ctltest::Trapdoor>(16, 32);
  a->addObject(trap);
  sprite->second = 0.5;
  sprite->lerp(rt::make<lerps::RotationKeyframe>(100), 100);
  frame(1);
  EXPECT_EQ(trap->ticks, 1);
  EXPECT_FALSE(me->getArea());
  EXPECT_DOUBLE_EQ(sprite->get_rotation(), 1);
}

TEST_F(PlayerRendererControlTest, TheFacingWritesBitZeroAndKeepsTheRidingBit) {
  enter(flat("facing"), 1, 2);
  struct Case {
    int32_t before;
    double scale;
    int32_t after;
  } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, -1, 2}, {1, -1, 0}, {3, 1, 3}};
  for (const Case& c : cases) {
    {
      rt::Mutex::Lock hold(*me->mutex);
      me->__flags = c.before;
    }
    sprite->set_scaleX(c.scale);
    rt::Mutex::Lock hold(*me->mutex);
    EXPECT_EQ(me->__flags, c.after) << c.before << " " << c.scale;
  }
}

TEST_F(PlayerRendererControlTest, TheActionFlagIsPutBackAfterAStep) {
  enter(flat("flag"), 1, 2);
  for (bool before : {false, true}) {
    orvexfl::TouchAdapter::__is_action_key = before;
    sprite->move(1, 0, 1);
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, before);
  }
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(PlayerRendererControlTest, TargetKindsByMask) {
  struct Case {
    const char* type;
    int32_t mask;
    bool hits;
  } cases[] = {{"enemy", 1, true}, {"enemy", 2, false}, {"tree", 2, true},
               {"tree", 1, false}, {"tree", 3, true},   {"rock", 3, false}};
  for (const Case& c : cases) EXPECT_EQ(PlayerRenderer::isType(rt::String(c.type), c.mask), c.hits) << c.type;
}

// ---- death ----

class PlayerRendererDeathTest : public PlayerRendererControlTest {
 protected:
  // Defines the body animation "player.<action>" of `frames` frames of
  // `length` time units each (4 sprite frames per time unit at 15 a second).
  static void bodyAnimation(const std::string& action, int frames, double length) {
    std::string text = "<animation>";
    for (int i = 0; i < frames; ++i)
      text += "<frame x='" + std::to_string(i) + "' length='" + std::to_string(length) + "'/>";
    tiles::TileAnimation::setAnimation(rt::String("player." + action),
                                       rt::Xml::parseElement(rt::String(text + "</animation>")));
  }
  // The body layer draws a plain tile, so that its animations have frames.
  void drawBody() {
    ascii_area::ensureTile("stone");
    sprite->sprite->sprite->tile = tiles::Tile::get(rt::String("stone"));
  }
  // The local player, whose body shows "player.death" of `frames` frames of
  // `length` time units each; the game-over screen shows when its fade ends.
  void dying(int frames, double length) {
    bodyAnimation("death", frames, length);
    enter(flat("grave"), 1, 2);
    drawBody();
    mining::renderer::FrameClock::source = rt::fn([this]() { return clock; });
  }
  // One stage frame whose death step takes `delta` from the frame clock.
  void stageFrame(double delta) {
    clock = delta;
    MainFixture::frame(1);
  }
  int32_t deathEffects() const {
    int32_t n = 0;
    for (int32_t i = 0; i < sprite->get_numChildren(); ++i)
      if (rt::as<tiles::render::StaticPlayAnimation>(sprite->getChildAt(i))) ++n;
    return n;
  }

  double clock = 0;
  // Whether the game-over screen shows (the first child of the container's layer 0).
  bool gameOverShown() {
    auto box = app ? app->container : nullptr;
    if (!box || box->get_numChildren() < 1) return false;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(0));
    return layer && layer->get_numChildren() > 0 && rt::as<mining::ui::GameOver>(layer->getChildAt(0));
  }
};

TEST_F(PlayerRendererDeathTest, OnlyFramesWithTimePlayTheDeathOutToTheGameOver) {
  dying(3, 1);  // 12 frames at 15 frames a second
  me->loseHealth(100);
  ASSERT_EQ(me->health, 0);
  static const rt::String death("death");
  EXPECT_EQ(sprite->anim_id, death);
  EXPECT_EQ(sprite->death_ct, 68);
  for (int i = 0; i < 50; ++i) stageFrame(0);  // frames of no time never end it
  EXPECT_EQ(sprite->sprite->sprite->frame, 0);
  for (int i = 0; i < 12; ++i) stageFrame(1);
  for (int i = 0; i < 10; ++i) stageFrame(0);
  EXPECT_EQ(sprite->sprite->sprite->frame, 12);
  clock = 1;
  MainFixture::frame(80);  // the end of the animation, then the fade to the game-over step
  EXPECT_TRUE(gameOverShown());
  EXPECT_EQ(deathEffects(), 0);  // over before the death effect was due
}

TEST_F(PlayerRendererDeathTest, TheDeathEffectIsAddedOnceWhenItsCountRunsOut) {
  dying(2, 50);  // 400 frames
  me->loseHealth(100);
  for (int i = 0; i < 67; ++i) stageFrame(1);
  EXPECT_EQ(deathEffects(), 0);
  stageFrame(0);
  EXPECT_EQ(deathEffects(), 0);
  stageFrame(1);
  ASSERT_EQ(deathEffects(), 1);
  for (int i = 0; i < 20; ++i) stageFrame(1);
  EXPECT_EQ(deathEffects(), 1);
  for (int32_t i = 0; i < sprite->get_numChildren(); ++i)
    if (auto e = rt::as<tiles::render::StaticPlayAnimation>(sprite->getChildAt(i))) {
      EXPECT_EQ(e->get_x(), -8);
      EXPECT_EQ(e->get_y(), -24);
    }
  EXPECT_FALSE(gameOverShown());
}

TEST_F(PlayerRendererDeathTest, AfterDeathKeyTapsAndFramesNoLongerMoveThePlayer) {
  dying(2, 50);
  me->loseHealth(100);
  keyDown(KEY_RIGHT);
  for (int i = 0; i < 10; ++i) stageFrame(1);
  frames(10);
  EXPECT_EQ(me->xPos, 16);
}

TEST_F(PlayerRendererDeathTest, AOneShotBodyAnimationHoldsInputAndEndsOnlyOnAFrameWithTime) {
  bodyAnimation("wave", 1, 1);  // 4 sprite frames
  enter(flat("wave"), 1, 2);
  drawBody();
  int32_t done = 0;
  sprite->playAnimation(rt::String("wave"), rt::fn([&done]() { ++done; }));
  keyDown(KEY_RIGHT);
  frames(20, 0);
  EXPECT_EQ(done, 0);
  frames(4);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(me->xPos, 16);
  frame(1);  // the frame that finds the animation at its end completes it
  EXPECT_EQ(done, 1);
  EXPECT_EQ(me->xPos, 16);
  frame(1);
  EXPECT_EQ(me->xPos, 18);
  EXPECT_EQ(done, 1);
}

TEST_F(PlayerRendererControlTest, TheHudIsBuiltOnJoiningTheStageAndTornDownOnLeavingIt) {
  enter(flat("hud"), 1, 2);
  auto hud = rt::make<mining::ui::GUI>();
  me->gui = hud;
  mining::ui::GUI::instance = nullptr;
  sprite->get_parent()->removeChild(sprite);  // leaving the stage takes the HUD down
  EXPECT_EQ(hud->teardowns, 1);
  platform::Lib::current()->addChild(sprite);  // joining builds it while no HUD is current
  EXPECT_EQ(hud->builds, 1);
  EXPECT_EQ(mining::ui::GUI::instance.get(), hud.get());
  platform::Lib::current()->addChild(sprite);  // built already: not again
  EXPECT_EQ(hud->builds, 1);
  sprite->get_parent()->removeChild(sprite);
  EXPECT_EQ(hud->teardowns, 2);
  // A direct destroy (as the death sequence does it) keeps the HUD, and a
  // sprite that is no longer the player's leaves it alone.
  platform::Lib::current()->addChild(sprite);
  EXPECT_EQ(hud->builds, 2);
  sprite->destroy(nullptr);
  EXPECT_EQ(hud->teardowns, 2);
  me->renderer = nullptr;
  sprite->get_parent()->removeChild(sprite);
  EXPECT_EQ(hud->teardowns, 2);
  me->renderer = sprite;
}

}  // namespace

namespace {

// The select tap (its layout-free binding, Enter) reaches the player's
// select: a select-only structure under the player is operated, a plain one
// is left to walking, and nothing is done while an equipment animation waits.
TEST_F(PlayerRendererControlTest, TheSelectTapOperatesASelectOnlyStructureUnlessAUseIsPending) {
  constexpr int32_t KEY_ENTER = 13;
  struct Case {
    const char* name;
    const char* attrs;
    bool pending;
    bool operated;
  } cases[] = {
      {"select only", "only_select='true'", false, true},
      {"plain: entered by walking", "", false, false},
      {"select only, a use pending", "only_select='true'", true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<Area> a = AsciiArea{{"     ", "     ", "#####"}}.at(0, 0).named("hall" + std::to_string(n)).build();
    a->addStructure(rt::make<mining::structure::Structure>(
                        objects_test::structureInfo("<structure id='lever" + std::to_string(n++) +
                                                    "' width='16' height='16' " + c.attrs + "/>"),
                        16, 16),
                    nullptr);
    enter(a, 1, 1);
    if (c.pending) sprite->equipComplete = rt::fn([](bool) {});
    mining::structure::Structure::__calls = rt::make<rt::DynArray>();
    keyDown(KEY_ENTER);
    keyUp(KEY_ENTER);
    held.clear();
    int32_t operated = 0;
    for (int32_t i = 0; i < mining::structure::Structure::__calls->length(); ++i)
      if (mining::structure::Structure::__calls->get(i).toString() == rt::String("prepareOperate")) ++operated;
    EXPECT_EQ(operated, c.operated ? 1 : 0);
    sprite->equipComplete = nullptr;
    sprite->get_parent()->removeChild(sprite);
  }
}

}  // namespace
