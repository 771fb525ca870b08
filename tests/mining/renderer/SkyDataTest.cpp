// The core data's skies load through the "parallax" data kind and build
// without a warning: every layer form they use is read as intended.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/renderer/WaterRenderer.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/support/ModelFixture.hpp"
#include "platform/Lib.hpp"
#include "tiles/Tile.hpp"

using mining::renderer::Parallax;

namespace {

class SkyDataTest : public model_test::ModelFixture {
 protected:
  void TearDown() override {
    Parallax::instance = nullptr;
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
};

TEST_F(SkyDataTest, CoreSkiesBuildWithoutWarnings) {
  platform::Lib::reset();
  for (const char* id : {"moon", "sun", "cloud_small", "cloud_wide", "stone", "ore", "copper", "water"})
    tiles::Tile::setTile(rt::String(id), rt::String(""), model_test::element(std::string("<tile id='") + id + "'/>"));
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/";
  std::ifstream in(folder + "skies.xml", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto loaders = rt::make<rt::DynStringMap>();
  mining::Main::addActionEntries(loaders);
  auto loader = loaders->get(rt::String("parallax")).as<rt::Function>();
  ASSERT_TRUE(loader);
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text.str()));
  std::vector<std::string> ids;
  for (const pugi::xml_node& n : root->node().children("parallax")) {
    rt::Dynamic args[] = {rt::Dynamic(root->wrap(n)), rt::Dynamic(rt::String("data/core/defs/"))};
    loader->call(rt::Args(args, 2));
    ids.push_back(n.attribute("id").value());
  }
  ASSERT_EQ(ids.size(), 4u);
  auto renderer = rt::make<mining::renderer::AreaRenderer>(nullptr);
  for (const std::string& id : ids) {
    model_test::traces().clear();
    auto sky = Parallax::create(nullptr, renderer, rt::String(id));
    ASSERT_TRUE(sky) << id;
    EXPECT_GT(sky->layers->length(), 0) << id;
    // Images resolve against the working folder as the game's data do, so
    // only the sky's own reports count here.
    for (const std::string& l : model_test::traces())
      for (const char* bad : {"Warning: sky", "No Tile found", "No Parallax found", "Bad ", "without id", "layerWidth"})
        if (l.find(bad) != std::string::npos) ADD_FAILURE() << id << ": " << l;
    Parallax::setTime(12);
    EXPECT_EQ(Parallax::getSunlight(rt::String(id), 12) > 0, id != "cavern") << id;  // the cavern has no sun
  }
  // The coast has the hills' layers, then its sea.
  auto coast = Parallax::create(nullptr, renderer, rt::String("coast"));
  EXPECT_TRUE(coast->water);
  EXPECT_TRUE(coast->waves);
  EXPECT_EQ(Parallax::getLayer(rt::String("surf")).get(), static_cast<mining::renderer::ParallaxLayer*>(coast->waves.get()));
  // No layer of the core skies is drawn over the tiles, where the HUD's
  // bars stand on the ground.
  EXPECT_FALSE(coast->top);
  EXPECT_EQ(Parallax::waterLevel(rt::String("coast")), 24);
}

}  // namespace
