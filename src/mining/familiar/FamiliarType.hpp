#pragma once
// The familiar definitions by id (the merged views of "familiar" elements),
// and the modifier rules for attack lists that vehicles share with familiars.
// Interim: only the registries and the attack rules; familiars come later.

#include "mining/enemy/Attack.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::familiar {

class FamiliarType : public rt::Object {
 public:
  RT_CLASS(FamiliarType)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> familiars;
  // The entry under id, or null; a non-empty id without one logs
  // "No Familiar found: " + id.
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Familiar: " + id first.
  static void set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry);
  static void reset();
  // Stores a view under its own "id".
  static void loadFamiliar(const rt::Ref<orvexfl::IXml>& xml);
  // The familiar type of an item (interim: the registered type of the id;
  // the item's modifier does not redirect it yet).
  static rt::Ref<orvexfl::IXml> getType(const rt::String& id, const rt::String& parameters);
  // The familiar's info lines (interim: records the call in `infoCalls`
  // while a test has set it and draws nothing); returns the next y.
  static double addInfo(const rt::Ref<orvexfl::IXml>& type, const rt::Dynamic& container, double width, double x,
                        double y, int32_t value, const rt::String& parameters);
  static rt::Ref<rt::Array<rt::Dynamic>> infoCalls;
  // Changes one attack in place: `damage` is added; the cost is multiplied
  // by `costFactor` unless that is exactly 1; `range` (pixels) is added only
  // to a ranged attack (more than one tile: exactly 16 counts as melee).
  static void modifyAttack(const rt::Ref<enemy::Attack>& attack, int32_t damage, int32_t range, double costFactor);
  // Copies of the attacks, in order, changed by a modifier element: its
  // "attack" (damage bonus), "range" (tiles) and "efficiency" (the cost is
  // divided by it). A missing modifier or attribute changes nothing, and so
  // does an efficiency that is no positive finite number. Always a new list.
  static rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> modifyAttacks(
      const rt::Ref<rt::Array<rt::Ref<enemy::Attack>>>& attacks, const rt::Ref<orvexfl::IXml>& modifier);
  // The second table (familiar kinds by type), emptied with the first.
  static rt::Ref<rt::DynStringMap> types;

 private:
  FamiliarType() = default;
};

}  // namespace mining::familiar
