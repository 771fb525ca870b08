// Torchlights: the light sprites made from definitions (scale, turning,
// tint), rebuilding and adding, following a link (mirrored offsets, leaving
// with the link) and the flicker clock.
#include "mining/effects/Torchlight.hpp"

#include <gtest/gtest.h>

#include "runtime/Math.hpp"

#include <string>

#include "mining/Main.hpp"
#include "mining/renderer/RotateSprite.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

using mining::effects::Torchlight;
using mining::world::LightInfo;

namespace {

// A plain function, because Torchlight::__random is a function pointer. It makes each draw 0, the
// low end of the flicker range.
double torchlightZero() { return 0; }

// Torchlight::__random and Main::ALLOW_FLASH are statics that outlive a test, so the fixture sets
// both before each test and puts them back afterwards.
class TorchlightTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // Must be read before the stub goes in below, or TearDown would restore the stub.
    flickerSource = Torchlight::__random;
    // Half of 16 by 8 gives the 8 and 4 that the expected positions below subtract.
    addTile("torch", 16, 8);
    Torchlight::__random = &torchlightZero;
    mining::Main::ALLOW_FLASH = true;
  }
  void TearDown() override {
    Torchlight::__random = flickerSource;
    // The flicker test ends with this set to false, and a failed ASSERT can leave a test early, so
    // the reset belongs here.
    mining::Main::ALLOW_FLASH = true;
    AreaFixture::TearDown();
  }
  double (*flickerSource)() = nullptr;
  // Registers the tile from XML, then fetches the registered object and gives it a base drawn from
  // a blank in-memory bitmap, so its size is known without an image file.
  static void addTile(const char* id, int32_t w, int32_t h) {
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    rt::Ref<tiles::Tile> t = tiles::Tile::_get(rt::String(id));
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(
        rt::String(id), rt::make<platform::display::BitmapData>(w, h, true, 0), w, h, nullptr);
    t->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
  }
  // The attributes are pasted into the element as they are: they need single or double quotes of
  // their own and must not repeat tile, which is already set.
  static rt::Ref<LightInfo> info(const std::string& attrs) {
    return rt::make<LightInfo>(rt::Xml::parseElement(rt::String("<light tile='torch' " + attrs + "/>")));
  }
};

