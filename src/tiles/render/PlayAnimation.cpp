#include "tiles/render/PlayAnimation.hpp"

RT_REGISTER(tiles::render::PlayAnimation, "com.tamsinvoll.tiles.render.PlayAnimation",
            tiles::render::TileAnimationRenderer)
void tiles::render::PlayAnimation::__reflect(rt::ClassBuilder<PlayAnimation>&) {}
