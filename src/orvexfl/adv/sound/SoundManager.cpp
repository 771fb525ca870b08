#include "orvexfl/adv/sound/SoundManager.hpp"

#include "orvexfl/adv/AdvApp.hpp"

namespace orvexfl::adv::sound {

bool SoundManager::muted = false;
double SoundManager::sfx_volume = 1;
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> SoundManager::played;

void SoundManager::playSFX(const rt::String& file, bool, double volume) {
  if (file.isNull() || file.view().empty() || muted) return;
  if (!played) played = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  if (played->length() >= MAX_RECORDED) played->shift();
  played->push(rt::anon({{"file", file}, {"volume", sfx_volume * volume}}));
}

void SoundManager::setMuted(bool m, bool store) {
  if (m == muted) return;
  muted = m;
  if (store && AdvApp::settings) {
    if (!AdvApp::settings->data) AdvApp::settings->data = rt::anon();
    AdvApp::settings->data->set(rt::Atom("muted"), rt::Dynamic(m));
    AdvApp::settings->flush();
  }
}

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::SoundManager, "com.tamsinvoll.orvexfl.adv.sound.SoundManager", rt::Object)
void orvexfl::adv::sound::SoundManager::__reflect(rt::ClassBuilder<SoundManager>& b) {
  b.staticField("muted", &SoundManager::muted)
      .staticField("sfx_volume", &SoundManager::sfx_volume)
      .staticField("played", &SoundManager::played)
      .staticMethod("playSFX", &SoundManager::playSFX, rt::opt(1.0))
      .staticMethod("setMuted", &SoundManager::setMuted, rt::opt(false));
}
