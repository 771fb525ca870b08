#pragma once
// An item definition, read once from its "item" data element (through the
// element's XML view, with "extends" already layered in), and the static
// registry of definitions and of aliases (named, pre-set item values) by id.
//
// The constructor reads every attribute the frequent questions need (price,
// weight, vitals, colour, category, slots) into fields. Elements naming an
// equipment attribute become an `Equipment` (`create`).
//
// `equipCost` and `identify` are built from their child element when it is
// there (null otherwise). `actions` starts empty and is filled by
// `readActions` (see the actions section).
//
// The parameter text of an item value: "parameters&name", the parameters
// being ","-separated tokens of a one-character key and its value, keys in
// character-code order; a text without "&" is a plain name.

#include "mining/item/Action.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Identify.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringBuf.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class ObjectInfo;
}
namespace mining::item {

class Recipe;

class BaseInventory;
class Item;
class ItemCategory;
class Use;

class ItemInfo : public rt::Object {
 public:
  RT_CLASS(ItemInfo)

  // ==== definition ====
  // Reads the definition element; throws "Max item durability is 65535" when
  // "durability" reads above 65535.
  explicit ItemInfo(const rt::Ref<orvexfl::IXml>& xml);
  // A bare definition of that id, without an element (tests, stand-ins).
  explicit ItemInfo(rt::String id);
  explicit ItemInfo(rt::EmptyTag) {}
  ~ItemInfo() override;

  // Fields in their script-visible order.
  rt::String id;
  rt::Ref<ItemCategory> type;
  int32_t cost = 0;
  double weight = 0;
  rt::Ref<rt::Array<rt::Ref<rt::Object>>> actions;
  rt::String animation;
  rt::Ref<orvexfl::IXml> xml;
  int32_t health = 0;
  int32_t stamina = 0;
  int32_t oxygen = 0;
  int32_t storage = 0;
  bool health_p = false;
  bool stamina_p = false;
  bool oxygen_p = false;
  bool storage_p = false;
  rt::Ref<Identify> identify;
  int32_t color = 0xFFFFFF;
  double colorScale = 1.0;
  rt::Ref<world::LightInfo> light;
  rt::Ref<EquipCost> equipCost;
  rt::Ref<rt::Array<rt::String>> slots;

  // The definition element's attribute (null without an element).
  rt::String get_attr(const rt::String& name) const;
  // A new item value of this definition.
  rt::Ref<Item> asItem(int32_t value = 0, const rt::String& name = rt::String());
  // Fills `actions` while the definition is built; the actions section
  // defines it.
  void readActions();

  static rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> items;
  static rt::Ref<rt::StringMap<rt::Ref<Item>>> aliases;

  // An `Equipment` when the element names an equipment attribute, else a
  // plain definition; registers nothing.
  static rt::Ref<ItemInfo> create(const rt::Ref<orvexfl::IXml>& xml);
  // Registers a definition, or an alias when the element has "alias"; also
  // registers the item's world-object definition.
  static void loadItem(const rt::Ref<orvexfl::IXml>& xml);
  // The definition of that id; a non-empty unknown id logs
  // "No Item found: " + id and raises the game's missing-definition flag.
  static rt::Ref<ItemInfo> get(const rt::String& id);
  // The same lookup without a message.
  static rt::Ref<ItemInfo> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  static rt::Ref<Item> getAlias(const rt::String& id);
  // An iterator (hasNext/next) over every definition.
  static rt::Dynamic getAll();
  // Registers a built definition ("Overwrite Item: " + id when taken).
  static void add(const rt::Ref<ItemInfo>& item);
  // Whether an item is registered under the id and its definition says
  // powered="true" (cables and powered rails).
  static bool isPowered(const rt::String& id);
  static void reset();
  // Character-code order of two texts, a prefix first.
  static bool lessThan(const rt::String& a, const rt::String& b);
  // Raises the game's missing-definition flag (`Main::error`).
  static void raiseMissing();
  // A sprite drawing the tile (anything that draws a tile) as an item icon;
  // an empty sprite for null.
  static rt::Ref<platform::display::DisplayObject> _createIcon(const rt::Dynamic& tile);
  // ==== end definition ====

