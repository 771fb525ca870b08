// Placed item objects: what they show, where they stand, what they clear and
// light, who they block, what they offer, collecting them, the message box
// and the collect button of windows.

#include "mining/world/ItemObject.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "controls/ClickableWindow.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/PlacedItems.hpp"
#include "orvexfl/Window.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/renderer/SpiritRenderer.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/TileAnimation.hpp"

using mining::world::ItemObject;
using mining::world::ItemObjectInfo;
using placedtest::PlacedItemsFixture;

namespace {

// Objects are made from an item text by make and stand outside any area until a test adds them to
// the fixture's field. What they do is then read from the field, the player's inventory, the
// windows that were opened and the sprites.
class ItemObjectTest : public PlacedItemsFixture {
 protected:
  // The position is in pixels and a cell is 16 wide, so the default (32, 48) is cell (2, 3).
  rt::Ref<ItemObject> make(const std::string& itemText, int32_t x = 32, int32_t y = 48) {
    rt::Ref<ItemObjectInfo> d = placeable(itemText);
    EXPECT_TRUE(d);
    return rt::as<ItemObject>(d->create(rt::Dynamic(x), rt::Dynamic(y)));
  }
  // Tells whether the field still lists the object, which is how the tests see that it was
  // collected.
  bool listed(const rt::Ref<ItemObject>& o) { return field->objects->contains(o.get()); }
};

TEST_F(ItemObjectTest, StartsAtZeroHealthWithItsLightOnTheCellCentre) {
  rt::Ref<ItemObject> o = make("<item id='lamp'><light color='ff0000'/><light color='00ff00'/></item>", 32, 48);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->health, 0);
  EXPECT_EQ(o->getMaxHealth(), 99);
  ASSERT_TRUE(o->light);
  // Half a cell is added to the position: 32 + 8 = 40, and 48 + 8 = 56 below.
  EXPECT_EQ(o->light->x, 40);
  EXPECT_EQ(o->light->y, 56);
  // The light exists from the start but joins an area only together with its object.
  EXPECT_FALSE(o->light->get_area());
  EXPECT_FALSE(make("<item id='plain'/>")->light);
}

TEST_F(ItemObjectTest, EnteringAnAreaMinesTheFrontTileAndTakesTheLightInLeavingTakesItOut) {
  const int32_t dirt = field->addTileIndex(rt::String("dirt"));
  // This is the cell under the object at (32, 48), so the tile is in its way when it enters.
  field->setTile(2, 3, 0, dirt);
  rt::Ref<ItemObject> o = make("<item id='lamp'><light/></item>", 32, 48);
  field->addObject(o);
  EXPECT_EQ(field->getTileId(2, 3, 0), -1);
  EXPECT_EQ(o->light->get_area(), field);

  // A cell whose front layer is empty is left alone (its back wall stays).
  const int32_t stone = field->addTileIndex(rt::String("stone"));
  // The cell of the next object: 80 / 16 = 5 and 48 / 16 = 3.
  field->setTile(5, 3, mining::world::Area::BACK_LAYER, stone);
  rt::Ref<ItemObject> other = make("<item id='plain'/>", 80, 48);
  field->addObject(other);
  EXPECT_EQ(field->getTileId(5, 3, mining::world::Area::BACK_LAYER), stone);

  // Leaving takes the light out and the key hint of a player standing over it away.
  o->onEnter(local());
  // Makes sure that there is a hint, or its absence after the removal would prove nothing.
  EXPECT_TRUE(o->tooltip);
  field->objects->destroyObject(o, nullptr, nullptr);
  EXPECT_FALSE(o->light->get_area());
  EXPECT_FALSE(o->tooltip);
}

