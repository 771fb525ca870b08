#pragma once
// The sky of the area on screen: the stack of background layers behind the
// tiles (rectangles, tile images and animations, clouds, water, waves) and the
// sun, moons and planets that cross it along arcs during the day. The game
// clock pushes the hour; the sky then moves its path sprites and, from its
// sun, derives the daylight level (fading its day and night layers) and the
// ambient colour (tinting its layers, read by the darkness pass).
//
// The statics serve the game clock, the darkness pass, storms, the
// interstellar jump and scripts; they do nothing, or answer null, 0 or
// black, while there is no sky (`instance` null).
//
// It also keeps the registry of sky definitions ("parallax" elements by id).

#include <cstdint>

#include "orvex/renderer/Color.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {
class Player;
}

namespace mining::renderer {

class AreaRenderer;
class ParallaxLayer;
class PosSprite;
class WaterRenderer;
class Waves;

class Parallax : public platform::display::Sprite {
 public:
  RT_CLASS(Parallax)

  using DisplayList = rt::Array<rt::Ref<platform::display::DisplayObject>>;

  // Builds the sky of a definition for the renderer's area (see create).
  Parallax(const rt::Ref<Player>& player, const rt::Ref<AreaRenderer>& area, const rt::Ref<orvexfl::IXml>& xml);
  explicit Parallax(rt::EmptyTag);
  ~Parallax() override;

  // ---- fields ----
  // Layers hidden during storms (storm="false"); null until the first.
  rt::Ref<DisplayList> no_storm;
  rt::Ref<Waves> waves;
  rt::Ref<AreaRenderer> area;
  // The container of the ordinary layers, the sky's first child.
  rt::Ref<orvexfl::GlowSprite> bg;
  // The current ambient colour: red, green and blue multipliers, alpha 1.
  rt::Ref<orvex::renderer::Color> ambient;
  // The path sprites; null until the first.
  rt::Ref<rt::Array<rt::Ref<PosSprite>>> posSprite;
  rt::Ref<WaterRenderer> water;
  rt::Ref<DisplayList> day;
  rt::Ref<DisplayList> night;
  rt::Ref<DisplayList> moon;
  rt::Ref<DisplayList> normal;
  // Every layer built (background, water, waves), in creation order.
  rt::Ref<rt::Array<rt::Ref<ParallaxLayer>>> layers;
  // Layers drawn above the area's tiles; null until the first.
  rt::Ref<platform::display::Sprite> top;
  // The hour shown whatever the clock says; null (not a number) when unset.
  rt::Dynamic forceTime;
  // Whether layer bounds follow the planet's height while layers are built.
  bool usePlanet = false;
  // Layers by their "name".
  rt::Ref<rt::StringMap<rt::Ref<ParallaxLayer>>> named;

  // ---- statics ----
  static rt::Ref<Parallax> instance;
  // Sky definitions by id; null until the first and after reset.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> parallax;
  // The sun of each sky definition asked for sunlight; a null entry: no sun.
  static rt::Ref<rt::StringMap<rt::Ref<PosSprite>>> suns;
  // The hour last handed to setTime, as given (NaN before the first).
  static double hour;

  // ---- registry ----
  // Stores a definition under its "id"; a taken id logs "Overwrite Parallax: ".
  static void loadParallax(const rt::Ref<orvexfl::IXml>& xml);
  // The definition of an id, or null (null id or no registry).
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // Empties the registry and the sun cache.
  static void reset();
  // The sky for the renderer's area, or null: "No Parallax found: " + id is
  // logged for a non-empty id without a definition.
  static rt::Ref<Parallax> create(const rt::Ref<Player>& player, const rt::Ref<AreaRenderer>& area,
                                  const rt::String& id);
  // The water level row a sky gives the areas that name it: its "waterLevel"
  // as an integer (0 when it is not a number); 2147483647 (no water) without
  // the sky or the attribute.
  static int32_t waterLevel(const rt::String& id);

  // ---- time of day ----
  static void setTime(double hour);
  void _setTime(double hour);
  void setDay(double daylight);
  void setAr(const rt::Ref<DisplayList>& list, double alpha);
  void setAmbient(double r, double g, double b);
  static void setColor(const rt::Ref<platform::display::DisplayObject>& o, double r, double g, double b);
  rt::Ref<orvex::renderer::Color> getAmbient();
  static rt::Ref<orvex::renderer::Color> getAmbientColor();
  static double getSunlight(const rt::String& name, double hour);
  static void setStorm(double alpha);
  static void setOrbitalAlpha(double alpha);
  static rt::Ref<ParallaxLayer> getLayer(const rt::String& name);

  // ---- layer building ----
  void handleLayer(const rt::Ref<AreaRenderer>& r, const rt::Ref<rt::Xml>& e, const rt::String& path);

 private:
  bool isOrbit_ = false;
  rt::Ref<rt::Array<rt::Ref<orvexfl::XmlPath>>> deferred_;
};

}  // namespace mining::renderer
