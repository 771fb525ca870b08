// The flying shot: its start (delay, fire condition, the shooter it follows),
// its steps by frame (sub-pixel carry, range end, scale over the range,
// homing), its picture (mirroring, rotation and the hit box), the under-water
// tint, the pause and the local-action flag of its steps.
#include "mining/world/ProjectileRenderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/support/ShotFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileTestSupport.hpp"

namespace {

using mining::world::Area;
using mining::world::Projectile;
using mining::world::ProjectileRenderer;
using model_test::element;

using ProjectileRendererTest = shottest::ShotFixture;
using shottest::Target;

TEST_F(ProjectileRendererTest, TheAreasViewShowsAShotUntilItsRangeIsSpentThenFadesItOut) {
  rt::Ref<mining::renderer::AreaRenderer> view = shown(area);
  auto p = shot("", 2, 0, 10);  // the view's projectile layer puts its sprite on the stage: it fires
  auto r = rt::as<ProjectileRenderer>(p->renderer);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->parentRaw());
  EXPECT_EQ(p->xPos, 32 + 8);  // the launch step of 4 frame units
  hubFrame();                  // the last 2 pixels of the range
  EXPECT_EQ(p->xPos, 32 + 10);
  EXPECT_TRUE(inArea(p));
  hubFrame();  // spent: it leaves the area and its sprite fades
  EXPECT_FALSE(inArea(p));
  EXPECT_TRUE(r->parentRaw());
  hubFrame(6);
  EXPECT_FALSE(r->parentRaw());
  EXPECT_EQ(p->xPos, 32 + 10);
}

TEST_F(ProjectileRendererTest, StepsCarryTheFractionsAndNeverLoseOne) {
  struct Case {
    double dx;
    std::vector<int32_t> moves;
  };
  for (const Case& c : {Case{0.3, {0, 0, 0, 1, 0, 0, 1}}, Case{0.5, {0, 1, 0, 1}}, Case{-0.25, {-1, 0, 0, 0, -1}},
                        Case{1.5, {1, 2, 1, 2}}, Case{-1.75, {-2, -2, -2, -1}}}) {
    auto p = shot("", c.dx, 0);
    auto r = headless(p);
    for (size_t i = 0; i < c.moves.size(); ++i) {
      const int32_t before = p->xPos;
      const double sx = r->get_x();
      r->advanceFrame(1);
      EXPECT_EQ(p->xPos - before, c.moves[i]) << "dx " << c.dx << " frame " << i;
      EXPECT_EQ(r->get_x() - sx, c.moves[i]) << "dx " << c.dx << " frame " << i;
      EXPECT_GE(r->partialX, 0);
      EXPECT_LT(r->partialX, 1);
    }
  }
}

TEST_F(ProjectileRendererTest, ALongStepIsCutToTheRangeAndTheNextFrameRemovesTheShot) {
  auto p = shot("", 3, 4, 12);  // 5 pixels a frame
  auto r = headless(p);
  r->advanceFrame(2);  // 10 of 12
  EXPECT_DOUBLE_EQ(p->range, 2);
  EXPECT_EQ(p->xPos, 32 + 6);
  EXPECT_EQ(p->yPos, 32 + 8);
  r->advanceFrame(1);  // 5 asked, 2 left: (1.2, 1.6)
  EXPECT_EQ(p->range, 0);
  EXPECT_EQ(p->xPos, 32 + 7);
  EXPECT_EQ(p->yPos, 32 + 9);
  EXPECT_TRUE(inArea(p));
  r->advanceFrame(1);
  EXPECT_FALSE(inArea(p));
  EXPECT_FALSE(r->stopped);
  EXPECT_EQ(p->xPos, 32 + 7);  // nothing moves once the range is spent
}

