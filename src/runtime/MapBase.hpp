#pragma once
// The common face of the four map kinds (StringMap, IntMap, ObjectMap,
// EnumMap), all insertion-ordered and all recognised as maps: get and set by
// a dynamic key, "absent" told apart from "holds null".
//
// Scripts reach these members by name on every map: get, set, exists,
// remove, keys, iterator (values), keyValueIterator ({key, value} records),
// clear, copy, count(), size (read-only) and toString. The iterators walk
// snapshots, so entries may be removed while walking. Each kind converts a
// dynamic key its own way (see the kind's header).

#include <utility>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace rt {

class MapBase : public Object {
 public:
  ObjKind __kind() const override { return ObjKind::Map; }
  virtual Dynamic getDyn(const Dynamic& key) const = 0;  // null when absent
  virtual void setDyn(const Dynamic& key, const Dynamic& v) = 0;
  virtual bool existsDyn(const Dynamic& key) const = 0;
  virtual bool removeDyn(const Dynamic& key) = 0;
  virtual int32_t sizeDyn() const = 0;
  virtual void clearDyn() = 0;
  // A new map of the same kind and value type holding the same entries.
  virtual Ref<MapBase> copyDyn() const = 0;
  // Snapshots in insertion order, so entries may be removed while walking them.
  virtual std::vector<Dynamic> keysDyn() const = 0;
  virtual std::vector<Dynamic> valuesDyn() const = 0;
  virtual std::vector<std::pair<Dynamic, Dynamic>> entriesDyn() const = 0;

  // Snapshot iterators (hasNext/next) over keys, values, and {key, value} records.
  Ref<Object> keysIterator() const;
  Ref<Object> valuesIterator() const;
  Ref<Object> keyValueIterator() const;

  // "{k => v, k => v}"; a map met again inside itself prints "{...}".
  String toString() override;

  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<MapBase>& b);
};

}  // namespace rt