// Expected position is the offset minus half the scaled tile; the offset itself is not scaled. For
// scale 0.5 and offsetY 10, y is 10 - 8 * 0.5 / 2 = 8. A tint channel is its byte over 255, so 80
// hex gives 128 / 255.
TEST_F(TorchlightTest, EachDefinitionGivesOneScaledTintedLightCentredOnItsOffset) {
  struct Case {
    const char* attrs;
    double scale, x, y;
    double r, g, b;
  } cases[] = {
      {"offsetX='4' offsetY='-2'", 1, 4 - 8, -2 - 4, 1, 1, 1},
      {"scale='2' color='ff8000'", 2, -16, -8, 1, 128 / 255.0, 0},
      {"scale='0.5' offsetY='10'", 0.5, -4, 10 - 2, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto t = rt::make<Torchlight>(nullptr, info(c.attrs));
    ASSERT_EQ(t->get_numChildren(), 1);
    EXPECT_TRUE(t->get_visible());
    rt::Ref<platform::display::DisplayObject> light = t->getChildAt(0);
    EXPECT_DOUBLE_EQ(light->get_scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(light->get_scaleY(), c.scale);
    EXPECT_DOUBLE_EQ(light->get_x(), c.x);
    EXPECT_DOUBLE_EQ(light->get_y(), c.y);
    EXPECT_DOUBLE_EQ(light->getColorTransform()->redMultiplier, c.r);
    EXPECT_DOUBLE_EQ(light->getColorTransform()->greenMultiplier, c.g);
    EXPECT_DOUBLE_EQ(light->getColorTransform()->blueMultiplier, c.b);
    EXPECT_EQ(t->flicker->length(), 0);
  }
}

TEST_F(TorchlightTest, ATurningLightTurnsAboutTheTorchlightsOrigin) {
  auto t = rt::make<Torchlight>(nullptr, info("rotateSpeed='3' offsetX='20' color='00ff00'"));
  ASSERT_EQ(t->get_numChildren(), 1);
  auto turn = rt::as<mining::renderer::RotateSprite>(t->getChildAt(0));
  ASSERT_TRUE(turn);
  EXPECT_EQ(turn->speed, 3);
  // The turning sprite stays at the origin and its child carries the offset, here 20 - 8 = 12, so
  // the light circles the origin instead of spinning in place.
  EXPECT_EQ(turn->get_x(), 0);
  EXPECT_EQ(turn->get_y(), 0);
  EXPECT_DOUBLE_EQ(turn->getColorTransform()->redMultiplier, 0);  // the turning sprite carries the tint
  ASSERT_EQ(turn->get_numChildren(), 1);
  EXPECT_EQ(turn->getChildAt(0)->get_x(), 20 - 8);
}

TEST_F(TorchlightTest, UpdateRebuildsAddGrowsAndNothingHidesIt) {
  auto t = rt::make<Torchlight>(nullptr, info("flicker='true'"));
  t->add(info("offsetX='3'"));
  EXPECT_EQ(t->get_numChildren(), 2);
  // Only the first definition flickers, so one of the two lights is listed.
  EXPECT_EQ(t->flicker->length(), 1);
  t->update(info(""));
  EXPECT_EQ(t->get_numChildren(), 1);
  EXPECT_EQ(t->flicker->length(), 0);
  // update replaces the definitions, where add appends to them.
  EXPECT_EQ(t->definitions->length(), 1);
  // A tile the registry does not hold adds nothing; the lights there stay.
  t->add(rt::make<LightInfo>(rt::Xml::parseElement(rt::String("<light tile='no_such_tile'/>"))));
  EXPECT_EQ(t->get_numChildren(), 1);
  EXPECT_TRUE(t->get_visible());
  t->update(nullptr);
  EXPECT_EQ(t->get_numChildren(), 0);
  EXPECT_FALSE(t->get_visible());
  // Still hidden: a definition that yields no light does not bring the torchlight back into view.
  t->update(rt::make<LightInfo>(rt::Xml::parseElement(rt::String("<light tile='no_such_tile'/>"))));
  EXPECT_FALSE(t->get_visible());
}

TEST_F(TorchlightTest, ALinkedLightMirrorsItsOffsetWithTheLinkAndLeavesWithIt) {
  auto stage = platform::Lib::stage();
  // The holder stays at 0, 0, so positions inside it can be compared directly with the link's
  // position on the stage.
  auto holder = rt::make<platform::display::Sprite>();
  auto link = rt::make<platform::display::Sprite>();
  stage->addChild(holder);
  stage->addChild(link);
  link->set_x(100);
  link->set_y(50);
  link->set_scaleX(-1);
  auto t = rt::make<Torchlight>(link, info(""), 10, 4);
  holder->addChild(t);
  EXPECT_EQ(t->get_x(), 110);  // the first placement does not mirror
  EXPECT_EQ(t->get_y(), 54);
  EXPECT_EQ(t->get_scaleX(), -1);
  t->advanceFrame(1);
  // The link's scaleX of -1 turns the x offset round: 100 - 10 = 90. The y offset is kept: 50 + 4.
  EXPECT_EQ(t->get_x(), 90);
  EXPECT_EQ(t->get_y(), 54);
  // The link leaves the stage: the light goes at its next step.
  stage->removeChild(link);
  EXPECT_TRUE(t->get_parent());
  t->advanceFrame(1);
  EXPECT_FALSE(t->get_parent());
  // A light without a link stays where it is put.
  auto free = rt::make<Torchlight>(nullptr, info(""));
  holder->addChild(free);
  free->set_x(7);
  free->advanceFrame(1);
  EXPECT_EQ(free->get_x(), 7);
  EXPECT_TRUE(free->get_parent());
  // The stage is shared beyond this test, so the holder is taken off it, and the free light goes
  // with it.
  stage->removeChild(holder);
}

TEST_F(TorchlightTest, FlickeringLightsChangeTogetherEverySixUnits) {
  // Static because a lambda that captures nothing is needed to convert to the plain function
  // pointer.
  static double next = 0.5;
  Torchlight::__random = [] { return next; };
  auto t = rt::make<Torchlight>(nullptr, info("flicker='true'"));
  t->add(info("flicker='true' offsetX='2'"));
  t->add(info(""));  // steady
  ASSERT_EQ(t->flicker->length(), 2);
  std::string changes;
  for (int step = 1; step <= 10; ++step) {
    // Changes come three steps apart, so odd and even alternate and successive draws differ: 0.99
    // at step 4, 0 at step 7, 0.99 at step 10. A change therefore always shows in the alpha.
    next = step % 2 ? 0 : 0.99;
    const double before = t->flicker->get(0)->get_alpha();
    t->advanceFrame(2);
    const double a = t->flicker->get(0)->get_alpha();
    if (a != before) changes += std::to_string(step) + " ";
    EXPECT_EQ(t->flicker->get(1)->get_alpha(), a);
    EXPECT_EQ(t->getChildAt(2)->get_alpha(), 1);  // never touched
    // The alpha is draw * 0.25 + 0.75, so a draw of 0 gives the floor of 0.75.
    EXPECT_GE(a, 0.75);
  }
  // ct: 2, 4, 6 (not above 6), 8 -> 2, ...: steps 4, 7 and 10.
  EXPECT_EQ(changes, "4 7 10 ");
  EXPECT_DOUBLE_EQ(t->flicker->get(0)->get_alpha(), 0.99 * 0.25 + 0.75);
  EXPECT_DOUBLE_EQ(t->ct, 2);
  // With flashing effects off the alphas stay.
  mining::Main::ALLOW_FLASH = false;
  // Six steps of 2 are enough for two changes if flashing were on. From ct 2 the second would fall
  // on the last step, with a draw of 0, and leave 0.75 instead of 0.9975.
  for (int step = 0; step < 6; ++step) {
    next = step % 2 ? 0 : 0.99;
    t->advanceFrame(2);
  }
  EXPECT_DOUBLE_EQ(t->flicker->get(0)->get_alpha(), 0.99 * 0.25 + 0.75);
}

}  // namespace
