#pragma once
// The controllers of the kinds that float, stepped frame by frame: a shown
// sea drawn as ASCII rows (with its water level) and the core miner as the
// game's own player, a vehicle of the kind launched into it (its controller
// made by the shown area), a sky whose wave layer the test slides under the
// vehicle, and sounds played into a recording audio output.

#include <gtest/gtest.h>

#include <string>

#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/media/SoundChannel.hpp"
#include "tiles/TileAnimation.hpp"

namespace watertest {

class WaterVehicleFixture : public playercontrol::PlayerControlFixture {
 protected:
  static constexpr int32_t KEY_UP = 38, KEY_DOWN = 40;

  void TearDown() override {
    if (shown && shown->get_parent()) shown->get_parent()->removeChild(shown);
    shown = nullptr;
    waves = nullptr;
    if (camera && camera->parallax_back && camera->parallax_back->get_parent())
      camera->parallax_back->get_parent()->removeChild(camera->parallax_back);
    mining::renderer::Parallax::instance = nullptr;
    if (audio_) {
      platform::media::SoundChannel::stopAll();
      platform::audio::AL::setBackend(nullptr);
      orvexfl::adv::sound::Sound::sound = savedSounds_;
      audio_ = nullptr;
    }
    PlayerControlFixture::TearDown();
  }

  // Registers the tile `id` and its animations for the states given.
  static void art(const std::string& id, std::initializer_list<const char*> states) {
    ascii_area::ensureTile(id.c_str());
    for (const char* s : states)
      tiles::TileAnimation::setAnimation(rt::String(id + "." + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
  }

  // A vehicle of kind K, definition "<vehicle id=ID tile=ID ATTRS>INNER</vehicle>",
  // at cell (column, row) of the shown area; the local player rides it when
  // `ride` is set.
  template <class K>
  rt::Ref<K> launch(const std::string& id, const std::string& attrs, const std::string& inner, int32_t column,
                    int32_t row, bool ride = true) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='" + id + "' tile='" + id + "' health='20' " + attrs + ">" +
                                         inner + "</vehicle>")),
        rt::String("data/core/")));
    // The layer behind the area's tiles (boats) is placed by the game shell.
    if (camera->parallax_back && !camera->parallax_back->get_parent())
      platform::Lib::current()->addChildAt(camera->parallax_back, 0);
    auto v = rt::make<K>(info, column * 16, row * 16);
    if (ride) v->setPlayer(me);
    area->addObject(v);
    shown = rt::as<mining::world::vehicle::VehicleRenderer>(v->renderer);
    EXPECT_TRUE(shown && shown->get_stage());
    return v;
  }
  // Takes the launched vehicle off the stage and out of its area.
  void haul(const rt::Ref<mining::world::Object>& v) {
    if (shown && shown->get_parent()) shown->get_parent()->removeChild(shown);
    area->removeObject(v);
    shown = nullptr;
  }
  void step(int frames = 1, double delta = 1) {
    for (int i = 0; i < frames; ++i) shown->advanceFrame(delta);
  }
  std::string anim() const { return shown->animation.isNull() ? "" : shown->animation.std(); }

  // The sky's wave layer: a triangle wave of period 32 and height 4.
  void sky() {
    auto s = rt::make<mining::renderer::Parallax>(rt::EmptyTag{});
    waves = rt::make<mining::renderer::Waves>(rt::EmptyTag{});
    waves->waves = rt::make<platform::display::Bitmap>();
    waves->move = 32;
    waves->wave_height = 4;
    s->waves = waves;
    mining::renderer::Parallax::instance = s;
  }
  // Slides the wave layer so that the wave under the shown sprite stands at
  // -|phase - 16| / 4 pixels (0 at phase 16, -4 at phase 0).
  void waveUnder(double phase) { waves->set_x(shown->get_x() + camera->get_x() + phase); }

  // Sound ids with files, played into a recording output; restored after the test.
  platform::audio::RecordingBackend& sounds(std::initializer_list<const char*> ids) {
    using orvexfl::adv::sound::Sound;
    audio_ = &platform::audio::RecordingBackend::install();
    savedSounds_ = Sound::sound;
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    for (const char* id : ids)
      Sound::sound->set(rt::String(id), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/tone_mono_22k"));
    return *audio_;
  }

  rt::Ref<mining::world::vehicle::VehicleRenderer> shown;
  rt::Ref<mining::renderer::Waves> waves;

 private:
  platform::audio::RecordingBackend* audio_ = nullptr;
  rt::Ref<rt::StringMap<rt::String>> savedSounds_;
};

}  // namespace watertest
