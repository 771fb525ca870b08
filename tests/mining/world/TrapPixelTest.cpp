// A snare holding its catch on the GL renderer (Mesa under Xvfb): the trap's
// last "spring" picture with the caged vole's icon behind it, drawn from the
// core trap art, compared with the golden picture golden/trap_held.png
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/TrapObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

struct TrapData : playertest::LocalPlayerFixture {
  void TestBody() override {}
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    if (!tiles::Tile::_get(rt::String("snare_trap"))) playertest::loadCoreArt("trap_tiles.png", 16, 16, "trap_tiles.xml");
    playertest::defineItem(R"(<item id="snare_trap" type="tool" object="trap" capture="1" icon="snare_trap"/>)");
    playertest::defineItem(R"(<item id="caged_vole" type="material" icon="caged_vole"/>)");
  }
  using LocalPlayerFixture::TearDown;
};

using TrapPixelTest = rendertest::GLSceneTest<TrapData>;

TEST_F(TrapPixelTest, ASnareHoldingItsCatch) {
  auto def = rt::make<mining::world::ItemObjectInfo>(mining::item::ItemInfo::get(rt::String("snare_trap")));
  auto trap = rt::create<mining::world::TrapObject>(rt::Ref<mining::world::ObjectInfo>(def), 32.0, 48.0);
  trap->sprung = true;
  trap->held = rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("caged_vole")), 1);
  auto r = trap->createRenderer();
  trap->renderer = r;
  r->set_x(48);
  r->set_y(16);
  r->set_scaleX(2);
  r->set_scaleY(2);
  stage->addChild(r);
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  EXPECT_GT(litPixels(*shot), 50);  // the trap and its catch are on screen
  testsupport::compareWithGolden(shot, "tests/mining/world/golden/trap_held.png");
}

}  // namespace
