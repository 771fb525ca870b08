// The weather command of the game's event scripts: snow, rain and fog
// layers over the displayed area, storms that come in and go out as timed
// transitions the script waits for, and removing a named fog. It has no
// action guard: every machine shows its own weather.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/Main.hpp"
#include "mining/effects/Fog.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/StormEvent.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/effects/Rain.hpp"
#include "orvexfl/effects/Snow.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

namespace {

constexpr double kSnowPower = 0.125;
// Rain and storm share these three defaults, so a storm element without attributes gets the same
// power, theta and velocity as plain rain.
constexpr double kRainPower = 2.0;
constexpr double kRainTheta = 0.4;
constexpr double kRainVelocity = 30.0;
constexpr double kFogAlpha = 0.35;
// Used for both axes. The operands are doubles on purpose: in integers -1 / 6 would be 0 and the
// default fog would not drift.
constexpr double kFogDrift = -1.0 / 6.0;
constexpr const char* kFogImage = "data/ui/noise.png";

}  // namespace

// Returns true only when a storm was given the callback that resumes the script through
// handleNext; false lets the script go on at once. "start" is tested first, so an element carrying
// both attributes starts a storm.
bool NPCEventHandler::stormWeather(const rt::Xml& x, const rt::Ref<renderer::AreaRenderer>& renderer) {
  rt::Ref<NPCEventHandler> self(this);
  // The callback holds a counted reference to the handler, which keeps it alive until the
  // transition calls back.
  auto next = captured({rt::Dynamic(self)}, [](const rt::DynArray& c, rt::Args) {
    auto h = c.get(0).as<NPCEventHandler>();
    if (!h) rt::throwNullReference();
    h->handleNext();
    return rt::Dynamic();
  });
  if (x.exists(rt::String("start"))) {
    const double power = command_b::realAttr(x, "power", kRainPower);
    const double theta = command_b::realAttr(x, "theta", kRainTheta);
    const double velocity = command_b::realAttr(x, "velocity", kRainVelocity);
    // The attribute does double duty: its presence selects this branch and its value is the frame
    // count, so start="60" passes 60.
    const int32_t frames = command_b::intAttr(x, "start", 0);
    // Listeners learn the storm's parameters before it starts.
    area->dispatchEvent(
        rt::make<world::StormEvent>(rt::Atom(world::Area::START_STORM), power, theta, velocity, frames));
    auto storm = rt::make<effects::Storm>(renderer, power, theta, velocity);
    storm->start(frames, next);
    return true;
  }
  rt::Ref<effects::Storm> running = effects::Storm::instance;
  // With no storm running, or neither attribute given, there is no transition to call back, so the
  // script must not wait.
  if (!running || !x.exists(rt::String("stop"))) return false;
  const int32_t frames = command_b::intAttr(x, "stop", 0);
  running->stop(frames, next);
  area->dispatchEvent(rt::make<orvexfl::events::IntEvent>(rt::Atom(world::Area::STOP_STORM), frames));
  return true;
}

// Builds the fog and records it under its id, but leaves putting it on display to _cmdWeather.
rt::Ref<platform::display::DisplayObject> NPCEventHandler::fogWeather(const rt::Xml& x,
                                                                     const rt::Ref<renderer::AreaRenderer>& renderer) {
  double alpha = kFogAlpha;
  if (x.exists(rt::String("alpha"))) {
    // The attribute is an expression evaluated against the script's variables; a result that is no
    // number becomes 0, not the default.
    alpha = command_b::evaluated(command_b::attr(x, "alpha"), vars).toFloat();
    if (std::isnan(alpha)) alpha = 0;
  }
  rt::String image(kFogImage);
  if (x.exists(rt::String("image")))
    image = orvexfl::adv::AdvApp::getResource(nodePath(), command_b::attr(x, "image"), true);
  const double dx = command_b::realAttr(x, "dx", kFogDrift);
  const double dy = command_b::realAttr(x, "dy", kFogDrift);
  // "x" alone decides whether an area is read: without it the fog gets a null rectangle, even if
  // other bounds are given.
  rt::Ref<platform::geom::Rectangle> rect =
      x.exists(rt::String("x")) ? getRect(rt::Dynamic(x.wrap(x.node())), vars, 1) : nullptr;
  auto fog = rt::make<effects::Fog>(renderer, image, alpha, dx, dy, rect);
  if (x.exists(rt::String("color"))) {
    // The colour is hex digits without a prefix. "ff8000" gives multipliers 1.0, 128/255 (about
    // 0.5) and 0; text that does not parse counts as 0, which makes all three 0.
    const int32_t c = rt::parseInt((std::string("0x") + command_b::attr(x, "color").std())).value_or(0);
    rt::Ref<platform::geom::ColorTransform> ct = fog->getColorTransform();
    ct->redMultiplier = ((c >> 16) & 255) / 255.0;
    ct->greenMultiplier = ((c >> 8) & 255) / 255.0;
    ct->blueMultiplier = (c & 255) / 255.0;
    fog->setColorTransform(*ct);
  }
  const rt::String id = command_b::attr(x, "id");
  // Only a fog with an id can be removed later, since "clear" looks it up in this map. The map is
  // created with the first named fog.
  if (!id.isNull()) {
    if (!renderer->weather) renderer->weather = rt::make<rt::DynStringMap>();
    renderer->weather->set(id, rt::Dynamic(fog));
  }
  return fog;
}

// The result tells whether the script waits, not whether the command worked: everything except a
// storm transition returns false.
bool NPCEventHandler::_cmdWeather(const rt::Xml& x) {
  rt::Ref<renderer::AreaRenderer> renderer = area ? area->renderer : nullptr;
  if (!renderer) return false;
  const rt::String type = command_b::attr(x, "type");
  rt::Ref<platform::display::DisplayObject> effect;
  if (type == rt::String("snow")) {
    const double power = command_b::realAttr(x, "power", kSnowPower);
    effect = rt::make<orvexfl::effects::Snow>(renderer, parseBounds(rt::Dynamic(x.wrap(x.node())), vars), power);
  } else if (type == rt::String("rain")) {
    const double power = command_b::realAttr(x, "power", kRainPower);
    const double theta = command_b::realAttr(x, "theta", kRainTheta);
    const double velocity = command_b::realAttr(x, "velocity", kRainVelocity);
    effect = rt::make<orvexfl::effects::Rain>(renderer, parseBounds(rt::Dynamic(x.wrap(x.node())), vars), power,
                                              theta, velocity);
  } else if (type == rt::String("fog")) {
    effect = fogWeather(x, renderer);
  } else if (type == rt::String("storm")) {
    return stormWeather(x, renderer);
  } else {
    // Reached for a missing or unknown type, so "clear" has no effect on an element that also
    // names a known type.
    const rt::String name = command_b::attr(x, "clear");
    if (!name.isNull() && renderer->weather) {
      // A name that was never recorded yields null here and nothing happens.
      if (auto shown = renderer->weather->get(name).as<platform::display::DisplayObject>()) {
        orvexfl::OrvexFL::remove(shown);
        renderer->weather->remove(name);
      }
    }
    return false;
  }
  // Weather goes in at layer 0, while script windows use layer 2 or 3.
  if (auto box = Main::getContainer()) box->addDisplay(effect, 0);
  return false;
}

}  // namespace mining::npc
