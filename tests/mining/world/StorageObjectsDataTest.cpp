// The core data's storage: the chest and the minecart are placed item
// objects of their kinds with their art, a cart runs on the rails the rail
// item lays, and the blueprint icon is there.
#include <gtest/gtest.h>

#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/PlacedObjects.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Minecart.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

class StorageObjectsDataTest : public placementtest::PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    playertest::loadCoreArt("storage_tiles.png", 16, 16, "storage_tiles.xml");
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    // Sound entries go to the sound registry, which these tests do not need.
    loaders->set(rt::String("sound"), rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); })));
    minetest::loadCoreDefs(loaders, "storage_objects.xml");
  }
  static rt::Ref<mining::world::ItemObjectInfo> def(const char* id) {
    return rt::as<mining::world::ItemObjectInfo>(mining::world::ObjectInfo::_get(rt::String(id)));
  }
};

TEST_F(StorageObjectsDataTest, TheChestAndTheCartAreStorageOfTheirKinds) {
  struct Case {
    const char* id;
    const char* type;
    const char* tile;
  };
  for (const Case& c : {Case{"storage_chest", "storehouse", "storage_chest"}, Case{"minecart", "minecart", "storage_cart"}}) {
    SCOPED_TRACE(c.id);
    auto d = def(c.id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type.std(), c.type);
    EXPECT_EQ(d->tile.std(), c.tile);
    EXPECT_TRUE(tiles::Tile::exists(d->tile));
  }
  // The chest shows its open lid while empty and shuts when filled.
  auto chest = placed_objects::make<mining::world::StorehouseObject>(def("storage_chest"), 0, 0);
  auto look = rt::as<tiles::render::TileAnimationRenderer>(chest->getRenderer());
  ASSERT_TRUE(look);
  EXPECT_EQ(look->animation.std(), "storage_chest.open");
  chest->inventory->addItems(def("minecart")->itemInfo(), 1);
  EXPECT_EQ(look->animation.std(), "storage_chest.close");
  // The cart's wheels are its own animation.
  auto cart = placed_objects::make<mining::world::Minecart>(def("minecart"), 0, 0);
  auto wheels = rt::as<tiles::render::TileAnimationRenderer>(cart->getRenderer());
  ASSERT_TRUE(wheels);
  EXPECT_EQ(wheels->animation.std(), "minecart.roll");
}

TEST_F(StorageObjectsDataTest, ACartRunsOnLaidRailsAndCrossings) {
  auto a = picture({"ab  ", "####"});
  a.with('a', {nullptr, nullptr, 0, "rail"});
  a.with('b', {nullptr, nullptr, 0, "rail_cross"});
  enter(a);
  auto cart = placed_objects::make<mining::world::Minecart>(def("minecart"), 0, 0);
  area->addObject(cart);
  EXPECT_TRUE(cart->canEnterTile(0, 0));
  EXPECT_TRUE(cart->canEnterTile(1, 0));
  EXPECT_FALSE(cart->canEnterTile(2, 0));
}

TEST_F(StorageObjectsDataTest, TheBlueprintIconIsInTheArt) {
  auto icon = rt::make<mining::world::BlueprintInfo>()->createIcon();
  ASSERT_TRUE(icon.as<tiles::Tile>());
  EXPECT_EQ(icon.as<tiles::Tile>()->id.std(), "blueprint.ico");
}

}  // namespace
