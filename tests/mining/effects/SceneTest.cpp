// Scene definitions: the registry, the definition run (scene tiles,
// animations, layers, shows), the layer kinds and the layer cache.
#include "mining/effects/Scene.hpp"

#include <gtest/gtest.h>

#include "mining/effects/SceneFixture.hpp"
#include "mining/effects/TalkLayer.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

using mining::effects::Scene;
using mining::effects::TalkLayer;

namespace {

class SceneTest : public scenetest::SceneFixture {};

TEST_F(SceneTest, TheRegistryBuildsEachSceneOnceAndWarnsAsItShould) {
  EXPECT_FALSE(Scene::_get(rt::String("intro")));  // no registry yet
  auto first = define("intro", "");
  ASSERT_TRUE(first);
  EXPECT_EQ(Scene::_get(rt::String("intro")).get(), first.get());  // built on first use, then kept
  EXPECT_EQ(first->id, rt::String("intro"));
  EXPECT_FALSE(Scene::get(rt::String("missing")));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Scene found: missing"));
  const size_t lines = areatest::logLines().size();
  EXPECT_FALSE(Scene::get(rt::String("")));
  EXPECT_FALSE(Scene::get(rt::String()));
  EXPECT_EQ(areatest::logLines().size(), lines);  // an empty id is no warning
  // A later definition replaces the earlier one; an "extends" reads its base.
  Scene::loadScene(areatest::xml("<scene id='intro' music='calm'/>"), rt::String("data/core/"));
  EXPECT_TRUE(areatest::AreaFixture::logged("Overwrite Scene: intro"));
  Scene::loadScene(areatest::xml("<scene id='outro' extends='intro'/>"), rt::String("data/core/"));
  EXPECT_EQ(Scene::getXML(rt::String("outro"))->get(rt::String("music")), rt::String("calm"));
  // A scene without an id is logged and not registered.
  Scene::loadScene(areatest::xml("<scene music='x'/>"), rt::String("data/core/"));
  EXPECT_TRUE(loggedPart("Scene without an id skipped"));
  EXPECT_EQ(Scene::scenes->size(), 2u);
  Scene::reset();
  EXPECT_FALSE(Scene::_get(rt::String("intro")));
}

TEST_F(SceneTest, TheDefinitionRegistersPrefixedTilesAnimationsLayersAndShows) {
  auto scene = define("intro",
                      "<tile id='sky'/><tile id='sky'/>"
                      "<tile id='rock' equals='stone'/><tile id='ghost' equals='nosuch'/>"
                      "<animation id='blink' count='1' length='1'/>"
                      "<set id='w' value='7'/>"
                      "<layer id='bg' color='ff0000' width='w' height='4'/><layer id='bg' color='00ff00' width='2' height='2'/>"
                      "<layer id='nothing'/>"
                      "<show id='a' mark='1'/><show id='a' mark='2'/><show id='b'/>");
  ASSERT_TRUE(scene);
  EXPECT_TRUE(tiles::Tile::_get(rt::String("scene.intro.sky")));
  EXPECT_TRUE(areatest::AreaFixture::logged("Overwrite Tile: scene.intro.sky"));
  EXPECT_EQ(tiles::Tile::_get(rt::String("scene.intro.rock")).get(), tiles::Tile::_get(rt::String("stone")).get());
  // An "equals" naming no tile leaves the name free rather than registering an empty entry.
  EXPECT_FALSE(tiles::Tile::tiles->exists(rt::String("scene.intro.ghost")));
  EXPECT_TRUE(loggedPart("Scene intro: tile scene.intro.ghost equals no tile: nosuch"));
  EXPECT_TRUE(tiles::TileAnimation::find(rt::String("scene.intro.blink")));
  // The second layer of an id is kept; a layer of no kind is none.
  ASSERT_TRUE(scene->layers->exists(rt::String("bg")));
  EXPECT_FALSE(scene->layers->exists(rt::String("nothing")));
  EXPECT_DOUBLE_EQ(scene->layers->get(rt::String("bg"))->get_width(), 2);
  // The first show of an id is kept, viewed with the definition's folder.
  ASSERT_EQ(scene->map->size(), 2u);
  EXPECT_EQ(scene->map->get(rt::String("a"))->get(rt::String("mark")), rt::String("1"));
  EXPECT_EQ(scene->map->get(rt::String("a"))->getPathForAttr(rt::String("image")), rt::String("data/core/"));
}

TEST_F(SceneTest, ABadChildIsLoggedWithItsIdsAndTheRestRuns) {
  auto scene = define("bad", "<tilesheet id='nosuch.png' width='x'/><show id='after'/>");
  ASSERT_TRUE(scene);
  EXPECT_TRUE(scene->map->exists(rt::String("after")));
}

TEST_F(SceneTest, LayersFindSceneTilesFirstAndReportMissingOnes) {
  auto scene = define("intro", "<tile id='stone'/>");
  auto local = scene->makeLayer(view("<layer tile='stone'/>"), rt::String("data/core/"), nullptr);
  ASSERT_TRUE(local);
  auto global = define("other", "")->makeLayer(view("<layer tile='stone'/>"), rt::String("data/core/"), nullptr);
  ASSERT_TRUE(global);
  EXPECT_FALSE(scene->makeLayer(view("<layer tile='absent'/>"), rt::String("data/core/"), nullptr));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: absent"));
  EXPECT_FALSE(scene->makeLayer(view("<layer id='x'/>"), rt::String("data/core/"), nullptr));
}

TEST_F(SceneTest, LayerKindsFollowTheirAttributes) {
  auto scene = define("intro", "<animation id='wave' count='3' length='1'/>");
  const rt::String path("data/core/");
  // A tile animation that plays once and goes; one that stays is a talking portrait.
  auto once = scene->makeLayer(view("<layer tile='stone' animation='wave' removeOnComplete='true'/>"), path, nullptr);
  ASSERT_TRUE(rt::as<tiles::render::StaticPlayAnimation>(once));
  EXPECT_FALSE(rt::as<TalkLayer>(once));
  auto portrait = rt::as<TalkLayer>(
      scene->makeLayer(view("<layer id='ann' tile='stone' animation='wave' talk='nod' fps='12'/>"), path, nullptr));
  ASSERT_TRUE(portrait);
  EXPECT_EQ(portrait->_idle, rt::String("scene.intro.wave"));  // the scene's own animation
  EXPECT_EQ(portrait->_talk, rt::String("nod"));               // the global one
  EXPECT_EQ(portrait->sec, rt::String("scene.intro."));
  auto silent = rt::as<TalkLayer>(scene->makeLayer(view("<layer tile='stone' animation='idle'/>"), path, nullptr));
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->_talk, silent->_idle);
  // A still tile's icon is shifted by expressions against the variables.
  auto vars = scriptVars();
  vars->set(rt::String("dx"), rt::Dynamic(3));
  auto still = rt::as<platform::display::DisplayObjectContainer>(
      scene->makeLayer(view("<layer tile='stone' offX='dx * 2' offY='1'/>"), path, vars));
  ASSERT_TRUE(still && still->get_numChildren() == 1);
  EXPECT_DOUBLE_EQ(still->getChildAt(0)->get_x(), 6);
  EXPECT_DOUBLE_EQ(still->getChildAt(0)->get_y(), 1);
  // A picture, loaded once per written path.
  auto picture = rt::as<platform::display::DisplayObjectContainer>(
      scene->makeLayer(view("<layer image='tiles/hamlet_icons.png' x='4' y='-3'/>"), path, nullptr));
  ASSERT_TRUE(picture && picture->get_numChildren() == 1);
  auto bitmap = rt::as<platform::display::Bitmap>(picture->getChildAt(0));
  ASSERT_TRUE(bitmap && bitmap->bitmapData);
  EXPECT_DOUBLE_EQ(picture->get_x(), 4);
  EXPECT_DOUBLE_EQ(picture->get_y(), -3);
  scene->makeLayer(view("<layer image='tiles/hamlet_icons.png'/>"), path, nullptr);
  EXPECT_EQ(scene->images->size(), 1u);
}

