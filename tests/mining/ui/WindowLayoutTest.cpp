// The layout check of the game's windows: a new game over the core data, on
// the running game's stage, shows its windows in each language the core
// data ships (the inventory with the details of a row, the area map, the
// controls page, the equipment window, the quest log, the pause menu, the
// homestead's station, farm and pen windows and the list of animals their
// animal slots open (with one row, and longer than its window), a burrow's window with its burrower housed, the camp brazier's fuel window, the camp bench's crafting window, the pedlar's shop, a transfer
// to a chest, a gift to another miner, the drop count prompt and the drop question; the stations
// west of the start (crafting table, joiner's bench, enchanting altar, rune
// bench, modify station, uncraft bench, repair anvil, outfitter and its slot
// choice) and the smelters; the windows event scripts open (portal, skills,
// statistics, looks, contacts, options, prompt, count, text input, item
// picker, build and dismantle prompts, crafting, navigation chart, store, storehouse), the
// message of a failed import over the options, a line of dialogue, a quest offer, the keeper's call with its notice and
// its caller box and the wayfinder's menu; every window the core data
// describes in XML and the wayfinder's notice as its menu opens it; the star
// chart, the inventory the HUD opens (with its weight) and a drone's, the
// mine cart's equipment and cargo, the controls' gamepad page, the
// achievements, the gameplay and interface options, the buy,
// sell and eat prompts, the export, import and continue lists, the mods window, the
// level-up popup, the credits, the game-over screen and the chat window; a
// choice, a text input, the pop-ups of items picked up, the new-item banner, the multiplayer dialog with its
// check box, the title screen, the new game's slot list, and the HUD), and
// the check (support/LayoutCheck.hpp) finds no text leaving its plate,
// button, cell or text field, no part of a row or button past its skin, no
// two parts of a window over each other, nothing drawn past the 256 x 144
// screen (1280 x 720 at the program's scale of 5), no bitmap without
// pixels, no title plate without its title and no picture that names a tile
// the core data lacks. A failure lists every finding: the language, the
// window, the text or object and the overflow in pixels of the game's
// screen (one is 5 pixels of a 1280 x 720 window). The core data's start
// warns of no item defined twice, the items a new player meets first have
// a picture, and so has every item and alias the core data defines. The
// developer console, on the application's root, is measured in the stage's
// pixels at 1280 x 720 and 256 x 144. In German the inventory shows its
// stats and weight in German, and every text it asks for has a German entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/Button.hpp"
#include "controls/Controller.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "controls/Spinner.hpp"
#include "controls/StaticButton.hpp"
#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/AchievementWindow.hpp"
#include "mining/ui/BaseSaveList.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/CallerBox.hpp"
#include "mining/ui/ChangeEquipment.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/ContinueList.hpp"
#include "mining/ui/Controls.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/EatPrompt.hpp"
#include "mining/ui/ExportList.hpp"
#include "mining/ui/GameOver.hpp"
#include "mining/ui/GameplayOptions.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ImportList.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/LevelUpPopup.hpp"
#include "mining/ui/MapWindow.hpp"
#include "mining/ui/Mods.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "mining/ui/NewGameList.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/SellPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/StarSystemNav.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/ui/UIOptions.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/ui/support/LayoutCheck.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/SolarSystem.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

namespace {

using orvex::common::Lang;
using DO = platform::display::DisplayObject;

class WindowLayoutTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    // What the start traces, kept for the test of the core data's load.
    traced() = &lines;
    rt::TraceFn old = rt::Trace::setFunction(&capture);
    start();
    rt::Trace::setFunction(old);
    traced() = nullptr;
    player = app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    ASSERT_TRUE(player);
    frame(3);
  }
  void TearDown() override {
    player = nullptr;
    Lang::setLang(rt::String("en"));
    MainFixture::TearDown();
  }

  static rt::Ref<orvexfl::ContainerSprite> container() { return orvexfl::Application::instance->container; }
  static rt::Ref<orvex::common::mutables::Mutable> text(const char* section, const char* id) {
    return Lang::getText(rt::String(section), rt::String(id));
  }
  // While a window is made and shown, the pictures it asks the tile
  // registry for and does not find (a row or label whose icon names no
  // tile draws an empty square): each is a finding of that window.
  class MissingPictures {
   public:
    MissingPictures(layoutcheck::LayoutCheck& check, std::string name)
        : check_(check), name_(std::move(name)), old_(rt::Trace::setFunction(&capture)) {
      traced() = &lines_;
    }
    ~MissingPictures() {
      rt::Trace::setFunction(old_);
      traced() = nullptr;
      static const std::string kMissing = "No Tile found: ";
      for (const std::string& l : lines_)
        if (const size_t at = l.find(kMissing); at != std::string::npos) {
          const std::string line = name_ + ": a picture that names no tile (" + l.substr(at + kMissing.size()) + ")";
          if (std::find(check_.findings.begin(), check_.findings.end(), line) == check_.findings.end())
            check_.findings.push_back(line);
        }
    }
    MissingPictures(const MissingPictures&) = delete;
    MissingPictures& operator=(const MissingPictures&) = delete;

   private:
    layoutcheck::LayoutCheck& check_;
    std::string name_;
    rt::TraceFn old_;
    std::vector<std::string> lines_;
  };

  // Shows a window on layer 2 as the game opens it, lets it slide in,
  // checks it and takes it away again.
  void shown(layoutcheck::LayoutCheck& check, const std::string& name, const rt::Ref<DO>& window) {
    ASSERT_TRUE(window) << name;
    MissingPictures missing(check, name);
    container()->addDisplay(window, 2);
    frame(30);
    check.check(name, window);
    if (getenv("LAYOUT_DUMP")) dump(window, 0);
    orvexfl::OrvexFL::remove(window);
    frame(1);
  }
  // With LAYOUT_DUMP set, the tree of a checked window with its boxes.
  static void dump(const rt::Ref<DO>& o, int d) {
    auto r = o->getBounds(container());
    std::string t;
    if (auto ts = rt::as<orvexfl::TextSprite>(o)) t = layoutcheck::textOf(*ts);
    printf("%*s%s %g,%g %gx%g %s%s\n", d * 2, "", o->__class()->name().std().c_str(), r->x, r->y, r->width, r->height,
           o->get_visible() ? "" : "hidden ", t.c_str());
    if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
      for (const auto& k : c->__children()) dump(k, d + 1);
  }
  // Everything on the container's layers from 2 up.
  static std::vector<rt::Ref<DO>> windows() {
    std::vector<rt::Ref<DO>> out;
    auto c = container();
    for (int32_t l = 2; l < c->get_numChildren(); ++l)
      if (auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(l)))
        for (const auto& k : layer->__children()) out.push_back(k);
    return out;
  }
  // Runs `open` as the game does, lets what it shows slide in, checks every
  // window it added and takes them away again.
  void opened(layoutcheck::LayoutCheck& check, const std::string& name, const std::function<void()>& open) {
    const std::vector<rt::Ref<DO>> before = windows();
    MissingPictures missing(check, name);
    open();
    frame(30);
    int n = 0;
    for (const rt::Ref<DO>& w : windows())
      if (std::find(before.begin(), before.end(), w) == before.end()) {
        std::string cls = w->__class()->name().std();
        check.check(name + " (" + cls.substr(cls.rfind('.') + 1) + ")", w);
        if (getenv("LAYOUT_DUMP")) {
          std::printf("== %s\n", name.c_str());
          dump(w, 0);
        }
        ++n;
      }
    EXPECT_GT(n, 0) << name << " showed nothing";
    for (const rt::Ref<DO>& w : windows())
      if (std::find(before.begin(), before.end(), w) == before.end()) orvexfl::OrvexFL::remove(w);
    frame(1);
  }

  // The row of the player's items of that definition.
  rt::Ref<mining::item::ItemParent> row(const char* id) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(id));
    EXPECT_TRUE(d) << id;
    return rt::make<mining::item::ItemParent>(rt::Ref<mining::item::BaseInventory>(player->inventory), d,
                                              player->inventory->getItemCount(d), 0, rt::String());
  }

  // Operates the structure of that definition in the player's area, as
  // the up control on it does.
  void operate(const char* id) {
    rt::Ref<mining::world::Area> area = player->getArea();
    ASSERT_TRUE(area);
    auto all = area->getStructuresInBounds(rt::make<platform::geom::Rectangle>(-1e6, -1e6, 2e6, 2e6));
    for (int32_t i = 0; all && i < all->length(); ++i)
      if (rt::Ref<mining::structure::Structure> s = all->get(i); s && s->infoId() == rt::String(id)) {
        s->onOperate(player);
        return;
      }
    ADD_FAILURE() << "no " << id << " in the player's area";
  }
  // Runs the action of that name of one of the player's items.
  void use(const char* id, const char* action) {
    auto labels = rt::make<rt::Array<rt::String>>();
    auto handlers = rt::make<rt::Array<rt::Ref<rt::Function>>>();
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(id));
    ASSERT_TRUE(d) << id;
    d->getActionChoices(labels, handlers, rt::Ref<rt::Object>(player), 0, rt::String(), rt::Dynamic(), rt::Dynamic());
    for (int32_t i = 0; i < labels->length(); ++i)
      if (labels->get(i) == rt::String(action)) {
        rt::callFunction(rt::Dynamic(handlers->get(i)), {});
        return;
      }
    ADD_FAILURE() << id << " offers no " << action;
  }
  // Runs an event script over the player, as an object's operate script
  // runs it: its windows open as the script's window elements make them.
  void script(const std::string& xml) {
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String("<s>" + xml + "</s>"));
    auto h = rt::make<mining::npc::NPCEventHandler>(
        rt::Dynamic(rt::make<orvexfl::ENode>(root->elements(), rt::String("data/"))), rt::Ref<rt::Object>(player),
        rt::Dynamic(), nullptr, orvexfl::events::EventHandler::createVariables(), rt::Dynamic());
    mining::npc::NPCEventHandler::runAll(h);
  }
  // Operates the world object of that definition in the player's area.
  void operateObject(const char* id) {
    rt::Ref<mining::world::Area> area = player->getArea();
    ASSERT_TRUE(area);
    auto all = area->getObjectsById(rt::String(id));
    ASSERT_TRUE(all && all->length() > 0) << "no " << id << " in the player's area";
    all->get(0)->onOperate(player);
  }

  rt::Ref<mining::Player> player;
  std::vector<std::string> lines;

 private:
  static std::vector<std::string>*& traced() {
    static std::vector<std::string>* t = nullptr;
    return t;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) {
    if (traced()) traced()->push_back(v.toString().std());
  }
};