  // ==== parameters ====
  // The value of the first token with that key, or null.
  static rt::String getParameter(const rt::String& text, const rt::String& key);
  // Every token's value by key (a later token wins), or null without "&".
  static rt::Ref<rt::StringMap<rt::String>> getParameterMap(const rt::String& text);
  // The text with the key set (null value: removed); null when nothing is left.
  static rt::String setParameter(const rt::String& text, const rt::String& key, const rt::String& value);
  // The same parameters and name in written order; a plain name unchanged.
  static rt::String sortParameters(const rt::String& text);
  // Appends the map's tokens, keys in character-code order.
  static void writeParameterMap(const rt::Ref<rt::StringMap<rt::String>>& map, const rt::Ref<rt::StringBuf>& buf);
  // The attribute from the item's modifier element when it has it, else the
  // definition's own.
  rt::String getValue(const rt::String& text, const rt::String& attr);
  rt::String _getValue(const rt::Ref<orvexfl::IXml>& mod, const rt::String& attr);
  // ==== end parameters ====

  // ==== icons ====
  // The icon sprite of a plain item value of this definition.
  rt::Ref<platform::display::DisplayObject> createIcon();
  // The icon tile: parameter "t", else the modifier's "icon", else "icon".
  rt::Ref<rt::Object> getIcon(const rt::String& text);
  // The icon sprite: a looping animation of the icon tile when the item has
  // a registered animation, else the still tile; offset and tinted.
  rt::Ref<platform::display::DisplayObject> makeIcon(const rt::String& text);
  // The world animation id of a state: id.state, the parent's, or "single".
  rt::String getAnim(const rt::String& state);
  rt::Ref<rt::Object> getAnimation(const rt::String& text);
  // The equipped animation id of a state and variant.
  rt::String getEquipAnim(const rt::String& text, const rt::String& state, const rt::String& variant = rt::String());
  double getFPS();
  // Sets the sprite's colour multipliers from the item value's colour.
  rt::Ref<platform::display::DisplayObject> tint(const rt::Ref<platform::display::DisplayObject>& sprite,
                                                  const rt::String& text);
  // Multiplies the projectile's colour and scale by the item value's.
  void tintProjectile(const rt::Ref<rt::Object>& projectile, const rt::String& text);
  // The colour and scale of an item value.
  void colorOf(const rt::String& text, int32_t& color, double& scale);
  // ==== end icons ====

  // ==== modifiers ====
  // The first "modifiers" child of the definition named by key "m" (its own
  // element, not a layered view), or null; an unknown id is reported.
  static rt::Ref<orvexfl::IXml> getMod(const rt::String& text);
  // The definition named by key "m", or null.
  static rt::Ref<ItemInfo> getModItem(const rt::String& text);
  // Whether the definition has a "modifiers" or "modifyTransform" child.
  static bool hasModifiers(const rt::Ref<ItemInfo>& info);
  // Whether this modifier item may modify `other` (never a ranged item).
  bool canModify(const rt::Ref<ItemInfo>& other);
  // The "projectile" child fired next: cycling through all of them with
  // "multiProjectile" or "fireAll", else always the first; null without any.
  rt::Ref<rt::Xml> getProjectile();
  void resetProjectile();
  // The light of an item value: the modifier's own "light" when it has one,
  // else the definition's; cached per parameter text.
  rt::Ref<world::LightInfo> getLight(const rt::String& text);

  rt::Ref<rt::StringMap<rt::Ref<world::LightInfo>>> cachedLights;
  rt::Dynamic projectiles;
  // The "modifiers" element as a view, read once.
  rt::Ref<orvexfl::IXml> modifiersView;
  bool modifiersRead = false;
  // ==== end modifiers ====

