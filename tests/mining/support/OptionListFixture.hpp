#pragma once
// A running game with an options list window `W` (the gameplay or the
// interface options) to open on layer 2 of the container, slid in, and the
// settings record the list's values write to.

#include <cstdint>

#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"

namespace optiontest {

template <class W>
class OptionListFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  rt::Ref<W> open() {
    auto box = mining::Main::getContainer();
    auto w = rt::make<W>(rt::Ref<rt::Object>(box));
    box->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  static rt::Ref<rt::Anon> data() { return orvexfl::adv::AdvApp::settings->data; }
  static rt::Dynamic stored(const char* key) { return data()->get(rt::Atom(key)); }
  // The list's entry `i` (W::ITEMS) as a T.
  template <class T>
  static rt::Ref<T> item(int32_t i) {
    return W::ITEMS->get(i).template as<T>();
  }
};

}  // namespace optiontest