// Each item of the core data has one definition: the start warns of none
// taken over by another.
TEST_F(WindowLayoutTest, TheCoreDataDefinesEachItemOnce) {
  ASSERT_FALSE(lines.empty()) << "the start traced nothing";
  for (const std::string& l : lines) EXPECT_EQ(l.find("Overwrite Item: "), std::string::npos) << l;
}

// The items a new player meets first have a picture, as the rows, details,
// banners and farm windows draw it (without one they show an empty square):
// what a new game carries, the letter of the first errand and the marsh
// pen's ducks and their egg.
TEST_F(WindowLayoutTest, TheItemsANewPlayerMeetsHaveAPicture) {
  std::vector<std::string> ids{"letter", "marsh_duck", "marsh_duckling", "marsh_egg"};
  for (auto it = player->inventory->getItems(); it && it->hasNext();)
    if (rt::Ref<mining::item::ItemData> d = it->next(); d && d->item) ids.push_back(d->item->id.std());
  ASSERT_GT(ids.size(), 4u) << "a new game carries nothing";
  for (const std::string& id : ids) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(id));
    ASSERT_TRUE(d) << id;
    // The icon as the rows draw it, measured on the stage.
    rt::Ref<DO> icon = d->createIcon();
    ASSERT_TRUE(icon) << id;
    container()->addChild(icon);
    rt::Ref<platform::geom::Rectangle> b = icon->getBounds(container());
    EXPECT_TRUE(b->width > 0 && b->height > 0) << id << " has no picture";
    container()->removeChild(icon);
  }
}

// Whether a tile draws anything as an icon: it has a base piece on a sheet,
// the piece's cell lies on the sheet's bitmap and holds a pixel that is not
// fully transparent.
bool tileDrawsAPicture(const rt::Ref<tiles::Tile>& tile) {
  if (!tile || !tile->base || !tile->base->sheet || !tile->base->sheet->bitmap) return false;
  const orvexfl::AutoTileBitmap& sheet = *tile->base->sheet;
  const int32_t w = sheet.tileWidth, h = sheet.tileHeight > 0 ? sheet.tileHeight : sheet.tileWidth;
  const int32_t x0 = tile->base->x * w, y0 = tile->base->y * h;
  const platform::display::BitmapData& bmp = *sheet.bitmap;
  if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > bmp.get_width() || y0 + h > bmp.get_height()) return false;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x)
      if ((static_cast<uint32_t>(bmp.getPixel32(x, y)) >> 24) != 0) return true;
  return false;
}

// Whether a finding reads as a line of a list of accepted findings, its
// "*" standing for any run of characters.
bool layoutLineReads(const char* pattern, const char* line) {
  if (*pattern == '\0') return *line == '\0';
  if (*pattern == '*') return layoutLineReads(pattern + 1, line) || (*line != '\0' && layoutLineReads(pattern, line + 1));
  return *pattern == *line && layoutLineReads(pattern + 1, line + 1);
}

TEST_F(WindowLayoutTest, EveryItemOfTheCoreDataHasAPicture) {
  // Every definition the core data registers, and every alias by its own
  // text (an alias may name its own tile through its parameters).
  std::vector<std::pair<std::string, rt::Ref<mining::item::ItemInfo>>> defs;
  ASSERT_TRUE(mining::item::ItemInfo::items);
  for (const auto& entry : *mining::item::ItemInfo::items)
    if (entry.value && !entry.value->id.isNull()) defs.emplace_back(entry.value->id.std(), entry.value);
  ASSERT_GT(defs.size(), 100u) << "the core data defines hardly any item";
  std::vector<std::string> missing;
  for (const auto& [id, d] : defs)
    if (!tileDrawsAPicture(rt::as<tiles::Tile>(d->getIcon(rt::String())))) missing.push_back(id);
  ASSERT_TRUE(mining::item::ItemInfo::aliases);
  for (const rt::String& alias : mining::item::ItemInfo::aliases->keys()) {
    rt::Ref<mining::item::Item> item = mining::item::ItemInfo::getAlias(alias);
    if (!item || !item->info || !tileDrawsAPicture(rt::as<tiles::Tile>(item->info->getIcon(item->getNameStr()))))
      missing.push_back(alias.std() + " (alias)");
  }
  std::sort(missing.begin(), missing.end());
  std::string list;
  for (const std::string& id : missing) list += "\n  " + id;
  EXPECT_TRUE(missing.empty()) << missing.size() << " items show an empty square:" << list;
}

