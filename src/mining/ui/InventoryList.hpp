#pragma once
// The inventory list's shared options.
// Interim: only the option the start-up sets; the list comes later.

#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class InventoryList : public rt::Object {
 public:
  RT_CLASS(InventoryList)

  // List every blueprint, not only the buildable ones.
  static bool BLUEPRINT_ALL;

 private:
  InventoryList() = default;
};

}  // namespace mining::ui
