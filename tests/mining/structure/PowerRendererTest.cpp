// The power sprites on the display list: a line's cables (where each one
// ends, which targets get none, the colour, redrawing) and its animation; a
// plant's dragon (pose, place, exchange, listeners) and the fire particles
// it throws (rate, tint above 1, lifetime). The core data's power art, and
// its power set end to end.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Powerline.hpp"
#include "mining/structure/PowerlineRenderer.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/structure/PowerplantRenderer.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
using objects_test::structureInfo;
#include "lerp/LerpSpriteFL.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "mining/Main.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/PowerplantWindow.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/TileAnimation.hpp"

using mining::item::Item;
using mining::item::ItemInfo;
using mining::structure::Powerline;
using mining::structure::PowerlineRenderer;
using mining::structure::Powerplant;
using mining::structure::PowerplantRenderer;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using platform::display::Graphics;

namespace {

class PowerRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String(folder + "power_fire.png"),
                               rt::Xml::parseElement(rt::String("<tilesheet width='8' height='8'/>")),
                               rt::String(folder));
    structuretest::loadTiles("power_tiles.png", "power_tiles.xml", 64, 48);
    tiles::TileAnimation::setAnimation(rt::String("single"),
                                       rt::Xml::parseElement(rt::String("<animation id='single' count='1' length='1'/>")));
    structuretest::loadStructures("power.xml");
    ItemInfo::add(rt::make<ItemInfo>(model_test::view("<item id='ember_drake' type='material' durability='200'/>")));
  }
  rt::Ref<Structure> make(const char* id, int32_t x, int32_t y) {
    return StructureInfo::getStructure(rt::String(id))->create(x, y);
  }
  // The cables as (from x, from y, to x, to y), in drawing order.
  static std::vector<std::tuple<double, double, double, double>> cables(const rt::Ref<PowerlineRenderer>& r) {
    std::vector<std::tuple<double, double, double, double>> out;
    if (!r->lines) return out;
    double fx = 0, fy = 0;
    for (const Graphics::Command& c : r->lines->get_graphics()->__commands()) {
      if (c.op == Graphics::Op::MoveTo) fx = c.x, fy = c.y;
      if (c.op == Graphics::Op::LineTo) out.emplace_back(fx, fy, c.x, c.y);
    }
    return out;
  }
  static int32_t lineColor(const rt::Ref<PowerlineRenderer>& r) {
    for (const Graphics::Command& c : r->lines->get_graphics()->__commands())
      if (c.op == Graphics::Op::LineStyle) return c.thickness == 1 ? c.color : -1;
    return -1;
  }
};

TEST_F(PowerRendererTest, CablesRunFromTheLinesPointsToWhatItLinked) {
  auto pole = rt::as<Powerline>(make("power_pole", 400, 160));
  field->addStructure(pole, nullptr);
  auto r = rt::as<PowerlineRenderer>(pole->getRenderer());
  ASSERT_TRUE(r);
  platform::Lib::current()->addChild(r);  // init: the first update
  EXPECT_EQ(r->get_x(), 376);  // the 64-pixel cell centred on the 16-pixel pole
  EXPECT_EQ(r->color, 0x3a2a1a);
  EXPECT_FALSE(r->lines);  // nothing linked, nothing drawn
  // Its sprite's animation without a plant: the looping "disconnected".
  EXPECT_EQ(r->animation.std(), "power_pole.disconnected");
  EXPECT_TRUE(r->loop);

  structureInfo(R"(<structure id="oven" powered="true" width="32" height="32"/>)");
  structureInfo(R"(<structure id="sign" powered="true" width="16" height="32" offsetX="40"/>)");
  field->addStructure(make("power_lamp", 300, 160), nullptr);  // its own attachment (32, 20) in its cell
  field->addStructure(make("oven", 320, 160), nullptr);        // no attachment: the centre of its inner bounds
  field->addStructure(make("power_pole", 240, 160), nullptr);  // the same type: level, to its inner right edge
  field->addStructure(make("sign", 360, 160), nullptr);        // its sprite starts right of the pole's: no cable
  EXPECT_EQ(pole->_connected->length(), 4);
  using C = std::tuple<double, double, double, double>;
  const auto got = cables(r);
  EXPECT_EQ(std::set<C>(got.begin(), got.end()),
            (std::set<C>{{32, 7, 276 + 32 - 376, 20}, {32, 7, 336 - 376, 168 - 128}, {32, 7, 255 - 376, 7}}));
  EXPECT_EQ(lineColor(r), 0x3a2a1a);

  // A plant beside it: the idle cycle; every relink redraws from scratch.
  field->addStructure(make("power_plant", 416, 160), nullptr);
  EXPECT_EQ(r->animation.std(), "power_pole.idle");
  EXPECT_FALSE(r->loop);
  EXPECT_TRUE(r->onComplete);
  EXPECT_EQ(cables(r).size(), 3u);
  field->removeStructures(rt::make<platform::geom::Rectangle>(230, 112, 140, 64), nullptr);
  EXPECT_TRUE(cables(r).empty());
  EXPECT_TRUE(r->lines);  // kept, empty
  EXPECT_EQ(r->animation.std(), "power_pole.idle");
  r->get_parent()->removeChild(r);
}

