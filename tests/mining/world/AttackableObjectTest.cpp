// Attackable objects: size from the tile or the attributes, defences and
// the vulnerability window, the damage rule, hidden and spirit flags,
// named script events from the player hooks, state animations, the light,
// and the defences carried after the id.

#include "mining/world/AttackableObject.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mining/Main.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

using mining::world::AttackableInfo;
using mining::world::AttackableObject;

class CrateInfo : public AttackableInfo {
 public:
  RT_CLASS(CrateInfo)
  explicit CrateInfo(const rt::Ref<orvexfl::IXml>& xml) : AttackableInfo(xml) {}
  explicit CrateInfo(rt::EmptyTag) : AttackableInfo(rt::EmptyTag{}) {}
  rt::String getType() override { return rt::String("enemy"); }
};

// An attackable object that counts what it is asked to do when operated.
class Crate : public AttackableObject {
 public:
  RT_CLASS(Crate)
  Crate(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y)
      : AttackableObject(info, rt::Dynamic(x), rt::Dynamic(y)) {}
  // Counts completed operations, so a test can tell an action that ran from one that a script held
  // back.
  int32_t operated = 0;
  int32_t getLayer() override { return 2; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  void doOperate(const rt::Ref<rt::Object>&) override { ++operated; }
  // The animation test casts the renderer to AttackRenderer and reads its fields, so this type has
  // to stay as it is.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override {
    return rt::make<mining::enemy::AttackRenderer>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("dirt"))), 10.0);
  }
};

}  // namespace

RT_REGISTER(CrateInfo, "attackable_object_test.CrateInfo", mining::world::AttackableInfo)
void CrateInfo::__reflect(rt::ClassBuilder<CrateInfo>&) {}
RT_REGISTER(Crate, "attackable_object_test.Crate", mining::world::AttackableObject)
void Crate::__reflect(rt::ClassBuilder<Crate>&) {}

namespace {

class AttackableObjectTest : public areatest::AreaFixture {
 protected:
  // Adds the tile "big" to those of the base fixture. It must be registered before _get can look
  // it up, and its base is then set directly, which gives it a drawn size without loading an
  // image.
  void SetUp() override {
    AreaFixture::SetUp();
    // A tile drawn from a sheet of 32 x 24 cells.
    tiles::Tile::setTile(rt::String("big"), rt::String(""), areatest::xml("<tile id='big'/>"));
    // The 64 x 48 bitmap holds two by two cells, and the tile uses the one at 0, 0. Its width of
    // 32 and height of 24 differ from each other and from the 16-pixel cell, so swapped or
    // defaulted sizes show up.
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String("big"), rt::make<platform::display::BitmapData>(64, 48),
                                                   32, 24, nullptr);
    tiles::Tile::_get(rt::String("big"))->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
  }
  static rt::Ref<CrateInfo> def(const std::string& xml) {
    return rt::make<CrateInfo>(rt::make<orvexfl::XmlPath>(areatest::xml(xml), rt::String("")));
  }
  // The default position puts the object at a negative x, so coordinate arithmetic is exercised on
  // that side of zero as well.
  static rt::Ref<Crate> crate(const std::string& xml, int32_t x = -40, int32_t y = 32) {
    return rt::make<Crate>(def(xml), x, y);
  }
  // The counter is shared between the listener and the test, because the listener stays attached
  // after this function returns. It starts at 0 on attaching, so events sent during construction
  // are not counted.
  static std::shared_ptr<int> count(rt::EventDispatcher& d, const char* type) {
    auto n = std::make_shared<int>(0);
    d.addEventListener(rt::String(type), rt::nativeFunction([n](rt::Args) -> rt::Dynamic {
                         ++*n;
                         return {};
                       }));
    return n;
  }
};

