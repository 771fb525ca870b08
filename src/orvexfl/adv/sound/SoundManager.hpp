#pragma once
// The engine's one sound service, all static: effects (platform sounds,
// decoded whole, cached by name), one background music track at a time (a
// streaming OggSound on an engine channel), the music and effects volumes
// and the mute switch, kept in the "settings" store. Main thread only.
//
// Names are sound names without extension; the file is name + ".ogg", found
// through the data assets (plain files and packed-archive entries).
//
// Effects: playSFX(name, loop = false, vol = 1, managed = true)
//  1. refused (null) while the name cools down: a request at time t (the
//     platform clock, platform::Lib::getTimer) blocks the same name until
//     t + COOLDOWN_MS; the cooldown starts before the file is looked up, so
//     a missing sound cools down too, and a refused request does not move it;
//  2. the sound `name`, else the numbered variants name1, name2, ... in turn
//     (`sound_count` holds the next number per name; past the last variant it
//     starts over at 1); no sound and no name1 gives null and stores nothing;
//  3. played at getSFXVolume(vol) with pan 0, forever when loop is set;
//  4. a looping effect started while no window is open gets a LoopSfxHandler
//     (silenced while windows are open, following the effects volume), unless
//     `managed` is false: then the caller owns the channel's volume and pan
//     (a positional sound) and nothing else writes them.
// getSFXVolume(vol) = SFX_VOL * vol * MAIN_VOL * SFX_FACTOR; getLoopSFXVolume(vol)
// is the same while no window is open, else 0.
//
// Music: playBGM(name, vol = 1, loop = true, onComplete = null) makes name the
// current track: nothing when it already is (null == null); a name without a
// playable file stops the current track and clears cur_bgm. Otherwise the
// current track stops (its position saved in musicPos), bgm_vol = bgm_peak *
// vol, and the new one starts at MAIN_VOL * BGM_VOL * bgm_vol; a looping track
// resumes at its saved position, a single pass starts from the beginning.
// onComplete runs when a single pass ends by itself (bgmc is then cleared).
// A music file that cannot be decoded is reported once (one trace "Cannot play
// music <name>: <reason>"), remembered in `music_failed` (until the next data reload) and
// treated as missing without opening it again.
// stopBGM: stop step, cur_bgm = null. fadeBGM(t, stop = true): t > 0 or no
// stop: gain * t; else stop step and bgmc = null with cur_bgm kept.
// Every change of MAIN_VOL, BGM_VOL or bgm_vol reapplies the gain to bgmc.
//
// Settings ("settings" store given to init): "bgm_vol", "sfx_vol" (floats,
// 1 when absent) and "muted" (only the Bool true mutes). Setters with save
// write the key into the store's data record; flushing is the store owner's.
//
// The caches (sound_cache, music_cache), the positions (musicPos), the
// variant numbers (sound_count), the cooldowns and the failed music names
// are null until first needed, so a statics reset (rt::ClassInfo) empties
// them; readers treat null as empty.

#include <cstdint>

#include "platform/SharedObject.hpp"
#include "platform/media/Sound.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::media {
class SoundChannel;
class OggSound;
}  // namespace orvexfl::media

namespace orvexfl::adv::sound {

class SoundManager : public rt::Object {
 public:
  RT_CLASS(SoundManager)

  static constexpr const char* EXTENSION = ".ogg";
  static constexpr int32_t COOLDOWN_MS = 150;
  static constexpr double SFX_FACTOR = 0.5;
  static constexpr int32_t LOOP_COUNT = 1073741823;

  // --- state (read and written by name as well) ----------------------------------------
  static int32_t MAIN_VOL;   // 1 sound on, 0 muted
  static double SFX_VOL;
  static double BGM_VOL;
  static double bgm_vol;     // bgm_peak * the volume the current track was started with
  static double bgm_peak;
  static rt::Ref<orvexfl::media::SoundChannel> bgmc;
  static rt::String cur_bgm;
  static rt::Ref<platform::SharedObject> settings;
  static rt::Ref<rt::StringMap<rt::Ref<platform::media::Sound>>> sound_cache;
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::media::OggSound>>> music_cache;
  static rt::Ref<rt::StringMap<double>> musicPos;
  static rt::Ref<rt::DynStringMap> sound_count;
  static rt::Ref<rt::StringMap<int32_t>> sound_cooldown;
  static rt::Ref<rt::StringMap<bool>> music_failed;

  // --- set-up and settings -------------------------------------------------------------
  // Keeps the store, applies it (updateSettings), then calls ready (required).
  static void init(const rt::Ref<platform::SharedObject>& store, const rt::Ref<rt::Function>& ready);
  static void updateSettings();

  // --- effects -------------------------------------------------------------------------
  static rt::Ref<platform::media::SoundChannel> playSFX(const rt::String& name, bool loop = false, double vol = 1,
                                                        bool managed = true);
  // A cached sound at MAIN_VOL * BGM_VOL * vol; null when there is none.
  static rt::Ref<platform::media::SoundChannel> playMusic(const rt::String& name, bool loop = false, double vol = 1);
  // Plays a loaded sound from startTime (ms) at exactly vol, pan 0 (null sound throws).
  static rt::Ref<platform::media::SoundChannel> _playSound(const rt::Ref<platform::media::Sound>& snd, double startTime,
                                                           bool loop, double vol);
  static double getSFXVolume(double vol);
  static double getLoopSFXVolume(double vol);
  static double getSFXVol() { return SFX_VOL; }
  static void setSFXVol(double v, bool save = true);
  static int32_t getCount(const rt::String& name);

  // --- music ---------------------------------------------------------------------------
  static void playBGM(const rt::String& name, double vol = 1, bool loop = true,
                      const rt::Ref<rt::Function>& onComplete = nullptr);
  static void stopBGM();
  static void _stopBGM();
  static void fadeBGM(double t, bool stop = true);
  static rt::String getBGM() { return cur_bgm; }
  static double getBGMVol() { return BGM_VOL; }
  static void setBGMVol(double v, bool save = true);
  static void setBGMPeak(double p);

  // --- mute ----------------------------------------------------------------------------
  static bool isMuted() { return MAIN_VOL == 0; }
  static void setMuted(bool muted, bool save = true);
  static void toggleMute();

  // --- channels ------------------------------------------------------------------------
  static void setVolume(const rt::Ref<orvexfl::media::SoundChannel>& ch, double vol);
  static void setVolumeS(const rt::Ref<platform::media::SoundChannel>& ch, double vol);
  static void setPanVol(const rt::Ref<orvexfl::media::SoundChannel>& ch, double pan, double vol);
  static void setPanVolS(const rt::Ref<platform::media::SoundChannel>& ch, double pan, double vol);
  static double getPan(const rt::Ref<orvexfl::media::SoundChannel>& ch);
  static double getPanS(const rt::Ref<platform::media::SoundChannel>& ch);

  // --- lookups -------------------------------------------------------------------------
  static bool exists(const rt::String& name);
  static bool _exists(const rt::String& path);
  static rt::Ref<platform::media::Sound> getSound(const rt::String& name);
  static rt::Ref<platform::media::Sound> getCachedSound(const rt::String& name);
  static rt::Ref<orvexfl::media::OggSound> getCachedMusic(const rt::String& name);

 private:
  static void applyMusicGain();
  static void stopStep();
};

}  // namespace orvexfl::adv::sound
