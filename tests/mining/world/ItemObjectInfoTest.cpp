// Item object definitions: the attributes read from items and "itemObject"
// elements, the kind of object they make, their icon, and placing an item
// (fuel values, signs and their text prompt).

#include "mining/world/ItemObjectInfo.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/PlacedItems.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

using mining::world::ItemObject;
using mining::world::ItemObjectInfo;
using mining::world::ObjectInfo;

namespace {

// Items are defined through the fixture's placeable, which hands back the definition made for
// them. Tests then add "itemObject" elements, create objects directly, or place them and look at
// what the completion received.
class ItemObjectInfoTest : public placedtest::PlacedItemsFixture {
 protected:
  // Hands an "itemObject" element to the data loader of its kind.
  static void loadAdditional(const std::string& text) {
    // The loader is taken from the table that Main fills, by the element's name, so its
    // registration under "itemObject" is tested along with what it does.
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    rt::Dynamic args[] = {rt::Dynamic(rt::Xml::parseElement(rt::String(text))), rt::Dynamic(rt::String("data/"))};
    loaders->get(rt::String("itemObject")).as<rt::Function>()->call(rt::Args(args, 2));
  }
  // The objects placed by the completion, in order.
  rt::Ref<rt::Function> recorder() {
    // The function refers to the fixture and must not be called after the test has ended.
    return rt::nativeFunction([this](rt::Args a) {
      placed.push_back(rt::arg(a, 0).as<mining::world::Object>());
      return rt::Dynamic();
    });
  }
  // Grows with each completion, so a test that places in several rounds clears it in between.
  std::vector<rt::Ref<mining::world::Object>> placed;
};

TEST_F(ItemObjectInfoTest, TheItemElementsAttributesSetTheDefinition) {
  // The first row shows the defaults. Only the text "true" blocks, so "yes" does not. A
  // captureType of "spirit" stores the chance with a negative sign, 0.5 as -0.5, and means nothing
  // without a capture. The type is taken from "object", while "type" on an item is ignored here. A
  // number that cannot be read counts as 0 and is logged.
  struct Case {
    const char* attrs;
    bool blocking;
    int32_t layer;
    const char* type;  // null: none
    int32_t damage;
    double capture;
  } cases[] = {
      {"", false, 2, nullptr, 0, 0},
      {"blocking='true' layer='trap' damage='4'", true, 5, nullptr, 4, 0},
      {"blocking='yes' layer='castle'", false, 3, nullptr, 0, 0},
      {"layer='npc' capture='0.5'", false, 3, nullptr, 0, 0.5},
      {"capture='0.5' captureType='spirit'", false, 2, nullptr, 0, -0.5},
      {"captureType='spirit'", false, 2, nullptr, 0, 0},
      {"object='trap' type='sign'", false, 2, "trap", 0, 0},
      {"type='trap'", false, 2, nullptr, 0, 0},
      {"damage='lots' capture='much'", false, 2, nullptr, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row gets its own id, so no row inherits from another, and the messages expected below
    // can name the ninth row as i8.
    const std::string id = "i" + std::to_string(n++);
    rt::Ref<ItemObjectInfo> d = placeable("<item id='" + id + "' " + c.attrs + "/>");
    ASSERT_TRUE(d) << c.attrs;
    EXPECT_EQ(d->id.std(), id);
    EXPECT_EQ(d->blocking, c.blocking) << c.attrs;
    EXPECT_EQ(d->layer, c.layer) << c.attrs;
    // Null is checked before the text, since a missing type has to differ from an empty one.
    EXPECT_EQ(d->type.isNull(), c.type == nullptr) << c.attrs;
    if (c.type) { EXPECT_EQ(d->type.std(), c.type) << c.attrs; }
    EXPECT_EQ(d->damage, c.damage) << c.attrs;
    EXPECT_EQ(d->capture, c.capture) << c.attrs;
    EXPECT_EQ(d->item->value, 0);
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("Invalid damage of item object i8: lots"));
  EXPECT_TRUE(areatest::AreaFixture::logged("Invalid capture of item object i8: much"));
}

TEST_F(ItemObjectInfoTest, TheFirstLightElementIsTheLight) {
  rt::Ref<ItemObjectInfo> d = placeable("<item id='lamp'><light tile='a'/><light tile='b'/></item>");
  ASSERT_TRUE(d->light);
  EXPECT_EQ(d->light->tile.std(), "a");
  // Without a light element the definition has a null light.
  EXPECT_FALSE(placeable("<item id='dark'/>")->light);
}

TEST_F(ItemObjectInfoTest, ItemObjectElementsAddToTheDefinitionOnly) {
  rt::Ref<ItemObjectInfo> d = placeable("<item id='box' object='trap'/>");
  // In this element "type" does set the kind, and it replaces the one the item got from "object".
  loadAdditional("<itemObject id='box' type='sign' tile='crate' layer='top' blocking='true'/>");
  EXPECT_EQ(d->type.std(), "sign");
  EXPECT_EQ(d->tile.std(), "crate");
  EXPECT_EQ(d->layer, 7);
  EXPECT_TRUE(d->blocking);
  // The kind is looked up when an object is created, so the later change from trap to sign takes
  // effect.
  EXPECT_TRUE(rt::as<mining::world::SignObject>(d->create(rt::Dynamic(0), rt::Dynamic(0))));
  // Absent attributes keep their values; unknown ids and other kinds change nothing.
  loadAdditional("<itemObject id='box'/>");
  EXPECT_EQ(d->tile.std(), "crate");
  loadAdditional("<itemObject id='nothing' tile='x'/>");
  loadAdditional("<itemObject tile='x'/>");
  EXPECT_EQ(d->tile.std(), "crate");
}

TEST_F(ItemObjectInfoTest, TheKindFollowsTheObjectAttribute) {
  // Kinds are matched by exact case. "Sign" and the unknown "crate" both make a plain ItemObject
  // instead of failing.
  struct Case {
    const char* attrs;
    const char* cls;
  } cases[] = {
      {"object='fuelable'", "com.tamsinvoll.mining.world.FuelableObject"},
      {"object='minecart'", "com.tamsinvoll.mining.world.Minecart"},
      {"object='powerplant'", "com.tamsinvoll.mining.world.PowerplantObject"},
      {"object='sign'", "com.tamsinvoll.mining.world.SignObject"},
      {"object='smelter'", "com.tamsinvoll.mining.world.SmelterObject"},
      {"object='storehouse'", "com.tamsinvoll.mining.world.StorehouseObject"},
      {"object='trap'", "com.tamsinvoll.mining.world.TrapObject"},
      {"object='crate'", "com.tamsinvoll.mining.world.ItemObject"},
      {"object='Sign'", "com.tamsinvoll.mining.world.ItemObject"},
      {"", "com.tamsinvoll.mining.world.ItemObject"},
      {"type='trap'", "com.tamsinvoll.mining.world.ItemObject"},  // only "object" decides at construction
  };
  int n = 0;
  for (const Case& c : cases) {
    rt::Ref<ItemObjectInfo> d = placeable("<item id='k" + std::to_string(n++) + "' " + c.attrs + "/>");
    rt::Ref<mining::world::Object> o = d->create(rt::Dynamic(16), rt::Dynamic(32));
    ASSERT_TRUE(rt::as<ItemObject>(o)) << c.attrs;
    // Compares the class name because the cast above also accepts the derived kinds.
    EXPECT_EQ(o->__class()->name().std(), c.cls) << c.attrs;
    EXPECT_EQ(o->xPos, 16);
    EXPECT_EQ(o->yTile, 32);
    // The object refers to the definition itself and not to a copy.
    EXPECT_EQ(o->info.get(), d.get());
  }
}

TEST_F(ItemObjectInfoTest, PlacingAFuelHolderGivesItTheItemsValueBeforeTheCompletion) {
  for (const char* kind : {"fuelable", "powerplant", "smelter"}) {
    rt::Ref<ItemObjectInfo> d = placeable(std::string("<item id='") + kind + "' object='" + kind + "' maxFuel='50'/>");
    // Stays at -1 if the completion never runs and becomes -2 if the object is no fuel holder, so
    // a failure tells which of the two happened.
    int32_t seen = -1;
    // The fuel is read inside the completion; reading it afterwards would not show that it had
    // been set before the call.
    d->place(0, 0, 30, rt::nativeFunction([&](rt::Args a) {
      rt::Ref<mining::world::FuelableObject> f = rt::arg(a, 0).as<mining::world::FuelableObject>();
      seen = f ? f->getFuel() : -2;
      return rt::Dynamic();
    }));
    // A second object given the same value by hand serves as the reference for the placed one.
    rt::Ref<mining::world::FuelableObject> fresh =
        rt::as<mining::world::FuelableObject>(d->create(rt::Dynamic(0), rt::Dynamic(0)));
    ASSERT_TRUE(fresh) << kind;
    fresh->setValue(30);
    EXPECT_EQ(seen, fresh->getFuel()) << kind;
    // The value is taken off the maximum and the result never drops below zero: with a maximum of
    // 50, a value of 30 leaves 20.
    EXPECT_EQ(seen, std::max(0, fresh->getMaxFuel() - 30)) << kind;
  }
}

TEST_F(ItemObjectInfoTest, TheIconIsTheParameterTileTheModifierIconOrTheItemIcon) {
  // Icons are looked up by id, so both tiles have to be registered first; "gone" is left out on
  // purpose.
  tile("param");
  tile("icon");
  EXPECT_EQ(rt::cast<tiles::Tile>(placeable("<item id='a' icon='icon'/>")->createIcon().as<rt::Object>())->id.std(),
            "icon");
  EXPECT_TRUE(placeable("<item id='b' tile='icon'/>")->createIcon().isNull());  // its own tile is not the icon
  EXPECT_TRUE(placeable("<item id='c' icon='gone'/>")->createIcon().isNull());
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: gone"));
  // The alias builds on item "a" defined above, whose icon is "icon". Its tile parameter has to
  // win over that.
  rt::Ref<ItemObjectInfo> alias = placeable("<item alias='a2' id='a'><parameter id='tile' value='param'/></item>");
  ASSERT_TRUE(alias);
  EXPECT_EQ(rt::cast<tiles::Tile>(alias->createIcon().as<rt::Object>())->id.std(), "param");
}

TEST_F(ItemObjectInfoTest, PlacingHandsTheObjectToTheCompletion) {
  rt::Ref<ItemObjectInfo> d = placeable("<item id='rug'/>");
  d->place(32, 48, 7, recorder());
  // A plain item is placed at once, and the completion has run exactly once by the time place
  // returns.
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_TRUE(rt::as<ItemObject>(placed[0]));
  EXPECT_EQ(placed[0]->xPos, 32);
  EXPECT_EQ(placed[0]->yTile, 48);
  // The completion is required; a null one throws.
  EXPECT_THROW(d->place(0, 0, 0, nullptr), rt::Throw);
}

TEST_F(ItemObjectInfoTest, ASignIsPlacedOnlyOnceItsTextIsConfirmed) {
  // Prompts are recorded in this list as they open, so it has to exist before the first sign is
  // placed.
  mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
  rt::Ref<ItemObjectInfo> d = placeable("<item id='sign' object='sign'/>");
  // An empty text is still a confirmed text and places a sign; only cancelling places nothing.
  struct Case {
    const char* typed;  // null: cancelled
  } cases[] = {{"Keep out"}, {""}, {nullptr}};
  int prompts = 0;
  for (const Case& c : cases) {
    placed.clear();
    d->place(16, 16, 0, recorder());
    // The list is not emptied between rounds, so each placement must make it longer by exactly
    // one.
    ASSERT_EQ(mining::ui::TextInput::opened->length(), ++prompts);
    rt::Ref<mining::ui::TextInput> prompt = mining::ui::TextInput::opened->get(prompts - 1);
    EXPECT_EQ(prompt->label->markup.std(), "Text?");
    EXPECT_TRUE(prompt->get_parent());  // on the game's interface
    // Until the prompt is answered the completion must not have been called.
    EXPECT_TRUE(placed.empty());
    if (!c.typed) {
      prompt->close();
      EXPECT_TRUE(placed.empty());
      continue;
    }
    prompt->confirm(rt::String(c.typed));
    ASSERT_EQ(placed.size(), 1u);
    rt::Ref<mining::world::SignObject> s = rt::as<mining::world::SignObject>(placed[0]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->message.std(), c.typed);
  }
}

TEST_F(ItemObjectInfoTest, ReplacingAnItemsDefinitionIsSilent) {
  placeable("<item id='gem'/>");
  placeable("<item id='gem' blocking='true'/>");
  // The lookup returns the second definition, so it did replace the first although nothing was
  // logged.
  EXPECT_TRUE(rt::as<ItemObjectInfo>(ObjectInfo::_get(rt::String("gem")))->blocking);
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Overwrite Object: "));
}

}  // namespace