TEST_F(WindowLayoutTest, EveryWindowFitsInEveryLanguage) {
  // The starting items, and the letter of the first errand.
  player->addItems(mining::item::ItemInfo::_get(rt::String("letter")), 1);
  // A burrow beside the start, housing a burrower that misses 10 of its 30
  // food units, with marsh eggs to feed it.
  player->addItems(mining::item::ItemInfo::_get(rt::String("marsh_egg")), 3);
  auto burrowInfo = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String("burrow")));
  ASSERT_TRUE(burrowInfo);
  auto burrow = rt::as<mining::structure::Lair>(burrowInfo->create(416, 0));
  ASSERT_TRUE(burrow && player->getArea());
  player->getArea()->addStructure(burrow, nullptr);
  burrow->setAnimal(rt::String("burrower"), rt::Dynamic(20));
  std::vector<std::string> findings;
  for (int32_t l = 0; l < Lang::languageCount(); ++l) {
    const rt::String lang = Lang::getLanguage(l);
    Lang::setLang(lang);
    layoutcheck::LayoutCheck check(container(), 256, 144);
    {
      // With the details of its first row, as the focus on it shows them.
      auto inventory = rt::make<mining::ui::InventoryWindow>(player, rt::Ref<rt::Object>(container()));
      container()->addDisplay(inventory, 2);
      frame(30);
      inventory->onHover(rt::Dynamic(row("camp_bench")));
      frame(2);
      check.check("inventory", inventory);
      if (getenv("LAYOUT_DUMP")) dump(inventory, 0);
      orvexfl::OrvexFL::remove(inventory);
      frame(1);
    }
    // The count prompt of a drop, and the question when the whole stack goes.
    opened(check, "count prompt", [&] { mining::ui::InventoryWindow::_drop(row("dirt")); });
    opened(check, "drop prompt", [&] { mining::ui::InventoryWindow::onDrop(row("dirt"), row("dirt")->count); });
    shown(check, "area map",
          rt::make<mining::ui::MapWindow>(rt::Ref<rt::Object>(container()), player->getCenterX(), player->getCenterY(),
                                          player->getArea(),
                                          text("wayfinder", "map_title")));
    shown(check, "controls", rt::make<mining::ui::Controls>(rt::Ref<rt::Object>(container())));
    // The controls' gamepad page.
    opened(check, "gamepad controls", [&] {
      auto pad = rt::make<mining::ui::Controls>(rt::Ref<rt::Object>(container()));
      container()->addDisplay(pad, 2);
      pad->nextDevice();
    });
    opened(check, "equipment", [&] { mining::ui::GUI::showEquipment(player); });
    opened(check, "quest log", [&] { mining::ui::GUI::instance->showQuestlog(); });
    opened(check, "pause menu", [&] { player->showOptions(); });
    // The station windows of the homestead: the dragon furnace's fuel
    // window, the farmstead's and the marsh pen's.
    opened(check, "station", [&] { operate("power_plant"); });
    opened(check, "farm", [&] { operate("farmstead"); });
    opened(check, "pen", [&] { operate("marsh_pen"); });
    opened(check, "lair", [&] { burrow->onOperate(player); });
    // The list of animals to put in a slot, as selecting an animal slot of
    // the farmstead's or the pen's window opens it, with a duck the player
    // carries; only the windows the selection opens are checked.
    player->addItems(mining::item::ItemInfo::_get(rt::String("marsh_duck")), 2);
    for (const char* station : {"farmstead", "marsh_pen"}) {
      const std::vector<rt::Ref<DO>> host = windows();
      operate(station);
      frame(30);
      rt::Ref<mining::ui::CropSlotList> list;
      std::function<void(const rt::Ref<DO>&)> walk = [&](const rt::Ref<DO>& o) {
        if (!o || list) return;
        if ((list = rt::as<mining::ui::CropSlotList>(o))) return;
        if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
          for (const auto& k : c->__children()) walk(k);
      };
      for (const rt::Ref<DO>& w : windows())
        if (std::find(host.begin(), host.end(), w) == host.end()) walk(w);
      EXPECT_TRUE(list) << station << "'s window has no slot list";
      mining::structure::FarmBaseInterface* face =
          list ? mining::structure::FarmBaseInterface::of(list->farm.as<rt::Object>()) : nullptr;
      rt::Ref<mining::item::Animal> animal;
      for (int32_t i = 0; face && !animal && face->getSlot(i); ++i) animal = rt::as<mining::item::Animal>(face->getSlot(i));
      EXPECT_TRUE(animal) << station << "'s window lists no animal slot";
      if (animal) {
        opened(check, std::string("animal list of ") + station, [&] { list->onSelect(rt::Dynamic(animal)); });
        // A list longer than its window (a row per duck of another value):
        // the window keeps its height and scrolls, its title on the screen.
        rt::Ref<mining::item::ItemInfo> duck = mining::item::ItemInfo::_get(rt::String("marsh_duck"));
        for (int32_t v = 1; v <= 9; ++v) player->inventory->addItems(duck, 1, v);
        opened(check, std::string("long animal list of ") + station, [&] { list->onSelect(rt::Dynamic(animal)); });
        for (int32_t v = 1; v <= 9; ++v) player->inventory->addItems(duck, -1, v);
      }
      for (const rt::Ref<DO>& w : windows())
        if (std::find(host.begin(), host.end(), w) == host.end()) orvexfl::OrvexFL::remove(w);
      frame(1);
    }
    // The camp brazier's fuel window, its rows with their fuels' icons.
    opened(check, "fuel", [&] {
      for (const char* id : {"coal", "peat"}) player->addItems(mining::item::ItemInfo::_get(rt::String(id)), 3);
      rt::Ref<mining::item::ItemInfo> brazier = mining::item::ItemInfo::_get(rt::String("camp_brazier"));
      ASSERT_TRUE(brazier);
      auto o = rt::create<mining::world::FuelableObject>(
          rt::make<mining::world::ItemObjectInfo>(brazier, rt::String(), rt::String()), 32, 48);
      o->health = 40;
      o->doOperate(player);
    });
    // The camp bench's crafting window, the pedlar's shop and a transfer
    // between the miner's pack and a chest.
    opened(check, "crafting", [&] { use("camp_bench", "craft"); });
    opened(check, "shop", [&] { operateObject("pedlar_camp"); });
    opened(check, "transfer", [&] {
      auto chest = rt::make<mining::item::Inventory>();
      chest->addItems(mining::item::ItemInfo::_get(rt::String("dirt")), 12);
      auto w = rt::create<mining::ui::TransferInventory>(
          rt::Ref<rt::Object>(player), rt::Ref<mining::item::BaseInventory>(player->inventory),
          rt::Ref<mining::item::BaseInventory>(chest), text("common", "inventory"), text("common", "inventory"),
          rt::Ref<rt::Object>(container()), nullptr, nullptr);
      container()->addDisplay(w, 2);
    });
    // A gift to another miner: the giver's pack beside the receiver's.
    opened(check, "give", [&] {
      auto other = rt::make<mining::item::Inventory>();
      other->addItems(mining::item::ItemInfo::_get(rt::String("dirt")), 5);
      auto w = rt::create<mining::ui::GiveInventory>(
          rt::Ref<rt::Object>(player), rt::Ref<mining::item::BaseInventory>(player->inventory),
          rt::Ref<mining::item::BaseInventory>(other), text("common", "inventory"), text("common", "inventory"),
          rt::Ref<rt::Object>(container()), nullptr, nullptr);
      container()->addDisplay(w, 2);
    });
    // The stations west of the start: the crafting table, the joiner's
    // bench, the enchanting altar, the rune bench, the modify station, the
    // uncraft bench, the repair anvil and the outfitter; the homestead's
    // furnace and stove and the herb rack's drying smelter.
    for (const char* id : {"crafting_table", "joiners_bench", "enchanting_altar", "rune_bench", "modify_station",
                           "uncraft_bench", "repair_anvil", "change_station", "furnace", "stove", "herb_rack"})
      opened(check, id, [&] { operate(id); });
    // The outfitter's list of what a slot may take, opened from its weapon
    // slot over the outfitter's window.
    opened(check, "outfitter's choice", [&] {
      operate("change_station");
      for (const rt::Ref<DO>& w : windows())
        if (auto eq = rt::as<mining::ui::ChangeEquipment>(w)) eq->onSelect(rt::Dynamic(rt::String("weapon")));
    });
    // The windows event scripts open (the wayfinder stone's panels, the
    // notice board's prompts, the waygate's portal list, the navigation
    // chart), each as its script element makes it.
    const std::pair<const char*, const char*> scripts[] = {
        {"portal", "<window type='portal' structure='waygate' fuelCost='5' title='portals.title'/>"},
        {"skills", "<window type='skill'/>"},
        {"stats", "<window type='stats'/>"},
        {"looks", "<window type='character'/>"},
        {"contacts", "<window type='contacts'/>"},
        {"options", "<window type='options'/>"},
        {"prompt", "<window type='prompt' message='board.ask'/>"},
        {"count", "<window type='count' title='board.how_many' min='1' max='5' value='1'/>"},
        {"input", "<window type='input' message='board.sign' initial='Traveller' maxLength='16'/>"},
        {"items", "<window type='items' title='board.show' incNone='true'/>"},
        {"build", "<window type='build' structure='workbench' recipe='board_workbench'/>"},
        {"dismantle", "<window type='dismantle' structure='workbench' recipe='board_workbench'/>"},
        {"craft", "<window type='craft' title='board.craft'><recipe id='board_workbench'/></window>"},
        {"nav", "<window type='nav' system=\"SolarSystem.get('nav_home')\"/>"},
        {"store", "<window type='store' inventory='player.inventory' price='1'><buy type='food'/></window>"},
        {"storehouse", "<window type='storehouse' inventory='player.inventory' max_weight='40'/>"},
        {"storehouse toggle", "<window type='storehouse' inventory='player.inventory' includeStorehouse='true'/>"},
    };
    for (const auto& entry : scripts) {
      const char* xml = entry.second;
      opened(check, entry.first, [&] { script(xml); });
    }
    // What the NPCs and the posts around the start say and ask: a line of
    // dialogue, a quest offered, the keeper's call, the wayfinder stone's menu.
    const std::pair<const char*, const char*> talks[] = {
        {"dialogue", "<dialogue id='hello' section='meadow_guide' speaker='player'/>"},
        {"quest offer", "<quest id='warden_copper'/>"},
        {"call notice", "<call id='keeper_box' npc='keeper' incoming='true'><caller id='keeper_voice' npc='keeper'/></call>"},
    };
    for (const auto& entry : talks) {
      const char* xml = entry.second;
      opened(check, entry.first, [&] { script(xml); });
    }
    opened(check, "menu", [&] { operateObject("wayfinder_stone"); });
    // The message a failed import shows over the options: clear of the
    // options' title tab, its text inside its frame's border.
    {
      const std::vector<rt::Ref<DO>> before = windows();
      MissingPictures missing(check, "import message");
      script("<window type='options'/>");
      frame(30);
      mining::ui::Options::showMessage("import_fail");
      frame(30);
      rt::Ref<mining::ui::DialogueBox> box;
      rt::Ref<DO> title;
      for (const rt::Ref<DO>& w : windows()) {
        if (std::find(before.begin(), before.end(), w) != before.end()) continue;
        if (auto b = rt::as<mining::ui::DialogueBox>(w)) box = b;
        else if (auto c = rt::as<mining::ui::Options>(w))
          for (const auto& k : c->__children())
            if (auto tab = rt::as<platform::display::DisplayObjectContainer>(k);
                tab && tab->get_numChildren() == 2 && rt::as<orvexfl::TextSprite>(tab->getChildAt(1)))
              title = k;
      }
      EXPECT_TRUE(box && title) << "no message box over the options' title";
      if (box && title) {
        check.check("import message", box);
        check.overlap("import message", "the message box", box, "the options' title", title);
        // The frame's border is 4 pixels; the text's lines end above it.
        const layoutcheck::Box frameBox = check.box(box->getChildAt(0)), lines = check.box(box->text);
        if (lines.bottom > frameBox.bottom - 4 + 0.05)
          check.findings.push_back("import message: its text reaches " + layoutcheck::px(lines.bottom - frameBox.bottom + 4) +
                                   " into its frame's border");
      }
      for (const rt::Ref<DO>& w : windows())
        if (std::find(before.begin(), before.end(), w) == before.end()) orvexfl::OrvexFL::remove(w);
      frame(1);
    }
    // Every window the core data describes in XML, each opened by its id as
    // an event script's window element opens it; the wayfinder's notice also
    // as its menu opens it: above the other windows, with its collect button
    // under it.
    {
      ASSERT_TRUE(orvexfl::adv::ModHandler::windows) << "the core data describes no window";
      std::vector<std::string> ids;
      for (const rt::String& id : orvexfl::adv::ModHandler::windows->keys()) ids.push_back(id.std());
      std::sort(ids.begin(), ids.end());
      EXPECT_GE(ids.size(), 3u) << "the core data describes few windows";
      for (const std::string& id : ids) {
        const std::string xml = "<window id='" + id + "'/>";
        opened(check, "window " + id, [&] { script(xml); });
      }
      opened(check, "wayfinder notice", [&] {
        script("<window id='wayfinder_notice' layer='top'><functionButton>"
               "<action>player.setFlag('wayfinder_collected', true)</action></functionButton></window>");
      });
    }
    // The caller box of the call above, once its notice has blinked its
    // rings (at most 1,200 frames).
    {
      rt::Ref<mining::ui::CallerBox> box;
      for (int i = 0; i < 1200 && !box; ++i) {
        frame(1);
        for (const rt::Ref<DO>& w : windows())
          if (!box) box = rt::as<mining::ui::CallerBox>(w);
      }
      EXPECT_TRUE(box) << "the call's box never showed";
      if (box) {
        frame(30);
        check.check("caller box", box);
        if (getenv("LAYOUT_DUMP")) dump(box, 0);
        orvexfl::OrvexFL::remove(box);
        frame(1);
      }
    }
    // The star chart the navigation chart's star button opens.
    shown(check, "stars",
          rt::make<mining::ui::StarSystemNav>(rt::Ref<rt::Object>(container()),
                                              mining::world::SolarSystem::get(rt::String("nav_home")),
                                              rt::fn([](rt::Dynamic) {})));
    // The mine cart's equipment window, the achievements, the options
    // pages and the chat window.
    opened(check, "vehicle", [&] {
      auto cart = rt::as<mining::world::vehicle::Vehicle>(
          mining::world::ObjectInfo::_get(rt::String("mine_cart"))->create(rt::Dynamic(32), rt::Dynamic(48)));
      ASSERT_TRUE(cart);
      cart->manageEquipment(player);
    });
    // The inventory the HUD opens (with the carried weight under its list),
    // and the one a drone's inventory action opens: the pilot's own, with
    // its weight.
    opened(check, "weight inventory", [&] { mining::ui::GUI::showInventory(player); });
    opened(check, "drone inventory", [&] {
      auto drone = rt::as<mining::world::vehicle::Vehicle>(
          mining::world::ObjectInfo::_get(rt::String("scout_drone"))->create(rt::Dynamic(32), rt::Dynamic(48)));
      ASSERT_TRUE(drone);
      drone->manageInventory(player);
    });
    opened(check, "cart cargo", [&] {
      auto cart = rt::as<mining::world::vehicle::Vehicle>(
          mining::world::ObjectInfo::_get(rt::String("mine_cart"))->create(rt::Dynamic(32), rt::Dynamic(48)));
      ASSERT_TRUE(cart);
      cart->manageInventory(player);
    });
    // The achievements, every other one won (a won one shows its picture).
    {
      auto won = std::make_shared<int>(0);
      shown(check, "achievements",
            rt::make<mining::ui::AchievementWindow>(rt::Ref<rt::Object>(container()),
                                                    rt::fn([won](rt::String) { return (*won)++ % 2 == 0; })));
    }
    shown(check, "gameplay options", rt::make<mining::ui::GameplayOptions>(rt::Ref<rt::Object>(container())));
    shown(check, "interface options", rt::make<mining::ui::UIOptions>(rt::Ref<rt::Object>(container())));
    // The pedlar's buy and sell prompts, and the prompt of a meal.
    shown(check, "buy prompt",
          rt::create<mining::ui::BuyPrompt>(rt::Ref<rt::Object>(container()), 120, rt::Dynamic(row("pumpkin")), 9999,
                                            rt::fn([](int32_t) {}), 12));
    shown(check, "sell prompt",
          rt::create<mining::ui::SellPrompt>(player, rt::Ref<rt::Object>(container()), 20, 999,
                                             rt::Dynamic(row("pumpkin")), 3, rt::fn([](int32_t) {})));
    shown(check, "eat prompt",
          rt::create<mining::ui::EatPrompt>(rt::Ref<rt::Object>(container()), player, rt::Dynamic(row("pumpkin")), 3,
                                            rt::fn([](int32_t) {})));
    // The save lists with the game saved in its slot: a used slot shows the
    // save's name, time and picture beside the empty ones.
    if (l == 0) {
      mining::Main::slot = mining::ui::BaseSaveList::slotName(0);
      EXPECT_TRUE(mining::Main::saveGame()) << "the game was not saved";
    }
    shown(check, "export", rt::make<mining::ui::ExportList>(rt::Ref<rt::Object>(container())));
    // The list that receives an imported save, as the options menu opens it
    // once the file is read.
    shown(check, "import",
          mining::ui::BaseSaveList::make<mining::ui::ImportList>(
              rt::Ref<rt::Object>(container()), rt::make<rt::io::Bytes>(), rt::make<rt::Anon>()));
    shown(check, "continue", mining::ui::BaseSaveList::make<mining::ui::ContinueList>(rt::Ref<rt::Object>(container()),
                                                                                     nullptr, nullptr));
    opened(check, "mods", [&] { container()->addDisplay(mining::ui::Mods::create(player, container()), 2); });
    shown(check, "level up", rt::make<mining::ui::LevelUpPopup>(rt::Ref<rt::Object>(player), 1, 2, 4));
    shown(check, "credits", rt::make<mining::ui::Credits>(rt::Ref<rt::Object>(container()), rt::Dynamic()));
    shown(check, "game over", rt::make<mining::ui::GameOver>(rt::Ref<rt::Object>(player)));
    shown(check, "chat", rt::make<mining::network::ChatWindow>(rt::Ref<rt::Object>(container())));
    // The prompts: an item's choice of actions, a typed name (one with
    // descenders, which the field must not cut).
    opened(check, "choice", [&] {
      auto ids = rt::make<rt::DynArray>();
      auto fns = rt::make<rt::DynArray>();
      for (const char* id : {"use", "drop"}) {
        ids->push(rt::Dynamic(rt::String(id)));
        fns->push(rt::Dynamic(rt::fn([] {})));
      }
      container()->addDisplay(rt::make<mining::ui::Choice>(rt::Ref<rt::Object>(container()), rt::String("actions"), ids, fns), 2);
    });
    opened(check, "text input", [&] {
      container()->addDisplay(rt::make<mining::ui::TextInput>(rt::Ref<rt::Object>(container()),
                                                              text("cloud", "username"), rt::fn([] {}),
                                                              rt::String("Peggy")), 2);
    });
    // The pop-ups of items picked up: one with a long name, and a group of
    // three (a harvest's or a chest's), each a tile above the one before.
    opened(check, "pick-up", [&] {
      rt::make<mining::ui::ItemPopup>(rt::Dynamic(mining::item::ItemInfo::_get(rt::String("camp_brazier"))), 12);
    });
    opened(check, "pick-ups", [&] {
      auto stacks = rt::make<rt::DynArray>();
      for (const char* id : {"dirt", "letter", "marsh_duck"})
        stacks->push(rt::Dynamic(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::_get(rt::String(id)), 3)));
      mining::ui::MultiItemPopup::show(rt::Dynamic(stacks), stacks->length());
    });
    // The banner of a new item, the multiplayer dialog (with its check box),
    // the title screen and the new game's slot list.
    shown(check, "banner", rt::make<mining::ui::ItemFound>(mining::item::ItemInfo::_get(rt::String("letter"))));
    {
      auto dialog = rt::make<mining::network::MultiplayerLogin>(rt::Ref<rt::Object>(container()));
      dialog->text->mutable_->set(rt::Dynamic(rt::String("Peggy")));
      shown(check, "multiplayer", dialog);
    }
    shown(check, "title screen", rt::make<mining::ui::TitleScreen>());
    shown(check, "new game", mining::ui::BaseSaveList::make<mining::ui::NewGameList>(rt::Ref<rt::Object>(container())));
    // The HUD: its buttons and displays, and the status bars, with the
    // quest button's count of new quests shown.
    auto hud = mining::ui::GUI::instance;
    ASSERT_TRUE(hud && hud->elements && hud->questlog);
    hud->questlog->setQuests(3);
    frame(30);
    ASSERT_TRUE(hud->questlog->indicator->get_visible());
    for (const auto& e : hud->elements->items()) {
      check.check("HUD", e);
      if (getenv("LAYOUT_DUMP")) dump(e, 0);
    }
    if (auto p = rt::as<mining::ui::PlayerGUI>(hud)) check.check("HUD", p->bars);
    for (const std::string& f : check.findings) findings.push_back(lang.std() + " " + f);
  }
  // A pane may lie over its window's other parts by the window's own rule:
  // it is drawn above everything while a row has the focus, to describe
  // that row. The player equipment's pane is laid over the slot list away
  // from the focused row, so that the character panel stays readable. (The
  // inventory's pane covers the upper hotkey row whole, which the check
  // accepts as a part on another; the camp bench's pane reaches 2 pixels
  // onto the lower row's key caps.) The stations' panes do the same: the
  // smelter's lies over its lists beside the recipe list, the modify
  // station's over its slot column (two pixels past its frame, where the
  // pane's own frame stands), the skill window's and the achievements'
  // stand across their window's right edge, the skill window's at the
  // bottom beside the Cancel button. The enchanting altar's "set first" hint
  // hangs from its frame's lower edge, and the looks window's mirrored,
  // double-size preview stands in the empty left part of its rows, whose
  // labels are right-aligned. A crafting window with category tabs lays
  // its pane over its own frame's right edge and the list's scroll bar,
  // 5 pixels, as it opens with the focus on its first recipe. The credits' backdrop is the gradient picture
  // at its own height, 16 pixels taller than the screen (the band the text
  // scrolls in is the screen's height). The caller box's portrait stands in
  // its speech bubble. A "*" stands for the numbers or the text that differ
  // between the languages.
  const std::vector<std::string> overlays{
      "equipment (PlayerEquipment): RecipeDetails over ScrollList by 102 x 54",
      "inventory: ItemDetails over Hotkey by 16 x 2",
      "furnace (SmeltWindow): SmeltRecipeDetails over CraftingList by 4 x *",
      "stove (SmeltWindow): SmeltRecipeDetails over CraftingList by 4 x *",
      "stove (SmeltWindow): SmeltRecipeDetails over Fuel by * x 3",
      "herb_rack (SmeltWindow): SmeltRecipeDetails over CraftingList by 4 x *",
      "modify_station (ModifyWindow): RecipeDetails over Sprite by 102 x *",
      "modify_station (ModifyWindow): RecipeDetails over ListButton by 91 x *",
      "skills (SkillWindow): text \"*\" runs over TileLayer (182 x 120) by * x *",
      "skills (SkillWindow): Details over TileLayer by 34 x *",
      "skills (SkillWindow): Details over TextButton by 30 x 12",
      "achievements: AchievementDetails over TileLayer by 6 x 26",
      "enchanting_altar (EnchantWindow): KeyTooltip over Sprite by * x 2",
      "looks (CharacterColorWindow): Preview over ListSprite by 12 x 48",
      "* (CraftingWindow): RecipeDetails over TileLayer by 5 x *",
      "* (CraftingWindow): RecipeDetails over CraftingList by 5 x *",
      "credits: Bitmap past the screen's edge by bottom 16",
      "caller box: Caller over TileLayer by 16 x *",
  };
  // Every other finding fails.
  std::string all;
  int failing = 0;
  for (const std::string& f : findings) {
    const std::string what = f.substr(f.find(' ') + 1);
    const bool overlay = std::any_of(overlays.begin(), overlays.end(),
                                     [&](const std::string& o) { return layoutLineReads(o.c_str(), what.c_str()); });
    all += (overlay ? "  (overlay) " : "  ") + f + "\n";
    failing += overlay ? 0 : 1;
  }
  EXPECT_EQ(failing, 0) << failing << " findings:\n" << all;
  if (failing == 0 && !findings.empty()) std::printf("Layout findings by the windows' own rules:\n%s", all.c_str());
}

