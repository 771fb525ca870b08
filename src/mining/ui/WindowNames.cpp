// Registers the windows and prompts the game's lower folders open by name
// (seam::WindowOpener), and the crafting window's recipe calls they ask for
// (seam::StationRecipes), the HUD's makers (seam::Hud), the remote
// players' locators (seam::SessionPlayers) and the item rows, recipe icons
// and rich text they draw (seam::ItemPictures). Each maker takes its window's constructor arguments in
// their order; arguments left off the end, or given as null, take the
// constructor's defaults.
//
//   "dialogue"          DialogueBox(parent, text, onClose, speaker, dark = true, font = null)
//   "dialogue.open"     DialogueBox(...) as "dialogue", counted among the open boxes (placed by the caller)
//   "dialogue.show"     DialogueBox::show(text, speaker = null, onClose = null, dark = true)
//   "prompt"            Prompt(container, text, onAccept, onNo = null, showClose = false, onCancel = null,
//                              xAlign = 0.5, yAlign = 0.5, selectNo = true)
//   "itemList"          ItemList(parent, inventory, title, includeCost, filter, select, showEmpty = false,
//                                noneText = null, additional = null, equipment = null, damagedOnly = false,
//                                valueFilter = null, enabled = null, noneItem = null)
//   "getDir"            GetDir(text, onKey)
//   "eatPrompt"         EatPrompt(parent, player, item, max, onComplete)
//   "itemCountPrompt"   ItemCountPrompt(container, item, max, label, value, onComplete)
//   "buildPrompt"       BuildPrompt(text, parent, player, name, inventory, requires, onAccept, onRemove = null,
//                                   yes = null, no = null)
//   "dismantlePrompt"   DismantlePrompt(text, parent, player, name, inventory, requires, onAccept,
//                                       percent = DEFAULT_PERCENT), then confirmText = null (the extra
//                                       question, an observable text)
//   "crafting"          CraftingWindow::make(title, inventory, container, player, xml, owner, xAlign = 0.2,
//                                            yAlign = 0.5)
//   "repair"            RepairWindow(title, inventory, equipment, layer, player, xml, owner, fx = 0.2, fy = 0.5)
//   "textInput"         TextInput(container, label, onAccept, initial = "", maxLength = -1,
//                                 width = DEFAULT_WIDTH)
//   "transfer"          TransferInventory(player, from, to, fromTitle, toTitle, layer, fromCapacity,
//                                         toCapacity, centerCol = 24, includeCost = true, toAddWeight = 0,
//                                         xml = null)
//   "farm"              FarmWindow(player, farm, layer, x = 0.5, y = 0.5)
//   "store"             StoreWindow(player, inventory, stock, layer, buyTypes, price, achievementMap)
//   "modify"            ModifyWindow(inventory, container, player, structure)
//   "enchant"           EnchantWindow(inventory, container, player, structure)
//   "fuel"              FuelWindow(inventory, title, structure, layer, player, fuelName, xml, extra = null)
//   "choice"            Choice(container, section, ids, functions, width = 80, dark = true, closeable = true,
//                              xAlign = 0.5, yAlign = 0.5, columns = 1, autoSelect = true)
//   "uncraft"           UncraftWindow(player, layer, inventory, title, handleRecipe, filter)
//   "changeEquipment"   ChangeEquipment(player, container, title, craftTitle, recipes, xml, structure = null)
//   "smelt"             SmeltWindow(inventory, title, queue, layer, includeCost, xml, station, listItems,
//                                   x = 0.5, y = 0.5, fuelName = null)
//   "solarSystemNav"    SolarSystemNav(parent, system, selectPlanet, acceptPlanet)
//   "vehicleEquipment"  VehicleEquipment(vehicle, equippable, layer)
//   "vehicleInventory"  VehicleInventory(player, vehicle, layer)
//   "weightInventory"   WeightInventoryWindow(player, layer)
//   "itemFound"         ItemFound(item)
//   "give"              GiveInventory(player, from, to, fromTitle, toTitle, layer, fromCapacity, toCapacity)
//   "levelUp"           LevelUpPopup(player, oldLevel, newLevel, pointsGained)
//   "textButton"        TextButton(x, y, label, onClick, width = -1, scale = 1): the button a lower folder
//                       adds to a window it opened (relabel it with "setText", move it with "moveBy")
//   "lair"              _Lair::LairWindow(inventory, title, lair, layer, player)
//   "powerplant"        PowerplantWindow(inventory, title, plant, layer, player, fuelName)
//
// The windows the event commands open ("window" by its type, "choice", "quest", ...):
//
//   "scrollChoice"      ScrollChoice(container, section, rows, ids, functions, width = 80, dark = true,
//                                    closeable = true, xAlign = 0.5, yAlign = 0.5, columns = 1, autoSelect = true)
//   "xmlWindow"         XmlWindow(container, factory, xml, params, vars, modal = true, darken = true, animate = true)
//   "fuelGauge"         FuelWindow::addFuelDisplay(window, fuelable, fuelName): the gauge beside a window
//   "countPrompt"       CountPrompt(container, label, onComplete, min, max, value)
//   "selectItemList"    SelectItemList(player, layer, onSelect, incNone, title = null, filter = null,
//                                      inventory = null)
//   "shop"              ShopWindow(player, parent, offers, icon, currency, title, xml)
//   "limitTransfer"     LimitTransferInventory(player, from, inventory, fromTitle, toTitle, layer, fromCapacity,
//                                              limit, xml = null)
//   "toggleTransfer"    ToggleTransferInventory(player, inventory, toTitle, layer, toCapacity, area,
//                                               toAddWeight = 0, xml = null)
//   "recipeList"        RecipeList(recipes, onCraft, title, inventory, container, player, none = null,
//                                  filter = null, enabled = null)
//   "portal"            PortalWindow(title, container, player, structureId, objectId, xml, vars, onComplete,
//                                    areaFilter, fuelable, fuelCost = 1)
//   "playerEquipment"   PlayerEquipment(player, container)
//   "characterColors"   CharacterColorWindow(info, accept, colors, offsets, title)
//   "contacts"          ContactList(container, handler, contacts, title)
//   "map"               MapWindow(container, centerX, centerY, area, title)
//   "options"           Options(parent, inGame)
//   "questLog"          QuestLog(player, container)
//   "skills"            SkillWindow(container, player, title)
//   "stats"             StatsWindow(layer, player, title)
//   "acceptQuest"       AcceptQuest(parent, player, quest, onAccept, onClose)
//   "caller"            Caller(npc): one caller of a call box
//   "callerBox"         CallerBox(npc, callers, incoming, onShown) (end it with "end")

