#include "mining/item/CropInfo.hpp"

#include "mining/structure/StructureInfo.hpp"

#include "mining/Registry.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::item {

rt::Ref<rt::StringMap<rt::Ref<mining::item::CropInfo>>> CropInfo::crops;

rt::Ref<mining::item::CropInfo> CropInfo::get(const rt::String& id) {
  return Registry::find(crops, id, "No Crop found: ");
}

void CropInfo::set(const rt::String& id, const rt::Ref<mining::item::CropInfo>& entry) {
  Registry::store(crops, id, entry, "Overwrite Crop: ");
}

CropInfo::CropInfo(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
}

void CropInfo::reset() {
  crops = nullptr;
}

rt::Ref<orvex::common::mutables::Mutable> CropInfo::getName() {
  const rt::String name = xml ? xml->get(rt::String("name")) : rt::String();
  if (!name.isNull())
    if (auto t = orvex::common::Lang::getTextFromTitle(name)) return t;
  return orvex::common::Lang::getText(rt::String("crops"), id);
}

void CropInfo::loadCrop(const rt::Ref<orvexfl::IXml>& xml, bool animal) {
  auto crop = rt::make<CropInfo>(xml);
  crop->animal = animal;
  if (!animal) crop->structure = rt::make<structure::StructureInfo>(xml);
  set(crop->id, crop);
}

}  // namespace mining::item

RT_REGISTER(mining::item::CropInfo, "com.tamsinvoll.mining.item.CropInfo", rt::Object)
void mining::item::CropInfo::__reflect(rt::ClassBuilder<CropInfo>& b) {
  using C = CropInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>().field("id", &C::id).field("xml", &C::xml).field("structure", &C::structure).method("getName", &C::getName);
  b.staticField("crops", &C::crops)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .field("animal", &C::animal)
      .staticMethod("loadCrop", &C::loadCrop);
}