  // ==== durability ====
  // The "durability" attribute as an integer; 0 when absent or unreadable
  // (the item does not wear).
  int32_t getDurability();
  // Shows the "broken" notification, then gives the broken form of a
  // worn-out item with that custom name: the "broken" item, at
  // "brokenValue" (else fully worn); null without a registered broken item.
  rt::Ref<Item> getBroken(const rt::String& name);
  // Repairs the item of that name and value: in the inventory (only a
  // definition with "durability"), else in the local player's slot named
  // by "slot". Nothing without either.
  void repair(const rt::String& name, int32_t value, const rt::Ref<BaseInventory>& inventory);
  // The "repair" attribute names a registered item, or "repair" children exist.
  bool canRepair();
  // The repair recipe for that value, name and flag; null when not repairable.
  rt::Ref<Recipe> getRepair(int32_t value, const rt::String& name, bool flag);
  // Whether the item's (or its first projectile's) "hpSteal" is negative.
  bool hasDecay();
  // What eating one item adds to its "eatStorage" pool (a percentage of the
  // pool's maximum when flagged; the pool is made on first use).
  int32_t getStorage(const rt::Ref<mining::Player>& player);
  // The item as notifications name it: its icon tag, a space, its shown name.
  rt::String notificationLabel(const rt::String& name);
  // ==== end durability ====

  // ==== actions ====
  // `readActions` (declared with the definition) builds `actions` of
  // `Action`s: the type's action, the "action" attribute (named by
  // "actionName"), then each "action" child in order. A child whose
  // "extends" names a listed action replaces it in place, layered over its
  // element; any other child with an "id" is appended, followed by its
  // "alt" action when it has one.
  // The first action, no availability test; null for none.
  rt::Ref<Action> getAction();
  // The action at that position, or null.
  rt::Ref<Action> actionAt(size_t i) const;
  // Position of the first action with that id; -1 when none.
  int32_t getActionIndex(const rt::String& id);
  rt::Ref<orvexfl::IXml> getActionXml(const rt::String& id);
  bool hasActionId(const rt::String& id);
  // Whether some action of that id passes its availability test.
  bool actionAvailable(const rt::String& id, const rt::Ref<rt::Object>& player, int32_t value,
                       const rt::String& name);
  // A use of the first action that may be chosen automatically (not
  // "equip" when equip is false, not autoSelect="false", available), or null.
  rt::Ref<Use> getFirstAction(const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name,
                              const rt::Dynamic& window, const rt::Dynamic& itemvalue, bool equip = true);
  bool hasAction(const rt::Ref<rt::Object>& player, int32_t value);
  // Appends the name and a callback running the use of every available
  // action (not "equip" when equip is false) to the two parallel lists.
  void getActionChoices(const rt::Ref<rt::Array<rt::String>>& names,
                        const rt::Ref<rt::Array<rt::Ref<rt::Function>>>& callbacks, const rt::Ref<rt::Object>& player,
                        int32_t value, const rt::String& name, const rt::Dynamic& window,
                        const rt::Dynamic& itemValue, bool equip = true, bool incStorehouse = false);
  // True without a running cost, else whether it may be paid now for the
  // definition's "slot".
  bool canUse(const rt::Ref<mining::Player>& player);
  // The definition's attribute, else the type's answer, else true.
  bool canStore();
  bool showCount();
  bool syncPlayers();
  // Runs the definition's event of that name (Main.runEvent) with the local
  // action flag set to whether the player is the local player; the flag is
  // restored on every exit.
  bool runEvent(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Dynamic& item,
                const rt::Ref<rt::Function>& fallback, const rt::Ref<rt::DynStringMap>& vars,
                const rt::Ref<rt::Function>& onStop);
  // The message with every "{item}" replaced by the item's coloured icon and
  // shown name.
  rt::String getNotification(const rt::Ref<orvex::common::mutables::Mutable>& message, const rt::String& name,
                             bool bright = true);
  void showNotification(const rt::Ref<orvex::common::mutables::Mutable>& message, const rt::String& name);
  // The object the item places: parameter "a" when it names an object
  // definition, else the item's own id.
  rt::Ref<world::ObjectInfo> getPlace(const rt::String& param);
  // The tile of the item's id, else the tile of the item it extends (a
  // chain that comes back to a definition already asked stops), else the
  // shared empty tile; never null.
  rt::Ref<rt::Object> getTile();
  rt::Ref<orvexfl::IXml> getFamiliar();
  // {item, xml} of the first item whose "build" action (or, without one,
  // "upgrade" action) names the structure; null when none.
  static rt::Dynamic getBlueprintForStructure(const rt::String& structure);
  // Health, oxygen and stamina of consuming or using the item (a
  // percentage of the player's maximum when so flagged); stamina is then
  // lowered by the "staminaStat" stat, a tenth per point (rounded up, never
  // below 1 for a positive amount).
  int32_t getHealth(const rt::Ref<rt::Object>& player);
  int32_t getOxygen(const rt::Ref<mining::Player>& player);
  int32_t getStamina(const rt::Ref<mining::Player>& player);
  // ==== end actions ====