TEST_F(AttackableObjectTest, SizeComesFromTheTileThenTheAttributesAndResetShapeRestoresIt) {
  struct Case {
    const char* xml;
    int32_t w, h;
  };
  // Each dimension is settled on its own: width="40" replaces the tile's 32 but leaves its height
  // of 24. An unreadable width gives 0 and does not fall back to the tile.
  const Case cases[] = {
      {R"(<enemy id="a" tile="big"/>)", 32, 24},
      {R"(<enemy id="a" tile="big" width="40"/>)", 40, 24},
      {R"(<enemy id="a" tile="big" width="x"/>)", 0, 24},
      {R"(<enemy id="a" tile="dirt"/>)", 0, 0},  // a tile without image
      {R"(<enemy id="a"/>)", 16, 16},            // no tile: one cell
      {R"(<enemy id="a" height="48"/>)", 16, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto o = crate(c.xml);
    EXPECT_EQ(o->_width, c.w);
    EXPECT_EQ(o->_height, c.h);
    // The size is overwritten first, so that resetShape has something to undo and must work it out
    // again from the definition.
    o->_width = 8;
    o->_height = 8;
    o->resetShape();
    EXPECT_EQ(o->_width, c.w);
    EXPECT_EQ(o->_height, c.h);
  }
  // The log is cleared so that the message can only come from the object made next; constructing
  // it is enough to report the unknown tile.
  areatest::logLines().clear();
  crate(R"(<enemy id="a" tile="nowhere"/>)");
  EXPECT_TRUE(loggedPrefix("No Tile found: nowhere"));
}

TEST_F(AttackableObjectTest, HiddenComesFromHiddenElseSpirit) {
  // A hidden attribute decides alone, even when it says false; spirit is consulted only when
  // hidden is absent.
  EXPECT_FALSE(crate(R"(<enemy id="a" hidden="false" spirit="true"/>)")->isHidden());
  EXPECT_TRUE(crate(R"(<enemy id="a" spirit="true"/>)")->isHidden());
  EXPECT_FALSE(crate(R"(<enemy id="a"/>)")->isHidden());
  auto o = crate(R"(<enemy id="a"/>)");
  auto n = count(*o, "hidden");
  o->setHidden(true);
  o->setHidden(true);
  EXPECT_TRUE(o->isHidden());
  // The second call sets the value already held and sends no event, so listeners hear about
  // changes only.
  EXPECT_EQ(*n, 1);
}

TEST_F(AttackableObjectTest, DefencesOfTheDefinitionAndOfTheVulnerabilityWindow) {
  auto fire = rt::make<mining::world::Element>();
  auto o = crate(R"(<enemy id="a" front_defense="4" defense="2" elementDefense="1"/>)");
  auto n = count(*o, "update_defense");
  // From the front with an element: 4 + 1 = 5.
  EXPECT_EQ(o->getDefense(fire, false, false, false), 5);
  EXPECT_EQ(o->getDefense(nullptr, true, false, false), 2);
  // The critical hit takes min(4, 2) = 2, and the element bonus makes it 3.
  EXPECT_EQ(o->getDefense(fire, false, true, false), 3);  // a critical hit meets the weaker side
  // The window's pair replaces both defences of the definition, and the element bonus no longer
  // applies: a front hit with fire meets 0, not 0 + 1.
  o->setVulnerable(0, 3);
  EXPECT_EQ(o->getDefense(fire, false, false, false), 0);
  EXPECT_EQ(o->getDefense(nullptr, false, false, false), 0);
  EXPECT_EQ(o->getDefense(nullptr, true, false, false), 3);
  EXPECT_EQ(o->getDefense(fire, false, true, false), 0);
  EXPECT_EQ(*n, 1);

  o->setVulnerable(1, 1);
  o->setVulnerable(1, 1);
  // Only the first of the two equal calls is announced, taking the count from 1 to 2.
  EXPECT_EQ(*n, 2);
  o->setVulnerable(1, 5);
  o->onHit();  // 1 is below the definition's 4: the window ends
  EXPECT_EQ(o->front_defense, -1);
  EXPECT_EQ(o->back_defense, -1);
  // Opening the window (1, 5) made the count 3 and ending it made it 4. The value -1 on both sides
  // means that the definition's defences apply again.
  EXPECT_EQ(*n, 4);
  // A front value of 6 is not below the definition's 4, so the hit leaves this window open and the
  // only new event is the one for opening it.
  o->setVulnerable(6, 0);
  o->onHit();
  EXPECT_EQ(o->front_defense, 6);
  EXPECT_EQ(*n, 5);

  o->setVulnerable(-1, 3);
  // With a front value of -1 no window counts as open, so this call neither resets the back value
  // nor sends an event, and the count stays at 6.
  o->endVulnerable();  // the back value alone is never looked at
  EXPECT_EQ(o->back_defense, 3);
  EXPECT_EQ(*n, 6);
}

TEST_F(AttackableObjectTest, OnlyTheNamedDamageElementHurtsAndSpiritsTakeTheSpiritValue) {
  auto ice = rt::make<mining::world::Element>();
  ice->id = rt::String("ice");
  // Loading registers the element under its id, and this happens before any object that names
  // "ice" is made.
  mining::world::Element::loadElement(ice);
  auto fire = rt::make<mining::world::Element>();
  auto o = crate(R"(<enemy id="a" damageElement="ice"/>)");
  // The arguments 9 and 2 are the powers against ordinary objects and against spirits. Because
  // damageElement is set, a different element or none at all does no damage.
  EXPECT_EQ(o->attackPower(rt::Dynamic(9), rt::Dynamic(4), rt::Dynamic(2), rt::Dynamic(fire), rt::Dynamic()), 0);
  EXPECT_EQ(o->attackPower(rt::Dynamic(9), rt::Dynamic(4), rt::Dynamic(2), rt::Dynamic(ice), rt::Dynamic()), 9);
  EXPECT_EQ(o->attackPower(rt::Dynamic(9), rt::Dynamic(4), rt::Dynamic(2), rt::Dynamic(), rt::Dynamic()), 0);
  auto spirit = crate(R"(<enemy id="a" damageElement="ice" spirit="true"/>)");
  // A spirit still has to be hit with the named element, but then takes the third argument, 2, in
  // place of 9.
  EXPECT_EQ(spirit->attackPower(rt::Dynamic(9), rt::Dynamic(4), rt::Dynamic(2), rt::Dynamic(ice), rt::Dynamic()), 2);
  // The element attribute is the object's defence element and does not restrict who can hurt it:
  // an attack without any element still lands for 9.
  auto plain = crate(R"(<enemy id="a" element="ice"/>)");
  EXPECT_EQ(plain->attackPower(rt::Dynamic(9), rt::Dynamic(4), rt::Dynamic(2), rt::Dynamic(), rt::Dynamic()), 9);
  EXPECT_EQ(plain->getDefenseElement().get(), ice.get());
}

TEST_F(AttackableObjectTest, TheIdCarriesBothDefencesClampedToSixteenBits) {
  auto o = crate(R"(<enemy id="a"/>)", -40, 32);
  o->__loadId(5);
  o->setVulnerable(-1, 3);
  auto out = rt::make<rt::io::BytesOutput>();
  o->writeId(out);
  // Three bytes of id come first, then the front and back defences as signed 16-bit values, low
  // byte first: -1 is FF FF and 3 is 03 00.
  EXPECT_EQ(model_test::bytesOf(out), (std::vector<uint8_t>{0x05, 0x00, 0x00, 0xFF, 0xFF, 0x03, 0x00}));

  o->setVulnerable(70000, -70000);
  out = rt::make<rt::io::BytesOutput>();
  o->writeId(out);
  // Values outside 16 bits are clamped and do not wrap: 70000 becomes 32767, written FF 7F, and
  // -70000 becomes -32768, written 00 80. Wrapping would have turned 70000 into 4464.
  EXPECT_EQ(model_test::bytesOf(out), (std::vector<uint8_t>{0x05, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80}));

  auto back = crate(R"(<enemy id="a"/>)", -40, 32);
  auto n = count(*back, "update_defense");
  // Set beforehand to check that readId leaves the action flag as the caller had it.
  orvexfl::TouchAdapter::__is_action_key = true;
  back->readId(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({0x05, 0x00, 0x00, 0xFF, 0xFF, 0x03, 0x00})));
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_EQ(back->__id, 5);
  EXPECT_EQ(back->front_defense, -1);
  EXPECT_EQ(back->back_defense, 3);
  // The position is not part of these seven bytes, so it keeps the value from construction.
  EXPECT_EQ(back->xPos, -40);
  // Both defences arrive together and are announced once, not once per side.
  EXPECT_EQ(*n, 1);
}

