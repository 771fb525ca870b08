/*
 * Checks how an object definition is read from its XML element, registered under its id and turned
 * into text, tint and icon rows. Most tests build a definition from a short XML string and compare
 * the values it yields. The lookup and registration tests also read the recorded traces and the
 * global error flag, so they clear these between stages; otherwise an earlier report would pass
 * for a later one.
 */
#include "mining/world/ObjectInfo.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectIcon.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace model_test;
using mining::world::ObjectInfo;
using platform::geom::Rectangle;

namespace {

// Flattens a rectangle so that one comparison covers its position and size, in the order x, y,
// width, height.
std::vector<double> box(const rt::Ref<Rectangle>& r) { return {r->x, r->y, r->width, r->height}; }

class ObjectInfoTest : public ModelFixture {
 protected:
  static rt::Ref<ObjectInfo> def(const std::string& xml) { return rt::make<ObjectInfo>(view(xml)); }
  // A missing text becomes a visible marker, so a failed comparison prints it instead of
  // dereferencing null.
  static std::string text(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    return m ? m->get().toString().std() : std::string("<none>");
  }
};

TEST_F(ObjectInfoTest, ADefinitionWithoutIdOrElementIsGeneratedWhiteAndPlain) {
  auto d = rt::make<ObjectInfo>(rt::String(), 7, nullptr);
  EXPECT_EQ(d->id.std(), "<generated>");
  EXPECT_EQ(d->health, 7);
  EXPECT_EQ(d->color, 0xFFFFFF);
  EXPECT_EQ(d->colorScale, 1.0);
  EXPECT_FALSE(d->sounds);
  EXPECT_FALSE(d->hitbox);
  // Even without an element the definition holds an empty one, so attributes can be asked for
  // without a null check.
  ASSERT_TRUE(d->xml);
  EXPECT_FALSE(d->xml->exists("id"));
}

TEST_F(ObjectInfoTest, ColourAndScaleAttributes) {
  struct Case {
    const char* xml;
    int32_t color;
    double scale;
  };
  // A missing colour and an unreadable one differ: without the attribute the colour is white, but
  // "zz" parses to 0, which is black.
  const Case cases[] = {
      {R"(<object id="a" color="ff0000"/>)", 0xFF0000, 1.0},
      {R"(<object id="a" color="zz"/>)", 0, 1.0},
      {R"(<object id="a"/>)", 0xFFFFFF, 1.0},
      {R"(<object id="a" colorScale="2.5"/>)", 0xFFFFFF, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto d = def(c.xml);
    EXPECT_EQ(d->color, c.color);
    EXPECT_EQ(d->colorScale, c.scale);
  }
}

TEST_F(ObjectInfoTest, SoundsComeFromTheSoundChildren) {
  auto d = def(R"(<object id="a"><sound id="hit" value="thud"/></object>)");
  ASSERT_TRUE(d->sounds);
  // The method is called by name through reflection, so it must stay reachable under "get".
  EXPECT_EQ(rt::Reflect::callField(rt::Dynamic(d->sounds), rt::Atom("get"), {rt::Dynamic(rt::String("hit"))})
                .toString()
                .std(),
            "thud");
}

TEST_F(ObjectInfoTest, TheHitboxMovesByItsOffsetsAndReplacesOnlyTheSizesItGives) {
  // Only the first hitbox child counts. Its x of 2 moves 32 to 34; the 9 of the second child must
  // leave no trace.
  auto full = def(R"(<object id="a"><hitbox x="2" y="-4" width="12" height="10"/><hitbox x="9"/></object>)");
  auto r = rt::make<Rectangle>(32, 48, 16, 16);
  // The rectangle is changed in place, so each case below starts from a fresh one.
  full->modifyHitbox(r);
  EXPECT_EQ(box(r), (std::vector<double>{34, 44, 12, 10}));

  // No offsets given: none applied; no size given: the bounds' size stays.
  auto sized = def(R"(<object id="a"><hitbox width="8" height="12"/></object>)");
  EXPECT_EQ(sized->hitbox->x, 0);
  EXPECT_EQ(sized->hitbox->y, 0);
  r = rt::make<Rectangle>(32, 48, 16, 16);
  sized->modifyHitbox(r);
  EXPECT_EQ(box(r), (std::vector<double>{32, 48, 8, 12}));

  // A single offset moves only its own axis: -32 + 3 = -29, while y and both sizes stay.
  auto offset = def(R"(<object id="a"><hitbox x="3"/></object>)");
  r = rt::make<Rectangle>(-32, 48, 16, 20);
  offset->modifyHitbox(r);
  EXPECT_EQ(box(r), (std::vector<double>{-29, 48, 16, 20}));

  auto none = def(R"(<object id="a"/>)");
  r = rt::make<Rectangle>(1, 2, 3, 4);
  none->modifyHitbox(r);
  EXPECT_EQ(box(r), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(ObjectInfoTest, LookupsReportOnlyNonEmptyUnknownIds) {
  // Null and empty ids mean that no object is asked for, so they give null without a trace or the
  // error flag.
  EXPECT_FALSE(ObjectInfo::get(rt::String()));
  EXPECT_FALSE(ObjectInfo::get(rt::String("")));
  EXPECT_TRUE(traces().empty());
  EXPECT_FALSE(mining::Main::error);

  EXPECT_FALSE(ObjectInfo::get(rt::String("ghost")));
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_TRUE(mining::Main::error);

  // Both are cleared because the report of the lookup above would otherwise satisfy the last two
  // checks.
  mining::Main::error = false;
  traces().clear();
  EXPECT_FALSE(ObjectInfo::_get(rt::String("ghost")));
  EXPECT_FALSE(ObjectInfo::exists(rt::String("ghost")));
  EXPECT_FALSE(ObjectInfo::make(rt::String("ghost"), -16, 32));
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_TRUE(mining::Main::error);
}

TEST_F(ObjectInfoTest, ALaterDefinitionWinsAndOnlyAPlacedItemOneIsReplacedSilently) {
  auto first = def(R"(<object id="crate"/>)");
  auto second = def(R"(<object id="crate"/>)");
  ObjectInfo::loadInfo(first);
  ObjectInfo::loadInfo(second);
  // The whole list is compared, so the first load of an id must write nothing and the second
  // exactly one line.
  EXPECT_EQ(traces(), std::vector<std::string>{"Overwrite Object: crate"});
  EXPECT_EQ(ObjectInfo::get(rt::String("crate")).get(), second.get());
  EXPECT_TRUE(ObjectInfo::exists(rt::String("crate")));

  traces().clear();
  // An item's placed form gives way to a later object definition with the same id, here "lamp",
  // without the overwrite trace.
  ObjectInfo::loadInfo(rt::make<mining::world::ItemObjectInfo>(rt::make<mining::item::ItemInfo>(view(R"(<item id="lamp"/>)"))));
  ObjectInfo::loadInfo(def(R"(<object id="lamp"/>)"));
  EXPECT_TRUE(traces().empty());

  // Gives the hit effects an entry too, so the reset has both tables to drop.
  ObjectInfo::loadHitEffect(view(R"(<hitEffect id="burn"/>)"));
  ObjectInfo::reset();
  EXPECT_FALSE(ObjectInfo::info);
  EXPECT_FALSE(ObjectInfo::hitEffects);
}

TEST_F(ObjectInfoTest, TheBaseMakesNeitherObjectsNorIcons) {
  auto d = def(R"(<object id="crate"/>)");
  // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
  // types, and the braced list needs a single one.
  for (auto call : {+[](ObjectInfo& i) { i.create(rt::Dynamic(0), rt::Dynamic(0)); },
                    +[](ObjectInfo& i) { i.createIcon(); }}) {
    try {
      call(*d);
      // Reached only if the call returned normally. The failure is not fatal, so the second call
      // is still tried.
      ADD_FAILURE() << "no throw";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), "abstract method, must override");
    }
  }
  // Unlike the two calls above, the base answers this one itself, with frame 0.
  EXPECT_EQ(d->getIconFrame().toInt(), 0);
}

TEST_F(ObjectInfoTest, TheDisplayLabelIsColourTileAndName) {
  auto plain = def(R"(<object id="crate"/>)");
  // Without an icon attribute the tile name is the id with ".ico" added; a given icon, as "box"
  // below, is used unchanged.
  EXPECT_EQ(plain->getDisplayTile().std(), "crate.ico");
  // This definition has no title, so the name is empty here, but the space before it remains.
  EXPECT_EQ(plain->getDisplay().std(), "[color=770000][tile=crate.ico] [/color]");
  // The first argument switches the colour from 770000 to ff2222; the others replace the tile, add
  // an animation and replace the name.
  EXPECT_EQ(plain->getDisplay(true, rt::String("t"), rt::String("a"), rt::String("N")).std(),
            "[color=ff2222][tile=t anim=a] N[/color]");
  // The title is a script expression, so literal text needs its own quotes inside the attribute.
  auto titled = def(R"(<object id="crate" icon="box" title="'Cr' + 'ate'"/>)");
  EXPECT_EQ(titled->getDisplay().std(), "[color=770000][tile=box] Crate[/color]");
  EXPECT_EQ(text(titled->getDisplayName(nullptr)), "Crate");
}

TEST_F(ObjectInfoTest, TheTitleRunsAsAScriptElseFallsBackToTheVehicleText) {
  auto scripted = def(R"(<object id="cart" title="1 + 2"/>)");
  EXPECT_EQ(text(scripted->getTitle(nullptr)), "3");
  auto plain = def(R"(<object id="cart"/>)");
  auto title = plain->getTitle(nullptr);
  // Compared by pointer: the fallback is the very text object the language table hands out, not a
  // copy with equal content.
  EXPECT_EQ(title.get(), orvex::common::Lang::getText(rt::String("vehicle"), rt::String("vehicle")).get());
}

TEST_F(ObjectInfoTest, TintScalesTheColourChannels) {
  auto d = def(R"(<object id="a" color="804020" colorScale="2"/>)");
  auto s = rt::make<platform::display::Sprite>();
  EXPECT_EQ(d->tint(s).get(), s.get());
  auto ct = s->getColorTransform();
  // Red is 0x80 = 128, doubled by the scale to 256, so its multiplier ends just above 1 and must
  // not be clamped. Green 0x40 and blue 0x20 give 128 and 64; alpha is left alone.
  EXPECT_NEAR(ct->redMultiplier, 256.0 / 255, 1e-9);
  EXPECT_NEAR(ct->greenMultiplier, 128.0 / 255, 1e-9);
  EXPECT_NEAR(ct->blueMultiplier, 64.0 / 255, 1e-9);
  EXPECT_EQ(ct->alphaMultiplier, 1);
}

TEST_F(ObjectInfoTest, AnIconRowNamesItsDefinitionAndFallsBackToAnEmptyTile) {
  auto d = def(R"(<object id="crate" title="'Box'"/>)");
  auto row = rt::cast<mining::world::ObjectIcon>(d->createIconable(nullptr));
  EXPECT_EQ(row->getName().as<orvex::common::mutables::Mutable>()->get().toString().std(), "Box");
  EXPECT_TRUE(row->getElement().isNull());
  // A missing tile still yields something to display, and the trace names the tile that was looked
  // for.
  EXPECT_TRUE(row->createIcon().as<platform::display::DisplayObject>());
  EXPECT_TRUE(traced("No Tile found: crate.ico"));

  auto fire = rt::make<mining::world::Element>();
  fire->id = rt::String("fire");
  // The element must be registered before the row is asked for it, because the definition names it
  // only by its id.
  mining::world::Element::loadElement(fire);
  auto hot = rt::cast<mining::world::ObjectIcon>(def(R"(<object id="coal" element="fire"/>)")->createIconable(nullptr));
  EXPECT_EQ(hot->getElement().as<mining::world::Element>().get(), fire.get());
  // The interface is found by its runtime name, so this string must match the name it is
  // registered under.
  EXPECT_TRUE(rt::ClassInfo::byName("com.tamsinvoll.mining.item.Iconable")
                  ->isInstance(hot.get()));
}

}  // namespace
