#include "runtime/Std.hpp"

#include <cmath>

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/TypeObjects.hpp"

namespace rt {

namespace {

bool passesInt(const Dynamic& v) {
  switch (v.kind()) {
    case Kind::Int: return true;
    case Kind::Float: {
      double f = v.rawFloat();
      return f >= INT32_MIN && f <= INT32_MAX && f == std::trunc(f);  // NaN fails every comparison
    }
    case Kind::Int64: return v.rawInt64() >= INT32_MIN && v.rawInt64() <= INT32_MAX;
    default: return false;
  }
}

}  // namespace

bool Std::is(const Dynamic& v, const Dynamic& type) {
  if (v.isNull()) return false;
  auto* cv = dynamic_cast<ClassValue*>(type.object());
  if (!cv) return false;
  const ClassInfo* c = cv->info();
  if (c == TypeObjects::intInfo()) return passesInt(v);
  if (c == TypeObjects::floatInfo()) return v.isInt() || v.isFloat() || v.isInt64();
  if (c == TypeObjects::boolInfo()) return v.isBool();
  if (c == TypeObjects::stringInfo()) return v.isString();
  if (c == TypeObjects::arrayInfo()) return v.isArray();
  return Reflect::isInstance(v, c);
}

Dynamic Std::instance(const Dynamic& v, const Dynamic& type) { return is(v, type) ? v : Dynamic(); }

int32_t Std::toInt(const Dynamic& x) { return x.toInt(); }

String Std::string(const Dynamic& v) { return v.toString(); }

Dynamic Std::parseInt(const String& s) {
  if (s.isNull()) return Dynamic();
  std::optional<int32_t> v = rt::parseInt(s.view());
  return v ? Dynamic(*v) : Dynamic();
}

double Std::parseFloat(const String& s) { return rt::parseFloat(s.view()); }

int32_t Std::random(int32_t n) { return Math::randomInt(n); }

RT_REGISTER(Std, "Std", Object)
void Std::__reflect(ClassBuilder<Std>& b) {
  b.staticMethod("is", &Std::is)
      .staticMethod("instance", &Std::instance)
      .staticMethod("int", &Std::toInt)
      .staticMethod("string", &Std::string)
      .staticMethod("parseInt", &Std::parseInt)
      .staticMethod("parseFloat", &Std::parseFloat)
      .staticMethod("random", &Std::random);
}

}  // namespace rt
