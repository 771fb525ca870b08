#include "runtime/MapBase.hpp"

#include <algorithm>

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace rt {

namespace {

// Maps being printed on this thread (cycle and depth guard, as for arrays).
thread_local std::vector<const Object*> t_printing;
constexpr size_t kMaxPrintDepth = 256;

// Walks a snapshot of values taken when it was made.
class MapSnapshotIterator : public Object {
 public:
  explicit MapSnapshotIterator(std::vector<Dynamic> v) : values_(std::move(v)) {}
  bool hasNext() { return pos_ < values_.size(); }
  Dynamic next() { return pos_ < values_.size() ? values_[pos_++] : Dynamic(); }
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override {
    Object::__traverse(t);
    for (const Dynamic& v : values_) t.visit(v);
  }
  void __clearRefs() override {
    Object::__clearRefs();
    std::vector<Dynamic> gone = std::move(values_);
    values_.clear();
  }
  RT_CLASS(MapSnapshotIterator)
 private:
  std::vector<Dynamic> values_;
  size_t pos_ = 0;
};

}  // namespace

RT_REGISTER(MapSnapshotIterator, "rt.MapIterator", Object)
void MapSnapshotIterator::__reflect(ClassBuilder<MapSnapshotIterator>& b) {
  b.method("hasNext", &MapSnapshotIterator::hasNext).method("next", &MapSnapshotIterator::next);
}

Ref<Object> MapBase::keysIterator() const { return make<MapSnapshotIterator>(keysDyn()); }
Ref<Object> MapBase::valuesIterator() const { return make<MapSnapshotIterator>(valuesDyn()); }

Ref<Object> MapBase::keyValueIterator() const {
  static const Atom kKey("key"), kValue("value");
  std::vector<Dynamic> records;
  for (auto& [k, v] : entriesDyn()) records.emplace_back(anon({{kKey, k}, {kValue, v}}));
  return make<MapSnapshotIterator>(std::move(records));
}

String MapBase::toString() {
  if (t_printing.size() >= kMaxPrintDepth || std::find(t_printing.begin(), t_printing.end(), this) != t_printing.end())
    return String("{...}");
  t_printing.push_back(this);
  std::string s = "{";
  try {
    bool first = true;
    for (const auto& [k, v] : entriesDyn()) {
      if (!first) s += ", ";
      first = false;
      s += k.toString().view();
      s += " => ";
      s += v.toString().view();
    }
  } catch (...) {
    t_printing.pop_back();
    throw;
  }
  t_printing.pop_back();
  s += "}";
  return String(s);
}

RT_REGISTER(MapBase, "Map", Object)
void MapBase::__reflect(ClassBuilder<MapBase>& b) {
  b.method("get", &MapBase::getDyn)
      .method("set", &MapBase::setDyn)
      .method("exists", &MapBase::existsDyn)
      .method("remove", &MapBase::removeDyn)
      .method("keys", &MapBase::keysIterator)
      .method("iterator", &MapBase::valuesIterator)
      .method("keyValueIterator", &MapBase::keyValueIterator)
      .method("clear", &MapBase::clearDyn)
      .method("copy", &MapBase::copyDyn)
      .method("count", &MapBase::sizeDyn)
      .property("size", &MapBase::sizeDyn, nullptr)
      .method("toString", &MapBase::toString);
}

}  // namespace rt
