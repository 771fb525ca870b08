#pragma once
// Off-screen arrows pointing at the remote players.
//
// Interim: no arrows; `reload` only counts its calls (`reloads`).

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class RemotePlayerLocator : public rt::Object {
 public:
  RT_CLASS(RemotePlayerLocator)
  RemotePlayerLocator() = default;

  static int32_t reloads;

  // Puts the remote players' locators back among the HUD's static displays.
  static void reload() { ++reloads; }
};

}  // namespace mining::ui
