#pragma once
// The sprite of a player of another machine. Its facing comes from the
// network; nothing here publishes it.

#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class RemotePlayerRenderer : public PlayerObjectRenderer {
 public:
  RT_CLASS(RemotePlayerRenderer)

  RemotePlayerRenderer() = default;
  explicit RemotePlayerRenderer(const rt::Ref<Player>& player);
};

}  // namespace mining::renderer
