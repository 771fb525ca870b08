// The layers of a scene: pictures, still tiles, tile animations (once, or
// as talking portraits) and coloured rectangles, tinted, placed and
// mirrored as their element asks.
#include <cmath>

#include "mining/effects/Scene.hpp"
#include "mining/effects/TalkLayer.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::effects {

namespace {

// offsetX/offsetY and offX/offY are separate attributes: the first pair is a plain number passed
// to a tile animation, the second an expression that places a still icon.
const rt::String kId("id"), kEval("eval"), kImage("image"), kTile("tile"), kAnimation("animation"), kFps("fps"),
    kOffsetX("offsetX"), kOffsetY("offsetY"), kRemove("removeOnComplete"), kTalk("talk"), kSfx("sfx"), kOffX("offX"),
    kOffY("offY"), kColor("color"), kAlpha("alpha"), kWidth("width"), kHeight("height"), kColorScale("colorScale"),
    kX("x"), kY("y"), kFlip("flip");

// A decimal attribute; absent gives `absent`. Text that is no number is
// logged with the layer's id and counts as absent, so no layer is placed,
// clocked or tinted by a value that is not a number.
double number(const rt::Ref<orvexfl::IXml>& x, const rt::String& name, double absent, const rt::String& scene) {
  if (!x->exists(name)) return absent;
  const double v = rt::parseFloat(x->get(name).std());
  // Infinite values are refused along with text that is no number.
  if (std::isfinite(v)) return v;
  RT_TRACE(rt::Dynamic(rt::String("Scene " + scene.std() + ": layer \"" + x->get(kId).std() + "\": " + name.std() +
                                  " is no number: " + x->get(name).std())));
  return absent;
}

// Unlike number, this falls back to 0 without logging, so a rectangle with an unreadable width is
// simply drawn 0 wide.
int32_t whole(const rt::Ref<orvexfl::IXml>& x, const rt::String& name) {
  if (!x->exists(name)) return 0;
  return rt::parseInt(x->get(name).std()).value_or(0);
}

// Expects bare digits, as the prefix is added here: "FF8000" becomes 0xFF8000. Unreadable text
// gives 0, which is black.
int32_t hexColor(const rt::String& digits) { return rt::parseInt("0x" + digits.std()).value_or(0); }

// The wrapper takes the layer's place, tint and mirroring, so the child keeps its own offset
// inside it. A null child gives an empty sprite, not null.
rt::Ref<lerps::LerpSprite> holding(const rt::Ref<platform::display::DisplayObject>& child) {
  auto s = rt::make<lerps::LerpSprite>();
  if (child) s->addChild(child);
  return s;
}

}  // namespace

// A name unknown under the prefix is returned as written, without checking that it exists
// globally.
rt::String Scene::animationName(const rt::String& name) const {
  const rt::String local = prefix() + name;
  return tiles::TileAnimation::find(local) ? local : name;
}

rt::Ref<platform::display::DisplayObject> Scene::getLayer(const rt::Ref<orvexfl::IXml>& xml, const rt::String& path,
                                                          const rt::Ref<rt::DynStringMap>& vars) {
  // The key is the id, else the evaluated text of "eval", so one element can stand for several
  // layers as the variables change. With neither, a new sprite is made at each call.
  rt::String key = xml->get(kId);
  if (key.isNull() && xml->exists(kEval)) key = npc::NPCEventHandler::evalString(xml->get(kEval), vars, rt::String(""), true);
  if (key.isNull()) return makeLayer(xml, path, vars);
  // A hit returns the same sprite and ignores the element, path and variables passed now; layers
  // from the scene's definition are found here too.
  if (const rt::Ref<platform::display::DisplayObject>* cached = layers->find(key)) return *cached;
  rt::Ref<platform::display::DisplayObject> l = makeLayer(xml, path, vars);
  // A null result is not stored, so a layer whose tile is missing is tried again at the next call.
  if (l) layers->set(key, l);
  return l;
}

