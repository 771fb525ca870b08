/*
 * Reads and writes single keys of the application's settings store, and holds the list behaviour
 * that several option windows share. It keeps no state: the store belongs to AdvApp and may be
 * absent, in which case writes are dropped and reads give null. stepSelected turns a key event
 * into a step of the selected row, while wrapIndex brings the out-of-range indexes that such steps
 * produce back into a list.
 */
#include "mining/ui/OptionSettings.hpp"

#include <cmath>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "mining/ui/AdjustOption.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/SharedObject.hpp"

namespace mining::ui::option_settings {

// Changes the data in memory; Options::destroy is where the store is flushed.
void store(const char* key, const rt::Dynamic& value) {
  const rt::Ref<platform::SharedObject>& settings = orvexfl::adv::AdvApp::settings;
  if (!settings) return;
  if (!settings->data) settings->data = rt::anon();
  settings->data->set(rt::Atom(key), value);
}

rt::Dynamic stored(const char* key) {
  const rt::Ref<platform::SharedObject>& settings = orvexfl::adv::AdvApp::settings;
  if (!settings || !settings->data) return rt::Dynamic();
  return settings->data->get(rt::Atom(key));
}

bool storedSwitch(const char* key, bool missing) {
  const rt::Dynamic v = stored(key);
  return v.isNull() ? missing : v.toInt() != 0;
}

bool stepSelected(const rt::Ref<controls::ClickableHandler>& clickables, const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce || !clickables || ce->key.isNull()) return false;
  const std::string key = ce->key.std();
  if (key != "left" && key != "right") return false;
  // The row stays alive while it steps, even when its value's setter closes
  // or rebuilds the window around it.
  const rt::Ref<rt::Object> row = clickables->selected;
  AdjustOption* adjust = AdjustOption::of(row);
  if (!adjust) return false;
  const bool changed = key == "left" ? adjust->prevValue() : adjust->nextValue();
  if (changed) orvexfl::adv::sound::Sound::play(rt::String("move"));
  // Stopped even when the value was already at its end, so later listeners don't act on the same
  // key press.
  event->stopImmediatePropagation();
  return true;
}

void describe(const rt::Ref<StringDetails>& details, const rt::Dynamic& id, int32_t rows) {
  if (!details) return;
  using orvex::common::Lang;
  const rt::String section("option.descriptions");
  rt::String text;
  if (!id.isNull()) {
    const rt::String key = id.toString();
    if (Lang::hasText(section, key))
      if (auto m = Lang::getText(section, key)) text = m->get().toString();
  }
  details->setInfo(text, 0.5);
  // Must follow setInfo, since the pane's height depends on its text. With 10 rows of 16 and a
  // pane 60 high: (160 + 8 - 60) * 0.5 + 0.5 = 54.5, rounded down to 54.
  details->set_y(std::floor((rows * Prompt::lineHeight() + 8 - details->_height) * 0.5 + 0.5));
}

int32_t wrapIndex(int64_t index, int32_t n) {
  if (n <= 0) return -1;
  // The C++ remainder keeps the sign of the index, hence the correction: with n = 5, -1 gives -1
  // and then 4, while 5 gives 0.
  const int64_t m = index % n;
  return static_cast<int32_t>(m < 0 ? m + n : m);
}

}  // namespace mining::ui::option_settings