TEST_F(ProjectileRendererTest, ScaleGrowsGeometricallyOverTheRange) {
  struct Case {
    double scaleTo, fullRange, flown, scale;
  };
  for (const Case& c : {Case{4, 100, 50, 2}, Case{4, 100, 100, 4}, Case{0.25, 64, 32, 0.5},
                        // No range to measure by: scale 1, never NaN.
                        Case{4, 0, 0, 1}}) {
    auto p = shot("scaleTo='" + std::to_string(c.scaleTo) + "'", c.flown, 0, c.fullRange);
    auto r = headless(p);
    r->advanceFrame(1);
    EXPECT_DOUBLE_EQ(r->get_scaleX(), c.scale) << c.scaleTo << " " << c.fullRange;
    EXPECT_DOUBLE_EQ(r->get_scaleY(), c.scale) << c.scaleTo << " " << c.fullRange;
    EXPECT_FALSE(std::isnan(r->get_x()));
  }
}

TEST_F(ProjectileRendererTest, PicturesFaceLeftSoAShotToTheRightIsMirrored) {
  struct Case {
    const char* attrs;
    double dx, dy;
    double scaleX, rotation;
  };
  for (const Case& c : {Case{"", 2, 0, -1, 0}, Case{"", -2, 0, 1, 0}, Case{"", 2, 1, 1, 0}, Case{"", 0, -2, 1, 0},
                        Case{"scale='2'", 2, 0.0005, -2, 0}, Case{"rotate='90'", 2, 0, 1, 90}}) {
    auto r = headless(shot(c.attrs, c.dx, c.dy));
    EXPECT_DOUBLE_EQ(r->get_scaleX(), c.scaleX) << c.attrs << " " << c.dx << "," << c.dy;
    EXPECT_DOUBLE_EQ(r->get_rotation(), c.rotation) << c.attrs;
  }
  // With scaleTo the first step sets the scale and the mirroring is gone.
  auto r = headless(shot("scaleTo='1'", 2, 0));
  EXPECT_DOUBLE_EQ(r->get_scaleX(), -1);
  r->advanceFrame(1);
  EXPECT_DOUBLE_EQ(r->get_scaleX(), 1);
}

TEST_F(ProjectileRendererTest, TheHitBoxIsTheBoundingBoxOfTheTurnedShot) {
  struct Case {
    const char* attrs;
    int32_t w, h;
  };
  for (const Case& c : {Case{"", 16, 16}, Case{"width='20' height='6'", 20, 6},
                        Case{"width='20' height='6' rotate='90'", 6, 20},
                        Case{"width='20' height='6' rotate='180'", 20, 6},
                        // 45 degrees: (20 + 6) / sqrt(2) both ways.
                        Case{"width='20' height='6' rotate='45'", 18, 18},
                        Case{"width='20' height='6' rotate='-30'", 20, 15}}) {
    auto r = headless(shot(c.attrs, 1, 0));
    EXPECT_EQ(r->_width, c.w) << c.attrs;
    EXPECT_EQ(r->_height, c.h) << c.attrs;
    rt::Ref<platform::geom::Rectangle> box = r->getRectangle();
    EXPECT_DOUBLE_EQ(box->x + box->width / 2, 32 + 8) << c.attrs;  // centred on the shot
    EXPECT_DOUBLE_EQ(box->y + box->height / 2, 32 + 8) << c.attrs;
  }
}

TEST_F(ProjectileRendererTest, AShortDelayFiresAtOnceALongOneWaitsHidden) {
  countEvents(Area::FIRE_PROJECTILE);
  auto calls = std::make_shared<int>(0);
  auto canFire = rt::fn([calls]() {
    ++*calls;
    return true;
  });
  // Delay 3: fires when it reaches the stage, with a first step of 4 frame units.
  auto quick = shot("delay='3'", 1, 0, 1000, 32, 32, nullptr, rt::Dynamic(canFire));
  auto rq = launched(quick);
  EXPECT_EQ(*counters[0], 1);
  EXPECT_EQ(quick->xPos, 36);
  EXPECT_TRUE(rq->get_visible());
  EXPECT_EQ(*calls, 0);  // a short delay never asks

  // Delay 10: asked at frame 5 and frame 10, shown and flying from frame 10.
  auto slow = shot("delay='10'", 1, 0, 1000, 32, 32, nullptr, rt::Dynamic(canFire));
  auto rs = launched(slow);
  EXPECT_FALSE(rs->get_visible());
  std::vector<int> asked, shownAt;
  for (int frame = 1; frame <= 12; ++frame) {
    hubFrame();
    asked.push_back(*calls);
    if (rs->get_visible()) shownAt.push_back(frame);
  }
  EXPECT_EQ(asked, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}));
  ASSERT_FALSE(shownAt.empty());
  EXPECT_EQ(shownAt.front(), 10);
  EXPECT_EQ(*counters[0], 2);
  // The launch step of 4, then the rest of frame 10's own step and frames 11 and 12.
  EXPECT_EQ(slow->xPos, 32 + 4 + 3);
}

