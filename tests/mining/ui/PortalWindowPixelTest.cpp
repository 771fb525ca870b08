// The portal's destination list on the GL renderer (Mesa under Xvfb): three
// named gates of the player's areas under the list's title tab, the keyboard
// focus moved onto the second row. The whole 256 x 144 container, drawn at
// 3/8 scale, is compared with golden/portal_window.png
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "controls/ClickableHandler.hpp"
#include "mining/Player.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/PortalWindow.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

class PortalWindowPixelTest : public hudtest::HudSceneTest<hudtest::PlayerSceneData> {};

TEST_F(PortalWindowPixelTest, TheDestinationListWithTheFocusOnARow) {
  control();
  rt::Ref<mining::Player> p = data.local();
  areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto cave = rt::make<mining::world::Area>(rt::String("cave"));
  cave->init();
  p->areas->set(rt::String("cave"), cave);
  auto gate = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<structure id="gate" width="16" height="16"/>)")), rt::String("data/")));
  mining::structure::StructureInfo::set(gate->id, gate);
  int32_t x = 2;
  for (const char* name : {"North gate", "Old mine", "Lakeside"}) {
    auto s = gate->create(16 * x, 16 * 3);
    s->name = rt::String(name);
    cave->__addStructure(s, false);
    x += 5;
  }
  rt::Ref<orvexfl::ContainerSprite> box = orvexfl::Application::instance->container;
  auto w = rt::make<mining::ui::PortalWindow>(
      rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Travel to"))), rt::Ref<rt::Object>(box), p,
      rt::String("gate"), rt::String(), nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(w->destinations().size(), 3u);
  box->addDisplay(w, 2);
  Data::frame(30);  // slid in
  tap("down");
  Data::frame(2);
  ASSERT_TRUE(w->clickables->selected);
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/portal_window.png");
  w->close();
  Data::frame(30);
}

}  // namespace
