#pragma once
// The definition of an item that is worn or wielded (tools, weapons,
// armour, pumps, flight gear, vehicle parts): the item's own fields plus
// attack and its companions, defence, mining power, capacity, fishing
// power, the storage pool it draws from, break power, optional flight data
// and pump cost, how it sits on world objects and the vehicle abilities it
// grants. The effective value of a stat for one item value is the base
// value plus the same-named integer attribute of the value's modifier.

#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Flight.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/Element.hpp"

namespace mining::item {

class Equipment : public ItemInfo {
 public:
  RT_CLASS(Equipment)

  // ==== equipment ====
  // Reads the item's own fields first, then the equipment attributes and
  // its "flight", "pump", "equipOn" and "ability" children.
  explicit Equipment(const rt::Ref<orvexfl::IXml>& xml);
  explicit Equipment(rt::EmptyTag) : ItemInfo(rt::EmptyTag{}) {}

  int32_t attack = 0;
  int32_t cut = 0;
  int32_t defense = 0;
  int32_t range = 0;
  int32_t mine = 0;
  int32_t capacity = 0;
  rt::Ref<Flight> flight;
  int32_t fishing = 0;
  double breakPower = 1.0;
  int32_t elementDefense = 0;
  int32_t storageCost = 0;
  rt::String storageType = rt::String("power");
  rt::Ref<EquipCost> pump;
  int32_t spirit = 0;
  rt::Ref<rt::StringMap<rt::Ref<EquipOn>>> equipOn = rt::make<rt::StringMap<rt::Ref<EquipOn>>>();
  // Null when the item grants no ability.
  rt::Ref<rt::Array<rt::Ref<world::vehicle::Ability>>> abilities;

  // Each stat for one item value: the base plus the same-named attribute
  // of the value's modifier (parameter text t; null: no modifier).
  int32_t getAttack(const rt::String& t);
  int32_t getCut(const rt::String& t);
  int32_t getRange(const rt::String& t);
  int32_t getMine(const rt::String& t);
  int32_t getFishing(const rt::String& t);
  int32_t getSpirit(const rt::String& t);
  int32_t _getOxygen(const rt::String& t);
  // Defence; against an attack with an element also the element defence.
  int32_t getDefense(const rt::Ref<world::Element>& element, const rt::String& t);
  // Capacity through the current difficulty curve (not below 0, rounded),
  // plus the modifier's "capacity".
  int32_t getCapacity(const rt::String& t);
  bool canEquip();
  // Whether the item lets the player fly now: its slot's state has no bit
  // 2, it has flight data, the carried weight is at most the curved
  // `maxWeight` and the flight's running cost (if any) may be paid.
  bool canFly(const rt::Ref<mining::Player>& player);

  // Whether the element has any attribute that makes an item equipment.
  static bool isEquipment(const rt::Ref<orvexfl::IXml>& xml);
  // base plus the modifier's integer attribute (0 when missing or unreadable).
  static int32_t get(int32_t base, const rt::String& t, const rt::String& attr);
  static int32_t getAttr(const rt::Ref<orvexfl::IXml>& xml, const rt::String& attr);
  // Whether the registered item of that id has a "projectile" child.
  static bool hasProjectile(const rt::String& id);
  // The cost divided by the modifier's "efficiency" e, rounded up and not
  // below 0; unchanged without an efficiency, or when e is 0 or less or no
  // number.
  static int32_t modifyEfficiency(int32_t cost, const rt::String& t);
  // The capacity curve of the current difficulty mode, clamped at 0 and rounded.
  static int32_t curve(double value);
  // ==== end equipment ====

  // ==== equipment-info ====
  // The equipment's numbers (each base value with its modifier bonus), its
  // notes, flight, pump, hit-effect, storage and stamina lines and the
  // objects it is worn on, then the plain item lines. A parameter "u" naming
  // a registered item shows the plain lines, the "use_item" sentence and
  // that item's lines (with this definition as their owner) instead.
  double innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                      const rt::String& parameters, bool flag = false,
                      const rt::Dynamic& owner = rt::Dynamic()) override;
  // A stat line of base and bonus, coloured by the bonus's sign; nothing
  // when they add up to 0.
  static double addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& title,
                        double value, int32_t bonus = 0, bool colon = true, bool plus = false);
  // Base then bonus, each rounded to two decimals and left out when 0:
  // 5+2, 5-1, +3, 5.
  static rt::String toStr(double value, int32_t bonus, bool plus = false);
  // The pool's icon and "<key>_per_hit" with the amount, the key being the
  // fuel name of the object the item is worn on when that has a text.
  double addStorage(const rt::Ref<Container>& c, double width, double x, double y, const rt::String& pool,
                    int32_t amount);
  // ==== end equipment-info ====

};

}  // namespace mining::item