TEST_F(ProjectileRendererTest, RejoiningTheStageDoesNotFireAgain) {
  countEvents(Area::FIRE_PROJECTILE);
  for (int delay : {0, 10}) {
    auto p = shot("delay='" + std::to_string(delay) + "'", 1, 0);
    auto r = launched(p);
    hubFrame(2);
    // The projectile layer takes its sprites off and puts them back when it rejoins the stage.
    platform::Lib::stage()->removeChild(r);
    platform::Lib::stage()->addChild(r);
    hubFrame(delay + 2);
  }
  EXPECT_EQ(*counters[0], 2) << "one launch each";
}

TEST_F(ProjectileRendererTest, AShotWhoseFireConditionFailsIsDroppedUnseen) {
  for (int failAt : {1, 2}) {
    auto calls = std::make_shared<int>(0);
    auto canFire = rt::fn([calls, failAt]() { return ++*calls < failAt; });
    auto p = shot("delay='10'", 1, 0, 1000, 32, 32, nullptr, rt::Dynamic(canFire));
    auto r = launched(p);
    hubFrame(failAt == 1 ? 5 : 10);
    EXPECT_FALSE(inArea(p)) << failAt;
    EXPECT_FALSE(r->get_visible()) << failAt;
    EXPECT_EQ(p->xPos, 32) << failAt;
  }
}

TEST_F(ProjectileRendererTest, TheShotFollowsItsShooterUntilItFires) {
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  player->xPos = 100;
  player->yTile = 50;
  player->renderer = rt::make<lerps::LerpSpriteFL>();
  auto p = shot("delay='10'", 2, 0, 1000, 32, 32, player);
  auto r = launched(p);
  EXPECT_EQ(r->spawner_x, 100);
  EXPECT_EQ(r->spawner_facing, 1);
  player->xPos += 3;
  player->yTile -= 1;
  player->renderer->set_scaleX(-1);  // turned about
  hubFrame(10);
  // Followed, then the launch step of 4 and the rest of frame 10's step, to the left.
  EXPECT_EQ(p->xPos, 32 + 3 - 8 - 2);
  EXPECT_EQ(p->yPos, 32 - 1);
  EXPECT_DOUBLE_EQ(p->dx, -2);
  EXPECT_DOUBLE_EQ(r->get_scaleX(), 1);  // was mirrored flying right, now faces left
}