TEST_F(ItemObjectTest, CraftAndRepairItemsStandBehind) {
  // Only the first action decides: in the last row "craft" comes second, and the object does not
  // stand behind.
  struct Case {
    const char* actions;
    bool back;
  } cases[] = {
      {"<action id='craft'/>", true},
      {"<action id='repair'/>", true},
      {"<action id='eat'/>", false},
      {"", false},
      {"<action id='eat'/><action id='craft'/>", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    rt::Ref<ItemObject> o = make("<item id='i" + std::to_string(n++) + "' type='none'>" + c.actions + "</item>");
    EXPECT_EQ(o->isBack(), c.back) << c.actions;
  }
}

TEST_F(ItemObjectTest, BlockingSparesSpiritsFenceWalkersAndNobody) {
  rt::Ref<ItemObject> fence = make("<item id='fence' blocking='true'/>");
  rt::Ref<ItemObject> open = make("<item id='rug'/>");
  // Each exemption needs the exact text "true"; in the last row "false" and "no" leave the mover
  // blocked.
  struct Case {
    const char* mover;
    bool blocked;
  } cases[] = {
      {"<object id='m'/>", true},
      {"<object id='m' spirit='true'/>", false},
      {"<object id='m' passFence='true'/>", false},
      {"<object id='m' spirit='false' passFence='no'/>", true},
  };
  for (const Case& c : cases) {
    auto mover = rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(areatest::xml(c.mover), rt::String("")));
    EXPECT_EQ(fence->isBlocking(mover), c.blocked) << c.mover;
    EXPECT_FALSE(open->isBlocking(mover)) << c.mover;
  }
  // With no mover given, even a blocking object does not block.
  EXPECT_FALSE(fence->isBlocking(nullptr));
}

TEST_F(ItemObjectTest, CollectingGivesAtLeastOneItemAndRemovesTheObject) {
  rt::Ref<mining::Player> p = local();
  p->setPosition(32, 48);
  field->addObject(p);
  // The health doubles as the number of items. Objects start at 0, which still has to give one.
  struct Case {
    int32_t health;
    int32_t items;
  } cases[] = {{0, 1}, {1, 1}, {7, 7}};
  // The inventory is kept between rounds, so the expected counts are running sums: 1, 2 and 9.
  int32_t total = 0;
  for (const Case& c : cases) {
    rt::Ref<ItemObject> o = make("<item id='lamp'/>");
    o->health = c.health;
    field->addObject(o);
    o->doCollect(p, false);
    total += c.items;
    EXPECT_EQ(p->inventory->getItemCount(o->itemInfo()), total) << c.health;
    EXPECT_FALSE(listed(o));
    // Collecting takes the object out of the list and also clears its own link to the area.
    EXPECT_FALSE(o->get_area());
  }
  // An object in no area gives nothing.
  make("<item id='lamp'/>")->doCollect(p);
  // The object was a temporary, so the item is looked up by its id. The count must still be 9.
  EXPECT_EQ(p->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String("lamp"))), total);
}

