#include "mining/item/CropInfo.hpp"

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

rt::Ref<rt::StringMap<rt::Ref<mining::item::CropInfo>>> CropInfo::crops;

rt::Ref<mining::item::CropInfo> CropInfo::get(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  if (crops)
    if (const rt::Ref<mining::item::CropInfo>* e = crops->find(id)) return *e;
  RT_TRACE(rt::Dynamic(rt::String("No Crop found: ") + id));
  return nullptr;
}

void CropInfo::set(const rt::String& id, const rt::Ref<mining::item::CropInfo>& entry) {
  if (!crops) crops = rt::make<rt::StringMap<rt::Ref<mining::item::CropInfo>>>();
  if (crops->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Crop: ") + id));
  crops->set(id, entry);
}


CropInfo::CropInfo(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
}

void CropInfo::reset() {
  crops = nullptr;
}

void CropInfo::loadCrop(const rt::Ref<orvexfl::IXml>& xml, bool animal) {
  auto crop = rt::make<CropInfo>(xml);
  crop->animal = animal;
  set(crop->id, crop);
}

}  // namespace mining::item

RT_REGISTER(mining::item::CropInfo, "com.tamsinvoll.mining.item.CropInfo", rt::Object)
void mining::item::CropInfo::__reflect(rt::ClassBuilder<CropInfo>& b) {
  using C = CropInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>().field("id", &C::id).field("xml", &C::xml);
  b.staticField("crops", &C::crops)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .field("animal", &C::animal)
      .staticMethod("loadCrop", &C::loadCrop);
}
