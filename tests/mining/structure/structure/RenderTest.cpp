// The structure's sprite: the kind the definition asks for, its place in
// area pixels (centring, offsets, mirroring), the layer the area picture
// puts it in, one sprite per structure with one "initRenderer" run, and the
// rebuilt sprite taking the old one's place, and the variables of a drawn
// structure whose definition reads none, made only when asked for.

#include "mining/structure/Structure.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/FloatingRenderer.hpp"
#include "mining/renderer/SpiritRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

using namespace model_test;
using mining::structure::Structure;
using objects_test::structureInfo;

namespace {

// A structure of the definition whose picture is `tileWidth` pixels wide.
rt::Ref<Structure> makeDrawn(const std::string& xml, int32_t x, int32_t y, int32_t tileWidth = 16) {
  auto info = structureInfo(xml);
  info->tile = rt::Dynamic(rt::make<orvexfl::AutoTileBitmap>(
      rt::String("sheet"), rt::make<platform::display::BitmapData>(64, 64), tileWidth, 16, nullptr));
  return info->create(x, y);
}

class StructureRenderTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    tiles::TileAnimation::setAnimation(rt::String("single"), element("<animation count='1' length='1'/>"));
  }
};

// With the game's own player, whose scripts the structure events run.
class StructureRenderEventTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    local();
    tiles::TileAnimation::setAnimation(rt::String("single"), element("<animation count='1' length='1'/>"));
  }
};

