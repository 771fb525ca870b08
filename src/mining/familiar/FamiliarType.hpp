#pragma once
// The familiar definitions by id (the merged views of "familiar" elements).
// Interim: only the registries; familiars come later.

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
  // The second table (familiar kinds by type), emptied with the first.
  static rt::Ref<rt::DynStringMap> types;

 private:
  FamiliarType() = default;
};

}  // namespace mining::familiar
