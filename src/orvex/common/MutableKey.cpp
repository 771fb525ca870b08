/*
 * Looks the key name up in the current language's keyboard whenever the value is recomputed, so
 * one shared object follows language switches.
 */
#include "orvex/common/MutableKey.hpp"

#include <utility>

#include "orvex/common/Key.hpp"
#include "orvex/common/Keyboard.hpp"
#include "orvex/common/Lang.hpp"

namespace orvex::common {

MutableKey::MutableKey(rt::String name) : name(std::move(name)) {}

rt::Dynamic MutableKey::getValue() {
  const rt::Ref<rt::StringMap<rt::Ref<Key>>>& keys = Lang::lang->keyboard->keys;
  if (const rt::Ref<Key>* k = keys->find(name)) return *k;
  // A missing name such as "jump" gives a key labelled "?jump"; storing it makes later lookups in
  // this layout return the same Key.
  auto k = rt::make<Key>(0, "?" + rt::Dynamic(name).toString(), rt::String());
  keys->set(name, k);
  return k;
}

void MutableKey::update() {
  // The label view reads this value, so it must be out of date before the view announces.
  Mutable::update();
  if (text) text->update();
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableKey, "com.tamsinvoll.orvex.common.MutableKey", orvex::common::mutables::Mutable)
void orvex::common::MutableKey::__reflect(rt::ClassBuilder<MutableKey>& b) {
  b.ctor<rt::String>().field("name", &MutableKey::name).field("text", &MutableKey::text);
}