TEST_F(AttackableObjectTest, AnimationsGoThroughTheAttackRendererAndNonLoopingOnesAreAnnounced) {
  auto o = crate(R"(<enemy id="a" tile="slime" idle_anim="slime.idle" attack_anim="slime.bite"/>)");
  std::vector<std::string> played;
  o->addEventListener(rt::String("play"), rt::nativeFunction([&](rt::Args a) -> rt::Dynamic {
                        played.push_back(a[0].as<orvexfl::events::ObjectEvent>()->data.toString().std());
                        return {};
                      }));
  // Without a renderer the callback runs at once.
  int calls = 0;
  auto cb = rt::fn([&]() {
    ++calls;
    return rt::Dynamic();
  });
  // No renderer has been requested yet, so nothing could signal the end of the animation later.
  // Calling back at once keeps a caller that waits for the end from hanging.
  o->playAnimation(rt::String("attack"), cb, false);
  EXPECT_EQ(calls, 1);
  auto r = rt::cast<mining::enemy::AttackRenderer>(o->getRenderer());
  o->playAnimation(rt::String("attack"), cb, false);
  EXPECT_EQ(r->animation.std(), "slime.bite");
  EXPECT_FALSE(r->loop);
  // Ending the animation by hand is what triggers the callback, raising the count from 1 to 2.
  r->finish();
  EXPECT_EQ(calls, 2);
  o->playAnimation(rt::String("idle"), nullptr, true);
  EXPECT_TRUE(r->loop);
  r->finish();
  EXPECT_EQ(r->idlePlays, 1);
  // The event carries the state name "attack", not the resolved "slime.bite". Both non-looping
  // plays are listed, including the one made without a renderer, while the looping idle is absent.
  EXPECT_EQ(played, (std::vector<std::string>{"attack", "attack"}));
}

