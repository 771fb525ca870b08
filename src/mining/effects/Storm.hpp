#pragma once
// The weather storm of the current game: rain particles over the world, a
// darker and greyer picture through a colour matrix on the game's
// framebuffer, lightning flashes with thunder, the sky's storm-hidden layers
// faded out and the "rain" music. At most one storm is live at a time
// (`instance`); a storm whose rain reaches the stage ends the one before at
// once.
//
// While a storm is live the player's carrying limit drops and the music
// choice follows it; the storm tells the local player (`update_weight`)
// whenever it becomes or stops being the live one.
//
// The rain's alpha is the storm's strength (0 to 1). `start(fade, done)`
// fades it in over `fade` frames, `stop(fade, done)` out, then removes it.
// Every continuation handed to `start` or `stop` runs exactly once: when
// its fade ends, or at once when a later fade or the storm's end cuts it
// short (a stop during a fade-in, a new storm over a fading one, the rain
// taken off the stage). With fade 0 the storm is live before `start`'s
// continuation runs.
//
// The rain holds the storm while it is on the stage (its stage listeners);
// once it has left, nothing else does: the storm ends with its rain.

#include <cstdint>

#include "orvexfl/effects/Rain.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Matrix4.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::effects {

class Storm : public rt::Object {
 public:
  RT_CLASS(Storm)

  // Rain area: x -100000 .. 100000, y -100000 .. 0 (above the ground line).
  static constexpr int32_t RAIN_X = -100000, RAIN_Y = -100000, RAIN_W = 200000, RAIN_H = 100000;
  static constexpr double WAIT = 500;        // lightning wait: (r * 0.5 + 0.5) * WAIT
  static constexpr double FLASH = 20;        // frame units a flash lasts
  static constexpr double BRIGHT = 0.8;      // chance that a flash frame is bright
  static constexpr double LUM_R = 0.3086, LUM_G = 0.6094, LUM_B = 0.082;

  Storm() = default;
  explicit Storm(rt::EmptyTag) {}
  // A storm over `world` (the world sprite the rain follows): rain of that
  // emission power, fall angle (radians) and speed.
  Storm(const rt::Ref<platform::display::DisplayObject>& world, double power, double theta = 0.4,
        double velocity = 30);

  rt::Ref<orvexfl::effects::Rain> rain;
  rt::Ref<platform::geom::Matrix4> colorMatrix;
  double stormPower = 0;
  bool lightning = false;
  double lightning_ct = 0;
  // The continuation of the fade that runs now; taken (cleared) before it is called.
  rt::Ref<rt::Function> waiting;

  // The live storm, or null.
  static rt::Ref<Storm> instance;
  static bool hasStorm();
  // The uniform [0, 1) source of the storm; rt::Math::random unless a test sets one.
  static double (*__random)();

  void start(int32_t fade = 0, const rt::Ref<rt::Function>& onComplete = nullptr);
  void stop(int32_t fade = 0, const rt::Ref<rt::Function>& onComplete = nullptr);
  // Runs `onComplete` (and any continuation still waiting), then takes the rain off its parent.
  void remove(const rt::Ref<rt::Function>& onComplete = nullptr);
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  void handle_frame(const rt::Ref<rt::Event>& event);
  void setStormColor(double power);

 private:
  // Runs the continuation of a fade that is cut short, once.
  void settle();
  void fadedIn();
  void fadedOut();
  static void updateLocalWeight();
  rt::Subscription frame_;
};

}  // namespace mining::effects
