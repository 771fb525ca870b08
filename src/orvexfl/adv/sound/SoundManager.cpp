/*
 * Plays effects and one background track from static state, working out each loudness as a product
 * of stored factors. Effects take the product once, when they start; for music the factors stay
 * apart so that applyMusicGain can rebuild it after a change. Starting, stopping and fading music
 * out all pass through stopStep, which files the play position under cur_bgm, so cur_bgm and bgmc
 * may change only after it has run. Both volumes start at zero, so init has to apply the store
 * before anything is heard. Lookups fill two caches on first use.
 */
#include "orvexfl/adv/sound/SoundManager.hpp"

#include <cmath>

#include "orvexfl/Assets.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/LoopSfxHandler.hpp"
#include "orvexfl/media/OggSound.hpp"
#include "orvexfl/media/SoundChannel.hpp"
#include "platform/Lib.hpp"
#include "platform/media/SoundTransform.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound {

using platform::media::SoundTransform;

int32_t SoundManager::MAIN_VOL = 1;
double SoundManager::SFX_VOL = 0;
double SoundManager::BGM_VOL = 0;
// Without BGM_VOL and MAIN_VOL in it, so that either can change without losing the volume the
// track was started with.
double SoundManager::bgm_vol = 0;
double SoundManager::bgm_peak = 1;
rt::Ref<orvexfl::media::SoundChannel> SoundManager::bgmc;
rt::String SoundManager::cur_bgm;
rt::Ref<platform::SharedObject> SoundManager::settings;
rt::Ref<rt::StringMap<rt::Ref<platform::media::Sound>>> SoundManager::sound_cache;
rt::Ref<rt::StringMap<rt::Ref<orvexfl::media::OggSound>>> SoundManager::music_cache;
rt::Ref<rt::StringMap<double>> SoundManager::musicPos;
rt::Ref<rt::DynStringMap> SoundManager::sound_count;
rt::Ref<rt::StringMap<int32_t>> SoundManager::sound_cooldown;
rt::Ref<rt::StringMap<bool>> SoundManager::music_failed;

namespace {

// A store without a data record reads as null, like a missing key; a missing store throws.
rt::Dynamic setting(const char* key) {
  if (!SoundManager::settings) rt::throwNullReference();
  const rt::Ref<rt::Anon>& data = SoundManager::settings->data;
  return data ? data->get(rt::Atom(key)) : rt::Dynamic();
}

// Only an absent value becomes 1: a stored 0 stays 0, so a volume turned fully down survives a
// restart.
double floatSetting(const char* key) {
  const rt::Dynamic v = setting(key);
  return v.isNull() ? 1.0 : v.toFloat();
}

// Creates the data record on the first write, since a fresh store may have none.
void store(const char* key, const rt::Dynamic& v) {
  if (!SoundManager::settings) rt::throwNullReference();
  if (!SoundManager::settings->data) SoundManager::settings->data = rt::anon();
  SoundManager::settings->data->set(rt::Atom(key), v);
}

rt::String fileOf(const rt::String& name) { return name + SoundManager::EXTENSION; }

}  // namespace

// --- set-up and settings --------------------------------------------------------------------

void SoundManager::init(const rt::Ref<platform::SharedObject>& store, const rt::Ref<rt::Function>& ready) {
  // Checked before any state changes, so a missing callback leaves the previous settings in force.
  if (!ready) rt::throwNullFunction();
  settings = store;
  updateSettings();
  ready->call(rt::Args());
}

void SoundManager::updateSettings() {
  BGM_VOL = floatSetting("bgm_vol");
  // Needed here because setMuted below returns early when the mute state is unchanged, and then
  // the new BGM_VOL would not reach a running track.
  applyMusicGain();
  SFX_VOL = floatSetting("sfx_vol");
  const rt::Dynamic muted = setting("muted");
  // The isBool test comes first, so a number or text under the key counts as not muted. Nothing is
  // saved, as the value has just come from the store.
  setMuted(muted.isBool() && muted.toBool(), false);
}

// --- effects --------------------------------------------------------------------------------

double SoundManager::getSFXVolume(double vol) { return SFX_VOL * vol * MAIN_VOL * SFX_FACTOR; }

double SoundManager::getLoopSFXVolume(double vol) {
  return orvexfl::WindowCount::window_ct < 1 ? getSFXVolume(vol) : 0.0;
}

// Touches no channel itself: effects started afterwards pick the value up through getSFXVolume.
void SoundManager::setSFXVol(double v, bool save) {
  SFX_VOL = v;
  if (save) store("sfx_vol", rt::Dynamic(v));
}

// Only reads the next variant number; playSFX advances it once a variant has been found.
int32_t SoundManager::getCount(const rt::String& name) {
  if (sound_count && sound_count->exists(name)) return sound_count->get(name).toInt();
  return 1;
}

