/*
 * Parses animation definitions into a list of frames with running end times, keeps them in a
 * static registry and finds the frame for a time. The constructor expands strips and "frame"
 * children, shifts and reverses the result, and only then sums the lengths. `frameForTime`
 * searches those sums, and `createLayerForFrame` hands a chosen frame to FrameLayer. Tiles are
 * looked up during construction, so they must be registered before the animations that name them.
 */
#include "tiles/TileAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "orvexfl/XmlAttr.hpp"
#include "runtime/Trace.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/FrameDrawer.hpp"
#include "tiles/FrameLayer.hpp"
#include "tiles/Tile.hpp"
#include "runtime/LogText.hpp"

namespace tiles {

rt::Ref<rt::StringMap<rt::Ref<TileAnimation>>> TileAnimation::anims;

namespace {

using orvexfl::XmlAttr;

std::string tileAnimationStr(const rt::String& s) { return s ? s.std() : std::string("null"); }
bool isTrue(const rt::Xml& e, const char* name) { return e.get(rt::String(name)) == rt::String("true"); }
// Anything but the exact text "false" counts as true, a missing attribute included; `isTrue` is
// the opposite and needs the exact text "true".
bool notFalse(const rt::Xml& e, const char* name) { return !(e.get(rt::String(name)) == rt::String("false")); }

// The frame attributes shared by strips and "frame" children.
struct FrameAttrs {
  int32_t x, y;
  bool visible;
  double length;
  int32_t offsetX, offsetY, parentX, parentY, repeat;
  bool glow;
  explicit FrameAttrs(const rt::Xml& e)
      : x(XmlAttr::intOf(e, "x", 0)),
        y(XmlAttr::intOf(e, "y", 0)),
        visible(notFalse(e, "visible")),
        length(XmlAttr::numberOf(e, "length", 1)),
        offsetX(XmlAttr::intOf(e, "offsetX", 0)),
        offsetY(XmlAttr::intOf(e, "offsetY", 0)),
        parentX(XmlAttr::intOf(e, "parentX", 0)),
        parentY(XmlAttr::intOf(e, "parentY", 0)),
        repeat(XmlAttr::intOf(e, "repeat", 1)),
        glow(isTrue(e, "glow")) {}
};

}  // namespace

// Defined here, where Tile is a complete type; the header only declares it.
TileAnimation::~TileAnimation() = default;

TileAnimation::TileAnimation(const rt::String& id, const rt::Ref<rt::Xml>& element)
    : id(id), frames(rt::make<rt::Array<rt::Ref<Frame>>>()), cdf(rt::make<rt::Array<double>>()) {
  if (!element) rt::throwString("Null Object Reference");
  const rt::Xml& e = *element;
  auto apps = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Named, rt::String("append"));
  while (apps->hasNext()) {
    if (!append) append = rt::make<rt::Array<rt::Ref<Append>>>();
    append->push(rt::make<Append>(apps->next()));
  }
  // Looked up once: an unknown id is logged by Tile::get and leaves `tile` null, and a tile
  // registered later under that id is not picked up.
  if (e.exists(rt::String("tile"))) tile = Tile::get(e.get(rt::String("tile")));
  color = e.get(rt::String("color"));
  offset = e.get(rt::String("offset"));
  colorScale = XmlAttr::numberOf(e, "colorScale", 1);
  rotate = XmlAttr::numberOf(e, "rotate", 0);
  scale = XmlAttr::numberOf(e, "scale", 1);

  // Set when the limit is hit. It keeps the log to one line and ends the outer loops, while the
  // false returned by `add` ends the inner one.
  bool full = false;
  auto add = [&](int32_t x, int32_t y, const FrameAttrs& s) {
    if (frames->length() >= MAX_FRAMES) {
      if (!full)
        RT_TRACE(rt::String("Animation " + tileAnimationStr(id) + ": frames past " + std::to_string(MAX_FRAMES) +
                            " left out"));
      full = true;
      return false;
    }
    frames->push(rt::make<Frame>(x, y, s.visible, s.offsetX, s.offsetY, s.parentX, s.parentY, s.glow));
    // Holds the frame's own length for now; the running sums are made at the end of the
    // constructor.
    cdf->push(s.length);
    return true;
  };
  // Given both counts, the strip across comes first and the one down follows, each from the same
  // start. Count 2 and countY 2 at (0, 0) give (0,0), (1,0), (0,0), (0,1).
  const bool across = e.exists(rt::String("count")), down = e.exists(rt::String("countY"));
  if (across || down) {
    const FrameAttrs s(e);
    if (across) {
      const int32_t n = XmlAttr::intOf(e, "count", 0);
      // Repeats go round the whole strip, not frame by frame: x 4, count 3, repeat 2 gives columns
      // 4, 5, 6, 4, 5, 6.
      for (int32_t r = 0; r < s.repeat && !full; ++r)
        for (int32_t i = 0; i < n && add(s.x + i, s.y, s); ++i) {
        }
    }
    if (down) {
      const int32_t n = XmlAttr::intOf(e, "countY", 0);
      for (int32_t r = 0; r < s.repeat && !full; ++r)
        for (int32_t i = 0; i < n && add(s.x, s.y + i, s); ++i) {
        }
    }
  }
  auto kids = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Named, rt::String("frame"));
  while (kids->hasNext() && !full) {
    rt::Ref<rt::Xml> f = kids->next();
    const FrameAttrs s(*f);
    // A child without "count" is a single frame, hence the default of 1.
    const int32_t n = XmlAttr::intOf(*f, "count", 1);
    // Reverses only this child's columns: x 2 with count 3 gives 4, 3, 2. The element's own
    // "reverse" turns the whole list later.
    const bool rev = isTrue(*f, "reverse");
    for (int32_t r = 0; r < s.repeat && !full; ++r)
      for (int32_t i = 0; i < n && add(s.x + (rev ? n - 1 - i : i), s.y, s); ++i) {
      }
  }
  std::vector<rt::Ref<Frame>>& fr = frames->items();
  std::vector<double>& len = cdf->items();
  if (e.exists(rt::String("shift")) && !fr.empty()) {
    const int64_t n = static_cast<int64_t>(fr.size());
    // Brings the shift into 0..n-1, since % keeps the sign of a negative value. With 5 frames,
    // shift 1 moves the last frame to the front; shift -1 becomes 4 and moves the first frame to
    // the end.
    const int64_t k = ((static_cast<int64_t>(XmlAttr::intOf(e, "shift", 0)) % n) + n) % n;
    std::rotate(fr.begin(), fr.end() - k, fr.end());
    // Lengths move together with their frames, which works only while `cdf` still holds single
    // lengths and not sums.
    std::rotate(len.begin(), len.end() - k, len.end());
  }
  if (isTrue(e, "reverse")) {
    std::reverse(fr.begin(), fr.end());
    std::reverse(len.begin(), len.end());
  }
  // Leaves at least one frame and one length, so a new definition has a last element for
  // `totalLength` and `frameForTime` to read.
  if (fr.empty()) {
    fr.push_back(rt::make<Frame>(0, 0, false, 0, 0, 0, 0, false));
    len.push_back(1);
    RT_TRACE(rt::String("Warning: Zero-length animation: " + tileAnimationStr(id)));
  }
  double sum = 0;
  // Lengths 1, 2, 1 become 1, 3, 4. Must stay after the shift and the reversal.
  for (double& v : len) v = sum += v;
}