// The developer console hangs on the application's root, in the stage's own
// pixels, so it is measured there: at 1280 x 720 and at 256 x 144 (the
// game's screen at one stage pixel per game pixel, the smallest window that
// shows every pixel of the game), in every language, with the log of the
// start, the echo of typed lines (a result, an error and a line longer than
// the screen) and an earlier line called back from the history into the
// input line. Each text stands on the console's panel, the input line's text
// inside its field, and the input line, the last log line and the "Copy Log"
// button on the screen.
TEST_F(WindowLayoutTest, TheDeveloperConsoleFitsTheScreenInEveryLanguage) {
  using layoutcheck::Box;
  using layoutcheck::px;
  struct Size {
    int32_t width, height;
  };
  const Size sizes[] = {{1280, 720}, {256, 144}};
  const rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  const int32_t oldWidth = stage->get_stageWidth(), oldHeight = stage->get_stageHeight();
  std::vector<std::string> findings;
  const std::string longLine = "'" + std::string(120, 'w') + "'";
  for (int32_t l = 0; l < Lang::languageCount(); ++l) {
    const rt::String lang = Lang::getLanguage(l);
    Lang::setLang(lang);
    for (const Size& size : sizes) {
      const std::string name = "console at " + std::to_string(size.width) + " x " + std::to_string(size.height);
      stage->__resize(size.width, size.height);
      frame(2);
      orvexfl::DeveloperConsole::toggle();
      rt::Ref<orvexfl::DeveloperConsole> console = orvexfl::DeveloperConsole::instance;
      ASSERT_TRUE(console && console->text);
      frame(orvexfl::DeveloperConsole::SLIDE_FRAMES + 2);
      ASSERT_EQ(console->get_y(), 0) << name << ": the console did not slide in";
      for (const std::string& line : {std::string("1 + 2"), std::string("no_such_name.field"), longLine}) {
        console->text->mutable_->set(rt::Dynamic(rt::String(line)));
        console->confirm(rt::Dynamic());
      }
      console->onUp(true);
      console->onUp(true);
      frame(2);
      EXPECT_EQ(layoutcheck::textOf(*console->text->text), "no_such_name.field") << name;
      layoutcheck::LayoutCheck check(rt::Ref<DO>(orvexfl::Application::instance), size.width, size.height);
      check.check(name, console);
      if (getenv("LAYOUT_DUMP")) {
        std::printf("== %s\n", name.c_str());
        dump(console, 0);
        for (const std::string& f : check.findings) std::printf("  %s\n", f.c_str());
      }
      // What the check passes by as the console's own layout: its panel,
      // its log's view and its input field are as wide as the longest line
      // may be (its lines never wrap), so they run past the screen's right
      // edge (the scroll bar is kept at the screen's edge); the input bar
      // holds the "Copy Log" button, which hangs under the panel's lower
      // edge, so the bar reaches below the panel.
      const std::string ownLayout[] = {
          name + ": Sprite past the screen's edge by right *",
          name + ": ListGrid in ScrollList past the screen's edge by right *",
          name + ": MyTextField in Sprite past the screen's edge by right *",
          name + ": Sprite over Sprite by * x *",
      };
      for (const std::string& f : check.findings)
        if (std::none_of(std::begin(ownLayout), std::end(ownLayout),
                         [&](const std::string& o) { return layoutLineReads(o.c_str(), f.c_str()); }))
          findings.push_back(lang.std() + " " + f);
      // The parts a player must reach stand on the screen whole: the input
      // line, the newest log line and the "Copy Log" button.
      auto onScreen = [&](const std::string& what, const Box& b) {
        if (b.empty()) {
          findings.push_back(lang.std() + " " + name + ": " + what + " draws nothing");
          return;
        }
        const double over = std::max({-b.left, -b.top, b.bottom - size.height});
        if (over > 0.05) findings.push_back(lang.std() + " " + name + ": " + what + " lies " + px(over) + " off the screen");
      };
      onScreen("the input line", check.drawn(console->text->text));
      controls::ListGrid& grid = *console->list->list;
      ASSERT_GT(grid.get_numChildren(), 0);
      auto last = rt::as<platform::display::DisplayObjectContainer>(grid.getChildAt(grid.get_numChildren() - 1));
      ASSERT_TRUE(last && last->get_numChildren() > 0);
      const Box view = check.clipBox(*console->list->list);
      const Box newest = check.drawn(last->getChildAt(last->get_numChildren() - 1));
      if (newest.top < view.top - 0.05 || newest.bottom > view.bottom + 0.05)
        findings.push_back(lang.std() + " " + name + ": the newest log line lies outside the log's view");
      onScreen("the log's view", view);
      int32_t buttons = 0;
      for (int32_t i = 0; i < console->bottom->get_numChildren(); ++i)
        if (auto b = rt::as<controls::Button>(console->bottom->getChildAt(i))) {
          ++buttons;
          onScreen("the \"Copy Log\" button", check.box(b));
        }
      EXPECT_EQ(buttons, 1) << name << ": no \"Copy Log\" button";
      orvexfl::DeveloperConsole::hide();
      frame(1);
    }
  }
  stage->__resize(oldWidth, oldHeight);
  frame(1);
  std::string all;
  for (const std::string& f : findings) all += "  " + f + "\n";
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << all;
}