TEST_F(StructureRenderTest, TheSpriteIsCentredOnTheFootprintShiftedAndMirroredInPlace) {
  struct Case {
    const char* attrs;
    int32_t tileWidth, xPos, yPos;
    int32_t x, y;       // getRendererX / getRendererY
    double spriteX, scaleX;
  };
  const Case cases[] = {
      // A 20-pixel picture on a 32-pixel footprint: floor(6 + 0.5) = 6 to the right.
      {"", 20, 64, 160, 70, 128, 70, 1},
      // 33 on 32: floor(-0.5 + 0.5) = 0.
      {"", 33, 64, 160, 64, 128, 64, 1},
      {"centerX='false'", 20, 64, 160, 64, 128, 64, 1},
      {"offsetX='3' offsetY='5'", 20, 64, 160, 73, 133, 73, 1},
      // Mirrored: the same box, so the sprite's x is larger by the picture's width.
      {"flip='true'", 20, 64, 160, 70, 128, 90, -1},
      {"flip='false'", 20, 0, 16, 6, -16, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto s = makeDrawn(std::string("<structure id='s' width='32' height='48' ") + c.attrs + "/>", c.xPos, c.yPos,
                  c.tileWidth);
    EXPECT_EQ(s->getRendererX(), c.x);
    EXPECT_EQ(s->getRendererY(), c.y);
    EXPECT_FALSE(s->getSprite());  // asking for the place makes no sprite
    rt::Ref<platform::display::DisplayObject> r = s->getRenderer();
    EXPECT_EQ(r->get_x(), c.spriteX);
    EXPECT_EQ(r->get_y(), c.y);
    EXPECT_EQ(r->get_scaleX(), c.scaleX);
    // Placing again after a move keeps the rule (and the mirroring once).
    s->xPos += 16;
    s->updateRendererPos();
    EXPECT_EQ(r->get_x(), c.spriteX + 16);
    EXPECT_EQ(r->get_scaleX(), c.scaleX);
  }
}

TEST_F(StructureRenderTest, TheDefinitionPicksTheKindOfSprite) {
  using tiles::render::PlayAnimation;
  using tiles::render::TileAnimationRenderer;
  struct Case {
    const char* attrs;
    const char* kind;
    double deltaFrame;  // frames per time unit of an animation player (fps / 60)
  };
  const Case cases[] = {
      {"", "PlayAnimation", 10.0 / 60},
      {"fps='30'", "PlayAnimation", 0.5},
      {"fps='0'", "TileAnimationRenderer", 1.0 / 60},
      {"renderer='other'", "PlayAnimation", 10.0 / 60},
      {"renderer='static' fps='60'", "StaticPlayAnimation", 1},
      {"renderer='spirit'", "SpiritRenderer", 10.0 / 60},
      {"renderer='floating' waterLine='7'", "FloatingRenderer", 10.0 / 60},
      // A rate that is not a number plays at the default rate.
      {"fps='fast'", "PlayAnimation", 10.0 / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto s = makeDrawn(std::string("<structure id='s' width='16' height='16' ") + c.attrs + "/>", 0, 0);
    rt::Ref<platform::display::DisplayObject> r = s->getRenderer();
    const std::string kind = c.kind;
    auto player = rt::as<TileAnimationRenderer>(r);
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->deltaFrame, c.deltaFrame, 1e-12);
    EXPECT_EQ(static_cast<bool>(rt::as<PlayAnimation>(r)), kind != "TileAnimationRenderer");
    EXPECT_EQ(static_cast<bool>(rt::as<tiles::render::StaticPlayAnimation>(r)), kind == "StaticPlayAnimation");
    EXPECT_EQ(static_cast<bool>(rt::as<mining::renderer::SpiritRenderer>(r)), kind == "SpiritRenderer");
    auto floating = rt::as<mining::renderer::FloatingRenderer>(r);
    EXPECT_EQ(static_cast<bool>(floating), kind == "FloatingRenderer");
    if (floating) {
      EXPECT_EQ(floating->waterLine, 7);
    }
    EXPECT_EQ(r->get_rotation(), 0);
  }
  auto odd = makeDrawn("<structure id='w' width='16' height='16' renderer='floating' waterLine='deep' rotate='true'/>", 0, 0);
  auto floating = rt::as<mining::renderer::FloatingRenderer>(odd->getRenderer());
  ASSERT_TRUE(floating);
  EXPECT_EQ(floating->waterLine, 0);
  EXPECT_EQ(floating->get_rotation(), 90);
}

TEST_F(StructureRenderTest, TheAreaPictureDrawsBackStructuresBehindAndOnTopOnesOverTheObjects) {
  auto view = rt::make<mining::renderer::AreaRenderer>();
  struct Case {
    const char* attrs;
    rt::Ref<platform::display::Sprite> layer;
  };
  const Case cases[] = {
      {"", view->structures},
      {"back='true'", view->back},
      {"tileLayer='true'", view->tiles},
      {"onTop='true'", view->over_objects},
      {"back='true' onTop='true'", view->over_objects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto s = makeDrawn(std::string("<structure id='s' width='16' height='16' ") + c.attrs + "/>", 0, 0);
    EXPECT_EQ(s->isBack(), std::string(c.attrs).find("back") != std::string::npos);
    view->add_structure(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("add_structure"), rt::Dynamic(s)));
    ASSERT_TRUE(s->getSprite());
    EXPECT_EQ(s->getSprite()->parentRaw(), c.layer.get());
  }
}

TEST_F(StructureRenderEventTest, OneSpriteIsMadeAndInitRendererRunsOnce) {
  auto s = makeDrawn(R"(<structure id="s" width="16" height="16">
                     <initRenderer><action>this.name = this.name + "!"</action></initRenderer></structure>)",
                0, 0);
  s->set_name(rt::String("drawn"));
  rt::Ref<platform::display::DisplayObject> r = s->getRenderer();
  EXPECT_EQ(s->getRenderer(), r);
  EXPECT_EQ(s->getSprite(), r);
  EXPECT_EQ(s->name.std(), "drawn!");
}

TEST_F(StructureRenderEventTest, ARebuiltSpriteTakesTheOldOnesPlace) {
  auto s = makeDrawn(R"(<structure id="s" width="16" height="16">
                     <initRenderer><action>this.name = this.name + "!"</action></initRenderer></structure>)",
                16, 16);
  s->set_name(rt::String("drawn"));
  auto parent = rt::make<platform::display::Sprite>();
  parent->addChild(rt::make<platform::display::Sprite>());
  rt::Ref<platform::display::DisplayObject> old = s->getRenderer();
  parent->addChild(old);
  parent->addChild(rt::make<platform::display::Sprite>());
  s->updateRenderer();
  rt::Ref<platform::display::DisplayObject> now = s->getSprite();
  ASSERT_TRUE(now);
  EXPECT_NE(now, old);
  EXPECT_FALSE(old->parentRaw());
  EXPECT_EQ(parent->getChildIndex(now), 1);
  EXPECT_EQ(parent->get_numChildren(), 3);
  EXPECT_EQ(now->get_x(), 16);
  EXPECT_EQ(s->name.std(), "drawn!!");
  // One not on display is only dropped: the next use makes it.
  parent->removeChild(now);
  s->updateRenderer();
  EXPECT_FALSE(s->getSprite());
  EXPECT_EQ(s->name.std(), "drawn!!");
  // A new definition draws anew.
  s->getRenderer();
  s->setInfo(structureInfo(R"(<structure id="t" width="32" height="32" flip="true"/>)"));
  EXPECT_FALSE(s->getSprite());
  EXPECT_EQ(s->getRenderer()->get_scaleX(), -1);
}

}  // namespace