TEST_F(SceneTest, TintsRectanglesAndMirroring) {
  auto scene = define("intro", "");
  const rt::String path("data/core/");
  const struct {
    const char* attrs;
    double r, g, b;
  } tints[] = {{"", 1, 1, 1},
               {"color='ff0000'", 1, 0, 0},
               {"color='ff0000' colorScale='0.5'", 0.5, 0, 0},
               {"colorScale='2'", 2, 2, 2},
               {"color='zz'", 0, 0, 0}};
  for (const auto& t : tints) {
    auto l = scene->makeLayer(view(std::string("<layer tile='stone' ") + t.attrs + "/>"), path, nullptr);
    ASSERT_TRUE(l) << t.attrs;
    auto ct = l->getColorTransform();
    EXPECT_DOUBLE_EQ(ct->redMultiplier, t.r) << t.attrs;
    EXPECT_DOUBLE_EQ(ct->greenMultiplier, t.g) << t.attrs;
    EXPECT_DOUBLE_EQ(ct->blueMultiplier, t.b) << t.attrs;
  }
  // A rectangle's colour is its fill, never a tint.
  auto rect = scene->makeLayer(view("<layer color='ff0000' alpha='0.5' width='10' height='6'/>"), path, nullptr);
  ASSERT_TRUE(rect);
  EXPECT_DOUBLE_EQ(rect->getColorTransform()->greenMultiplier, 1);
  EXPECT_DOUBLE_EQ(rect->get_width(), 10);
  EXPECT_DOUBLE_EQ(rect->get_height(), 6);
  // Mirrored inside the 256-pixel frame starting at x.
  auto flipped = scene->makeLayer(view("<layer tile='stone' x='10' flip='true'/>"), path, nullptr);
  EXPECT_DOUBLE_EQ(flipped->get_scaleX(), -1);
  EXPECT_DOUBLE_EQ(flipped->get_x(), 266);
  // A place that is no number is logged and left out.
  auto bad = scene->makeLayer(view("<layer id='b' tile='stone' x='left'/>"), path, nullptr);
  EXPECT_DOUBLE_EQ(bad->get_x(), 0);
  EXPECT_TRUE(loggedPart("layer \"b\": x is no number: left"));
}

