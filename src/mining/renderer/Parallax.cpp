#include "mining/renderer/Parallax.hpp"

#include "mining/Registry.hpp"
#include "runtime/Throw.hpp"

namespace mining::renderer {

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Parallax::skies;

rt::Ref<orvexfl::IXml> Parallax::get(const rt::String& id) {
  return Registry::find(skies, id, "No Parallax found: ");
}

void Parallax::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  Registry::store(skies, id, entry, "Overwrite Parallax: ");
}

int32_t Parallax::waterLevel(const rt::String& id) {
  rt::Ref<orvexfl::IXml> sky = Registry::find(skies, id, nullptr);
  if (!sky || !sky->exists(rt::String("waterLevel"))) return 2147483647;
  const rt::String v = sky->get(rt::String("waterLevel"));
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

void Parallax::reset() {
  skies = nullptr;
  sunlight = nullptr;
}

rt::Ref<rt::StringMap<double>> Parallax::sunlight;
double Parallax::hour = std::nan("");

void Parallax::loadParallax(const rt::Ref<orvexfl::IXml>& xml) { set(xml->get(rt::String("id")), xml); }

void Parallax::setTime(double t) { hour = t - 24 * std::floor(t / 24); }

double Parallax::getSunlight(const rt::String& sky, double) {
  if (sunlight && !sky.isNull())
    if (const double* v = sunlight->find(sky)) return *v;
  return 1;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::Parallax, "com.tamsinvoll.mining.renderer.Parallax", rt::Object)
void mining::renderer::Parallax::__reflect(rt::ClassBuilder<Parallax>& b) {
  using C = Parallax;
  // "parallax" is the registry's name for scripts.
  b.staticField("skies", &C::skies)
      .staticField("parallax", &C::skies)
      .staticMethod("waterLevel", &C::waterLevel)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("loadParallax", &C::loadParallax)
      .staticField("sunlight", &C::sunlight)
      .staticField("hour", &C::hour)
      .staticMethod("setTime", &C::setTime)
      .staticMethod("getSunlight", &C::getSunlight);
}
