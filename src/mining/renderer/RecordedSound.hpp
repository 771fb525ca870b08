#pragma once
// A sound request kept by `SoundSink` while a test records: what was asked
// and whether it has been stopped. It stands for the playing sound's
// handle (it answers "stop").

#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class RecordedSound : public rt::Object {
 public:
  RT_CLASS(RecordedSound)

  RecordedSound() = default;

  // The sound id asked for and the file it resolved to (null for a
  // positional sound, which the sound service resolves itself).
  rt::String id;
  rt::String file;
  bool loop = false;
  double volume = 1.0;
  // The display object a positional sound plays from, or null.
  rt::WeakRef<platform::display::DisplayObject> location;
  rt::Ref<platform::display::DisplayObject> get_location() const { return location.lock(); }
  // Where in the object a positional sound plays (null: its origin), and
  // whether it ends when the object leaves the stage.
  rt::Ref<platform::geom::Point> center;
  bool stopOnRemoval = true;
  // How often "stop" was called.
  int32_t stops = 0;

  void stop() { ++stops; }
};

}  // namespace mining::renderer
