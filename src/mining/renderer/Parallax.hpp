#pragma once
// The sky definitions by id (the merged views of "parallax" elements) and the
// sky in use.
// Interim: only the registries and the clock hand-over; skies are not drawn yet,
// and every sky reports full sunlight.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include <cmath>
#include <cstdint>

namespace mining::renderer {

class Parallax : public rt::Object {
 public:
  RT_CLASS(Parallax)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> skies;
  // The entry under id, or null; a non-empty id without one logs
  // "No Parallax found: " + id.
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Parallax: " + id first.
  static void set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry);
  static void reset();
  // Stores a view under its own "id".
  static void loadParallax(const rt::Ref<orvexfl::IXml>& xml);
  // The water level row a background gives the areas that name it: its
  // "waterLevel" as an integer (0 when it is not a number); 2147483647 (no
  // water) without the background or the attribute. A missing background is
  // not logged: an area's background is optional.
  static int32_t waterLevel(const rt::String& id);
  // The sunlight levels by sky id (the table getSunlight reads), emptied with the skies.
  static rt::Ref<rt::StringMap<double>> sunlight;
  // The hour last handed to the sky in use (reduced modulo 24), NaN before the first.
  static double hour;
  // Sets the time of day of the sky in use.
  static void setTime(double t);
  // The sunlight level of a sky at an hour: the table's level, else 1.
  static double getSunlight(const rt::String& sky, double hour);

 private:
  Parallax() = default;
};

}  // namespace mining::renderer
