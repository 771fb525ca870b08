#pragma once
// The running game for the prompt windows: the application on the stage,
// plain button looks, and helpers that show a window on the prompt layer
// and let it slide in or out on stage frames.

#include <optional>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/WindowCount.hpp"
#include "runtime/Function.hpp"

namespace prompttest {

class PromptFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    looks_.emplace();
  }
  void TearDown() override {
    looks_.reset();
    MainFixture::TearDown();
  }

  static rt::Ref<rt::Object> box() { return rt::Ref<rt::Object>(mining::Main::getContainer()); }
  // Adds the window to layer 3 and lets it slide in.
  template <class W>
  rt::Ref<W> show(const rt::Ref<W>& w) {
    mining::Main::getContainer()->addDisplay(w, 3);
    frame(12);
    return w;
  }
  // Lets a closing window slide out.
  static void slideOut() { frame(12); }

  // A function that records `text` (with its argument, if any) into
  // `calls`, led by "+" when the `watched` window was still on its parent.
  rt::Ref<rt::Function> record(const std::string& text) {
    return rt::nativeFunction([this, text](rt::Args a) {
      std::string s = text;
      if (!a.empty() && !a[0].isNull()) s += ":" + a[0].toString().std();
      if (watched && watched->get_parent()) s = "+" + s;
      calls.push_back(s);
      return rt::Dynamic();
    });
  }

  std::vector<std::string> calls;
  orvexfl::Window* watched = nullptr;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

}  // namespace prompttest
