#include "orvex/common/Values.hpp"

#include "orvex/common/HashMap.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

using rt::Dynamic;

Values::Values() : keys(rt::make<rt::Array<Dynamic>>()), values(rt::make<rt::Array<Dynamic>>()) {}

int32_t Values::indexOf(const Dynamic& key) {
  auto ks = keys;  // held: an equals method may replace the field
  if (!key.isObject()) {
    // Strings, numbers and booleans: no user code runs, walk the items directly.
    const auto& items = ks->items();
    for (size_t i = 0; i < items.size(); ++i)
      if (key == items[i]) return static_cast<int32_t>(i);
    return -1;
  }
  // Object keys: equals may change the bucket, so every step re-reads the
  // length and passes a copy of the stored key.
  for (int32_t i = 0; i < ks->length(); ++i) {
    Dynamic stored = ks->get(i);
    if (HashMap::keyEquals(key, stored)) return i;
  }
  return -1;
}

void Values::set(const Dynamic& key, const Dynamic& value) {
  int32_t i = indexOf(key);
  if (i >= 0) {
    values->set(i, value);
    return;
  }
  keys->push(key);
  values->push(value);
}

Dynamic Values::get(const Dynamic& key) {
  int32_t i = indexOf(key);
  return i >= 0 ? values->get(i) : Dynamic();
}

bool Values::remove(const Dynamic& key) {
  int32_t i = indexOf(key);
  if (i < 0) return false;
  auto at = static_cast<std::ptrdiff_t>(i);
  auto& ks = keys->items();
  auto& vs = values->items();
  if (static_cast<size_t>(i) < ks.size()) ks.erase(ks.begin() + at);
  if (static_cast<size_t>(i) < vs.size()) vs.erase(vs.begin() + at);
  return ks.empty();
}

Dynamic Values::getKey(const Dynamic& value) {
  const auto& ks = keys->items();
  const auto& vs = values->items();
  for (size_t i = 0; i < ks.size() && i < vs.size(); ++i)
    if (vs[i] == value) return ks[i];
  return Dynamic();
}

rt::Ref<Values> Values::clone() {
  auto c = rt::make<Values>();
  c->keys = keys->copy();
  c->values = values->copy();
  return c;
}

RT_REGISTER(Values, "com.tamsinvoll.orvex.common.Values", rt::Object)
void Values::__reflect(rt::ClassBuilder<Values>& b) {
  b.ctor<>()
      .field("keys", &Values::keys)
      .field("values", &Values::values)
      .method("set", &Values::set)
      .method("get", &Values::get)
      .method("remove", &Values::remove)
      .method("getKey", &Values::getKey)
      .method("clone", &Values::clone);
}

}  // namespace orvex::common