// What the wider layout check passes by, each measured where the player sees
// it, in every language: the count prompt's two arrows stand centred on
// their skins, one above the other, beside the count field; every key cap of the keyboard layout
// holds its text; the HUD's hotkey counts (three digits too) stay in their
// slots; the equipment window's buttons keep off the HUD's bars and
// hotkeys, and so do the inventory's parts; no sky layer drawn over the
// tiles lies behind the status bars; a recipe's details pane keeps its requirements' icons in their
// lines and inside its frame.
TEST_F(WindowLayoutTest, WhatAPlayerLooksAtStaysInItsPlace) {
  using layoutcheck::Box;
  using layoutcheck::px;
  std::vector<std::string> findings;
  auto find = [](const rt::Ref<DO>& root, const auto& match) {
    std::vector<rt::Ref<DO>> out;
    std::function<void(const rt::Ref<DO>&)> walk = [&](const rt::Ref<DO>& o) {
      if (!o) return;
      if (match(o)) out.push_back(o);
      if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
        for (const auto& k : c->__children()) walk(k);
    };
    walk(root);
    return out;
  };
  for (int32_t l = 0; l < Lang::languageCount(); ++l) {
    const rt::String lang = Lang::getLanguage(l);
    Lang::setLang(lang);
    frame(2);
    layoutcheck::LayoutCheck check(container(), 256, 144);
    auto note = [&](const std::string& what) { findings.push_back(lang.std() + " " + what); };

    // The count prompt's arrows: each arrow's glyphs centred on its skin
    // (within half a pixel), so the two stand one above the other.
    {
      const std::vector<rt::Ref<DO>> before = windows();
      mining::ui::InventoryWindow::_drop(row("dirt"));
      frame(30);
      std::vector<rt::Ref<DO>> spinners;
      for (const rt::Ref<DO>& w : windows())
        if (std::find(before.begin(), before.end(), w) == before.end())
          for (const rt::Ref<DO>& s : find(w, [](const rt::Ref<DO>& o) { return bool(rt::as<controls::Spinner>(o)); }))
            spinners.push_back(s);
      EXPECT_EQ(spinners.size(), 1u) << "the count prompt shows no spinner";
      for (const rt::Ref<DO>& o : spinners) {
        auto sp = rt::as<controls::Spinner>(o);
        double centres[2] = {0, 0};
        int i = 0;
        for (const rt::Ref<controls::StaticButton>& b : {sp->up, sp->down}) {
          const char* which = i == 0 ? "up" : "down";
          auto label = rt::as<orvexfl::TextSprite>(b->getChildAt(b->get_numChildren() - 1));
          ASSERT_TRUE(label && b->bg);
          const Box g = check.drawn(label), skin = check.box(b->bg);
          const double dx = (g.left + g.right - skin.left - skin.right) / 2;
          const double dy = (g.top + g.bottom - skin.top - skin.bottom) / 2;
          if (std::abs(dx) > 0.5 || std::abs(dy) > 0.5)
            note(std::string("count prompt: the ") + which + " arrow (" + px(g.width()) + " x " + px(g.height()) +
                 ") lies " + px(dx) + ", " + px(dy) + " off the centre of its skin");
          centres[i++] = (g.left + g.right) / 2;
        }
        if (std::abs(centres[0] - centres[1]) > 0.05)
          note("count prompt: the arrows stand " + px(centres[1] - centres[0]) + " apart sideways");
        // The arrows stand beside the field's box, not over its edge.
        const Box field = check.box(sp->getChildAt(0));
        for (const rt::Ref<controls::StaticButton>& b : {sp->up, sp->down}) {
          const double into = field.right - check.box(b->bg).left;
          if (into > 0.05)
            note(std::string("count prompt: the ") + (b == sp->up ? "up" : "down") + " arrow reaches " + px(into) +
                 " into the count field");
        }
      }
      for (const rt::Ref<DO>& w : windows())
        if (std::find(before.begin(), before.end(), w) == before.end()) orvexfl::OrvexFL::remove(w);
      frame(1);
    }

    // Every key cap of the language's keyboard layout holds its text: the
    // text's glyphs on the cap's face (the drawn cap less its two-pixel rim
    // of outline and bevel); a text too wide for the widest cap's face may
    // reach onto its bevel, never onto its outline.
    {
      auto sheet = orvexfl::bindings::AbstractKey::key_bitmap;
      ASSERT_TRUE(sheet && sheet->bitmap);
      auto face = [&](int32_t column, int32_t rim) {
        int32_t first = -1, last = -1;
        const int32_t y = sheet->tileHeight / 2;
        for (int32_t x = column * sheet->tileWidth; x < (column + 1) * sheet->tileWidth; ++x)
          if (static_cast<uint32_t>(sheet->bitmap->getPixel32(x, y)) >> 24) {
            if (first < 0) first = x - column * sheet->tileWidth;
            last = x - column * sheet->tileWidth;
          }
        return std::pair<double, double>(first + rim, last + 1 - rim);
      };
      int32_t keys = 0;
      for (int32_t code = 1; code < 256; ++code) {
        if (orvexfl::bindings::KeyboardKey::getKeyName(code) == rt::String("?")) continue;
        auto key = rt::make<orvexfl::bindings::KeyboardKey>(code);
        auto layer = rt::make<orvexfl::TileLayer>();
        layer->beginDraw(platform::display::Tilesheet::TILE_TRANS_2x2, false);
        key->draw(layer, sheet->tileWidth / 2.0, sheet->tileHeight / 2.0);
        layer->endDraw();
        // The cap drawn: the first tile's cell, when it is one of the caps.
        int32_t column = -1;
        for (const auto& c : layer->get_graphics()->__commands())
          if (c.op == platform::display::Graphics::Op::DrawTiles && c.tiles.size() >= 3 && column < 0) {
            const auto index = static_cast<int32_t>(c.tiles[2]);
            if (index / sheet->tiles_width == 0) column = index % sheet->tiles_width;
          }
        if (column < 1 || column > 3) continue;
        for (int32_t k = 0; k < layer->get_numChildren(); ++k) {
          auto t = rt::as<orvexfl::TextSprite>(layer->getChildAt(k));
          if (!t || !t->bounds || !(t->bounds->width.toFloat() > 0)) continue;
          ++keys;
          const double left = t->get_x() + t->bounds->x.toFloat();
          const double right = left + t->bounds->width.toFloat();
          const auto [faceLeft, faceRight] = face(column, column == 3 && right - left > face(3, 2).second - face(3, 2).first ? 1 : 2);
          if (left < faceLeft || right > faceRight)
            note("key cap " + orvexfl::bindings::KeyboardKey::getKeyName(code).std() + ": text \"" +
                 layoutcheck::textOf(*t) + "\" (" + px(right - left) + " wide) leaves its cap's face (" +
                 px(faceRight - faceLeft) + " wide) by " + px(std::max(faceLeft - left, right - faceRight)));
        }
      }
      EXPECT_GT(keys, 40) << "the keyboard layout drew few key texts";
    }

    // The hotkeys with three-digit counts: each count and its plate end
    // before the next slot's key hint and icon.
    {
      auto hud = mining::ui::GUI::instance;
      ASSERT_TRUE(hud && hud->elements);
      player->addItems(mining::item::ItemInfo::_get(rt::String("dirt")), 200);
      std::vector<rt::Ref<mining::ui::Hotkey>> slots;
      for (const auto& e : hud->elements->items())
        for (const rt::Ref<DO>& o : find(e, [](const rt::Ref<DO>& d) { return bool(rt::as<mining::ui::Hotkey>(d)); }))
          slots.push_back(rt::as<mining::ui::Hotkey>(o));
      ASSERT_GE(slots.size(), 4u);
      auto dirt = rt::make<mining::item::Item>(mining::item::ItemInfo::_get(rt::String("dirt")), 0, rt::String());
      for (const auto& h : slots) player->setHotkey(h->hotkey, dirt);
      frame(5);
      for (const auto& h : slots) {
        ASSERT_EQ(h->countText().std().size(), 3u) << "hotkey " << h->hotkey + 1 << " shows " << h->countText().std();
        for (const auto& n : slots) {
          if (n->hotkey != h->hotkey + 1 || n->hotkey % 4 == 0) continue;
          const std::string slot = "hotkey " + std::to_string(h->hotkey + 1);
          const std::string next = "hotkey " + std::to_string(n->hotkey + 1);
          check.overlap("HUD", slot + "'s count plate", h->darken, next + "'s icon", n->icon);
          // The next slot's key cap: its renderer draws one cell of the key
          // sheet, and a digit's (small) cap leaves 6 of its 32 pixels free
          // at each side.
          Box cap = check.box(n->keyButton);
          const double inset = cap.width() * 6 / 32;
          cap.left += inset;
          cap.right -= inset;
          std::vector<std::pair<std::string, Box>> parts{{"count plate", check.box(h->darken)}};
          for (const rt::Ref<DO>& t :
               find(h, [](const rt::Ref<DO>& d) { return bool(rt::as<orvexfl::TextSprite>(d)); }))
            if (t->parentRaw() == h.get()) parts.emplace_back("count \"" + h->countText().std() + "\"", check.drawn(t));
          for (const auto& [what, g] : parts)
            if (g.right > cap.left + 0.05 && g.bottom > cap.top && g.top < cap.bottom)
              note("HUD: " + slot + "'s " + what + " reaches " + px(g.right - cap.left) + " into " + next +
                   "'s key cap");
        }
      }
      for (const auto& h : slots) player->setHotkey(h->hotkey, nullptr);
      player->addItems(mining::item::ItemInfo::_get(rt::String("dirt")), -200);
      frame(2);
    }

    // The equipment window's buttons (its statistics button) keep off the
    // HUD's status bars and hotkeys.
    {
      const std::vector<rt::Ref<DO>> before = windows();
      mining::ui::GUI::showEquipment(player);
      frame(30);
      auto hud = mining::ui::GUI::instance;
      std::vector<std::pair<std::string, rt::Ref<DO>>> huds;
      if (auto p = rt::as<mining::ui::PlayerGUI>(hud); p && p->bars) huds.emplace_back("the status bars", p->bars);
      for (const auto& e : hud->elements->items())
        for (const rt::Ref<DO>& o : find(e, [](const rt::Ref<DO>& d) { return bool(rt::as<mining::ui::Hotkey>(d)); }))
          if (o->get_visible())
            huds.emplace_back("hotkey " + std::to_string(rt::as<mining::ui::Hotkey>(o)->hotkey + 1), o);
      int buttons = 0;
      for (const rt::Ref<DO>& w : windows())
        if (std::find(before.begin(), before.end(), w) == before.end())
          if (auto c = rt::as<platform::display::DisplayObjectContainer>(w))
            for (const auto& k : c->__children())
              if (auto b = rt::as<mining::ui::TextButton>(k)) {
                ++buttons;
                for (const auto& [what, o] : huds) check.overlap("equipment", "button \"" + (b->text ? layoutcheck::textOf(*b->text) : std::string()) + "\"", b, what, o);
              }
      EXPECT_GT(buttons, 0) << "the equipment window shows no button";
      for (const rt::Ref<DO>& w : windows())
        if (std::find(before.begin(), before.end(), w) == before.end()) orvexfl::OrvexFL::remove(w);
      frame(1);

      // The inventory the HUD opens keeps every part (its list, its side
      // column, its weight, its equipment button and its sticky hint) off
      // the HUD's bars and hotkeys, the first four holding soil as a new
      // game's do.
      const char* carried[] = {"dirt", "hunting_bow", "pumpkin", "camp_bench"};
      for (int32_t i = 0; i < 4; ++i) {
        rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(carried[i]));
        ASSERT_TRUE(d) << carried[i];
        player->addItems(d, 1);
        player->setHotkey(i, rt::make<mining::item::Item>(d, 0, rt::String()));
      }
      frame(5);
      huds.resize(huds.empty() ? 0 : 1);
      for (const auto& e : hud->elements->items())
        for (const rt::Ref<DO>& o : find(e, [](const rt::Ref<DO>& d) { return bool(rt::as<mining::ui::Hotkey>(d)); }))
          if (o->get_visible())
            huds.emplace_back("hotkey " + std::to_string(rt::as<mining::ui::Hotkey>(o)->hotkey + 1), o);
      EXPECT_GE(huds.size(), 5u) << "the HUD shows no hotkeys";
      const std::vector<rt::Ref<DO>> under = windows();
      mining::ui::GUI::showInventory(player);
      frame(30);
      int parts = 0;
      for (const rt::Ref<DO>& w : windows())
        if (std::find(under.begin(), under.end(), w) == under.end())
          if (auto c = rt::as<platform::display::DisplayObjectContainer>(w); c && rt::as<mining::ui::InventoryWindow>(w))
            for (const auto& k : c->__children()) {
              if (!k->get_visible()) continue;
              ++parts;
              std::string cls = k->__class()->name().std();
              cls = cls.substr(cls.rfind('.') + 1);
              if (auto b = rt::as<mining::ui::TextButton>(k); b && b->text) cls += " \"" + layoutcheck::textOf(*b->text) + "\"";
              for (const auto& [what, o] : huds) check.overlap("inventory", cls, k, what, o);
            }
      EXPECT_GT(parts, 0) << "the HUD opened no inventory";
      for (const rt::Ref<DO>& w : windows())
        if (std::find(under.begin(), under.end(), w) == under.end()) orvexfl::OrvexFL::remove(w);
      for (int32_t i = 0; i < 4; ++i) {
        player->setHotkey(i, nullptr);
        player->addItems(mining::item::ItemInfo::_get(rt::String(carried[i])), -1);
      }
      frame(2);

      // Nothing of the sky is drawn over the tiles behind the status bars:
      // the ground shows there.
      if (auto sky = mining::renderer::Parallax::instance; sky && sky->top && huds.size() > 0 && huds[0].first == "the status bars") {
        const Box bars = check.box(huds[0].second);
        for (const auto& k : sky->top->__children()) {
          if (!k->get_visible() || k->get_alpha() <= 0 || !sky->top->get_visible()) continue;
          const Box b = check.box(k);
          const double dx = std::min(b.right, bars.right) - std::max(b.left, bars.left);
          const double dy = std::min(b.bottom, bars.bottom) - std::max(b.top, bars.top);
          if (dx > 0.05 && dy > 0.05)
            note("HUD: a sky layer drawn over the tiles (" + px(b.width()) + " x " + px(b.height()) +
                 ") lies behind the status bars");
        }
      }
    }
    // A recipe's details pane (the rig's fuel rows, the benches): each
    // requirement's icon no taller than its line and inside the pane's
    // frame.
    {
      rt::Ref<mining::item::Recipe> recipe;
      for (int32_t i = 0; !recipe && mining::item::Recipe::recipe_order && i < mining::item::Recipe::recipe_order->length(); ++i)
        if (rt::Ref<mining::item::Recipe> r = mining::item::Recipe::recipe_order->get(i); r && r->requires_)
          for (const auto& q : r->requires_->items())
            if (q && q->type == rt::String("item") && q->id == rt::String("dirt") && !q->hidden) recipe = r;
      ASSERT_TRUE(recipe) << "no recipe asks for dirt";
      auto pane = rt::make<mining::ui::details::RecipeDetails>(false);
      pane->setRecipe(recipe, rt::Ref<mining::item::BaseInventory>(player->inventory));
      container()->addDisplay(pane, 2);
      frame(2);
      ASSERT_GT(pane->get_numChildren(), 0);
      const Box frameBox = check.box(pane->getChildAt(0));
      const double lh = mining::ui::RecipeRenderer::lineHeight();
      int32_t icons = 0;
      // The pictures the cost lines added: the pane's own children below
      // its "Requires" line that are no texts.
      double costTop = frameBox.bottom;
      for (int32_t i = 0; i < pane->get_numChildren(); ++i)
        if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i)); t && t->text && t->text.get() == pane->divider.get())
          costTop = check.box(t).bottom;
      for (int32_t i = 0; i < pane->get_numChildren(); ++i) {
        const rt::Ref<DO> o = pane->getChildAt(i);
        const Box b = check.box(o);
        if (b.empty() || b.top < costTop - 0.05 || rt::as<orvexfl::TextSprite>(o)) continue;
        ++icons;
        if (b.height() > lh + 0.05)
          note("recipe details: a requirement's icon (" + px(b.width()) + " x " + px(b.height()) +
               ") is taller than its line (" + px(lh) + ")");
        const double over = std::max({frameBox.left - b.left, b.right - frameBox.right, b.bottom - frameBox.bottom});
        if (over > 0.05) note("recipe details: a requirement's icon reaches " + px(over) + " past the pane's frame");
      }
      EXPECT_GT(icons, 0) << "the recipe details show no requirement's icon";
      orvexfl::OrvexFL::remove(pane);
      frame(1);
    }
    for (const std::string& f : check.findings) note(f);
  }
  std::string all;
  for (const std::string& f : findings) all += "  " + f + "\n";
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << all;
}