rt::Ref<platform::media::SoundChannel> SoundManager::playSFX(const rt::String& name, bool loop, double vol,
                                                             bool managed) {
  const int32_t now = platform::Lib::getTimer();
  if (!sound_cooldown) sound_cooldown = rt::make<rt::StringMap<int32_t>>();
  // A request at 1000 ms blocks the name until 1150: one at 1149 is refused, one at 1150 plays.
  // The key is the name as requested, so numbered variants share one cooldown.
  if (const int32_t* until = sound_cooldown->find(name); until && now < *until) return nullptr;
  sound_cooldown->set(name, now + COOLDOWN_MS);

  rt::Ref<platform::media::Sound> snd = getCachedSound(name);
  if (!snd) {
    // With step1 and step2 on disk, the first call plays step1 and stores 2, the second plays
    // step2 and stores 3, and the third finds no step3, falls back to step1 and stores 2 again.
    int32_t c = getCount(name);
    snd = getCachedSound(name + rt::String(std::to_string(c)));
    if (!snd) {
      // Variant 1 itself was just looked up and is missing, so starting over would only repeat
      // that search.
      if (c == 1) return nullptr;
      c = 1;
      snd = getCachedSound(name + "1");
      if (!snd) return nullptr;
    }
    if (!sound_count) sound_count = rt::make<rt::DynStringMap>();
    sound_count->set(name, rt::Dynamic(c + 1));
  }

  rt::Ref<platform::media::SoundChannel> ch =
      snd->play(0, loop ? LOOP_COUNT : 0, rt::make<SoundTransform>(getSFXVolume(vol), 0));
  // The handler gets the plain vol, not the computed product, so the other factors can be applied
  // afresh later.
  if (loop && ch && managed && orvexfl::WindowCount::window_ct == 0) rt::make<LoopSfxHandler>(ch, vol);
  return ch;
}

// Runs on a channel of its own: it neither stops the current track nor becomes bgmc, so
// applyMusicGain does not reach it and its volume is the one computed here.
rt::Ref<platform::media::SoundChannel> SoundManager::playMusic(const rt::String& name, bool loop, double vol) {
  rt::Ref<platform::media::Sound> snd = getCachedSound(name);
  if (!snd) return nullptr;
  return _playSound(snd, 0, loop, MAIN_VOL * BGM_VOL * vol);
}

rt::Ref<platform::media::SoundChannel> SoundManager::_playSound(const rt::Ref<platform::media::Sound>& snd,
                                                                double startTime, bool loop, double vol) {
  if (!snd) rt::throwNullReference();
  return snd->play(startTime, loop ? LOOP_COUNT : 0, rt::make<SoundTransform>(vol, 0));
}

// --- music ----------------------------------------------------------------------------------

void SoundManager::applyMusicGain() {
  // With sound on, BGM_VOL 0.5 and bgm_vol 0.8 give 0.4; muted, the product is 0. Without a
  // channel nothing is lost, as playBGM computes the same product when it starts a track.
  if (bgmc) bgmc->setVolume(MAIN_VOL * BGM_VOL * bgm_vol);
}

// Relies on cur_bgm still naming the track on bgmc. Once cur_bgm is null a further call stops the
// channel again but leaves the saved positions alone.
void SoundManager::stopStep() {
  if (!bgmc) return;
  if (!cur_bgm.isNull() && music_cache) {
    if (rt::Ref<orvexfl::media::OggSound> snd = music_cache->get(cur_bgm)) {
      if (!musicPos) musicPos = rt::make<rt::StringMap<double>>();
      musicPos->set(cur_bgm, snd->getPos());
    }
  }
  bgmc->stop();
}

// Unlike stopBGM it insists on a channel and keeps cur_bgm, so playBGM with the same name still
// returns early afterwards.
void SoundManager::_stopBGM() {
  if (!bgmc) rt::throwNullReference();
  stopStep();
}

