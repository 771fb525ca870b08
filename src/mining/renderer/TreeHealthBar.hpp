#pragma once
// The health bar of a tree: a green object health bar that starts hidden
// for a tree at health 0 and, when the tree's health drops to 0, slides
// empty and then hides.

#include "mining/renderer/ObjectHealthBar.hpp"

namespace mining::world {
class Tree;
}

namespace mining::renderer {

class TreeHealthBar : public ObjectHealthBar {
 public:
  RT_CLASS(TreeHealthBar)

  static constexpr int32_t COLOR = 0x339900;

  explicit TreeHealthBar(const rt::Ref<world::Tree>& tree);
  explicit TreeHealthBar(rt::EmptyTag) : ObjectHealthBar(rt::EmptyTag{}) {}

  void init(const rt::Ref<rt::Event>& e = nullptr) override;
  void update(const rt::Ref<rt::Event>& e = nullptr) override;
  void hide();

 private:
  rt::Ref<rt::Function> hideCallback_;
};

}  // namespace mining::renderer