#include <cstdint>
#include <utility>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/seam/ItemPictures.hpp"
#include "mining/seam/SessionPlayers.hpp"
#include "mining/seam/StationRecipes.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/Enchant.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/Modify.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/ui/AcceptQuest.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/Caller.hpp"
#include "mining/ui/CallerBox.hpp"
#include "mining/ui/ChangeEquipment.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/ContactList.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/DismantlePrompt.hpp"
#include "mining/ui/EatPrompt.hpp"
#include "mining/ui/EnchantWindow.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/GetDir.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LairWindow.hpp"
#include "mining/ui/LevelUpPopup.hpp"
#include "mining/ui/LimitTransferInventory.hpp"
#include "mining/ui/MapWindow.hpp"
#include "mining/ui/ModifyWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/PortalWindow.hpp"
#include "mining/ui/PowerplantWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/QuestLog.hpp"
#include "mining/ui/Radar.hpp"
#include "mining/ui/RecipeList.hpp"
#include "mining/ui/RemotePlayerLocator.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/ScrollChoice.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/SkillWindow.hpp"
#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "mining/ui/SolarSystemNav.hpp"
#include "mining/ui/StatsWindow.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/ToggleTransferInventory.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/ui/UncraftWindow.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/ui/VehicleInventory.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/world/SolarSystem.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

