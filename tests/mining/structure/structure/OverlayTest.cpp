// What a structure's sprite carries besides its animation: the definition's
// overlays (kept by name, behind, on top in the area picture, conditional),
// the scripted transparency and the positional sounds.

#include "mining/structure/Structure.hpp"

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/Lib.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

using namespace model_test;
using mining::renderer::RecordedSound;
using mining::renderer::SoundSink;
using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;
using platform::display::DisplayObject;

namespace {

// Creates structures from inline XML definitions and inspects what their sprite gets beyond its
// animation. A test goes through structureInfo(...)->create and then getRenderer, which builds the
// sprite, fills tileMap from the tile elements and runs the alpha expression, so names and
// variables that those expressions read are set beforehand. The animation and tile that SetUp
// registers go into registries outside the fixture, and "mark" is the tile drawn by the overlays
// here. The area starts without a picture; the test of top overlays gives it one.
class StructureOverlayTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    tiles::TileAnimation::setAnimation(rt::String("single"), element("<animation count='1' length='1'/>"));
    tiles::Tile::setTile(rt::String("mark"), rt::String(""), element("<tile/>"));
    area = rt::make<Area>(rt::String(), -1);
  }
  // The fixture lets go of the area, and of a picture hung on it, before the platform and the base
  // fixture are torn down.
  void TearDown() override {
    area = nullptr;
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  // Gives null while the structure has no tileMap, so getRenderer has to run before a caller
  // dereferences the result.
  rt::Ref<DisplayObject> overlay(const rt::Ref<Structure>& s, const char* key) {
    return s->tileMap ? s->tileMap->get(rt::String(key)).as<DisplayObject>() : nullptr;
  }
  rt::Ref<Area> area;
};

// Eight entries, of which six name a registered tile. "nothing" points to an id that is not
// registered and the last has no id, so these two are left out even when conditions are not asked.
// With an owner "never" and "broken" drop out as well, which leaves four.
const char* const SIGN = R"(<structure id="sign" width="32" height="32" fps="0">
    <tile id="mark" x="1" y="0"/>
    <tile name="under" id="mark" behind="true"/>
    <tile name="hat" id="mark" top="true" x="0.5" y="-1"/>
    <tile name="never" id="mark" if="false"/>
    <tile name="broken" id="mark" if="(("/>
    <tile name="asked" id="mark" if="this.name == 'asked'"/>
    <tile name="nothing" id="no_such_tile"/>
    <tile/>
  </structure>)";

TEST_F(StructureOverlayTest, OverlaysAreKeptByNameAndStackedAsTheDefinitionSays) {
  auto s = structureInfo(SIGN)->create(32, 64);
  // Set before getRenderer because the condition of "asked" reads this.name at the moment the
  // overlays are added.
  s->set_name(rt::String("asked"));
  auto sprite = rt::as<tiles::render::TileAnimationRenderer>(s->getRenderer());
  ASSERT_TRUE(sprite);
  // Stored under "name", else "id"; conditions that fail or throw leave theirs out.
  ASSERT_TRUE(s->tileMap);
  std::vector<std::string> keys;
  for (const rt::String& k : s->tileMap->keys()) keys.push_back(k.std());
  EXPECT_EQ(keys, (std::vector<std::string>{"mark", "under", "hat", "asked"}));
  // "behind" goes first and keeps the animation layers above it.
  EXPECT_EQ(sprite->getChildIndex(overlay(s, "under")), 0);
  // One overlay lies behind, at index 0, so the animation layers start at 1.
  EXPECT_EQ(sprite->startAnimIndex, 1);
  EXPECT_EQ(sprite->getChildIndex(overlay(s, "asked")), sprite->get_numChildren() - 1);
  // Positions in tiles inside the sprite; no "y" is the row above.
  EXPECT_EQ(overlay(s, "mark")->get_x(), 16);
  // A tile is 16 pixels: x="1" gives 16 and y="0" gives 0, while the missing y of "under" counts
  // as -1 and gives -16.
  EXPECT_EQ(overlay(s, "mark")->get_y(), 0);
  EXPECT_EQ(overlay(s, "under")->get_y(), -16);
  // Without an area a "top" overlay is drawn inside the sprite like the others.
  EXPECT_EQ(overlay(s, "hat")->parentRaw(), sprite.get());
  EXPECT_EQ(s->getTileById(rt::String("hat")), overlay(s, "hat"));

  // Adding again without keeping stores nothing new.
  const int32_t children = sprite->get_numChildren();
  rt::Ref<rt::DynStringMap> map = s->tileMap;
  rt::Ref<DisplayObject> mark = overlay(s, "mark");
  s->addOverlay(sprite, false);
  EXPECT_EQ(s->tileMap, map);
  EXPECT_EQ(overlay(s, "mark"), mark);
  // The same four overlays pass their conditions again and become new children, though the map
  // still holds the first ones.
  EXPECT_EQ(sprite->get_numChildren(), children + 4);

  // Without an owner the conditions are not asked.
  auto plain = rt::make<platform::display::Sprite>();
  rt::Ref<rt::DynStringMap> all = Structure::_addOverlay(s->info->xml, nullptr, nullptr, nullptr, plain);
  ASSERT_TRUE(all);
  // The four from before plus "never" and "broken", whose conditions had kept them out.
  EXPECT_EQ(all->keys().size(), 6u);
  EXPECT_TRUE(all->exists(rt::String("never")));
  EXPECT_FALSE(traced("Script Error"));
}

