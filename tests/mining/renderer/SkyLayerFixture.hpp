#pragma once
// Shared pieces of the background layer tests: the tile data of the tile
// engine tests (the tile "stone", a 16 x 16 cell of the sheet "ground", and
// its animation "shine"), a captured log, a fresh stage, an area view to
// move by hand, the frame delta set by hand, and (on demand) the
// application whose game layer gives the zoom.

#include <gtest/gtest.h>

#include <string>

#include "mining/renderer/AreaRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "tiles/TileDataFixture.hpp"

namespace mining::renderer::test {

using tiletest::logLines;

class SkyLayerTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    TileDataTest::SetUp();
    view = rt::make<AreaRenderer>();
    orvexfl::OrvexFL::frameTime = 1;
  }
  void TearDown() override {
    if (app) {
      orvex::text::FontManager::defaultFont->value = rt::Dynamic();
      app = nullptr;
    }
    view = nullptr;
    TileDataTest::TearDown();
    rt::ClassInfo::resetAllStatics();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
  }

  // Places the area view (the camera) at (x, y).
  void moveView(double x, double y) {
    view->set_x(x);
    view->set_y(y);
  }
  // One displayed frame: the stage's "enterFrame" listeners.
  static void frame() { platform::Lib::stage()->broadcastEnterFrame(); }
  // Puts a layer on the stage, which starts its per-frame step.
  template <class L>
  rt::Ref<L> shown(const rt::Ref<L>& layer) {
    platform::Lib::current()->addChild(layer);
    return layer;
  }
  // Makes the application with an empty game layer scaled to `zoom` and
  // its container at x = `left`.
  void zoomTo(double zoom, double left = 0) {
    if (!app) {
      static const char* kFont = "data/fonts/test.fnt";
      orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
      orvex::common::Lang::fontCache->set(rt::String(kFont), rt::make<orvex::text::Font>());
      app = rt::make<orvexfl::Application>("Test", kFont, 256, 144);
      game = rt::make<platform::display::Sprite>();
      app->container->addChildAt(game, 0);
    }
    game->set_scaleX(zoom);
    game->set_scaleY(zoom);
    app->container->set_x(left);
  }
  static void remove(const rt::Ref<platform::display::DisplayObject>& d) {
    if (auto p = d->get_parent()) p->removeChild(d);
  }
  static rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }

  rt::Ref<AreaRenderer> view;
  rt::Ref<orvexfl::Application> app;
  rt::Ref<platform::display::Sprite> game;
};

}  // namespace mining::renderer::test
