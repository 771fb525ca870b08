#include "runtime/EnumValue.hpp"

#include <utility>

#include "runtime/ClassBuilder.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/TextForm.hpp"

namespace rt {

namespace {

// Enum arguments deeper than this do not feed the hash (equal values still
// hash alike, since they have the same shape).
constexpr int kMaxHashDepth = 32;

const EnumValue* asEnum(const Dynamic& d) {
  Object* o = d.object();
  return o && o->__kind() == ObjKind::Enum ? static_cast<const EnumValue*>(o) : nullptr;
}

size_t mix(size_t h, size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

size_t hashValue(const EnumValue& e, int depth);

size_t hashArg(const Dynamic& d, int depth) {
  if (const EnumValue* e = asEnum(d)) return depth < kMaxHashDepth ? hashValue(*e, depth + 1) : 0x5bd1e995u;
  // Function values compare by Function::equals (two bindings of one method
  // are equal), so they cannot hash by identity.
  if (d.isFunction()) return 0x27d4eb2du;
  return objectKeyHash(d);
}

size_t hashValue(const EnumValue& e, int depth) {
  size_t h = mix(reinterpret_cast<size_t>(&e.enumInfo()), static_cast<size_t>(e.index()));
  for (const Dynamic& a : e.args()) h = mix(h, hashArg(a, depth));
  return h;
}

}  // namespace

EnumValue::EnumValue(const EnumInfo* info, int32_t index, std::vector<Dynamic> args)
    : info_(info), index_(index), args_(std::move(args)) {}

EnumValue::EnumValue(const EnumInfo* info, int32_t index, Deferred) : info_(info), index_(index), deferred_(true) {}

std::vector<Dynamic> EnumValue::makeArgs() const { return {}; }

void EnumValue::fill() const {
  args_ = makeArgs();
  deferred_ = false;
}

String EnumValue::name() const { return info_->constructorName(index_); }

Ref<Array<Dynamic>> EnumValue::params() const { return make<Array<Dynamic>>(args()); }

const Dynamic& EnumValue::param(size_t i) const { return arg(Args(args()), i); }

bool EnumValue::is(Atom name) const { return info_->indexOf(name) == index_; }

bool EnumValue::equals(const EnumValue& other) const {
  // Walks both trees with an explicit stack: enum arguments nest deeply in
  // syntax trees. The values are immutable and held by this and other.
  std::vector<std::pair<const EnumValue*, const EnumValue*>> todo{{this, &other}};
  while (!todo.empty()) {
    auto [a, b] = todo.back();
    todo.pop_back();
    if (a == b) continue;
    if (a->info_ != b->info_ || a->index_ != b->index_) return false;
    const std::vector<Dynamic>& aa = a->args();
    const std::vector<Dynamic>& ba = b->args();
    if (aa.size() != ba.size()) return false;
    for (size_t i = 0; i < aa.size(); ++i) {
      const Dynamic& x = aa[i];
      const Dynamic& y = ba[i];
      const EnumValue* ex = asEnum(x);
      const EnumValue* ey = asEnum(y);
      if (ex && ey)
        todo.emplace_back(ex, ey);
      else if (x != y)
        return false;
    }
  }
  return true;
}

bool EnumValue::enumEq(const Dynamic& a, const Dynamic& b) {
  const EnumValue* ea = asEnum(a);
  const EnumValue* eb = asEnum(b);
  if (ea && eb) return ea->equals(*eb);
  return a == b;
}

size_t EnumValue::hashCode() const { return hashValue(*this, 0); }

String EnumValue::toString() { return args().empty() ? name() : TextForm::of(*this); }

// Arguments not made yet are not looked at (nor made): a deferred subclass
// reports the references it holds itself.
bool EnumValue::__holdsRefs() const {
  for (const Dynamic& a : args_)
    if (a.isObject()) return true;
  return Object::__holdsRefs();
}

void EnumValue::__traverse(Tracer& t) {
  Object::__traverse(t);
  for (const Dynamic& a : args_) t.visit(a);
}

void EnumValue::__clearRefs() {
  Object::__clearRefs();
  std::vector<Dynamic> gone;  // released once every argument already reads null
  for (Dynamic& a : args_)
    if (a.isObject()) gone.push_back(std::move(a));
}

RT_REGISTER(EnumValue, "EnumValue", Object)
void EnumValue::__reflect(ClassBuilder<EnumValue>& b) {
  b.property("name", &EnumValue::name, nullptr)
      .property("index", &EnumValue::index, nullptr)
      .property("params", &EnumValue::params, nullptr);
}

}  // namespace rt
