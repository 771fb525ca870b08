/*
 * Builds a world object at whole-pixel coordinates and passes windows through collectWindow, which
 * returns the window it was given. The static collected array is shared by all callers and
 * switches recording on while it is set.
 */
#include "mining/item/ItemObject.hpp"

#include "orvex/common/Lang.hpp"

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> ItemObject::collected;

// The cast drops the fraction toward zero: 15.9 becomes 15 and -0.5 becomes 0.
ItemObject::ItemObject(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {}

rt::Ref<rt::Object> ItemObject::collectWindow(const rt::Ref<rt::Object>& window, double width, double height,
                                              const rt::Ref<rt::Function>& action, const rt::Ref<rt::Object>& label) {
  static const rt::String kActions("actions"), kCollect("collect");
  rt::Ref<rt::Object> text = label;
  // The label is looked up even when nothing is being recorded.
  if (!text) text = orvex::common::Lang::getText(kActions, kCollect);
  if (collected) {
    auto rec = rt::make<rt::Anon>();
    rec->set("window", rt::Dynamic(window));
    rec->set("width", rt::Dynamic(width));
    rec->set("height", rt::Dynamic(height));
    rec->set("action", rt::Dynamic(action));
    // The record holds the resolved text, so a caller that passed no label finds the default here.
    rec->set("label", rt::Dynamic(text));
    collected->push(rec);
  }
  return window;
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemObject, "com.tamsinvoll.mining.item.ItemObject", mining::world::Object)
void mining::item::ItemObject::__reflect(rt::ClassBuilder<ItemObject>& b) {
  b.ctor<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .staticMethod("collectWindow", &ItemObject::collectWindow, rt::opt(rt::Dynamic()))
      .staticField("collected", &ItemObject::collected);
}