void SoundManager::playBGM(const rt::String& name, double vol, bool loop, const rt::Ref<rt::Function>& onComplete) {
  if (name == cur_bgm) return;
  rt::Ref<orvexfl::media::OggSound> snd = name.isNull() ? nullptr : getCachedMusic(name);
  if (!snd) {
    stopStep();
    cur_bgm = rt::String();
    return;
  }
  // Must run before cur_bgm takes the new name, or the old track's position would be looked up and
  // saved under the wrong one.
  stopStep();
  bgm_vol = bgm_peak * vol;
  cur_bgm = name;
  if (loop && musicPos) {
    // The seek comes before play, and a missing or zero position needs none.
    if (const double* p = musicPos->find(name); p && *p > 0) snd->seek(*p);
  }
  bgmc = snd->play(true, 0, loop, MAIN_VOL * BGM_VOL * bgm_vol);
  if (onComplete && bgmc) {
    // Held weakly because the channel owns this listener: a strong reference would form a cycle
    // and keep the channel alive.
    rt::WeakRef<orvexfl::media::SoundChannel> mine(bgmc);
    bgmc->addEventListener(rt::String("soundComplete"), rt::nativeFunction([mine, onComplete](rt::Args) {
                             rt::Ref<orvexfl::media::SoundChannel> ch = mine.lock();
                             // If another track has taken over bgmc by now, it is left playing;
                             // onComplete is called either way.
                             if (bgmc && bgmc == ch) {
                               stopStep();
                               bgmc = nullptr;
                             }
                             onComplete->call(rt::Args());
                             return rt::Dynamic();
                           }));
  }
}

void SoundManager::stopBGM() {
  stopStep();
  cur_bgm = rt::String();
}

void SoundManager::fadeBGM(double t, bool stop) {
  // A fade only scales the channel and leaves bgm_vol alone: a gain of 0.4 at t = 0.25 plays at
  // 0.1, and the next applyMusicGain brings back 0.4. With stop false, t = 0 silences the track
  // but lets it run on.
  if (t > 0 || !stop) {
    if (bgmc) bgmc->setVolume(MAIN_VOL * BGM_VOL * bgm_vol * t);
    return;
  }
  if (bgmc) {
    stopStep();
    bgmc = nullptr;
  }
}

void SoundManager::setBGMVol(double v, bool save) {
  BGM_VOL = v;
  applyMusicGain();
  if (save) store("bgm_vol", rt::Dynamic(v));
}

void SoundManager::setBGMPeak(double p) {
  if (p == bgm_peak) return;
  // Swaps the old peak for the new one inside the product: a track started at 0.5 under peak 1
  // goes to 0.4 under peak 0.8, and back to 0.5 when the peak returns to 1.
  bgm_vol = bgm_vol / bgm_peak * p;
  bgm_peak = p;
  applyMusicGain();
}

// --- mute -----------------------------------------------------------------------------------

void SoundManager::setMuted(bool muted, bool save) {
  // An unchanged state is not written to the store either, even when save is set.
  if (muted == isMuted()) return;
  MAIN_VOL = muted ? 0 : 1;
  applyMusicGain();
  if (save) store("muted", rt::Dynamic(muted));
}

void SoundManager::toggleMute() { setMuted(!isMuted(), true); }

// --- channels -------------------------------------------------------------------------------

void SoundManager::setVolume(const rt::Ref<orvexfl::media::SoundChannel>& ch, double vol) { ch->setVolume(vol); }

// The new transform has pan 0, so this also centres the channel; setPanVolS sets both values.
void SoundManager::setVolumeS(const rt::Ref<platform::media::SoundChannel>& ch, double vol) {
  ch->set_soundTransform(rt::make<SoundTransform>(vol, 0));
}

void SoundManager::setPanVol(const rt::Ref<orvexfl::media::SoundChannel>& ch, double pan, double vol) {
  ch->setPan(pan);
  ch->setVolume(vol);
}

void SoundManager::setPanVolS(const rt::Ref<platform::media::SoundChannel>& ch, double pan, double vol) {
  rt::Ref<SoundTransform> t = ch->get_soundTransform();
  t->volume = vol;
  t->pan = pan;
  // Handed back through the setter, so the change does not depend on whether the getter returned a
  // copy.
  ch->set_soundTransform(t);
}

double SoundManager::getPan(const rt::Ref<orvexfl::media::SoundChannel>& ch) { return ch->getPan(); }

double SoundManager::getPanS(const rt::Ref<platform::media::SoundChannel>& ch) { return ch->get_soundTransform()->pan; }

// --- lookups --------------------------------------------------------------------------------

bool SoundManager::_exists(const rt::String& path) { return !orvexfl::Assets::getAsset(path)->file.isNull(); }

bool SoundManager::exists(const rt::String& name) { return _exists(fileOf(name)); }

// Opens the file anew on each call; getCachedSound is the way to share one loaded sound.
rt::Ref<platform::media::Sound> SoundManager::getSound(const rt::String& name) {
  const rt::String path = fileOf(name);
  rt::Ref<orvexfl::Asset> asset = orvexfl::Assets::getAsset(path);
  if (asset->file.isNull()) return nullptr;
  return platform::media::Sound::fromInput(asset->open(), path);
}