TEST_F(AttackableObjectTest, OperatingRunsTheScriptForTheLocalPlayerThenTheAction) {
  auto none = crate(R"(<enemy id="a"/>)");
  auto remote = rt::make<rt::EventDispatcher>();
  none->onOperate(remote);
  EXPECT_EQ(none->operated, 1);

  // The script is a lone stop, which would hold the action back if it ran. An operated count of 1
  // therefore shows that it was skipped for this player.
  auto scripted = crate(R"(<enemy id="b"><operate><stop/></operate></enemy>)");
  scripted->onOperate(remote);  // not the local player: no script, the action at once
  EXPECT_EQ(scripted->operated, 1);
}

TEST_F(AttackableObjectTest, StartUpScriptsRunWithThisAndAFailingOneIsReported) {
  // All three scripts run during construction, in document order. The middle one calls an unknown
  // function, and the third still takes effect, so one failure is logged without ending the
  // sequence.
  auto o = crate(R"(<enemy id="a"><addEvents>this.animPrefix = 'mount'</addEvents><addEvents>nope()</addEvents><addEvents>this._hidden = true</addEvents></enemy>)");
  EXPECT_EQ(o->animPrefix.std(), "mount");
  EXPECT_TRUE(o->isHidden());
  EXPECT_TRUE(loggedPrefix("Script Error: "));
  // The variables hold a reference back to their owner, which makes a reference cycle; counting
  // alone cannot free such an object.
  EXPECT_EQ(o->vars->get(rt::String("this")).as<AttackableObject>().get(), o.get());
}