// The inventory the HUD opens, in German: its stats panel and its weight
// bar read "Gesundheit", "Ausdauer" and "Gewicht:", and every text the
// window asks the language tables for while it is made and shown (its
// title, tabs, stats, hotkey panel, sticky hint, equipment button, weight
// and the details of a row) has a German entry wherever the English tables
// have one.
//
// The inventory the HUD opens, shown in `lang` with the details of its
// camp bench row; `seen` gets every text it draws, `keys` every text key
// ("section.id") looked up while it was made and shown.
// `frame` runs that many stage frames (the fixture's own).
void showInventoryIn(const rt::Ref<mining::Player>& player, const char* lang, std::vector<std::string>& seen,
                     std::set<std::string>& keys, const std::function<void(int)>& frame) {
  Lang::setLang(rt::String(lang));
  frame(2);
  // The texts handed out so far stay as they are; a table of its own
  // records what this window asks for, and the old one comes back however
  // this ends.
  using Cache = rt::StringMap<rt::Ref<orvex::common::MutableString>>;
  struct Restore {
    rt::Ref<Cache> old = Lang::text_cache;
    ~Restore() { Lang::text_cache = old; }
  } restore;
  Lang::text_cache = rt::make<Cache>();
  auto container = orvexfl::Application::instance->container;
  mining::ui::GUI::showInventory(player);
  frame(30);
  rt::Ref<mining::ui::InventoryWindow> window;
  std::function<void(const rt::Ref<DO>&)> find = [&](const rt::Ref<DO>& o) {
    if (!o || window) return;
    if ((window = rt::as<mining::ui::WeightInventoryWindow>(o))) return;
    if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
      for (const auto& k : c->__children()) find(k);
  };
  find(container);
  ASSERT_TRUE(window) << "the HUD opened no inventory";
  rt::Ref<mining::item::ItemInfo> bench = mining::item::ItemInfo::_get(rt::String("camp_bench"));
  ASSERT_TRUE(bench);
  window->onHover(rt::Dynamic(rt::make<mining::item::ItemParent>(
      rt::Ref<mining::item::BaseInventory>(player->inventory), bench, player->inventory->getItemCount(bench), 0,
      rt::String())));
  frame(2);
  std::function<void(const rt::Ref<DO>&)> walk = [&](const rt::Ref<DO>& o) {
    if (!o || !o->get_visible()) return;
    if (auto t = rt::as<orvexfl::TextSprite>(o); t && t->text) {
      const rt::Dynamic v = t->text->get();
      if (!v.isNull()) seen.push_back(v.toString().std());
    }
    if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
      for (const auto& k : c->__children()) walk(k);
  };
  walk(window);
  for (const rt::String& key : Lang::text_cache->keys()) keys.insert(key.std());
  orvexfl::OrvexFL::remove(window);
  frame(1);
}