TEST_F(ProjectileRendererTest, HomingTurnsHalfWayTowardTheNearestTargetAtTheSameSpeed) {
  // The shot's centre is (40, 40); a target's bounds centre is 8 pixels
  // right of xPos and 8 above yTile + 16.
  auto near = rt::make<Target>();
  near->xPos = 32;
  near->yTile = 80;  // centre (40, 88): straight down
  area->addObject(near);
  auto far = rt::make<Target>();
  far->xPos = 132;
  far->yTile = 32;  // centre (140, 40): further
  area->addObject(far);

  auto p = shot("homing='true'", 3, 0, 400);
  auto r = headless(p);
  r->advanceFrame(1);
  // Half-way between right and down.
  EXPECT_NEAR(p->dx, 3 * std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(p->dy, 3 * std::sqrt(0.5), 1e-9);

  // Out of reach (half the full range around the hit box): straight on.
  auto p2 = shot("homing='true'", 3, 0, 40);
  headless(p2)->advanceFrame(1);
  EXPECT_DOUBLE_EQ(p2->dx, 3);
  EXPECT_DOUBLE_EQ(p2->dy, 0);
}

TEST_F(ProjectileRendererTest, HomingWithoutSpeedOrOnTheTargetsCentreKeepsItsVelocity) {
  auto t = rt::make<Target>();
  t->xPos = 32;
  t->yTile = 32;  // centre (40, 40): the shot's own (it has no health, so the shot flies through)
  area->addObject(t);
  auto onTop = shot("homing='true'", 2, 1, 400);
  headless(onTop)->advanceFrame(0);
  EXPECT_DOUBLE_EQ(onTop->dx, 2);
  EXPECT_DOUBLE_EQ(onTop->dy, 1);

  t->setPosition(100, t->yTile);
  auto still = shot("homing='true'", 0, 0, 400);
  auto r = headless(still);
  r->advanceFrame(1);
  EXPECT_EQ(still->dx, 0);
  EXPECT_EQ(still->dy, 0);
  EXPECT_FALSE(std::isnan(r->get_x()));
}

TEST_F(ProjectileRendererTest, UnderWaterTheTintDeepensByDepthWithoutACap) {
  struct Case {
    double rows;
    double red, green, blue;
  };
  const double k = 10.0 / 64;
  for (const Case& c : {Case{0, 1, 1, 1}, Case{-3, 1, 1, 1},
                        Case{10, 1 - k + k * 40 / 255, 1 - k + k * 159 / 255, 1 - k + k * 238 / 255},
                        // Two water levels deep: red below 0, kept so.
                        Case{128, 1 - 2 + 2 * 40.0 / 255, 1 - 2 + 2 * 159.0 / 255, 1 - 2 + 2 * 238.0 / 255}}) {
    double r = 0, g = 0, b = 0;
    ProjectileRenderer::waterTint(c.rows, r, g, b);
    EXPECT_DOUBLE_EQ(r, c.red) << c.rows;
    EXPECT_DOUBLE_EQ(g, c.green) << c.rows;
    EXPECT_DOUBLE_EQ(b, c.blue) << c.rows;
  }
  double red = 1, green = 1, blue = 1;
  ProjectileRenderer::waterTint(128, red, green, blue);
  EXPECT_LT(red, 0);

  // In an area: open water from row 2; a shot at row 12 is 10 rows deep.
  area = ascii_area::AsciiArea{{"  ", "  "}}.water(2).build();
  auto p = shot("underwater='true'", 0, 0, 1000, 0, 12 * 16);
  auto r = headless(p);
  r->updateTint();
  EXPECT_DOUBLE_EQ(r->colorTint().rm, 1 - k + k * 40 / 255);
  EXPECT_DOUBLE_EQ(r->colorTint().bm, 1 - k + k * 238 / 255);
  EXPECT_DOUBLE_EQ(r->colorTint().am, 1);
  p->yPos = 16;  // above the water: plain again
  r->updateTint();
  EXPECT_DOUBLE_EQ(r->colorTint().rm, 1);
}

TEST_F(ProjectileRendererTest, TheShotCarriesItsLightWhileItIsOnTheStage) {
  auto p = shot("><light/></projectile", 3, 0);
  auto r = launched(p);  // fires at once: a launch step of 12 pixels
  ASSERT_TRUE(r->light);
  EXPECT_EQ(r->light->get_area().get(), area.get());
  EXPECT_EQ(area->lights->objectList->length(), 1);
  EXPECT_EQ(r->light->x, 32 + 8 + 12);
  EXPECT_EQ(r->light->y, 32 + 8);
  hubFrame(2);
  EXPECT_EQ(r->light->x, 32 + 8 + 18);
  platform::Lib::stage()->removeChild(r);
  EXPECT_FALSE(r->light->get_area());
  EXPECT_EQ(area->lights->objectList->length(), 0);
}

TEST_F(ProjectileRendererTest, AShotOfSeveralFramesShowsTheVariantDrawnCentredOnItself) {
  const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
  tiles::Tile::loadTilesheet(rt::String("shots"), element("<tilesheet width='16' height='16' sheet='shot_tiles.png'/>"),
                             folder);
  tiles::Tile::setTile(rt::String("shot_pebble"), rt::String(""),
                       element("<tile id='shot_pebble' sheet='shots' x='0' y='0'/>"));
  struct Case {
    const char* frames;
    double draw;
    int32_t index;  // the sheet cell drawn
  };
  for (const Case& c : {Case{"0", 0.9, 0}, Case{"1", 0.9, 0}, Case{"3", 0.0, 0}, Case{"3", 0.5, 1}, Case{"3", 0.99, 2}}) {
    ProjectileRenderer::random = rt::fn([d = c.draw]() { return d; });
    auto r = headless(shot(std::string("tile='shot_pebble' frames='") + c.frames + "'", 1, 0));
    auto picture = rt::as<platform::display::Sprite>(r->getChildAt(0));
    ASSERT_TRUE(picture);
    const std::vector<tiletest::Drawn> drawn = tiletest::drawnTiles(*picture);
    ASSERT_EQ(drawn.size(), 1u) << c.frames << " " << c.draw;
    EXPECT_EQ(drawn[0].index, c.index) << c.frames << " " << c.draw;
    EXPECT_EQ(picture->get_x(), -8);
    EXPECT_EQ(picture->get_y(), -8);
  }
}

TEST_F(ProjectileRendererTest, AnUnknownTileIsReportedAndTheShotStillHasAFullHitBox) {
  auto r = headless(shot("tile='no_such_shot'", 1, 0));
  EXPECT_TRUE(traced("No Tile found: no_such_shot"));
  EXPECT_EQ(r->_width, 16);
  EXPECT_EQ(r->_height, 16);
  EXPECT_EQ(r->get_numChildren(), 1);  // an empty picture
}

TEST_F(ProjectileRendererTest, AModalWindowStopsShotsOfUnnumberedAreas) {
  auto p = shot("", 1, 0);
  auto r = launched(p);
  const int32_t start = p->xPos;
  orvexfl::WindowCount::window_ct = 1;
  ASSERT_LT(area->__id, 0);
  EXPECT_TRUE(r->canAdvanceModal());
  r->enter_frame(1);
  EXPECT_EQ(p->xPos, start);
  area->__id = 3;
  r->enter_frame(1);
  EXPECT_EQ(p->xPos, start + 1);
  orvexfl::WindowCount::window_ct = 0;
  r->enter_frame(1);
  EXPECT_EQ(p->xPos, start + 2);
}

TEST_F(ProjectileRendererTest, AnEnemysShotKeepsFlyingThroughAPauseOneStepAFrame) {
  // The game's pause: a modal window in a single-player game stops the hub.
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false,
                                           1000);
  orvexfl::OrvexFL::isPaused = rt::fn([] { return mining::Main::isPaused(); });
  area->__id = 4;
  orvexfl::WindowCount::window_ct = 1;
  auto enemys = shot("", 1, 0, 1000, 32, 32, target(0, 100));
  auto players = shot("", 1, 0, 1000, 32, 64, rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic()));
  launched(enemys);
  launched(players);
  ASSERT_EQ(enemys->xPos, 36);
  ASSERT_EQ(players->xPos, 36);
  for (int i = 0; i < 3; ++i) stageFrame();
  EXPECT_EQ(enemys->xPos, 39);
  EXPECT_EQ(players->xPos, 36);
  orvexfl::WindowCount::window_ct = 0;
  stageFrame();
  EXPECT_EQ(enemys->xPos, 40) << "once a frame after the pause as well";
  EXPECT_EQ(players->xPos, 37);
}

TEST_F(ProjectileRendererTest, StepsRunUnderTheShotsLocalActionFlag) {
  for (bool own : {true, false}) {
    auto p = shot("", 1, 0);
    p->__is_action_key = own;
    auto seen = std::make_shared<std::vector<bool>>();
    area->addEventListener(rt::Atom(Area::REM_PROJECTILE), rt::fn([seen](rt::Dynamic) {
                             seen->push_back(orvexfl::TouchAdapter::__is_action_key);
                             return rt::Dynamic();
                           }));
    p->range = 0;
    orvexfl::TouchAdapter::__is_action_key = !own;
    headless(p)->advanceFrame(1);
    EXPECT_EQ(*seen, std::vector<bool>{own});
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, !own);  // put back
  }
}

}  // namespace