  // ==== info ====
  // Tooltip and detail text. Every builder draws into a container from (x, y)
  // downwards and returns the y at which the next line starts; labels are
  // observable texts (a plain String is shown as a fixed text).
  using Container = platform::display::DisplayObjectContainer;
  using MutableText = orvex::common::mutables::Mutable;

  // The item's name: the "name" attribute as a text reference, else
  // item.names/<name or id>.
  rt::Ref<MutableText> getName();
  bool hasDescription();
  rt::Ref<MutableText> getDescription();
  // "[color=ff2222]" (bright) or "[color=770000]", the icon tag, a space, the
  // shown name and "[/color]"; a custom name replaces the language name.
  rt::String getDisplay(const rt::Dynamic& value = rt::Dynamic(), bool bright = true,
                        const rt::String& customName = rt::String());
  // The label of the durability row; null for durabilityName="none".
  rt::Ref<MutableText> getDurabilityName();
  rt::Ref<world::Element> getElement();
  // The modifier's element when it names a registered one, else getElement().
  rt::Ref<world::Element> _getElement(const rt::String& parameters);
  rt::Ref<ItemInfo> getInfo() { return rt::Ref<ItemInfo>(this); }

  double addInfo(const rt::Ref<Container>& c, double width, double x, double y);
  // The definition's lines at half size: drawn at full size into a sub-sprite
  // of scale 0.5 at twice the width.
  double _addInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                  const rt::String& parameters, bool flag = false);
  double addTitleInfo(const rt::Ref<Container>& c, double width, double x, double y);
  // The sale price (reduced by the player's "bargaining"); nothing for cost <= 0.
  double addCost(const rt::Ref<Container>& c, double width, double x, double y);

  static double addCoins(const rt::Dynamic& label, int32_t amount, const rt::Ref<Container>& c, double width,
                         double x, double y);
  // Runs builder(argument, sub-sprite, width * 2, 0, 0) on a half-scale sub-sprite.
  static double halfScale(const rt::Dynamic& builder, const rt::Dynamic& argument, const rt::Ref<Container>& c,
                          double width, double x, double y);
  // Label alone (null value text), else label + (":" when colon) + " " + value.
  static double _addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                         const rt::String& valueText, bool colon = true, int32_t colour = 0, double scale = 1);
  // _addLine with twoDigits(amount, plus), only for an amount above 0.
  static double addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                        double amount, bool plus = false, bool colon = true, int32_t colour = 0, double scale = 1);
  // A wrapped formatted block; takes one pixel more than its text.
  static double addFormattedText(const rt::Ref<Container>& c, double width, double x, double y,
                                 const rt::String& text, double scale = 1, int32_t colour = 0);
  // Rounded half up to two decimals, shortest decimal text; "+" before a
  // positive value with plus.
  static rt::String twoDigits(double amount, bool plus = false);
  // The rounded line height of the default font (0 without one).
  static int32_t lineHeight();
  // ==== end info ====

  // ==== effect-texts ====
  // What a modifier item changes (its first "modifiers" child); the argument
  // order is the one halfScale gives its builder.
  static double addModifierInfo(const rt::Ref<ItemInfo>& def, const rt::Ref<Container>& c, double width, double x,
                                double y);
  // Drain, knockback, projectile flags, freeze and damage over time.
  double addHitEffects(const rt::Ref<Container>& c, double width, double x, double y);
  // ==== end effect-texts ====

  // ==== info-lines ====
  // The body of the tooltip: every line the definition, its actions, the
  // value and the parameter text call for. Equipment overrides it. The flag
  // is passed on; the owner is read by the equipment form only.
  virtual double innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                              const rt::String& parameters, bool flag = false,
                              const rt::Dynamic& owner = rt::Dynamic());
  // label + ": " + template with {time}, {max}, {current} and {mod} filled in.
  static double addMod(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                       const rt::Dynamic& templ, int32_t value, int32_t time, int32_t max, int32_t current);
  // ==== end info-lines ====

};

}  // namespace mining::item