namespace {

// The names of a variables map in order, with what the non-function ones hold.
std::vector<std::string> heldVariables(const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<Structure>& self) {
  std::vector<std::string> out;
  if (!vars) return out;
  for (const rt::String& key : vars->keys()) {
    const rt::Dynamic v = vars->get(key);
    std::string held = v.as<rt::Function>() ? "function" : v.toString().std();
    if (v.as<Structure>() == self) held = "self";
    out.push_back(key.std() + "=" + held);
  }
  return out;
}

// Joining an area (an "addedToArea" the definition lacks) and being drawn
// (no scripted transparency, no overlays) only fill the variables: they are
// made when first asked for, through the property scripts read or getVars,
// and then hold the same names in the same order, with the same values, as
// the variables of a structure asked for them at every step.
TEST_F(StructureRenderEventTest, VariablesPutOffUntilAskedForHoldWhatTheyWouldHaveHeld) {
  const std::string plain = R"(<structure id="s" width="16" height="16"/>)";
  rt::Ref<mining::Player> player = rt::as<mining::Player>(app->player);
  ASSERT_TRUE(player);
  struct Case {
    const char* name;
    bool byProperty;  // else getVars
  };
  for (const Case& c : {Case{"property", true}, Case{"getVars", false}}) {
    SCOPED_TRACE(c.name);
    auto eager = makeDrawn(plain, 0, 0), waited = makeDrawn(plain, 16, 0);
    eager->addedToArea(rt::Ref<rt::Object>(field), true);
    ASSERT_TRUE(rt::Reflect::getProperty(rt::Dynamic(eager), rt::Atom("vars")).as<rt::DynStringMap>());
    eager->getRenderer();
    waited->addedToArea(rt::Ref<rt::Object>(field), true);
    waited->getRenderer();
    EXPECT_FALSE(waited->vars);  // nothing read them yet
    rt::Ref<rt::DynStringMap> made =
        c.byProperty ? rt::Reflect::getProperty(rt::Dynamic(waited), rt::Atom("vars")).as<rt::DynStringMap>()
                     : waited->getVars(player);
    if (!c.byProperty) eager->getVars(player);
    ASSERT_TRUE(made);
    EXPECT_EQ(made, waited->vars);
    EXPECT_EQ(rt::Reflect::field(rt::Dynamic(waited), rt::Atom("vars")).as<rt::DynStringMap>(), made);
    EXPECT_EQ(heldVariables(made, waited), heldVariables(eager->vars, eager));
    EXPECT_EQ(made->get(rt::String("built")).toBool(), true);
    EXPECT_EQ(made->get(rt::String("player")).as<mining::Player>(), player);
  }
  // A definition that reads them has them made as before.
  auto faded = makeDrawn(R"(<structure id="f" width="16" height="16" alpha="0.5"/>)", 0, 0);
  faded->getRenderer();
  EXPECT_TRUE(faded->vars);
  EXPECT_DOUBLE_EQ(faded->getSprite()->get_alpha(), 0.5);
  auto hooked = makeDrawn(R"(<structure id="h" width="16" height="16">
                          <addedToArea><action>this.name = built ? "built" : "loaded"</action></addedToArea></structure>)",
                          0, 0);
  hooked->addedToArea(rt::Ref<rt::Object>(field), false);
  EXPECT_TRUE(hooked->vars);
  EXPECT_EQ(hooked->name.std(), "loaded");
}

}  // namespace