namespace {

using seam::WindowOpener;
using Args = WindowOpener::Args;
using Shown = rt::Ref<platform::display::DisplayObject>;
using Mutable = orvex::common::mutables::Mutable;

// One argument in the type the constructor takes: objects by a checked cast
// (null stays null), numbers and flags by the value conversions, texts as
// their text (null stays null), dynamic values as they are.
template <class T>
struct As;
template <class X>
struct As<rt::Ref<X>> {
  static rt::Ref<X> from(const rt::Dynamic& d) { return d.cast<X>(); }
};
template <>
struct As<rt::Dynamic> {
  static rt::Dynamic from(const rt::Dynamic& d) { return d; }
};
template <>
struct As<int32_t> {
  static int32_t from(const rt::Dynamic& d) { return d.toInt(); }
};
template <>
struct As<double> {
  static double from(const rt::Dynamic& d) { return d.toFloat(); }
};
template <>
struct As<bool> {
  static bool from(const rt::Dynamic& d) { return d.toBool(); }
};
template <>
struct As<rt::String> {
  static rt::String from(const rt::Dynamic& d) { return d.toStringOrNull(); }
};

// Argument i (null past the end).
template <class T>
T at(Args a, size_t i) {
  return As<T>::from(WindowOpener::arg(a, i));
}
// Argument i, or the constructor's default when the caller left it off or
// gave null.
template <class T>
T opt(Args a, size_t i, T fallback) {
  return i < a.size() && !a[i].isNull() ? As<T>::from(a[i]) : fallback;
}

using Obj = rt::Ref<rt::Object>;
using Fn = rt::Ref<rt::Function>;
using Dyn = rt::Dynamic;
using Inv = rt::Ref<item::BaseInventory>;
using Text = rt::Ref<Mutable>;

// Registers a maker with the test of its window's class.
template <class W>
void add(const char* name, WindowOpener::Maker maker) {
  WindowOpener::add(name, std::move(maker), [](const rt::Object* o) { return dynamic_cast<const W*>(o) != nullptr; });
}

void registerAll() {
  add<DialogueBox>("dialogue", [](Args a) -> Shown {
    return rt::make<DialogueBox>(at<Obj>(a, 0), at<rt::String>(a, 1), at<Fn>(a, 2), at<Dyn>(a, 3),
                                 opt<bool>(a, 4, true), at<rt::Ref<orvex::text::Font>>(a, 5));
  });
  add<DialogueBox>("dialogue.open", [](Args a) -> Shown {
    auto box = rt::make<DialogueBox>(at<Obj>(a, 0), at<rt::String>(a, 1), at<Fn>(a, 2), at<Dyn>(a, 3),
                                     opt<bool>(a, 4, true), at<rt::Ref<orvex::text::Font>>(a, 5));
    if (!DialogueBox::open) DialogueBox::open = rt::make<rt::Array<rt::Ref<DialogueBox>>>();
    DialogueBox::open->push(box);
    return box;
  });
  add<DialogueBox>("dialogue.show", [](Args a) -> Shown {
    return DialogueBox::show(at<rt::String>(a, 0), at<Dyn>(a, 1), at<Fn>(a, 2), opt<bool>(a, 3, true));
  });
  add<Prompt>("prompt", [](Args a) -> Shown {
    return rt::make<Prompt>(at<Obj>(a, 0), at<Text>(a, 1), at<Fn>(a, 2), at<Fn>(a, 3), opt<bool>(a, 4, false),
                            at<Fn>(a, 5), opt<double>(a, 6, 0.5), opt<double>(a, 7, 0.5), opt<bool>(a, 8, true));
  });
  add<ItemList>("itemList", [](Args a) -> Shown {
    return rt::make<ItemList>(at<Obj>(a, 0), at<Inv>(a, 1), at<Dyn>(a, 2), at<bool>(a, 3), at<Fn>(a, 4),
                              at<Fn>(a, 5), opt<bool>(a, 6, false), at<Dyn>(a, 7), at<Fn>(a, 8),
                              at<rt::Ref<item::EquipmentSlots>>(a, 9), opt<bool>(a, 10, false), at<Fn>(a, 11),
                              at<Fn>(a, 12), at<Obj>(a, 13));
  });
  add<_Lair::LairWindow>("lair", [](Args a) -> Shown {
    return rt::create<_Lair::LairWindow>(at<Dyn>(a, 0), at<Dyn>(a, 1), at<rt::Ref<structure::Lair>>(a, 2),
                                         at<Dyn>(a, 3), at<Obj>(a, 4));
  });
  add<PowerplantWindow>("powerplant", [](Args a) -> Shown {
    return rt::create<PowerplantWindow>(at<Dyn>(a, 0), at<Dyn>(a, 1), at<rt::Ref<structure::Powerplant>>(a, 2),
                                        at<Dyn>(a, 3), at<Dyn>(a, 4), at<Dyn>(a, 5));
  });
  add<GetDir>("getDir", [](Args a) -> Shown { return rt::make<GetDir>(at<Dyn>(a, 0), at<Fn>(a, 1)); });
  add<EatPrompt>("eatPrompt", [](Args a) -> Shown {
    return rt::create<EatPrompt>(at<Obj>(a, 0), at<rt::Ref<Player>>(a, 1), at<Dyn>(a, 2), at<int32_t>(a, 3),
                                 at<Fn>(a, 4));
  });
  add<ItemCountPrompt>("itemCountPrompt", [](Args a) -> Shown {
    return rt::create<ItemCountPrompt>(at<Obj>(a, 0), at<Dyn>(a, 1), at<int32_t>(a, 2), at<Text>(a, 3),
                                       at<int32_t>(a, 4), at<Fn>(a, 5));
  });
  add<BuildPrompt>("buildPrompt", [](Args a) -> Shown {
    return rt::make<BuildPrompt>(at<Dyn>(a, 0), at<Obj>(a, 1), at<Obj>(a, 2), at<Dyn>(a, 3), at<Dyn>(a, 4),
                                 at<Dyn>(a, 5), at<Fn>(a, 6), at<Fn>(a, 7), at<Dyn>(a, 8), at<Dyn>(a, 9));
  });
  add<DismantlePrompt>("dismantlePrompt", [](Args a) -> Shown {
    auto prompt = rt::make<DismantlePrompt>(at<Dyn>(a, 0), at<Obj>(a, 1), at<Obj>(a, 2), at<Dyn>(a, 3),
                                            at<Dyn>(a, 4), at<Dyn>(a, 5), at<Fn>(a, 6),
                                            opt<double>(a, 7, DismantlePrompt::DEFAULT_PERCENT));
    if (a.size() > 8) prompt->confirmText = at<Text>(a, 8);
    return prompt;
  });
  add<CraftingWindow>("crafting", [](Args a) -> Shown {
    return CraftingWindow::make(at<Dyn>(a, 0), at<Dyn>(a, 1), at<Dyn>(a, 2), at<Dyn>(a, 3), at<Dyn>(a, 4),
                                at<Dyn>(a, 5), opt<double>(a, 6, 0.2), opt<double>(a, 7, 0.5));
  });
  add<RepairWindow>("repair", [](Args a) -> Shown {
    return rt::create<RepairWindow>(at<Dyn>(a, 0), at<Inv>(a, 1), at<rt::Ref<item::EquipmentSlots>>(a, 2),
                                    at<Obj>(a, 3), at<Dyn>(a, 4), at<Dyn>(a, 5), at<Dyn>(a, 6),
                                    opt<double>(a, 7, 0.2), opt<double>(a, 8, 0.5));
  });
  add<TextInput>("textInput", [](Args a) -> Shown {
    return rt::make<TextInput>(at<Obj>(a, 0), at<Text>(a, 1), at<Fn>(a, 2), opt<rt::String>(a, 3, rt::String("")),
                               opt<int32_t>(a, 4, -1), opt<int32_t>(a, 5, TextInput::DEFAULT_WIDTH));
  });
  add<TransferInventory>("transfer", [](Args a) -> Shown {
    return rt::create<TransferInventory>(at<Obj>(a, 0), at<Inv>(a, 1), at<Inv>(a, 2), at<Text>(a, 3),
                                         at<Text>(a, 4), at<Obj>(a, 5), at<Text>(a, 6), at<Text>(a, 7),
                                         opt<int32_t>(a, 8, 24), opt<bool>(a, 9, true), opt<int32_t>(a, 10, 0),
                                         at<rt::Ref<rt::Xml>>(a, 11));
  });
  add<FarmWindow>("farm", [](Args a) -> Shown {
    return rt::make<FarmWindow>(at<Dyn>(a, 0), at<Dyn>(a, 1), at<Dyn>(a, 2), opt<double>(a, 3, 0.5),
                                opt<double>(a, 4, 0.5));
  });
  add<StoreWindow>("store", [](Args a) -> Shown {
    return rt::create<StoreWindow>(at<rt::Ref<Player>>(a, 0), at<Inv>(a, 1), at<Inv>(a, 2), at<Obj>(a, 3),
                                   at<rt::Ref<rt::IntMap<bool>>>(a, 4), at<double>(a, 5),
                                   at<rt::Ref<rt::StringMap<rt::String>>>(a, 6));
  });
  add<ModifyWindow>("modify", [](Args a) -> Shown {
    return rt::create<ModifyWindow>(at<Inv>(a, 0), at<Obj>(a, 1), at<Obj>(a, 2),
                                    at<rt::Ref<structure::Modify>>(a, 3));
  });
  add<EnchantWindow>("enchant", [](Args a) -> Shown {
    return rt::create<EnchantWindow>(at<Inv>(a, 0), at<Obj>(a, 1), at<Obj>(a, 2),
                                     at<rt::Ref<structure::Enchant>>(a, 3));
  });
  add<FuelWindow>("fuel", [](Args a) -> Shown {
    return rt::create<FuelWindow>(at<Dyn>(a, 0), at<Dyn>(a, 1), at<Dyn>(a, 2), at<Dyn>(a, 3), at<Dyn>(a, 4),
                                  at<Dyn>(a, 5), at<Dyn>(a, 6), at<Dyn>(a, 7));
  });
  add<Choice>("choice", [](Args a) -> Shown {
    return rt::make<Choice>(at<Obj>(a, 0), at<rt::String>(a, 1), at<rt::Ref<rt::DynArray>>(a, 2),
                            at<rt::Ref<rt::DynArray>>(a, 3), opt<double>(a, 4, 80), opt<bool>(a, 5, true),
                            opt<bool>(a, 6, true), opt<double>(a, 7, 0.5), opt<double>(a, 8, 0.5),
                            opt<int32_t>(a, 9, 1), opt<bool>(a, 10, true));
  });
  add<UncraftWindow>("uncraft", [](Args a) -> Shown {
    return rt::make<UncraftWindow>(at<rt::Ref<Player>>(a, 0), at<Obj>(a, 1), at<Inv>(a, 2), at<Text>(a, 3),
                                   at<Fn>(a, 4), at<Fn>(a, 5));
  });
  add<ChangeEquipment>("changeEquipment", [](Args a) -> Shown {
    return rt::make<ChangeEquipment>(at<Dyn>(a, 0), at<Dyn>(a, 1), at<Dyn>(a, 2), at<Dyn>(a, 3), at<Dyn>(a, 4),
                                     at<Dyn>(a, 5), at<Dyn>(a, 6));
  });
  add<SmeltWindow>("smelt", [](Args a) -> Shown {
    return rt::make<SmeltWindow>(at<Inv>(a, 0), at<Dyn>(a, 1), at<rt::Ref<item::SmeltQueue>>(a, 2), at<Obj>(a, 3),
                                 at<bool>(a, 4), at<rt::Ref<orvexfl::IXml>>(a, 5), at<Obj>(a, 6), at<Dyn>(a, 7),
                                 opt<double>(a, 8, 0.5), opt<double>(a, 9, 0.5), at<rt::String>(a, 10));
  });
  add<SolarSystemNav>("solarSystemNav", [](Args a) -> Shown {
    return rt::make<SolarSystemNav>(at<Obj>(a, 0), at<rt::Ref<world::SolarSystem>>(a, 1), at<Fn>(a, 2),
                                    at<Fn>(a, 3));
  });
  add<VehicleEquipment>("vehicleEquipment", [](Args a) -> Shown {
    return rt::make<VehicleEquipment>(at<rt::Ref<world::vehicle::Vehicle>>(a, 0), at<Obj>(a, 1), at<Obj>(a, 2));
  });
  add<VehicleInventory>("vehicleInventory", [](Args a) -> Shown {
    return rt::create<VehicleInventory>(at<Obj>(a, 0), at<Obj>(a, 1), at<Obj>(a, 2));
  });
  add<WeightInventoryWindow>("weightInventory", [](Args a) -> Shown {
    return rt::make<WeightInventoryWindow>(at<rt::Ref<Player>>(a, 0), at<Obj>(a, 1));
  });
  add<TextButton>("textButton", [](Args a) -> Shown {
    return rt::make<TextButton>(at<double>(a, 0), at<double>(a, 1), at<Text>(a, 2), at<Fn>(a, 3),
                                opt<double>(a, 4, -1), opt<double>(a, 5, 1));
  });
  add<GiveInventory>("give", [](Args a) -> Shown {
    return rt::create<GiveInventory>(at<Obj>(a, 0), at<Inv>(a, 1), at<Inv>(a, 2), at<Text>(a, 3), at<Text>(a, 4),
                                     at<Obj>(a, 5), at<Text>(a, 6), at<Text>(a, 7));
  });
  add<LevelUpPopup>("levelUp", [](Args a) -> Shown {
    return rt::make<LevelUpPopup>(at<Obj>(a, 0), at<int32_t>(a, 1), at<int32_t>(a, 2), at<int32_t>(a, 3));
  });
  add<ItemFound>("itemFound", [](Args a) -> Shown {
    return rt::make<ItemFound>(at<rt::Ref<item::ItemInfo>>(a, 0));
  });
}

void registerCommandWindows() {
  add<ScrollChoice>("scrollChoice", [](Args a) -> Shown {
    return rt::make<ScrollChoice>(at<Obj>(a, 0), at<rt::String>(a, 1), at<int32_t>(a, 2),
                                  at<rt::Ref<rt::DynArray>>(a, 3), at<rt::Ref<rt::DynArray>>(a, 4),
                                  opt<double>(a, 5, 80), opt<bool>(a, 6, true), opt<bool>(a, 7, true),
                                  opt<double>(a, 8, 0.5), opt<double>(a, 9, 0.5), opt<int32_t>(a, 10, 1),
                                  opt<bool>(a, 11, true));
  });
  add<XmlWindow>("xmlWindow", [](Args a) -> Shown {
    return rt::create<XmlWindow>(at<Obj>(a, 0), at<Obj>(a, 1), at<rt::Ref<orvexfl::IXml>>(a, 2), at<Dyn>(a, 3),
                                 at<rt::Ref<rt::DynStringMap>>(a, 4), opt<bool>(a, 5, true), opt<bool>(a, 6, true),
                                 opt<bool>(a, 7, true));
  });
  add<Fuel>("fuelGauge", [](Args a) -> Shown {
    return FuelWindow::addFuelDisplay(at<Obj>(a, 0), at<Obj>(a, 1), at<Dyn>(a, 2));
  });
  add<CountPrompt>("countPrompt", [](Args a) -> Shown {
    return rt::create<CountPrompt>(at<Obj>(a, 0), at<Text>(a, 1), at<Fn>(a, 2), at<int32_t>(a, 3), at<int32_t>(a, 4),
                                   at<int32_t>(a, 5));
  });
  add<SelectItemList>("selectItemList", [](Args a) -> Shown {
    return rt::make<SelectItemList>(at<rt::Ref<Player>>(a, 0), at<Obj>(a, 1), at<Fn>(a, 2), at<bool>(a, 3),
                                    at<Text>(a, 4), at<Fn>(a, 5), at<Inv>(a, 6));
  });
  add<ShopWindow>("shop", [](Args a) -> Shown {
    return rt::make<ShopWindow>(at<rt::Ref<Player>>(a, 0), at<Obj>(a, 1), at<rt::Ref<rt::DynArray>>(a, 2),
                                at<rt::String>(a, 3), at<rt::String>(a, 4), at<Text>(a, 5), at<rt::Ref<rt::Xml>>(a, 6));
  });
  add<LimitTransferInventory>("limitTransfer", [](Args a) -> Shown {
    return rt::create<LimitTransferInventory>(at<Obj>(a, 0), at<Inv>(a, 1), at<rt::Ref<item::Inventory>>(a, 2),
                                              at<Text>(a, 3), at<Text>(a, 4), at<Obj>(a, 5), at<Text>(a, 6),
                                              at<int32_t>(a, 7), at<rt::Ref<rt::Xml>>(a, 8));
  });
  add<ToggleTransferInventory>("toggleTransfer", [](Args a) -> Shown {
    return rt::create<ToggleTransferInventory>(at<Obj>(a, 0), at<Inv>(a, 1), at<Text>(a, 2), at<Obj>(a, 3),
                                               at<Text>(a, 4), at<rt::Ref<world::Area>>(a, 5), opt<int32_t>(a, 6, 0),
                                               at<rt::Ref<rt::Xml>>(a, 7));
  });
  add<RecipeList>("recipeList", [](Args a) -> Shown {
    return rt::create<RecipeList>(at<Dyn>(a, 0), at<Fn>(a, 1), at<Dyn>(a, 2), at<Inv>(a, 3), at<Obj>(a, 4),
                                  at<Obj>(a, 5), at<rt::String>(a, 6), at<Fn>(a, 7), at<Fn>(a, 8));
  });
  add<PortalWindow>("portal", [](Args a) -> Shown {
    return rt::make<PortalWindow>(at<Text>(a, 0), at<Obj>(a, 1), at<rt::Ref<Player>>(a, 2), at<rt::String>(a, 3),
                                  at<rt::String>(a, 4), at<rt::Ref<orvexfl::IXml>>(a, 5),
                                  at<rt::Ref<rt::DynStringMap>>(a, 6), at<Fn>(a, 7), at<Fn>(a, 8), at<Obj>(a, 9),
                                  opt<int32_t>(a, 10, 1));
  });
  add<PlayerEquipment>("playerEquipment",
                       [](Args a) -> Shown { return rt::make<PlayerEquipment>(at<Obj>(a, 0), at<Obj>(a, 1)); });
  add<CharacterColorWindow>("characterColors", [](Args a) -> Shown {
    return rt::make<CharacterColorWindow>(at<rt::Ref<PlayerInfo>>(a, 0), at<Fn>(a, 1),
                                          at<rt::Ref<CharacterColorWindow::Colors>>(a, 2),
                                          at<rt::Ref<CharacterColorWindow::Offsets>>(a, 3), at<Text>(a, 4));
  });
  add<ContactList>("contacts", [](Args a) -> Shown {
    return rt::make<ContactList>(at<Obj>(a, 0), at<rt::Ref<orvexfl::events::EventHandler>>(a, 1), at<Dyn>(a, 2),
                                 at<Text>(a, 3));
  });
  add<MapWindow>("map", [](Args a) -> Shown {
    return rt::make<MapWindow>(at<Obj>(a, 0), at<double>(a, 1), at<double>(a, 2), at<rt::Ref<world::Area>>(a, 3),
                               at<Text>(a, 4));
  });
  add<Options>("options", [](Args a) -> Shown { return rt::make<Options>(at<Obj>(a, 0), at<bool>(a, 1)); });
  add<QuestLog>("questLog", [](Args a) -> Shown { return rt::make<QuestLog>(at<Obj>(a, 0), at<Obj>(a, 1)); });
  add<SkillWindow>("skills",
                   [](Args a) -> Shown { return rt::make<SkillWindow>(at<Obj>(a, 0), at<Obj>(a, 1), at<Dyn>(a, 2)); });
  add<StatsWindow>("stats", [](Args a) -> Shown {
    return rt::make<StatsWindow>(at<Obj>(a, 0), at<rt::Ref<Player>>(a, 1), at<Obj>(a, 2));
  });
  add<AcceptQuest>("acceptQuest", [](Args a) -> Shown {
    return rt::make<AcceptQuest>(at<Obj>(a, 0), at<Obj>(a, 1), at<rt::Ref<npc::Quest>>(a, 2), at<Fn>(a, 3),
                                 at<Fn>(a, 4));
  });
  add<Caller>("caller", [](Args a) -> Shown { return rt::make<Caller>(at<rt::String>(a, 0)); });
  add<CallerBox>("callerBox", [](Args a) -> Shown {
    return rt::make<CallerBox>(at<rt::String>(a, 0), at<rt::Ref<rt::DynArray>>(a, 1), at<bool>(a, 2), at<Fn>(a, 3));
  });
}

void registerRecipes() {
  seam::StationRecipes::Calls calls{};
  calls.recipes = [](const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                     const rt::String& elementName) { return CraftingWindow::getRecipes(player, xml, elementName); };
  calls.fuelForItem = &CraftingWindow::getFuelForItem;
  calls.spawn = &CraftingWindow::_spawnVehicle;
  seam::StationRecipes::install(calls);
}

void registerHud() {
  seam::Hud::Calls calls{};
  calls.current = []() -> rt::Ref<seam::Hud> { return GUI::instance; };
  calls.vehicleHud = [](const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle) -> rt::Ref<seam::Hud> {
    return rt::make<VehicleGUI>(player, rt::cast<world::vehicle::Vehicle>(vehicle));
  };
  calls.radarShown = [](rt::String* id) {
    rt::Ref<Radar> shown = Radar::instance;
    if (shown && id) *id = shown->id;
    return static_cast<bool>(shown);
  };
  calls.hideRadar = [] {
    if (rt::Ref<Radar> shown = Radar::instance) orvexfl::OrvexFL::remove(shown);
  };
  calls.showRadar = [](const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars,
                       const rt::String& folder) {
    rt::Ref<Radar> radar = Radar::create(element, vars);
    radar->folder = folder;
    GUI::addStaticDisplay(radar, 2, true);
  };
  calls.locate = &NPCLocator::locate;
  calls.unlocate = &NPCLocator::unlocate;
  seam::Hud::install(calls);
}

void registerSessionPlayers() {
  seam::SessionPlayers::install({&RemotePlayerLocator::reset, &RemotePlayerLocator::connectPlayer,
                                 &RemotePlayerLocator::disconnectPlayer});
}

void registerItemPictures() {
  seam::ItemPictures::Calls calls{};
  calls.addItem = &ItemRenderer::addItem;
  calls.addItemCentered = &ItemRenderer::addItemCentered;
  calls.incompleteIcon = [](const rt::Ref<rt::Object>& recipe) {
    return SmeltItemRenderer::incompleteIcon(rt::as<item::Recipe>(recipe));
  };
  calls.addText = [](const seam::ItemPictures::Container& target, double wrapWidth, const rt::String& markup,
                     int32_t colour, double scale, double x, double y) {
    auto block = rt::make<MyFormattedText>(wrapWidth);
    block->default_color = colour;
    block->setText(markup);
    block->set_scaleX(scale);
    block->set_scaleY(scale);
    block->set_x(x);
    block->set_y(y);
    target->addChild(block);
    return block->textHeight();
  };
  seam::ItemPictures::install(calls);
}

const bool kRegistered = (registerAll(), registerCommandWindows(), registerRecipes(), registerHud(),
                          registerSessionPlayers(), registerItemPictures(), true);

}  // namespace

}  // namespace mining::ui
