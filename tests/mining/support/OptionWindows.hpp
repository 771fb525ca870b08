#pragma once
// What the tests of the options menu and the option lists share: the rows a
// list window made (each a StringButton reporting its id), the topmost
// display of a layer of the application container, a text shown anywhere in
// a display tree, and a controller "tap" that tells whether a listener
// stopped it.

#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "controls/ListWindow.hpp"
#include "mining/Main.hpp"
#include "mining/ui/StringButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace optiontest {

// The list rows of a window, in order.
inline std::vector<rt::Ref<mining::ui::StringButton>> rowsOf(const rt::Ref<controls::ListWindow>& w) {
  std::vector<rt::Ref<mining::ui::StringButton>> out;
  for (int32_t i = 0; w && w->sprite && i < w->sprite->get_numChildren(); ++i)
    if (auto b = rt::as<mining::ui::StringButton>(w->sprite->getChildAt(i))) out.push_back(b);
  return out;
}

inline std::vector<std::string> idsOf(const rt::Ref<controls::ListWindow>& w) {
  std::vector<std::string> out;
  for (const auto& b : rowsOf(w)) out.push_back(b->str.isNull() ? std::string("null") : b->str.std());
  return out;
}

inline rt::Ref<mining::ui::StringButton> rowOf(const rt::Ref<controls::ListWindow>& w, const std::string& id) {
  for (const auto& b : rowsOf(w))
    if (!b->str.isNull() && b->str.std() == id) return b;
  return nullptr;
}

// Selects the row of `id` in the window's selection grid.
inline bool select(const rt::Ref<controls::ListWindow>& w, const std::string& id) {
  rt::Ref<mining::ui::StringButton> row = rowOf(w, id);
  if (!row || !w->clickables) return false;
  w->clickables->setSelectedItem(row);
  return w->clickables->selected == rt::Ref<rt::Object>(row);
}

// The displays of layer `layer` of the game's container, bottom first.
inline std::vector<rt::Ref<platform::display::DisplayObject>> layer(int32_t index) {
  std::vector<rt::Ref<platform::display::DisplayObject>> out;
  auto box = mining::Main::getContainer();
  if (!box || box->get_numChildren() <= index) return out;
  auto l = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(index));
  for (int32_t i = 0; l && i < l->get_numChildren(); ++i) out.push_back(l->getChildAt(i));
  return out;
}

template <class T>
rt::Ref<T> topOn(int32_t index) {
  auto all = layer(index);
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (auto t = rt::as<T>(*it)) return t;
  return nullptr;
}

// Whether a text sprite below `d` shows `text`.
inline bool shows(const rt::Ref<platform::display::DisplayObject>& d,
                  const rt::Ref<orvex::common::mutables::Mutable>& text) {
  if (!d) return false;
  if (auto t = rt::as<orvexfl::TextSprite>(d); t && t->text == text) return true;
  if (auto c = rt::as<platform::display::DisplayObjectContainer>(d))
    for (int32_t i = 0; i < c->get_numChildren(); ++i)
      if (shows(c->getChildAt(i), text)) return true;
  return false;
}

// A controller tap of `key`; true when a listener stopped it.
inline bool tap(const char* key) {
  auto e = rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(key));
  controls::Controller::instance->dispatchEvent(e);
  return e->isImmediatePropagationStopped();
}

}  // namespace optiontest