rt::Ref<platform::media::Sound> SoundManager::getCachedSound(const rt::String& name) {
  if (sound_cache)
    if (rt::Ref<platform::media::Sound> s = sound_cache->get(name)) return s;
  rt::Ref<platform::media::Sound> s = getSound(name);
  // Only hits are cached, so a missing name is looked up again on the next request.
  if (s) {
    if (!sound_cache) sound_cache = rt::make<rt::StringMap<rt::Ref<platform::media::Sound>>>();
    sound_cache->set(name, s);
  }
  return s;
}

// One OggSound per name is kept, which lets stopStep find the playing track's object by cur_bgm
// and ask it for its position.
rt::Ref<orvexfl::media::OggSound> SoundManager::getCachedMusic(const rt::String& name) {
  if (music_cache)
    if (rt::Ref<orvexfl::media::OggSound> s = music_cache->get(name)) return s;
  if (music_failed && music_failed->exists(name)) return nullptr;
  const rt::String path = fileOf(name);
  // A missing file is not noted in music_failed, so it is simply looked for again next time; only
  // a failed decode is remembered.
  if (!_exists(path)) return nullptr;
  rt::Ref<orvexfl::media::OggSound> s;
  try {
    s = rt::make<orvexfl::media::OggSound>(path, true);
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Cannot play music ") + name + ": " + e.value().toString()));
    if (!music_failed) music_failed = rt::make<rt::StringMap<bool>>();
    music_failed->set(name, true);
    return nullptr;
  }
  if (!music_cache) music_cache = rt::make<rt::StringMap<rt::Ref<orvexfl::media::OggSound>>>();
  music_cache->set(name, s);
  return s;
}

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::SoundManager, "com.tamsinvoll.orvexfl.adv.sound.SoundManager", rt::Object)
void orvexfl::adv::sound::SoundManager::__reflect(rt::ClassBuilder<SoundManager>& b) {
  using S = SoundManager;
  // Calls by name take their defaults from the opt values here, so these have to stay in step with
  // the default arguments in the header.
  b.staticField("MAIN_VOL", &S::MAIN_VOL)
      .staticField("bgmc", &S::bgmc)
      .staticField("music_cache", &S::music_cache)
      .staticMethod("playBGM", &S::playBGM, rt::opt(1.0), rt::opt(true), rt::opt(rt::Dynamic()))
      .staticMethod("stopBGM", &S::stopBGM)
      .staticMethod("_stopBGM", &S::_stopBGM)
      .staticMethod("setVolume", &S::setVolume)
      .staticMethod("setPanVol", &S::setPanVol)
      .staticMethod("getPan", &S::getPan)
      .staticMethod("getCachedMusic", &S::getCachedMusic)
      .staticField("SFX_VOL", &S::SFX_VOL)
      .staticField("BGM_VOL", &S::BGM_VOL)
      .staticField("bgm_vol", &S::bgm_vol)
      .staticField("bgm_peak", &S::bgm_peak)
      .staticField("cur_bgm", &S::cur_bgm)
      .staticField("settings", &S::settings)
      .staticField("sound_cache", &S::sound_cache)
      .staticField("musicPos", &S::musicPos)
      .staticField("sound_count", &S::sound_count)
      .staticField("sound_cooldown", &S::sound_cooldown)
      .staticField("music_failed", &S::music_failed)
      .staticMethod("init", &S::init)
      .staticMethod("updateSettings", &S::updateSettings)
      .staticMethod("playSFX", &S::playSFX, rt::opt(false), rt::opt(1.0), rt::opt(true))
      .staticMethod("playMusic", &S::playMusic, rt::opt(false), rt::opt(1.0))
      .staticMethod("_playSound", &S::_playSound)
      .staticMethod("getSFXVolume", &S::getSFXVolume)
      .staticMethod("getLoopSFXVolume", &S::getLoopSFXVolume)
      .staticMethod("getSFXVol", &S::getSFXVol)
      .staticMethod("setSFXVol", &S::setSFXVol, rt::opt(true))
      .staticMethod("getCount", &S::getCount)
      .staticMethod("fadeBGM", &S::fadeBGM, rt::opt(true))
      .staticMethod("getBGM", &S::getBGM)
      .staticMethod("getBGMVol", &S::getBGMVol)
      .staticMethod("setBGMVol", &S::setBGMVol, rt::opt(true))
      .staticMethod("setBGMPeak", &S::setBGMPeak)
      .staticMethod("isMuted", &S::isMuted)
      .staticMethod("setMuted", &S::setMuted, rt::opt(true))
      .staticMethod("toggleMute", &S::toggleMute)
      .staticMethod("setVolumeS", &S::setVolumeS)
      .staticMethod("setPanVolS", &S::setPanVolS)
      .staticMethod("getPanS", &S::getPanS)
      .staticMethod("exists", &S::exists)
      .staticMethod("_exists", &S::_exists)
      .staticMethod("getSound", &S::getSound)
      .staticMethod("getCachedSound", &S::getCachedSound);
}