TEST_F(ItemObjectTest, TheTileComesFromTheDefinitionTheParametersTheModifierOrTheIconElseOneEmptyTile) {
  // Only these three are registered, so "missing" and "nothing" stand for tiles that cannot be
  // found.
  tile("own");
  tile("param");
  tile("icon");
  // The definition's own tile comes first. If it cannot be found, the icon is tried, and if that
  // fails too, an empty tile is returned and never null.
  struct Case {
    const char* item;
    const char* tile;
  } cases[] = {
      {"<item id='a' tile='own' icon='icon'/>", "own"},
      {"<item id='b' tile='missing' icon='icon'/>", "icon"},
      {"<item id='c' icon='icon'/>", "icon"},
      {"<item id='d' icon='nothing'/>", nullptr},
  };
  for (const Case& c : cases) {
    rt::Ref<rt::Object> t = make(c.item)->getTile();
    ASSERT_TRUE(t) << c.item;
    if (c.tile)
      EXPECT_EQ(rt::cast<tiles::Tile>(t)->id.std(), c.tile) << c.item;
    else
      EXPECT_TRUE(rt::as<tiles::EmptyTile>(t)) << c.item;
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: missing"));
  // The fallback is one shared tile.
  EXPECT_EQ(make("<item id='e'/>")->getTile().get(), make("<item id='f'/>")->getTile().get());
  // An alias's "t" parameter names the tile before the item's icon.
  placeable("<item id='g' icon='icon'/>");
  // Item "g" has only an icon, so this result shows that the parameter was asked first.
  rt::Ref<ItemObjectInfo> alias = placeable("<item alias='g2' id='g'><parameter id='tile' value='param'/></item>");
  ASSERT_TRUE(alias);
  rt::Ref<ItemObject> o = rt::as<ItemObject>(alias->create(rt::Dynamic(0), rt::Dynamic(0)));
  EXPECT_EQ(rt::cast<tiles::Tile>(o->getTile())->id.std(), "param");
  // A modifier's icon comes before the item's.
  tile("modicon");
  placeable("<item id='glass'><modifiers icon='modicon'/></item>");
  // The "mod" parameter names another item, which must already be defined because its modifiers
  // are looked up there.
  rt::Ref<ItemObjectInfo> modded = placeable("<item alias='g3' id='g'><parameter id='mod' value='glass'/></item>");
  o = rt::as<ItemObject>(modded->create(rt::Dynamic(0), rt::Dynamic(0)));
  EXPECT_EQ(rt::cast<tiles::Tile>(o->getTile())->id.std(), "modicon");
}

TEST_F(ItemObjectTest, TheRendererStandsOnTheCellAndATallTileRisesAboveIt) {
  sizedTile("tall", 16, 32);
  // The x is the middle of the cell, 32 + 8, and the icon starts 8 to the left so that it is
  // centred. The tall tile ends at the lower edge of the cell: 48 + 16 - 32 = 32, which lifts its
  // upper half above the cell.
  struct Case {
    const char* item;
    double x, y, iconX;
  } cases[] = {
      {"<item id='post' tile='tall'/>", 40, 32, -8},
      {"<item id='bare'/>", 40, 54, -8},
      {"<item id='lost' tile='nowhere'/>", 40, 54, -8},
  };
  for (const Case& c : cases) {
    rt::Ref<ItemObject> o = make(c.item, 32, 48);
    field->addObject(o);
    rt::Ref<lerps::LerpSpriteBase> r = o->getRenderer();
    ASSERT_TRUE(r) << c.item;
    // The sprite gets its place from this call, so it has to come before the coordinates are read.
    o->moveRenderer(0, 0, true);
    EXPECT_EQ(r->get_x(), c.x) << c.item;
    EXPECT_EQ(r->get_y(), c.y) << c.item;
    ASSERT_EQ(r->get_numChildren(), 1) << c.item;
    EXPECT_EQ(r->getChildAt(0)->get_x(), c.iconX) << c.item;
  }
}

TEST_F(ItemObjectTest, TheAnimationSpritePlaysTheModifiersOrTheItemsRegisteredAnimation) {
  tile("cart");
  // Two animations are registered under their full names; "cart.none" is not, so asking for it
  // must fall back.
  tiles::TileAnimation::setAnimation(rt::String("cart.roll"), areatest::xml("<animation count='2'/>"));
  tiles::TileAnimation::setAnimation(rt::String("cart.gold"), areatest::xml("<animation count='2'/>"));
  placeable("<item id='gilded' type='none'><modifiers animation='cart.gold'/></item>");
  // Without an animation, or with one that is not registered, the sprite plays "single". The
  // spirit renderer changes the class of the sprite but not the animation it plays.
  struct Case {
    const char* item;
    const char* shown;
    bool spirit;
  } cases[] = {
      {"<item id='a' tile='cart' animation='cart.roll'/>", "cart.roll", false},
      {"<item id='b' tile='cart' animation='cart.none'/>", "single", false},
      {"<item id='c' tile='cart'/>", "single", false},
      {"<item id='d' tile='cart' animation='cart.roll' renderer='spirit'/>", "cart.roll", true},
  };
  for (const Case& c : cases) {
    rt::Ref<tiles::render::PlayAnimation> a = make(c.item)->makeAnimSprite();
    ASSERT_TRUE(a) << c.item;
    EXPECT_EQ(a->animation.std(), c.shown) << c.item;
    EXPECT_EQ(static_cast<bool>(rt::as<mining::renderer::SpiritRenderer>(a)), c.spirit) << c.item;
    EXPECT_TRUE(a->loop) << c.item;
  }
  // A modifier's animation comes before the item's.
  placeable("<item id='e' tile='cart' animation='cart.roll'/>");
  // The alias has "cart.roll" from its item and "cart.gold" from the modifier, so the result shows
  // which one wins.
  rt::Ref<ItemObjectInfo> alias = placeable("<item alias='e2' id='e'><parameter id='mod' value='gilded'/></item>");
  rt::Ref<ItemObject> o = rt::as<ItemObject>(alias->create(rt::Dynamic(0), rt::Dynamic(0)));
  EXPECT_EQ(o->makeAnimSprite()->animation.std(), "cart.gold");
}

TEST_F(ItemObjectTest, TheLightFollowsTheObject) {
  rt::Ref<ItemObject> o = make("<item id='lamp'><light/></item>", 32, 48);
  field->addObject(o);
  o->setPosition(64, 16);
  // The same half cell is added after a move: 64 + 8 = 72 and 16 + 8 = 24.
  EXPECT_EQ(o->light->x, 72);
  EXPECT_EQ(o->light->y, 24);
}

TEST_F(ItemObjectTest, TheActionIsTheItemsTooltipOrCollectAndNoneForAnUnseenSpirit) {
  rt::Ref<mining::Player> p = local();
  EXPECT_EQ(make("<item id='lamp'/>")->getAction(p).toString().std(), "Take Lamp");
  EXPECT_EQ(make("<item id='lamp' tooltip='custom.look'/>")->getAction(p).toString().std(), "Look at Lamp");
  // A tooltip key without a text falls back to the collect action.
  EXPECT_EQ(make("<item id='lamp' tooltip='nothing'/>")->getAction(p).toString().std(), "Take Lamp");

  rt::Ref<ItemObject> spirit = make("<item id='ghost' renderer='spirit'/>");
  EXPECT_FALSE(spirit->isVisible());
  EXPECT_TRUE(spirit->getAction(p).isNull());
  // Being visible depends on the player's ability to see hidden things, and the action follows
  // from it.
  p->viewHidden->set(rt::Dynamic(true));
  EXPECT_TRUE(spirit->isVisible());
  EXPECT_FALSE(spirit->getAction(p).isNull());
  app->player = nullptr;
  // Switched off again, so that the object can be visible only because the game has no player now.
  p->viewHidden->set(rt::Dynamic(false));
  EXPECT_TRUE(spirit->isVisible());
}

TEST_F(ItemObjectTest, OperatingAPlainItemCollectsItACraftingItemOpensItsWindowWithACollectButton) {
  rt::Ref<mining::Player> p = local();
  field->addObject(p);
  rt::Ref<ItemObject> plain = make("<item id='lamp'/>");
  field->addObject(plain);
  plain->onOperate(p);
  EXPECT_FALSE(listed(plain));
  EXPECT_EQ(p->inventory->getItemCount(plain->itemInfo()), 1);

  // Opened windows are recorded in these lists, which have to exist before the objects are
  // operated.
  mining::ui::CraftingWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::CraftingWindow>>>();
  mining::ui::RepairWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::RepairWindow>>>();
  rt::Ref<ItemObject> bench = make("<item id='bench' type='none'><action id='craft'><recipe id='x'/></action></item>");
  rt::Ref<ItemObject> anvil = make("<item id='anvil' type='none'><action id='repair'/></item>");
  field->addObject(bench);
  field->addObject(anvil);
  bench->onOperate(p);
  anvil->onOperate(p);
  ASSERT_EQ(mining::ui::CraftingWindow::opened->length(), 1);
  ASSERT_EQ(mining::ui::RepairWindow::opened->length(), 1);
  rt::Ref<mining::ui::CraftingWindow> w = mining::ui::CraftingWindow::opened->get(0);
  // Opening the window must not collect the object; that is left to the button.
  EXPECT_TRUE(listed(bench));
  // The recipes come from the action's element; the window is titled by the item's custom name.
  EXPECT_EQ(w->xml.as<rt::Object>().get(), bench->itemInfo()->getAction()->xml.get());
  // The button is searched by type because its place among the children of this window is not what
  // the test is about.
  rt::Ref<mining::ui::TextButton> button;
  for (int32_t i = 0; i < w->get_numChildren() && !button; ++i) button = rt::as<mining::ui::TextButton>(w->getChildAt(i));
  ASSERT_TRUE(button);
  model_test::settle(w);  // a window closes once it has slid in
  button->press();
  model_test::settle(w);  // collected once the window has slid out
  EXPECT_FALSE(listed(bench));
  EXPECT_FALSE(w->get_parent());
  // Collecting from the window gives the same single item as operating a plain object.
  EXPECT_EQ(p->inventory->getItemCount(bench->itemInfo()), 1);

  rt::Ref<mining::ui::RepairWindow> r = mining::ui::RepairWindow::opened->get(0);
  model_test::settle(r);
  rt::cast<mining::ui::TextButton>(r->getChildAt(0))->press();
  model_test::settle(r);
  EXPECT_FALSE(listed(anvil));
  EXPECT_EQ(p->inventory->getItemCount(anvil->itemInfo()), 1);
}

TEST_F(ItemObjectTest, TheOperateEventRunsForTheObjectThenTheOperation) {
  rt::Ref<mining::Player> p = local();
  field->addObject(p);
  // The ampersands are escaped because the script stands in XML. It needs a non-null area, so it
  // can show its message only if it runs before collecting removes the object.
  rt::Ref<ItemObject> o = make(
      "<item id='lamp'><operate><action>if (area != null &amp;&amp; this.isVisible()) this.showMessage('hi')</action>"
      "</operate></item>");
  field->addObject(o);
  o->onOperate(p);
  // The message box is still held by the object after its removal, which shows that the script
  // ran.
  EXPECT_TRUE(o->messageTooltip);
  EXPECT_FALSE(listed(o));
  EXPECT_EQ(p->inventory->getItemCount(o->itemInfo()), 1);
}

TEST_F(ItemObjectTest, TheCollectButtonRunsTheCollectBeforeTheWindowsOwnHandlerAsTheWindowCloses) {
  // Both handlers write their names here, so the order of the calls can be compared.
  std::vector<std::string> calls;
  auto stage = rt::make<platform::display::Sprite>();
  auto window = rt::make<orvexfl::Window>(nullptr);
  window->closePosY = std::nan("");  // closes at once, without sliding out
  // The window needs a parent, since its closing is checked by the loss of that parent.
  stage->addChild(window);
  auto content = rt::make<platform::display::Sprite>();
  window->addChild(content);
  // Set before collectWindow is called, because that call has to wrap the handler it finds.
  window->onClose = rt::nativeFunction([&](rt::Args) {
    calls.push_back("former");
    return rt::Dynamic();
  });
  auto collect = rt::nativeFunction([&](rt::Args) {
    calls.push_back("collect");
    return rt::Dynamic();
  });
  EXPECT_EQ(ItemObject::collectWindow(window, 200, 100, collect).get(), window.get());
  ASSERT_EQ(window->get_numChildren(), 2);
  // The button goes in at index 0, below the content that was already there.
  rt::Ref<mining::ui::TextButton> button = rt::as<mining::ui::TextButton>(window->getChildAt(0));
  ASSERT_TRUE(button);
  // The right edge of the button meets the given width: 200 - 60 = 140. Its top is 2 below the
  // given height of 100.
  EXPECT_EQ(button->get_x(), 140);
  EXPECT_EQ(button->get_y(), 102);
  EXPECT_EQ(button->getPos()->x, 140);
  EXPECT_EQ(button->getPos()->width, 60);
  EXPECT_EQ(button->getPos()->height, 12);  // the game's button skin
  EXPECT_EQ(button->getLabel()->get().toString().std(), "Take");
  // Adding the button must run neither handler.
  EXPECT_TRUE(calls.empty());
  button->press();
  EXPECT_EQ(calls, (std::vector<std::string>{"collect", "former"}));
  EXPECT_FALSE(window->get_parent());

  // In a window with a selection grid the button is one of its controls.
  auto grid = rt::make<controls::ClickableWindow>(nullptr);
  ItemObject::collectWindow(grid, 100, 40, collect);
  // The button is the first child here too, and this pointer is then looked for among the
  // controls.
  rt::Ref<rt::Object> control = grid->getChildAt(0);
  // Every row is searched because the row of the button is not fixed; rows that are null are
  // skipped.
  bool found = false;
  for (int32_t c = 0; c < grid->clickables->clickables->getCount(); ++c)
    if (rt::Ref<controls::ClickableList> list = grid->clickables->clickables->get(c))
      for (int32_t i = 0; i < list->length(); ++i) found = found || list->get(i).get() == control.get();
  EXPECT_TRUE(found);

  // Without a handler of its own the collect is the handler.
  calls.clear();
  // This window has no handler, so there is nothing to call after the collect.
  auto bare = rt::make<orvexfl::Window>(nullptr);
  bare->closePosY = std::nan("");
  stage->addChild(bare);
  ItemObject::collectWindow(bare, 0, 0, collect);
  rt::cast<mining::ui::TextButton>(bare->getChildAt(0))->press();
  EXPECT_EQ(calls, (std::vector<std::string>{"collect"}));
}

TEST_F(ItemObjectTest, TheMessageBoxFadesInReplacesTheOneShownAndIgnoresEmptyText) {
  rt::Ref<ItemObject> o = make("<item id='lamp'/>");
  // Hiding is allowed when no message is shown.
  o->hideMessage();
  EXPECT_FALSE(o->messageTooltip);
  o->showMessage(rt::String(""));
  o->showMessage(rt::String());
  EXPECT_FALSE(o->messageTooltip);

  o->showMessage(rt::String("first"));
  rt::Ref<orvexfl::ui::Tooltip> first = o->messageTooltip;
  ASSERT_TRUE(first);
  // The box starts fully transparent, and ten frames later it is opaque.
  EXPECT_EQ(first->get_alpha(), 0);
  EXPECT_EQ(first->get_x(), 128);
  EXPECT_EQ(first->get_y(), 52);
  frame(10);
  EXPECT_EQ(first->get_alpha(), 1);

  o->showMessage(rt::String("second"));
  // The field moves on to the new box at once, while the old one stays on display until it has
  // faded.
  rt::Ref<orvexfl::ui::Tooltip> second = o->messageTooltip;
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  EXPECT_TRUE(first->get_parent());  // still fading out
  // One frame more than the fade takes, so the old box has been removed by now.
  frame(11);
  EXPECT_FALSE(first->get_parent());
  EXPECT_TRUE(second->get_parent());
  o->showMessage(rt::String(""));  // empty text leaves the box shown
  EXPECT_EQ(o->messageTooltip.get(), second.get());
}

TEST_F(ItemObjectTest, APlainItemObjectIsSavedAsAnObjectRecordWithItsHealth) {
  rt::Ref<ItemObject> o = make("<item id='lamp'/>", 32, 48);
  o->health = 5;
  auto out = rt::make<rt::io::BytesOutput>();
  mining::world::Object::save(o, out, true);
  rt::Ref<mining::world::Object> back;
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  // The loaded object arrives through the callback, which stores it in the local variable.
  mining::world::Object::load(in, 81, rt::fn([&](rt::Ref<mining::world::Object> got) { back = got; }));
  rt::Ref<ItemObject> copy = rt::as<ItemObject>(back);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->health, 5);
  EXPECT_EQ(copy->xPos, 32);
  EXPECT_EQ(copy->yTile, 48);
  // The definition is not part of what is restored: the copy refers to the same one as the
  // original.
  EXPECT_EQ(copy->info.get(), o->info.get());
}

}  // namespace

