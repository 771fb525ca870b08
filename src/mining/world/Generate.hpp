#pragma once
// The area definitions by id (the merged views of "area" elements).
// Interim: only the registry; world generation comes later.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Generate : public rt::Object {
 public:
  RT_CLASS(Generate)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> areas;
  // The entry under id, or null; a non-empty id without one logs
  // "No Area found: " + id and raises the game's missing-definition flag.
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Area: " + id first.
  static void set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry);
  static void reset();

 private:
  Generate() = default;
};

}  // namespace mining::world
