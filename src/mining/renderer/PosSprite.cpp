/*
 * Converts an hour of the day into a position on a sky path. The constructor reads the path from
 * XML, duration gives its length, progress builds on duration, and level folds progress into a
 * height measure.
 */
#include "mining/renderer/PosSprite.hpp"

#include <cmath>

namespace mining::renderer {

namespace {

// The fallback covers only a missing element or attribute; text that is present goes to the
// parser.
double decimal(const rt::Ref<rt::Xml>& e, const char* name, double fallback) {
  if (!e || !e->exists(rt::String(name))) return fallback;
  return rt::parseFloat(e->get(rt::String(name)).view());
}

bool is(const rt::Ref<rt::Xml>& e, const char* name, const char* value) {
  return e && e->exists(rt::String(name)) && e->get(rt::String(name)) == std::string_view(value);
}

}  // namespace

PosSprite::PosSprite(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Ref<rt::Xml>& element,
                     double width, double height)
    : sprite(sprite), width(width), height(height) {
  rise = decimal(element, "rise", 0);
  set = decimal(element, "set", 0);
  left = is(element, "dir", "left");
  top = decimal(element, "pathTop", 0);
  pathHeight = decimal(element, "pathHeight", 64);
  sun = is(element, "sun", "true");
}

// A rise at 20 and a set at 4 give -16 + 24 = 8 hours.
double PosSprite::duration() const {
  double d = set - rise;
  if (d < 0) d += 24;
  return d;
}

double PosSprite::progress(double hour) const {
  const double d = duration();
  // A path that rises and sets at the same hour never shows: it stays below
  // the horizon (the definitions that give one are skipped with a warning).
  if (!(d > 0)) return -1;
  // Half of the hidden hours go before the rise, so the wrap falls in mid-night. For 20 to 4, h is
  // 8; hour 0 gives t = -12, floor wraps it to 12, and (12 - 8) / 8 = 0.5.
  const double h = (24 - d) * 0.5;
  const double t = hour - rise + h;
  double g = (t - 24 * std::floor(t / 24) - h) / d;
  if (left) g = 1 - g;
  return g;
}

// Mirroring does not matter here, as g and 1 - g give the same square. Below the horizon the
// result exceeds 1.
double PosSprite::level(double hour) const {
  const double g = progress(hour);
  return (2 * g - 1) * (2 * g - 1);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PosSprite, "com.tamsinvoll.mining.renderer.PosSprite", rt::Object)
void mining::renderer::PosSprite::__reflect(rt::ClassBuilder<PosSprite>& b) {
  using C = PosSprite;
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::Ref<rt::Xml>, double, double>()
      .field("sprite", &C::sprite)
      .field("rise", &C::rise)
      .field("set", &C::set)
      .field("width", &C::width)
      .field("height", &C::height)
      .field("left", &C::left)
      .field("pathHeight", &C::pathHeight)
      .field("top", &C::top)
      .field("sun", &C::sun)
      .method("duration", &C::duration)
      .method("progress", &C::progress)
      .method("level", &C::level);
}