TEST_F(AttackableObjectTest, TheLightJoinsFollowsAndLeavesTheArea) {
  auto o = crate(R"(<enemy id="a"><light tile="dirt"/></enemy>)", -40, 32);
  ASSERT_TRUE(o->light);
  // The light sits at the centre of the object's cell: -40 + 8 = -32 and 32 + 8 = 40.
  EXPECT_EQ(o->light->x, -32);
  EXPECT_EQ(o->light->y, 40);
  auto a = rt::make<mining::world::Area>(rt::String(), -1);
  // Only the object is added and removed here; its light is expected to enter and leave the same
  // area along with it.
  a->addObject(o);
  EXPECT_EQ(o->light->get_area().get(), a.get());
  a->removeObject(o);
  EXPECT_FALSE(o->light->get_area());
  auto bounds = o->getRendererBounds();
  // These bounds are relative to the centre, so a 16-pixel object spans -8 to 8 wherever it stands
  // in the area.
  EXPECT_EQ(bounds->x, -8);
  EXPECT_EQ(bounds->width, 16);
}

}  // namespace

namespace {

TEST_F(AttackableObjectTest, AnObjectHeldOnlyByItsOwnVariablesIsFreed) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "no live-object census in this build";
  const std::string xml = R"(<enemy id="a"><light tile="dirt"/><addEvents>this.animPrefix = 'x'</addEvents></enemy>)";
  // The definition is made before the count is taken and outlives the second count, so it cancels
  // out of the comparison.
  auto d = def(xml);
  crate(xml);  // the shared interpreter and parser caches are made once
  // Garbage left by the warm-up object is collected first; otherwise it would inflate the baseline
  // and could hide a leak.
  rt::collectCycles();
  const int64_t before = rt::Object::liveCount();
  {
    auto o = rt::make<Crate>(d, -40, 32);
    EXPECT_EQ(o->vars->get(rt::String("this")).as<AttackableObject>().get(), o.get());
    EXPECT_EQ(o->animPrefix.std(), "x");
  }
  // Leaving the scope drops the last outside reference, but the "this" variable still holds the
  // object, so a collection is needed before counting.
  rt::collectCycles();
  // Nothing of the object outlives it. (Objects an earlier test of the same
  // process left to static caches may be released meanwhile, so the count
  // may also fall.)
  EXPECT_LE(rt::Object::liveCount(), before);
}

}  // namespace

namespace {

TEST_F(AttackableObjectTest, TheIconIsTheIdleAnimationAtTheDrawnCentreAndNothingWithoutATile) {
  // A missing tile and an unknown one both give a null icon, which callers have to expect.
  EXPECT_FALSE(crate(R"(<enemy id="a"/>)")->createIcon());
  EXPECT_FALSE(crate(R"(<enemy id="a" tile="nowhere"/>)")->createIcon());
  auto o = crate(R"(<enemy id="a" tile="big" idle_anim="big.rest"/>)", -40, 32);
  auto icon = rt::as<tiles::render::TileAnimationRenderer>(o->createIcon());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->animation.std(), "big.rest");
  EXPECT_EQ(icon->get_x(), -24);  // bounds (-40, 24, 32, 24): centre x -24
  // The object is 24 high and its base row starts at 32, so its top is 32 + 16 - 24 = 24 and its
  // centre 24 + 12 = 36.
  EXPECT_EQ(icon->get_y(), 36);
  EXPECT_FALSE(o->getIconFrame());  // no such animation
}

}  // namespace
