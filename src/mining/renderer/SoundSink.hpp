#pragma once
// Where the player sprites and the local controller send their sound
// effects: one-shots and loops by sound id (looked up in the sound tables
// for file and volume) and positional loops at a display object.
//
// Normally it plays through the engine's sound service. While a test has
// set `recorded` to an array nothing plays: every request that would play
// appends a `RecordedSound` there (oldest first) and returns it as the
// handle, so tests see what was asked and whether it was stopped.

#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class SoundSink : public rt::Object {
 public:
  RT_CLASS(SoundSink)

  // Recording target of tests; null in a running game.
  static rt::Ref<rt::DynArray> recorded;

  // Plays the sound registered for the id at its registered volume times
  // `volume`; null when the id has no file or nothing played.
  static rt::Dynamic playSound(const rt::String& id, bool loop = false, double volume = 1.0);
  // Plays the registered sound of the name from `location` (at `center` in
  // its coordinates, its origin when null; ended with the object's removal
  // from the stage unless `stopOnRemoval` is false); null when the name has
  // no registered sound.
  static rt::Dynamic playLoc(const rt::String& name, const rt::Ref<platform::display::DisplayObject>& location,
                             bool loop = false, const rt::Ref<platform::geom::Point>& center = nullptr,
                             bool stopOnRemoval = true);
  // Stops a handle returned above (calls its "stop" by name); null is ignored.
  static void stop(const rt::Dynamic& handle);
};

}  // namespace mining::renderer
