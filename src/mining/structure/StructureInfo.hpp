#pragma once
// A structure definition and the registry of all structure definitions by id
// ("structure" and "compound" elements).
// Interim: the id and the view only; building and placing structures come later.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::structure {

class StructureInfo : public rt::Object {
 public:
  RT_CLASS(StructureInfo)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>> structures;
  // The entry under id, or null; a non-empty id without one logs
  // "No Structure found: " + id.
  static rt::Ref<mining::structure::StructureInfo> getStructure(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Structure: " + id first.
  static void set(const rt::String& id, const rt::Ref<mining::structure::StructureInfo>& entry);
  static void reset();

  // Built from the definition's view; the id is the view's "id".
  explicit StructureInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit StructureInfo(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
};

}  // namespace mining::structure
