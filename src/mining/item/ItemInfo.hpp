#pragma once
// An item definition: its id and its definition element (with an optional
// "name" attribute). Definitions live in a static registry keyed by id.
//
// Interim: the registry, the lookups and the loader, and `_createIcon` as a
// plain tile icon; placeable items' object definitions, tooltips, item
// actions and the icon's frame, badges and scaling come with the item layer.

#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "mining/world/Element.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class ItemInfo : public rt::Object {
 public:
  RT_CLASS(ItemInfo)

  // ==== definition ====
  ItemInfo() = default;
  explicit ItemInfo(const rt::Ref<rt::Xml>& xml);
  explicit ItemInfo(rt::String id) : id(std::move(id)) {}

  rt::String id;
  rt::Ref<rt::Xml> xml;

  // The definition element's attribute (null without an element).
  rt::String get_attr(const rt::String& name) const;

  static rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> items;

  // The definition of that id; a non-empty unknown id logs
  // "No Item found: " + id and raises the game's missing-definition flag.
  static rt::Ref<ItemInfo> get(const rt::String& id);
  // The same lookup without a message.
  static rt::Ref<ItemInfo> _get(const rt::String& id);
  // Registers a definition ("Overwrite Item: " + id when the id is taken).
  static rt::Ref<ItemInfo> loadItem(const rt::Ref<rt::Xml>& xml);
  static void add(const rt::Ref<ItemInfo>& item);
  // Whether an item is registered under the id and its definition says
  // powered="true" (cables and powered rails).
  static bool isPowered(const rt::String& id);
  static void reset();
  // Raises the game's missing-definition flag (the game shell's static
  // "error", reached by name; nothing when the shell is not linked).
  static void raiseMissing();
  // A sprite drawing the tile (anything that draws a tile) as an item icon;
  // an empty sprite for null.
  static rt::Ref<platform::display::DisplayObject> _createIcon(const rt::Dynamic& tile);
  // ==== end definition ====

  // ==== parameters ====
  // ==== end parameters ====

  // ==== icons ====
  // ==== end icons ====

  // ==== modifiers ====
  // ==== end modifiers ====

  // ==== durability ====
  // ==== end durability ====

  // ==== actions ====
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
