#pragma once
// A crop or animal definition and the registry of all of them by id ("crop"
// and "animal" elements).
// Interim: the id, the view, the animal flag and the structure definition a
// crop is placed as (read from the crop's own element: its id and size); the
// generated seed item and the crop's growth come later.

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::structure {
class StructureInfo;
}

namespace mining::item {

class CropInfo : public rt::Object {
 public:
  RT_CLASS(CropInfo)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::item::CropInfo>>> crops;
  // The entry under id, or null; a non-empty id without one logs
  // "No Crop found: " + id.
  static rt::Ref<mining::item::CropInfo> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Crop: " + id first.
  static void set(const rt::String& id, const rt::Ref<mining::item::CropInfo>& entry);
  static void reset();
  bool animal = false;
  // Builds the definition of a view and stores it under its id.
  static void loadCrop(const rt::Ref<orvexfl::IXml>& xml, bool animal);

  // Built from the definition's view; the id is the view's "id".
  explicit CropInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit CropInfo(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
  // The structure the crop is placed as; null for an animal.
  rt::Ref<structure::StructureInfo> structure;

  // The crop's shown name: its "name" attribute as a text reference, else
  // the text of the id in section "crops".
  rt::Ref<orvex::common::mutables::Mutable> getName();
};

}  // namespace mining::item
