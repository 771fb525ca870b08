// One whole area on the GL renderer (Mesa under Xvfb), put together as the
// game shell does: the sky with the area's back container, the area renderer
// with its floors (back, front, ore, light map) in layer 0 of the root
// framebuffer sprite, the darkness pass in layer 1 with a glowing ore, at
// a set hour with the sky's ambient colour; compared with a golden picture
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include "AreaPictureFixture.hpp"
#include "LightTestSupport.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/support/AsciiArea.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/render/GLFixture.hpp"

using mining::renderer::AreaRenderer;
using mining::renderer::Parallax;
using platform::render::BlendModeManager;

namespace {

using AreaPicturePixelTest = areapicture::AreaPictureTest;

TEST_F(AreaPicturePixelTest, ALitAreaOverItsSkyAtNoon) {
  // Open sky above ground: dirt on stone, a back-only hollow, a lit gold ore
  // (it glows), lit and unlit cells.
  rt::Ref<mining::world::Area> area =
      ascii_area::AsciiArea{{"      ", "  .   ", "#lGl.#", "######"}}
          .with('G', ascii_area::Cell{"dirt", "stone", mining::world::Area::FLAG_LIT, "gold"})
          .with('l', ascii_area::Cell{"dirt", "stone", mining::world::Area::FLAG_LIT})
          .build();
  area->dropoff = 1.0 / 96;

  const Scene scene = showArea(area, "sky");
  ASSERT_TRUE(scene.sky);
  rt::Ref<Parallax> sky = scene.sky;
  Parallax::setTime(12);
  sky->setAmbient(0.6, 0.6, 0.7);  // the sky's light on the ground, graded by depth
  frames(3);
  renderer->render(*platform::Lib::stage());
  compareWithGolden("lit_area_noon.png");
}

}  // namespace