void TileAnimation::setAnimation(const rt::String& id, const rt::Ref<rt::Xml>& element) {
  if (!element) rt::throwString("Null Object Reference");
  if (!anims) anims = rt::make<rt::StringMap<rt::Ref<TileAnimation>>>();
  // Raised for aliases and overwrites as well, since both change what an id leads to.
  ++generation;
  if (anims->exists(id)) RT_TRACE(rt::String("Overwrite Animation: " + tileAnimationStr(id)));
  if (element->exists(rt::String("equals"))) {
    // Shares the object, so its `id` remains the other animation's. An unknown name binds null
    // without a log line.
    anims->set(id, anims->get(element->get(rt::String("equals"))));
    return;
  }
  anims->set(id, rt::make<TileAnimation>(id, element));
}

rt::Ref<TileAnimation> TileAnimation::find(const rt::String& id) {
  return id && anims ? anims->get(id) : nullptr;
}

rt::Ref<TileAnimation> TileAnimation::get(const rt::String& id) {
  if (!id) return nullptr;
  rt::Ref<TileAnimation> a = find(id);
  if (!a) RT_TRACE(rt::String("No Animation found: " + rt::LogText::escape(id.view())));
  return a;
}

int32_t TileAnimation::frameForTime(double t) const {
  const std::vector<double>& c = cdf->items();
  if (c.empty()) return 0;
  // Time is not wrapped here, so a looping caller has to reduce t itself. With sums 1, 3, 4, a t
  // of 4 or more stays on frame 2.
  if (t >= c.back()) return static_cast<int32_t>(c.size()) - 1;
  // Needs the sums in ascending order, so lengths must not be negative. With sums 1, 3, 4, t = 1
  // is still frame 0 and t = 1.5 is frame 1. A frame of length 0 is passed over unless it is the
  // last.
  return static_cast<int32_t>(std::lower_bound(c.begin(), c.end(), t) - c.begin());
}

rt::Ref<platform::display::DisplayObject> TileAnimation::createLayerForFrame(const rt::Dynamic& tileArg,
                                                                            int32_t frameIndex, double anchorX,
                                                                            double anchorY,
                                                                            const rt::Ref<rt::Object>& offsets) const {
  // The final false asks for a frame drawn at once instead of one that waits until it is needed.
  return FrameLayer::layerForFrame(*this, FrameDrawer(tileArg), frameIndex, anchorX, anchorY, offsets, false);
}

}  // namespace tiles

RT_REGISTER(tiles::TileAnimation, "com.tamsinvoll.tiles.TileAnimation", rt::Object)
void tiles::TileAnimation::__reflect(rt::ClassBuilder<TileAnimation>& b) {
  using A = TileAnimation;
  b.ctor<rt::String, rt::Ref<rt::Xml>>()
      .field("id", &A::id)
      .field("frames", &A::frames)
      .field("cdf", &A::cdf)
      .field("append", &A::append)
      .field("tile", &A::tile)
      .field("offset", &A::offset)
      .field("color", &A::color)
      .field("colorScale", &A::colorScale)
      .field("rotate", &A::rotate)
      .field("scale", &A::scale)
      .staticField("anims", &A::anims)
      .staticMethod("setAnimation", &A::setAnimation)
      .staticMethod("get", &A::get)
      .rawMethod("createLayerForFrame", [](A& a, rt::Args args) -> rt::Dynamic {
        return rt::Dynamic(a.createLayerForFrame(rt::arg(args, 0), rt::arg(args, 1).toInt(), rt::arg(args, 2).toFloat(),
                                                 rt::arg(args, 3).toFloat(), rt::arg(args, 4).as<rt::Object>()));
      });
}