TEST_F(StructureOverlayTest, TopOverlaysAreDrawnOverTheObjectsWhileTheSpriteIsShown) {
  auto stage = platform::Lib::createStage(320, 240);
  // An area picture of the layers only, drawn in their order.
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  for (const auto& layer : {area->renderer->back, area->renderer->structures, area->renderer->over_objects})
    area->renderer->addChild(layer);
  stage->addChild(area->renderer);
  auto s = structureInfo(R"(<structure id="sign" width="32" height="32" fps="0" flip="true">
                              <tile name="hat" id="mark" top="true" x="0.5" y="-1"/>
                              <tile name="back" id="mark" top="true" behind="true"/></structure>)")
               ->create(32, 64);
  area->addStructure(s, nullptr);
  rt::Ref<DisplayObject> sprite = s->getRenderer();
  rt::Ref<DisplayObject> hat = overlay(s, "hat"), back = overlay(s, "back");
  // In area pixels, mirrored like the sprite.
  EXPECT_EQ(hat->get_x(), sprite->get_x() - 8);
  // Flipping mirrors the horizontal offset alone: x="0.5" turns from +8 into -8, but y="-1" stays
  // 16 pixels up.
  EXPECT_EQ(hat->get_y(), sprite->get_y() - 16);
  EXPECT_EQ(hat->get_scaleX(), -1);
  // With an area picture present the overlay is created and placed at once, yet has no parent
  // until the sprite itself is put in a layer.
  EXPECT_FALSE(hat->parentRaw());
  rt::Ref<platform::display::Sprite> top = area->renderer->over_objects;
  // A neutral child to measure the order against: "back" must go below it at 0, which moves it to
  // 1, and "hat" above it at 2.
  top->addChild(rt::make<platform::display::Sprite>());
  area->renderer->structures->addChild(sprite);
  EXPECT_EQ(hat->parentRaw(), top.get());
  EXPECT_EQ(top->getChildIndex(back), 0);
  EXPECT_EQ(top->getChildIndex(hat), 2);
  area->renderer->structures->removeChild(sprite);
  EXPECT_FALSE(hat->parentRaw());
  EXPECT_FALSE(back->parentRaw());
  area->renderer->structures->addChild(sprite);
  EXPECT_EQ(hat->parentRaw(), top.get());

  // The seam of a looping area: the top overlays follow the sprite's wrap.
  area->structures->loop = 10;  // 160 pixels
  const double hatX = hat->get_x();
  s->xPos = 600;
  s->updateRendererPos();
  // Placed at 600 + 8 (centring) + 16 (mirroring), then one loop width back.
  EXPECT_EQ(sprite->get_x(), 624 - 160);
  // The overlay is moved by the wrap alone, -160, and not by the change of xPos from 32 to 600.
  EXPECT_EQ(hat->get_x() - hatX, -160);
  stage->removeChild(area->renderer);
}