TEST_F(PowerRendererTest, AMissingOrUnreadableColourDrawsBlack) {
  for (const char* attr : {"", "color='zz'"}) {
    SCOPED_TRACE(attr);
    auto info = structureInfo(std::string("<structure id='wire' type='powerline' powered='true' width='16' height='48' ") +
                              attr + "><line to='structure' x='8' y='4'/></structure>");
    auto r = rt::make<PowerlineRenderer>(rt::as<Powerline>(info->create(0, 0)));
    EXPECT_EQ(r->color, 0);
  }
  EXPECT_EQ(PowerlineRenderer::MAX_DIST, 176);
}

class PlantSprite : public PowerRendererTest {
 protected:
  void SetUp() override {
    PowerRendererTest::SetUp();
    plant = rt::as<Powerplant>(make("power_plant", 416, 160));
    ASSERT_TRUE(plant);
    field->addStructure(plant, nullptr);
    r = rt::as<PowerplantRenderer>(plant->getRenderer());
    ASSERT_TRUE(r);
    platform::Lib::current()->addChild(r);  // init: listens to the plant
    PowerplantRenderer::random = rt::nativeFunction([this](rt::Args) { return rt::Dynamic(draws++ * 0.125); });
  }
  void TearDown() override {
    if (r && r->get_parent()) r->get_parent()->removeChild(r);
    r = nullptr;
    plant = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<Item> drake(int32_t value) {
    return rt::make<Item>(ItemInfo::_get(rt::String("ember_drake")), value, rt::String());
  }
  // The particles now in the dragon layer.
  std::vector<rt::Ref<lerps::LerpSpriteFL>> sparks() const {
    std::vector<rt::Ref<lerps::LerpSpriteFL>> out;
    for (int32_t i = 0; i < r->animal->get_numChildren(); ++i)
      if (auto s = rt::as<lerps::LerpSpriteFL>(r->animal->getChildAt(i)); s && !rt::as<tiles::render::PlayAnimation>(s))
        out.push_back(s);
    return out;
  }
  rt::Ref<Powerplant> plant;
  rt::Ref<PowerplantRenderer> r;
  int draws = 0;
};

TEST_F(PlantSprite, TheDragonHoversWhileFedAndSleepsWhenNearlyEmpty) {
  EXPECT_EQ(r->getChildIndex(r->animal), 0);  // behind the plant's own layers
  EXPECT_EQ(r->animal->get_numChildren(), 0);
  EXPECT_EQ(r->animation.std(), "power_plant.off");
  plant->set_animal(drake(0));
  ASSERT_TRUE(r->dragon());
  EXPECT_EQ(r->dragon()->get_scaleX(), -1);
  EXPECT_EQ(r->dragon()->animation.std(), "adult_dragon.hover_fire");
  EXPECT_EQ(r->animal->get_y(), -20);
  EXPECT_EQ(r->animation.std(), "power_plant.on");  // fed: powered

  struct Case {
    int32_t value;
    const char* pose;
    double y;
    bool powered;
  } cases[] = {{198, "adult_dragon.hover_fire", -20, true},
               {199, "adult_dragon.sleep", 3, true},  // one unit left: asleep, still powering
               {200, "adult_dragon.sleep", 3, false},
               {0, "adult_dragon.hover_fire", -20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    plant->get_animal()->setValue(c.value);
    EXPECT_EQ(r->dragon()->animation.std(), c.pose);
    EXPECT_EQ(r->animal->get_y(), c.y);
    EXPECT_EQ(plant->isPowered(), c.powered);
  }
  // The place is set on a change of pose only.
  r->animal->set_y(7);
  plant->get_animal()->setValue(10);
  EXPECT_EQ(r->animal->get_y(), 7);
}

TEST_F(PlantSprite, AHoveringDragonThrowsTintedFireEveryTwoUnits) {
  plant->set_animal(drake(0));
  std::vector<size_t> counts;
  for (int frame = 0; frame < 6; ++frame) {
    r->advanceFrame(1);
    counts.push_back(sparks().size());
  }
  EXPECT_EQ(counts, (std::vector<size_t>{0, 1, 1, 2, 2, 3}));
  auto first = sparks().front();
  EXPECT_EQ(first->get_x(), 32 + 33);  // half the dragon's cell, then 33
  EXPECT_EQ(first->get_y(), 24 - 5);
  ASSERT_EQ(first->get_numChildren(), 1);
  rt::Ref<platform::geom::ColorTransform> tint = first->getChildAt(0)->getColorTransform();
  EXPECT_NEAR(tint->redMultiplier, 498.0 / 255, 1e-9);
  EXPECT_NEAR(tint->greenMultiplier, 380.0 / 255, 1e-9);
  EXPECT_NEAR(tint->blueMultiplier, 22.0 / 255, 1e-9);
  EXPECT_GT(tint->redMultiplier, 1);
  EXPECT_GT(tint->greenMultiplier, 1);
  // Twelve frames on it is gone, after falling 37 and drifting 15.
  for (int i = 0; i < 11; ++i) first->advanceFrame(1);
  EXPECT_TRUE(first->get_parent());
  EXPECT_NEAR(first->get_x(), 65 + 15 * 11.0 / 12, 1.0);
  first->advanceFrame(1);
  EXPECT_FALSE(first->get_parent());

  // Asleep: no fire.
  plant->get_animal()->setValue(199);
  const size_t before = sparks().size();
  for (int frame = 0; frame < 6; ++frame) r->advanceFrame(1);
  EXPECT_EQ(sparks().size(), before);
}

TEST_F(PlantSprite, ExchangingTheAnimalRebuildsTheDragonAndAClosedSpriteListensNoMore) {
  plant->set_animal(drake(0));
  for (int frame = 0; frame < 4; ++frame) r->advanceFrame(1);
  ASSERT_FALSE(sparks().empty());
  auto old = r->dragon();
  plant->set_animal(drake(199));
  EXPECT_TRUE(sparks().empty());  // the old dragon's fire went with it
  ASSERT_TRUE(r->dragon());
  EXPECT_NE(r->dragon().get(), old.get());
  EXPECT_EQ(r->dragon()->animation.std(), "adult_dragon.sleep");
  plant->set_animal(nullptr);
  EXPECT_EQ(r->animal->get_numChildren(), 0);
  EXPECT_FALSE(r->item);

  plant->set_animal(drake(0));
  r->get_parent()->removeChild(r);  // destroy
  EXPECT_FALSE(r->item);
  plant->get_animal()->setValue(199);
  EXPECT_EQ(r->dragon()->animation.std(), "adult_dragon.hover_fire");
  plant->set_animal(nullptr);
  EXPECT_TRUE(r->dragon());  // no longer following the plant
}

TEST_F(PowerRendererTest, AMissingDragonTileIsReportedAndDrawsNoDragon) {
  tiles::Tile::tiles->remove(rt::String("adult_dragon"));
  auto plant = rt::as<Powerplant>(make("power_plant", 416, 160));
  auto r = rt::as<PowerplantRenderer>(plant->getRenderer());
  platform::Lib::current()->addChild(r);
  plant->set_animal(rt::make<Item>(ItemInfo::_get(rt::String("ember_drake")), 0, rt::String()));
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Tile found: adult_dragon"));
  EXPECT_EQ(r->animal->get_numChildren(), 0);
  for (int frame = 0; frame < 4; ++frame) r->advanceFrame(1);
  EXPECT_EQ(r->animal->get_numChildren(), 0);
  r->get_parent()->removeChild(r);
}

}  // namespace

namespace {

// The core data's power set, end to end: a lamp lit through a pole by a
// furnace feeding on its drake, going dark when the drake has eaten all its
// food, and the area record read back and written again unchanged.
TEST_F(PowerRendererTest, TheCoreDataLightsALampThroughAPoleUntilTheDrakeIsEmpty) {
  auto furnace = rt::as<Powerplant>(make("power_plant", 416, 160));
  auto pole = rt::as<Powerline>(make("power_pole", 400, 160));
  auto lamp = make("power_lamp", 300, 160);
  for (const auto& s : {rt::Ref<Structure>(furnace), rt::Ref<Structure>(pole), lamp}) field->addStructure(s, nullptr);
  EXPECT_TRUE(furnace->acceptAnimal(ItemInfo::_get(rt::String("ember_drake"))));
  EXPECT_EQ(furnace->max_fuel, 400);
  EXPECT_FALSE(lamp->isPowered());
  furnace->set_animal(rt::make<Item>(ItemInfo::_get(rt::String("ember_drake")), 150, rt::String()));
  EXPECT_TRUE(lamp->isPowered());
  EXPECT_EQ(lamp->getIdle().std(), "power_lamp.on");

  auto record = [&](const rt::Ref<mining::world::Area>& a) {
    auto out = rt::make<rt::io::BytesOutput>();
    a->write(out);
    return model_test::bytesOf(out);
  };
  const std::vector<uint8_t> first = record(field);
  rt::Ref<mining::world::Area> back = mining::world::Area::readArea(
      rt::String("field"), rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(record(back), first);
  rt::Ref<Structure> backLamp;
  for (const auto& b : back->structures->objectList->items())
    if (auto s = rt::as<Structure>(b); s && s->infoId() == rt::String("power_lamp")) backLamp = s;
  ASSERT_TRUE(backLamp);
  EXPECT_TRUE(backLamp->isPowered());

  // 50 food units left: five burns, then dark.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(lamp->isPowered());
    field->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(mining::world::Area::TICK), 200));
  }
  EXPECT_EQ(furnace->get_animal()->value, 200);
  EXPECT_FALSE(lamp->isPowered());
  EXPECT_EQ(lamp->getIdle().std(), "power_lamp.off");
}

}  // namespace