// The first of image, tile and color that is present decides the kind of layer, so a color beside
// an image or tile is a tint and not a rectangle. Null comes back when none is present or the tile
// is unknown.
rt::Ref<platform::display::DisplayObject> Scene::makeLayer(const rt::Ref<orvexfl::IXml>& xml, const rt::String& path,
                                                           const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String sec = prefix();
  bool tintable = true;
  rt::Ref<platform::display::DisplayObject> layer;
  if (xml->exists(kImage)) {
    if (xml->exists(kAnimation)) {
      rt::Ref<rt::Anon> made = structure::StructureInfo::createTile(xml, path);
      const rt::Dynamic tile = made ? made->get(rt::Atom("tile")) : rt::Dynamic();
      layer = rt::make<tiles::render::StaticPlayAnimation>(tile.as<rt::Object>(), animationName(xml->get(kAnimation)),
                                                           number(xml, kFps, 10, id), true, nullptr, 0, 0);
    } else {
      if (!images) images = rt::make<rt::StringMap<rt::Ref<platform::display::BitmapData>>>();
      const rt::String written = xml->get(kImage);
      rt::Ref<platform::display::BitmapData> bitmap;
      if (const rt::Ref<platform::display::BitmapData>* known = images->find(written)) {
        bitmap = *known;
      } else {
        bitmap = orvexfl::Assets::getBitmapData(orvexfl::adv::AdvApp::getResource(path, written));
        images->set(written, bitmap);
      }
      // Each layer gets its own Bitmap, while the picture data behind it is shared through the
      // images map.
      layer = holding(rt::make<platform::display::Bitmap>(bitmap, rt::String("auto"), false));
    }
  } else if (xml->exists(kTile)) {
    const rt::String written = xml->get(kTile);
    const rt::String local = sec + written;
    // The scene's own tile wins over a global one of the same name.
    rt::Ref<tiles::Tile> tile = tiles::Tile::_get(local);
    if (!tile) tile = tiles::Tile::_get(written);
    if (!tile) {
      RT_TRACE(rt::Dynamic(rt::String("No Tile found: ") + written));
      return nullptr;
    }
    if (xml->exists(kAnimation)) {
      const rt::String animation = animationName(xml->get(kAnimation));
      const double fps = number(xml, kFps, 10, id);
      const double ox = number(xml, kOffsetX, 0, id), oy = number(xml, kOffsetY, 0, id);
      // A layer that removes itself is a plain animation and no TalkLayer, so it cannot speak, and
      // its talk and sfx attributes are not read.
      if (xml->get(kRemove) == rt::String("true")) {
        layer = rt::make<tiles::render::StaticPlayAnimation>(
            tile, animation, fps, false, tiles::render::PlayAnimation::removeOnCompleteFunction(), ox, oy);
      } else {
        // Without a "talk" attribute the idle animation doubles as the talking one, and speech
        // then differs only by its sound.
        const rt::String talk = xml->exists(kTalk) ? animationName(xml->get(kTalk)) : animation;
        layer = rt::make<TalkLayer>(sec, xml->get(kId), tile, animation, talk, fps, xml->get(kSfx), ox, oy);
      }
    } else {
      rt::Ref<platform::display::DisplayObject> icon = item::ItemInfo::_createIcon(rt::Dynamic(tile));
      if (icon) {
        // The expression is evaluated once, when the layer is made; a layer later served from the
        // cache keeps this offset even if the variables have changed.
        icon->set_x(xml->exists(kOffX) ? npc::NPCEventHandler::evalInt(xml->get(kOffX), vars) : 0);
        icon->set_y(xml->exists(kOffY) ? npc::NPCEventHandler::evalInt(xml->get(kOffY), vars) : 0);
      }
      layer = holding(icon);
    }
  } else if (xml->exists(kColor)) {
    auto rect = rt::make<lerps::LerpSprite>();
    rt::Ref<platform::display::Graphics> g = rect->get_graphics();
    g->beginFill(hexColor(xml->get(kColor)), number(xml, kAlpha, 1, id));
    g->drawRect(0, 0, whole(xml, kWidth), whole(xml, kHeight));
    g->endFill();
    layer = rect;
    // The colour is already in the fill. Tinting as well would apply it twice: a channel of 128
    // would come out near 64.
    tintable = false;
  } else {
    return nullptr;
  }
  if (tintable) {
    const int32_t c = xml->exists(kColor) ? hexColor(xml->get(kColor)) : 0xFFFFFF;
    // Dividing by d scales each channel by colorScale / 255. Channel 128 gives about 0.5 at scale
    // 1 and about 1 at scale 2, where 255 gives 2 and so brightens. Without either attribute all
    // factors are 1 and the picture is unchanged.
    const double d = 255 / number(xml, kColorScale, 1, id);
    rt::Ref<platform::geom::ColorTransform> ct = layer->getColorTransform();
    ct->redMultiplier = ((c >> 16) & 255) / d;
    ct->greenMultiplier = ((c >> 8) & 255) / d;
    ct->blueMultiplier = (c & 255) / d;
    layer->setColorTransform(*ct);
  }
  if (xml->exists(kX)) layer->set_x(number(xml, kX, 0, id));
  if (xml->exists(kY)) layer->set_y(number(xml, kY, 0, id));
  if (xml->get(kFlip) == rt::String("true")) {
    layer->set_scaleX(-1);
    // Mirroring turns the layer about its own origin, so its content then lies to the left of x.
    // Adding 256 brings a layer 256 wide back to its place: x 10 becomes 266 and it covers 10 to
    // 266 again. This has to follow the placement above, which would overwrite the shift.
    layer->set_x(layer->get_x() + 256);
  }
  return layer;
}

}  // namespace mining::effects