TEST_F(StructureOverlayTest, TheAlphaScriptSetsTheTransparency) {
  auto s = structureInfo(R"(<structure id="ghost" width="16" height="16" alpha="fade"/>)")->create(0, 0);
  s->getVars(nullptr)->set(rt::String("fade"), rt::Dynamic(0.5));
  EXPECT_EQ(s->getRenderer()->get_alpha(), 0.5);
  s->vars->set(rt::String("fade"), rt::Dynamic(0.25));
  s->updateAlpha();
  EXPECT_EQ(s->getSprite()->get_alpha(), 0.25);
  // A null result counts as 0 and is not reported, whereas the expression that does not parse,
  // below, also ends at 0 but is traced.
  s->vars->set(rt::String("fade"), rt::Dynamic());
  s->updateAlpha();
  EXPECT_EQ(s->getSprite()->get_alpha(), 0);
  EXPECT_FALSE(traced("Script Error"));

  auto broken = structureInfo(R"(<structure id="broken" width="16" height="16" alpha="((&amp;"/>)")->create(0, 0);
  EXPECT_EQ(broken->getRenderer()->get_alpha(), 0);
  EXPECT_TRUE(traced("Script Error: "));
  // The XML parser has turned &amp; into a plain ampersand, so the trace quotes the expression in
  // its decoded form.
  EXPECT_TRUE(traced("\n((&"));
  // No sprite: nothing to update.
  auto bare = structureInfo(R"(<structure id="ghost2" width="16" height="16" alpha="1"/>)")->create(0, 0);
  bare->updateAlpha();
  EXPECT_FALSE(bare->getSprite());
}

TEST_F(StructureOverlayTest, OneLoopingSoundAtATimeAndPlayOncesAreNotStopped) {
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  for (const char* id : {"hum", "buzz", "click"})
    orvexfl::adv::sound::Sound::sound->set(rt::String(id), rt::String(std::string("data/sounds/") + id));
  // With this array in place each started sound is appended to it, so rec(i) is the i-th sound
  // started: hum, buzz, click, then hum again.
  SoundSink::recorded = rt::make<rt::DynArray>();
  auto s = structureInfo(R"(<structure id="engine" width="32" height="48"/>)")->create(0, 0);
  auto rec = [](int i) { return SoundSink::recorded->get(i).as<RecordedSound>(); };

  s->playSFX(rt::String("hum"));  // not drawn yet: nothing plays
  EXPECT_EQ(SoundSink::recorded->length(), 0);
  EXPECT_TRUE(s->sound.isNull());

  rt::Ref<DisplayObject> sprite = s->getRenderer();
  s->playSFX(rt::String("hum"));
  ASSERT_EQ(SoundSink::recorded->length(), 1);
  EXPECT_EQ(rec(0)->id.std(), "hum");
  EXPECT_TRUE(rec(0)->loop);
  EXPECT_EQ(rec(0)->get_location(), sprite);
  ASSERT_TRUE(rec(0)->center);
  // The centre is half the structure's size: 32 x 48 gives 16, 24.
  EXPECT_EQ(rec(0)->center->x, 16);
  EXPECT_EQ(rec(0)->center->y, 24);
  EXPECT_TRUE(rec(0)->stopOnRemoval);
  s->playSFX(rt::String("buzz"));  // the first stops
  EXPECT_EQ(rec(0)->stops, 1);
  EXPECT_EQ(s->sound.as<RecordedSound>(), rec(1));
  // A sound played once is not stored in s->sound, which still holds "buzz"; that is why stopSFX
  // below does not reach it.
  s->playOnce(rt::String("click"), false);
  EXPECT_FALSE(rec(2)->loop);
  EXPECT_FALSE(rec(2)->stopOnRemoval);
  s->stopSFX();
  EXPECT_EQ(rec(1)->stops, 1);
  EXPECT_EQ(rec(2)->stops, 0);
  EXPECT_TRUE(s->sound.isNull());
  s->playSFX(rt::String("unknown"));
  EXPECT_TRUE(s->sound.isNull());
  EXPECT_EQ(SoundSink::recorded->length(), 3);

  // A sprite leaving the display stops its looping sound.
  auto stage = platform::Lib::createStage(320, 240);
  stage->addChild(sprite);
  s->playSFX(rt::String("hum"));
  stage->removeChild(sprite);
  EXPECT_EQ(rec(3)->stops, 1);
  EXPECT_TRUE(s->sound.isNull());
  // The recorder is static and would otherwise carry over into later tests.
  SoundSink::recorded = nullptr;
}

TEST_F(StructureOverlayTest, ADrawnStructureLeavesNothingAliveOnceDropped) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // The definition is made outside the repeated step, so that the rounds share it and a growing
  // count points to the structure and its sprite.
  auto info = structureInfo(R"(<structure id="busy" width="32" height="32" powered="true" alpha="0.5">
      <light ifAnim="*.idle" linkAnim="true"/><tile name="hat" id="mark" top="true"/><tile id="mark"/></structure>)");
  auto once = [&] {
    rt::Ref<Structure> s = info->create(0, 0);
    area->addStructure(s, nullptr);
    s->getRenderer();
    // Nothing here waits for the callbacks to be called, so one that is still held has to go away
    // together with the structure.
    s->playAnimation(rt::String("work"), rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }));
    s->runAnimation(rt::String("work"), rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }));
    s->loopAnimation(rt::String("work"));
    s->openClose();
    s->playSFX(rt::String("hum"));
    // The area holds the structure too; without this the local reference going out of scope would
    // not free it.
    area->removeStructure(s);
  };
  // The first round makes the names and caches that later rounds reuse.
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
