#pragma once
// What the sources of `Action` share (`mining::item::action_detail`):
// showing a prompt or window on the game's UI layer, the language texts of
// refusals and the tile of a pixel coordinate. Included by those sources only.

#include <cmath>
#include <cstdint>
#include <memory>

#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Action;
class ItemInfo;
}

namespace mining::item::action_detail {

// The value and custom name of the item during one use: the branches'
// closures read and change them (a scripted use wears and renames the item),
// and what is used up at the end goes by them.
struct UseCells {
  int32_t value = 0;
  rt::String name;
};
using Cells = std::shared_ptr<UseCells>;

// One use of an item, as the branches get it.
struct UseContext {
  rt::Ref<mining::Player> player;
  rt::Ref<ItemInfo> item;
  Cells cells;
  rt::Ref<Action> action;
  rt::Dynamic window;
  rt::Dynamic itemvalue;
  bool incStorehouse = false;
  // The action's element, else the item definition's.
  rt::Ref<orvexfl::IXml> xml;
};

// Takes one used item by the cells' value and name: through the holder,
// else from the inventory holding it. False when nothing held it.
bool takeUsed(const UseContext& use);
// The dispatcher's branches of the player's own actions.
bool useScripted(const UseContext& use);
bool eat(const UseContext& use);
bool feed(const UseContext& use, bool all);
bool applyMod(const UseContext& use);
bool equip(const UseContext& use);
// Rails, weapons and the item windows. "place_rail" answers whether a rail
// was laid; the others leave the item where it is.
bool placeRail(const UseContext& use, bool underwater);
void collectRail(const UseContext& use, bool underwater);
bool fire(const UseContext& use, bool underwater);
void chooseProjectile(const UseContext& use);
void openStation(const UseContext& use, bool repair);
void rename(const UseContext& use);
void magicBox(const UseContext& use);
// Runs the opener now, or once the window has closed (unless `close` is false).
void openAfter(const rt::Dynamic& window, const rt::Ref<rt::Function>& opener, bool close = true);

// ---- building, upgrading, dismantling, planting ----
// The dispatcher's branches "build" / "upgrade", "dismantle" and "plant".
bool build(const UseContext& use, bool upgrade);
bool dismantle(const UseContext& use);
bool plant(const UseContext& use);
// Whether the action may be used while riding: "inVehicle" is not "false".
bool allowedInVehicle(const rt::Ref<orvexfl::IXml>& xml);
// Where a thing of `width` pixels starts next to the player: centred on the
// bounds of the ridden vehicle, else of the player, on the row it stands in.
struct StartPos {
  int32_t x = 0;
  int32_t y = 0;
};
StartPos startNextTo(const mining::Player& player, int32_t width);
// Before a cursor opens: the structure the player overlaps is let go, and
// the tooltip of the ridden vehicle fades out.
void clearOverlap(const mining::Player& player);
// Closes the window an item was used from, when there is one.
void closeWindow(const rt::Dynamic& window);
// Gives back what a cost prompt took into the player's storehouse inventory
// (its own inventory when it has none): item counts (`ItemCt`) as they are,
// "item" requirements by their count unless they say consume="false" (they
// were never taken). Null gives back nothing.
void refund(const mining::Player& player, const rt::Ref<rt::DynArray>& paid);

// Layer of the UI container that windows and prompts of item actions go on.
constexpr int32_t kPromptLayer = 2;

// The game's UI container, or null when no application runs.
inline rt::Ref<orvexfl::ContainerSprite> uiContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// Shows a prompt or window on the prompt layer of the running game; kept
// nowhere when no application runs (tests without one).
inline void showOnUI(const rt::Ref<platform::display::DisplayObject>& d) {
  if (!d || !orvexfl::Application::instance) return;
  rt::Ref<orvexfl::ContainerSprite> container = orvexfl::Application::instance->container;
  if (container) container->addDisplay(d, kPromptLayer);
}

// floor(v / 16 + 0.5): the tile of a pixel coordinate.
inline int32_t tileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

// floor(v / 16): the tile of a pixel coordinate as the rails take it.
inline int32_t railTileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0)); }

inline rt::Ref<orvex::common::MutableString> text(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key));
}

}  // namespace mining::item::action_detail
