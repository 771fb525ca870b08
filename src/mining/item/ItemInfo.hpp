#pragma once
// An item definition, read once from its "item" data element (through the
// element's XML view, with "extends" already layered in), and the static
// registry of definitions and of aliases (named, pre-set item values) by id.
//
// The constructor reads every attribute the frequent questions need (price,
// weight, vitals, colour, category, slots) into fields. Elements naming an
// equipment attribute become an `Equipment` (`create`).
//
// `equipCost` and `identify` are built, when their child element is there,
// by the classes registered by name as "com.tamsinvoll.mining.item.EquipCost"
// and "com.tamsinvoll.mining.item.Identify" (constructed with the child's
// element); they stay null while those classes are not linked. `actions`
// starts empty and is filled by `readActions` (see the actions section).
//
// The parameter text of an item value: "parameters&name", the parameters
// being ","-separated tokens of a one-character key and its value, keys in
// character-code order; a text without "&" is a plain name.

#include "mining/item/ItemCategory.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringBuf.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class Item;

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
  rt::Ref<rt::Object> identify;
  int32_t color = 0xFFFFFF;
  double colorScale = 1.0;
  rt::Ref<world::LightInfo> light;
  rt::Ref<rt::Object> equipCost;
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
  // Raises the game's missing-definition flag (the game shell's static
  // "error", reached by name; nothing when the shell is not linked).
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
  // ==== end durability ====

  // ==== actions ====
  // ==== end actions ====

  // ==== info ====
  // ==== end info ====

  // ==== effect-texts ====
  // ==== end effect-texts ====

  // ==== info-lines ====
  // ==== end info-lines ====

};

}  // namespace mining::item