namespace {

// A closed area leaks nothing of its power set: structures, sprites, the
// dragon and its fire, the plant's window and every listener between them.
TEST_F(PowerRendererTest, AClosedAreaFreesItsPowerSetWithSpritesWindowAndListeners) {
  std::vector<rt::WeakRef<rt::Object>> kept;
  {
    auto yard = rt::make<mining::world::Area>(rt::String("field"));
    auto furnace = rt::as<Powerplant>(make("power_plant", 416, 160));
    std::vector<rt::Ref<Structure>> all = {furnace, make("power_pole", 400, 160), make("power_pole", 300, 160),
                                           make("power_lamp", 250, 160)};
    for (const auto& s : all) yard->addStructure(s, nullptr);
    furnace->set_animal(rt::make<Item>(ItemInfo::_get(rt::String("ember_drake")), 0, rt::String()));
    for (const auto& s : all) {
      kept.emplace_back(rt::Ref<rt::Object>(s));
      kept.emplace_back(rt::Ref<rt::Object>(s->getRenderer()));
      platform::Lib::current()->addChild(s->getRenderer());
    }
    auto sprite = rt::as<PowerplantRenderer>(furnace->getRenderer());
    for (int frame = 0; frame < 4; ++frame) sprite->advanceFrame(1);
    kept.emplace_back(rt::Ref<rt::Object>(sprite->animal));
    kept.emplace_back(rt::Ref<rt::Object>(furnace->get_animal()));
    mining::ui::FuelWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::FuelWindow>>>();
    furnace->onOperate(local());
    ASSERT_EQ(mining::ui::FuelWindow::shown->length(), 1);
    kept.emplace_back(rt::Ref<rt::Object>(mining::ui::FuelWindow::shown->get(0)));
    yard->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(mining::world::Area::TICK), 200));
    kept.emplace_back(rt::Ref<rt::Object>(yard));
    for (const auto& s : all) {
      rt::Ref<platform::display::DisplayObject> r = s->getRenderer();
      if (r->get_parent()) r->get_parent()->removeChild(r);
    }
    rt::Ref<mining::ui::FuelWindow> window = mining::ui::FuelWindow::shown->get(0);
    model_test::settle(window);  // a window closes once it has slid in
    window->close();
    model_test::settle(window);
    mining::ui::FuelWindow::shown = nullptr;
    for (const auto& s : all) yard->removeStructure(s);
  }
  app->player = nullptr;
  rt::collectCycles();
  rt::collectCycles();
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_FALSE(kept[i].lock()) << "still alive: " << i;
}

}  // namespace