TEST_F(WindowLayoutTest, TheStatsPanelAndTheWeightBarReadInGerman) {
  std::vector<std::string> seen;
  std::set<std::string> keys;
  showInventoryIn(player, "de", seen, keys, [](int n) { frame(n); });
  struct Case {
    const char* shown;
    const char* english;
  };
  const Case cases[] = {{"Gesundheit", "Health"}, {"Ausdauer", "Stamina"}, {"Gewicht:", "Weight:"}};
  for (const Case& c : cases) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.shown), seen.end()) << "no \"" << c.shown << "\"";
    EXPECT_EQ(std::find(seen.begin(), seen.end(), c.english), seen.end()) << "\"" << c.english << "\" in German";
  }
}

TEST_F(WindowLayoutTest, EveryTextTheInventoryAsksForHasAGermanEntry) {
  std::vector<std::string> seen;
  std::set<std::string> keys;
  showInventoryIn(player, "de", seen, keys, [](int n) { frame(n); });
  ASSERT_GT(keys.size(), 5u) << "the window asked for few texts";
  ASSERT_TRUE(Lang::languages && Lang::languages->exists(rt::String("en")) && Lang::languages->exists(rt::String("de")));
  rt::Ref<Lang> en = Lang::languages->get(rt::String("en")), de = Lang::languages->get(rt::String("de"));
  std::string missing;
  for (const std::string& key : keys) {
    const size_t dot = key.rfind('.');
    ASSERT_NE(dot, std::string::npos) << key;
    const rt::String section(key.substr(0, dot)), id(key.substr(dot + 1));
    if (en->_hasText(section, id) && !de->_hasText(section, id)) missing += " " + key;
  }
  EXPECT_TRUE(missing.empty()) << "texts without a German entry:" << missing;
}

}  // namespace