namespace {

// A sprite kept while a reload of the shown area is under way goes to the
// next object of its item's look, placed and tinted as a new sprite and
// drawing the new object's item; the object it came from is freed. A sprite
// changed since it was built (faded, flipped, animating, another child) is
// not kept: the next object builds its own.
TEST_F(ItemObjectTest, AKeptSpriteGoesToTheNextObjectOfItsLookAsANewOneWouldStart) {
  using Change = void (*)(lerps::LerpSpriteBase&);
  // A tint does not prevent keeping, because it is reset when the sprite is given out. The other
  // rows change something that would carry over to the next object, so their sprites are refused.
  struct Case {
    const char* name;
    Change change;
    bool kept;
  } cases[] = {
      {"as built, tinted", [](lerps::LerpSpriteBase& r) {
         platform::geom::ColorTransform dark;
         dark.redMultiplier = 0.5;
         r.setColorTransform(dark);
       }, true},
      {"faded", [](lerps::LerpSpriteBase& r) { r.set_alpha(0.5); }, false},
      {"flipped", [](lerps::LerpSpriteBase& r) { r.set_scaleX(-1); }, false},
      {"animating", [](lerps::LerpSpriteBase& r) { r.lerp(rt::make<lerps::AlphaKeyframe>(0), 10); }, false},
      {"another child", [](lerps::LerpSpriteBase& r) { r.addChild(rt::make<platform::display::Sprite>()); }, false},
  };
  // All rounds share one definition, so the old and the next object have the same look and only
  // the change decides.
  rt::Ref<ItemObjectInfo> pebble = placeable("<item id='pebble'/>");
  ASSERT_TRUE(pebble);
  for (const Case& c : cases) {
    rt::Ref<ItemObject> old = rt::as<ItemObject>(pebble->create(rt::Dynamic(32), rt::Dynamic(48)));
    field->addObject(old);
    rt::Ref<lerps::LerpSpriteBase> r = old->getRenderer();
    ASSERT_TRUE(r && old->iconUpdater) << c.name;
    // Moves the sprite away from the origin, so that finding it at 0, 0 later shows that its
    // position was reset.
    old->moveRenderer(0, 0, true);
    c.change(*r);
    // Stands in for a reload under way, and is lowered right after the call.
    ItemObject::keeping = true;
    old->keepSprite();
    ItemObject::keeping = false;
    // A kept sprite is taken from its object, which no longer refers to it; a refused one stays
    // where it was.
    EXPECT_EQ(!old->renderer, c.kept) << c.name;
    field->removeObject(old);
    // A weak reference lets the test watch the object without keeping it alive.
    rt::WeakRef<ItemObject> gone(old.get());
    old = nullptr;
    if (c.kept) {
      // Objects can refer to each other in a circle, so dropping the last outside reference may
      // free them only after a collection. If the kept sprite still held its old object, this
      // would not free it.
      rt::collectCycles();
      EXPECT_FALSE(gone.lock()) << c.name;
    }
    rt::Ref<ItemObject> next = rt::as<ItemObject>(pebble->create(rt::Dynamic(96), rt::Dynamic(48)));
    rt::Ref<lerps::LerpSpriteBase> given = next->createRenderer();
    ASSERT_TRUE(given && next->iconUpdater) << c.name;
    EXPECT_EQ(given.get() == r.get(), c.kept) << c.name;
    // The updater has to follow the new object's item, or the sprite would go on drawing the old
    // one.
    EXPECT_EQ(next->iconUpdater->item.get(), next->item().get()) << c.name;
    EXPECT_EQ(given->get_x(), 0) << c.name;
    EXPECT_EQ(given->get_y(), 0) << c.name;
    EXPECT_TRUE(given->colorTint().isIdentity()) << c.name;
    EXPECT_FALSE(given->tracks) << c.name;
    // One child only: the icon is reused and not added a second time.
    EXPECT_EQ(given->get_numChildren(), 1) << c.name;
    // The store is static, so a sprite left in it could be given to the next round's object.
    ItemObject::dropKept();
  }
  // Another look takes nothing kept.
  rt::Ref<ItemObject> stone = rt::as<ItemObject>(pebble->create(rt::Dynamic(32), rt::Dynamic(48)));
  rt::Ref<lerps::LerpSpriteBase> r = stone->createRenderer();
  // The sprite was made by calling createRenderer directly, so it is assigned by hand to give
  // keepSprite something to take.
  stone->renderer = r;
  ItemObject::keeping = true;
  stone->keepSprite();
  ItemObject::keeping = false;
  rt::Ref<ItemObject> other = make("<item id='flint'/>", 32, 48);
  // The local reference keeps the first sprite alive, so a new sprite cannot happen to get the
  // same address.
  EXPECT_NE(other->createRenderer().get(), r.get());
  ItemObject::dropKept();
}

}  // namespace