TEST_F(SceneTest, LayersAreCachedByIdOrByTheirEvaluatedName) {
  auto scene = define("intro", "<layer id='bg' tile='stone' x='1'/>");
  const rt::String path("data/core/");
  auto vars = scriptVars();
  // The definition's layer is the one every request of its id gets, as it was left.
  auto bg = scene->getLayer(view("<layer id='bg' tile='stone' x='50'/>"), path, vars);
  EXPECT_EQ(bg.get(), scene->layers->get(rt::String("bg")).get());
  EXPECT_DOUBLE_EQ(bg->get_x(), 1);
  auto a = scene->getLayer(view("<layer id='a' tile='stone' x='5'/>"), path, vars);
  EXPECT_EQ(scene->getLayer(view("<layer id='a' tile='stone' x='9'/>"), path, vars).get(), a.get());
  EXPECT_DOUBLE_EQ(a->get_x(), 5);
  // Without an id or an evaluated name, a fresh layer each time.
  auto f1 = scene->getLayer(view("<layer tile='stone'/>"), path, vars);
  auto f2 = scene->getLayer(view("<layer tile='stone'/>"), path, vars);
  EXPECT_NE(f1.get(), f2.get());
  vars->set(rt::String("which"), rt::Dynamic(rt::String("named")));
  auto e1 = scene->getLayer(view("<layer eval='which' tile='stone'/>"), path, vars);
  EXPECT_EQ(scene->layers->get(rt::String("named")).get(), e1.get());
  EXPECT_EQ(scene->getLayer(view("<layer eval='which' tile='stone'/>"), path, vars).get(), e1.get());
}

TEST_F(SceneTest, AShowTheSceneDoesNotDefineEndsAtOnce) {
  auto scene = define("intro", "<show id='a'/>");
  scene->show(rt::String("nosuch"), player, recordEnd());
  EXPECT_EQ(ended, std::vector<std::string>{"null"});
  EXPECT_FALSE(playing());
  scene->show(rt::String("nosuch"), player, nullptr);  // no callback: nothing
  EXPECT_FALSE(playing());
}

}  // namespace
