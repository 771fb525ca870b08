// The window hooks and staging readers the presentation commands share:
// durations, weather regions, named objects and layers, running an
// element's children on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/renderer/AreaRenderer.hpp"

namespace {

using mining::npc::NPCEventHandler;

class NPCEventHandlerWindowsTest : public npctest::CommandFixtureB {};

TEST_F(NPCEventHandlerWindowsTest, DurationsInFrames) {
  struct Case {
    const char* element;
    double frames;
  };
  for (Case c : {Case{"<d minutes='0.5' seconds='9' frames='1'/>", 1800}, Case{"<d seconds='2' frames='1'/>", 120},
                 Case{"<d frames='7'/>", 7}, Case{"<d/>", 0}, Case{"<d seconds='-1'/>", -60}}) {
    EXPECT_EQ(NPCEventHandler::parseFrames(rt::Dynamic(areatest::xml(c.element))), c.frames) << c.element;
  }
  EXPECT_TRUE(std::isnan(NPCEventHandler::parseFrames(rt::Dynamic(areatest::xml("<d frames='soon'/>")))));
}

TEST_F(NPCEventHandlerWindowsTest, WeatherRegionsAreTilesInPixels) {
  auto vars = scriptVars();
  vars->set(rt::String("w"), rt::Dynamic(2.6));
  auto b = NPCEventHandler::parseBounds(rt::Dynamic(areatest::xml("<b fromX='w' toX='w * 2' fromY='1' toY='x('/>")),
                                        vars);
  EXPECT_EQ(b->min_x, 48);
  EXPECT_EQ(b->max_x, 80);
  EXPECT_EQ(b->min_y, 16);
  EXPECT_EQ(b->max_y, 0);  // a failed expression counts 0, after a report
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(NPCEventHandlerWindowsTest, ObjectsAndLayersByName) {
  auto vars = scriptVars();
  auto sprite = rt::make<lerps::LerpSpriteFL>();
  vars->set(rt::String("s"), rt::Dynamic(sprite));
  vars->set(rt::String("n"), rt::Dynamic(1));
  auto h = handler("<s/>", vars);
  EXPECT_EQ(h->getObject(rt::String("s")).get(), sprite.get());
  EXPECT_FALSE(h->getObject(rt::String("n")));
  // The layers a shake falls back on are the application's display layers
  // (the camera tests): none without an application.
  EXPECT_FALSE(h->getLayer(rt::String("structures")));
}

TEST_F(NPCEventHandlerWindowsTest, RunStartsTheChildrenAsTheirOwnScriptWithTheSameFlag) {
  auto h = handler("<s/>");
  h->__is_action_key = false;
  h->run(*areatest::xml("<x><set id='seen' value='flag()'/><wait/><set id='late' value='1'/></x>"));
  // The child script shares the variables and waits on its own.
  EXPECT_FALSE(h->vars->get(rt::String("seen")).isNull());
  EXPECT_FALSE(h->vars->get(rt::String("seen")).toBool());
  EXPECT_TRUE(h->vars->get(rt::String("late")).isNull());
}

}  // namespace
