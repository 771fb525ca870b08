// Writes the icons of the core items that have no art of their own
// elsewhere: data/core/tiles/item_icons.png, a sheet of 16 x 16 cells, 16 to
// a row, and data/core/tiles/item_icons.xml, which names each cell
// "<item id>.ico" in the order of the table below. The drawings come from
// fixed shapes, so the files are the same on every run.
//
// Each item is drawn by what it is: food by its dish, a pick or hammer by
// its head's metal, a blade, a bow, a shield, an armour piece by the slot it
// is worn on, a gem, an ore, a bar, a rune, a kit, a bag. Items of one
// family share a drawing in the colours of their own material. An item whose
// definition tints its icon (a "color" attribute) is drawn in light greys,
// so that its tint gives it its colour.
//
//   MakeItemIcons [icons.png] [icons.xml] [preview.png]
//
// The optional preview is the same sheet scaled up six times on a dark
// ground, with a light frame around each cell, for looking at the icons.
//
// Built by the CMake target make_item_icons (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_item_icons && build/debug/make_item_icons

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

// Both the number of rows and the cell position of an icon are derived from this width in main, so
// changing it moves icons in the picture and in the XML together.
constexpr int kColumns = 16;

// Scales red, green and blue by f, rounds to the nearest integer and keeps alpha, so colour 0
// stays 0. kIron (168, 174, 184) at 0.6 becomes (101, 104, 110). Factors above 1 are not limited
// here: the red of kSpark, 250, at 1.2 is handed to argb as 300.
uint32_t shade(uint32_t c, double f) {
  auto ch = [&](int shift) { return static_cast<int>(std::lround(((c >> shift) & 0xFF) * f)); };
  return argb(static_cast<int>(c >> 24), ch(16), ch(8), ch(0));
}

// One cell of the sheet with the drawing calls the icons use.
struct Pen {
  // Held by reference, so the canvas must outlive the pen. The drawing functions give coordinates
  // inside one 16 x 16 cell, 0 to 15, and cx and cy pick the cell, which lets the same drawing go
  // anywhere on the sheet.
  const CellCanvas& c;
  int cx, cy;

  void put(int x, int y, uint32_t col) const { c.put(cx, cy, x, y, col); }
  void rect(int x0, int y0, int x1, int y1, uint32_t col) const { c.rect(cx, cy, x0, y0, x1, y1, col); }
  void disc(double x, double y, double r, uint32_t col) const { c.disc(cx, cy, x, y, r, col); }
  void ellipse(double x, double y, double rx, double ry, uint32_t col) const { c.ellipse(cx, cy, x, y, rx, ry, col); }
  // A line of pixels from (x0, y0) to (x1, y1), both ends included, `w`
  // pixels thick (the extra pixels below and to the right).
  void line(int x0, int y0, int x1, int y1, uint32_t col, int w = 1) const {
    // Stepping along the longer axis gives one sample per pixel on it, so a steep or a flat line
    // has no gaps. From (3, 4) to (7, 2) n is 4 and the pixels are (3,4), (4,4), (5,3), (6,3),
    // (7,2), since lround takes halves away from zero.
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) {
      // When both ends are the same pixel n is 0, and the test avoids dividing zero by zero; the
      // loop still runs once and draws that pixel.
      const int x = n == 0 ? x0 : static_cast<int>(std::lround(x0 + (x1 - x0) * double(i) / n));
      const int y = n == 0 ? y0 : static_cast<int>(std::lround(y0 + (y1 - y0) * double(i) / n));
      // A w x w square is stamped at every step, so a thick line also runs past its end point:
      // with w = 3 a line ending at (11, 8) reaches (13, 10). Leave that room when an end lies
      // near the right or bottom edge of the cell.
      rect(x, y, x + w - 1, y + w - 1, col);
    }
  }
  // A box with a dark rim and a light top edge.
  void box(int x0, int y0, int x1, int y1, uint32_t col) const {
    // The whole rectangle is filled dark first and the face is laid one pixel inside it, so what
    // remains visible of the first fill is the rim. The light edge is the top row of the face, not
    // of the rim, so a box needs at least three pixels each way to show all three tones.
    rect(x0, y0, x1, y1, shade(col, 0.6));
    rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, col);
    rect(x0 + 1, y0 + 1, x1 - 1, y0 + 1, shade(col, 1.25));
  }
  // A round blob with a dark lower half ring and a highlight.
  void ball(double x, double y, double r, uint32_t col) const {
    disc(x, y, r, shade(col, 0.65));
    // The face is one pixel smaller in radius and moved half a pixel up and left, which leaves the
    // dark ring thicker at the lower right, as if lit from the upper left. The radius has to be
    // above 1 for a face to remain.
    disc(x - 0.5, y - 0.5, r - 1, col);
    // The casts drop the fraction: a ball at (5, 10) with radius 3 gets its highlight from (3.5,
    // 8.5), which is pixel (3, 8).
    put(static_cast<int>(x - r / 2), static_cast<int>(y - r / 2), shade(col, 1.35));
  }
};

// ---- palette -------------------------------------------------------------
const uint32_t kWood = argb(255, 150, 100, 56), kDarkWood = argb(255, 104, 68, 38), kIron = argb(255, 168, 174, 184),
               kCopper = argb(255, 214, 132, 72), kFlint = argb(255, 110, 112, 120), kCrystal = argb(255, 140, 220, 240),
               kGold = argb(255, 230, 190, 70), kEmber = argb(255, 240, 96, 40), kSpark = argb(255, 250, 230, 90),
               kLeather = argb(255, 140, 92, 52), kCloth = argb(255, 200, 190, 170), kWool = argb(255, 170, 150, 200),
               kPaper = argb(255, 236, 228, 200), kInk = argb(255, 60, 52, 44), kGreen = argb(255, 80, 160, 70),
               kBlue = argb(255, 80, 130, 220), kRed = argb(255, 210, 50, 50), kStone = argb(255, 140, 136, 130),
               kMoon = argb(255, 200, 210, 250), kWhite = argb(255, 244, 244, 236), kDark = argb(255, 48, 44, 44),
               kGrey = argb(255, 210, 210, 210), kBread = argb(255, 214, 160, 84), kBerry = argb(255, 150, 40, 120),
               kPurple = argb(255, 150, 90, 200), kSea = argb(255, 60, 170, 170), kCoal = argb(255, 56, 54, 56),
               kPeat = argb(255, 92, 66, 44);
// Items that tint their own icon are drawn in this light grey.
const uint32_t kTint = kGrey;

// ---- tools and weapons ------------------------------------------------------
void pick(const Pen& p, uint32_t head, uint32_t handle) {
  // The handle goes down first and the head is laid over it as three joined strokes, each starting
  // where the last one ended: (3,4), (7,2), (11,2), (14,6). Moving one of these joints means
  // changing two lines.
  p.line(3, 14, 11, 6, handle, 2);
  p.line(3, 4, 7, 2, head, 2);
  p.line(7, 2, 11, 2, head, 2);
  p.line(11, 2, 14, 6, head, 2);
  p.rect(10, 3, 11, 4, shade(head, 0.7));
  p.put(4, 4, shade(head, 1.3));
}
// Shares the slant of the whole pick's handle but stops it at (8, 9), and leaves out the left arm
// of the head. The single dark pixel sits just above the handle's broken end.
void brokenPick(const Pen& p, uint32_t head, uint32_t handle) {
  p.line(3, 14, 8, 9, handle, 2);
  p.line(8, 4, 11, 2, head, 2);
  p.line(11, 2, 14, 6, head, 2);
  p.put(9, 8, shade(handle, 0.7));
}
void hammer(const Pen& p, uint32_t head, uint32_t handle) {
  p.line(4, 14, 10, 6, handle, 2);
  p.line(6, 3, 11, 8, head, 3);
  p.rect(4, 2, 7, 5, head);
  p.put(5, 3, shade(head, 1.3));
}
void maul(const Pen& p, uint32_t head, uint32_t handle) {
  p.line(3, 14, 9, 8, handle, 2);
  p.box(7, 1, 14, 8, head);
  // Drawn after the box, this dark band crosses the face inside the rim, which is why it starts
  // and ends one pixel in from the box's sides.
  p.rect(8, 4, 13, 4, shade(head, 0.7));
}
// The blade climbs `length` pixels diagonally from (6, 9). The two-pixel dark stroke comes first
// and the bright one-pixel stroke covers its upper left, so a dark edge is left on the lower
// right. At length 8 the tip is (14, 1) and the dark stroke reaches column 15, the last one in the
// cell; a longer blade would leave it.
void sword(const Pen& p, uint32_t blade, uint32_t hilt, int length) {
  p.line(6, 9, 6 + length, 9 - length, shade(blade, 0.75), 2);
  p.line(6, 9, 6 + length, 9 - length, blade, 1);
  p.put(6 + length, 9 - length, shade(blade, 1.3));
  p.line(3, 8, 7, 12, hilt, 1);
  // The grip is dark wood for all swords; the `hilt` colour goes to the crossguard alone.
  p.line(2, 13, 4, 11, kDarkWood, 2);
}
void knife(const Pen& p, uint32_t blade, uint32_t hilt) {
  p.line(7, 9, 12, 4, blade, 2);
  p.put(12, 3, blade);
  p.line(5, 8, 8, 11, hilt, 1);
  p.line(3, 13, 6, 10, kLeather, 2);
}
void hatchet(const Pen& p, uint32_t head, uint32_t handle) {
  // The head is drawn over the handle, and then a darker strip over the head marks where the two
  // meet.
  p.line(4, 14, 10, 3, handle, 2);
  p.ellipse(11.5, 5, 3, 3.5, head);
  p.rect(9, 3, 10, 7, shade(head, 0.7));
  p.put(13, 3, shade(head, 1.3));
}
void bow(const Pen& p, uint32_t wood, uint32_t string, bool twin) {
  for (int i = 0; i <= 12; ++i) {
    // t runs from -1 to 1 down the thirteen rows, and 1 - t * t bends the limb as a parabola: x is
    // 4 at both ends, 9 at i = 3 (4.5 rounds to 5) and 10 in the middle.
    const double t = (i - 6) / 6.0;
    const int x = 4 + static_cast<int>(std::lround(6 * (1 - t * t)));
    p.rect(x, 2 + i, x + 1, 2 + i, wood);
    // The second limb follows the first two pixels to the left, so its ends lie at column 2, still
    // inside the cell.
    if (twin) p.put(x - 2, 2 + i, shade(wood, 0.75));
  }
  // The string stands at column 4, where the limb begins and ends, so it meets both tips. If the
  // curve's base column changes, this one has to change with it.
  p.line(4, 2, 4, 14, string);
}
void arrow(const Pen& p, uint32_t tip, uint32_t shaft, uint32_t fletch) {
  p.line(3, 13, 11, 5, shaft);
  p.rect(11, 3, 13, 5, tip);
  p.put(12, 2, tip);
  p.put(14, 4, tip);
  p.rect(2, 11, 3, 14, fletch);
  p.rect(2, 13, 5, 14, fletch);
}
void spear(const Pen& p, uint32_t tip, uint32_t shaft, bool barbed) {
  p.line(2, 14, 11, 5, shaft, 2);
  p.line(11, 4, 14, 1, tip, 2);
  p.rect(10, 3, 12, 5, tip);
  // The barbs are two loose pixels on either side of the head, added without altering the shape of
  // the plain spear.
  if (barbed) {
    p.put(9, 2, tip);
    p.put(14, 6, tip);
  }
}
void wand(const Pen& p, uint32_t rod, uint32_t tip) {
  p.line(3, 14, 10, 7, rod, 2);
  // A darker disc under a smaller bright one at the same centre leaves a rim one pixel wide; the
  // white pixel has to come last or the discs would cover it.
  p.disc(12, 4.5, 3.2, shade(tip, 0.7));
  p.disc(12, 4.5, 2.2, tip);
  p.put(11, 3, kWhite);
}
void sling(const Pen& p, uint32_t band, uint32_t stone, bool forked) {
  if (forked) {
    p.line(8, 14, 8, 9, kWood, 2);
    p.line(8, 9, 4, 3, kWood, 2);
    p.line(9, 9, 12, 3, kWood, 2);
    p.line(4, 3, 8, 6, band);
    p.line(12, 3, 8, 6, band);
  } else {
    p.line(2, 2, 7, 10, band);
    p.line(14, 2, 9, 10, band);
    p.ellipse(8, 11, 3, 2, kLeather);
  }
  // Drawn last so the stone lies on top: at the point where the two bands meet on a forked sling,
  // or in the leather pouch on a plain one.
  p.disc(8.5, forked ? 6.5 : 11, 1.5, stone);
}
void shield(const Pen& p, uint32_t face, uint32_t rim, bool tower) {
  // The tower shape is complete in itself and returns here, so the code below serves the
  // round-bottomed shield alone.
  if (tower) {
    p.box(3, 1, 12, 14, face);
    p.rect(3, 1, 12, 1, rim);
    p.rect(3, 14, 12, 14, rim);
    p.rect(7, 3, 8, 12, rim);
    return;
  }
  // The outline is a rectangle with an ellipse under it, drawn once in the rim colour and again
  // one pixel smaller in the face colour. The rectangles both stop at row 8 because the ellipses
  // carry the shape on from there; ending the inner one earlier could show the rim as a bar across
  // the face.
  p.rect(3, 2, 12, 8, rim);
  p.ellipse(7.5, 8, 5, 6.5, rim);
  p.rect(4, 3, 11, 8, face);
  p.ellipse(7.5, 8, 4, 5.5, face);
  p.put(5, 4, shade(face, 1.35));
  p.rect(7, 5, 8, 9, rim);
}
void rod(const Pen& p) {
  p.line(2, 14, 12, 2, kWood, 1);
  p.line(12, 2, 13, 10, kGrey);
  p.rect(12, 10, 14, 11, kRed);
  p.disc(4, 12, 1.6, kIron);
}

// ---- worn things -----------------------------------------------------------
void helmet(const Pen& p, uint32_t col, uint32_t extra) {
  p.ellipse(8, 8, 6, 5.5, shade(col, 0.65));
  p.ellipse(7.5, 7.5, 5, 4.5, col);
  p.rect(1, 9, 14, 12, shade(col, 0.65));
  p.rect(2, 10, 13, 11, col);
  // Colour 0 is fully transparent. This cuts the ellipse off flat below the brim, and like the
  // other cuts in these drawings it relies on the canvas replacing a pixel, not blending over it.
  p.rect(2, 13, 13, 14, 0);
  p.put(5, 5, shade(col, 1.3));
  // Here 0 means that the helmet has no visor, since a fully transparent colour would never be
  // wanted for one. The lamp of a cap, the flame of a pack and the mark on a pebble or sack follow
  // the same convention.
  if (extra) p.rect(7, 5, 9, 8, extra);
}
void cap(const Pen& p, uint32_t col, uint32_t lamp) {
  p.ellipse(8, 9, 5.5, 4.5, col);
  // Keeps just the upper part of the ellipse. It has to come before the peak, which is drawn in
  // rows 9 and 10 of the cleared area and runs on to column 15, to the right of the dome.
  p.rect(2, 9, 13, 14, 0);
  p.rect(2, 9, 15, 10, shade(col, 0.7));
  if (lamp) {
    p.disc(8, 6.5, 2, lamp);
    p.put(7, 6, kWhite);
  }
}
void hood(const Pen& p, uint32_t col) {
  p.ellipse(8, 8, 6, 6.5, shade(col, 0.7));
  p.ellipse(8, 7.5, 5, 5.5, col);
  // The dark opening is laid over the cloth, so the hood looks empty inside.
  p.ellipse(8, 9.5, 3, 3.5, kDark);
  p.rect(3, 13, 12, 14, shade(col, 0.7));
}
void goggles(const Pen& p, uint32_t lens, uint32_t strap, bool mask) {
  p.rect(1, 7, 14, 8, strap);
  // A mask has one wide pane and returns early; goggles get two round lenses. The strap is already
  // drawn by then, so in both cases the frame covers its middle.
  if (mask) {
    p.box(3, 4, 12, 11, kIron);
    p.rect(4, 5, 11, 10, lens);
    p.put(5, 6, kWhite);
    return;
  }
  p.disc(5, 8, 3.2, kIron);
  p.disc(11, 8, 3.2, kIron);
  p.disc(5, 8, 2.2, lens);
  p.disc(11, 8, 2.2, lens);
  p.put(4, 7, kWhite);
  p.put(10, 7, kWhite);
}
void topHat(const Pen& p, uint32_t col, uint32_t band) {
  p.box(4, 2, 11, 11, col);
  p.rect(4, 9, 11, 10, band);
  p.rect(1, 12, 14, 13, shade(col, 0.8));
}
void crown(const Pen& p) {
  p.ellipse(8, 10, 6.5, 2.5, kGreen);
  // Makes a ring out of the wreath's ellipse. The flowers follow it so that the cut can't take
  // pixels out of them.
  p.ellipse(8, 10, 4.5, 1.2, 0);
  // The elements must all deduce to the same tuple type for the loop to accept the braced list, so
  // each needs two ints and a uint32_t colour.
  for (const auto& [x, y, c] : {std::tuple{2, 9, kRed}, std::tuple{5, 7, kGold}, std::tuple{8, 7, kWhite},
                                std::tuple{11, 7, kBerry}, std::tuple{13, 9, kBlue}}) {
    p.disc(x + 0.5, y + 0.5, 1.5, c);
    p.put(x, y, kGold);
  }
}
void beard(const Pen& p) {
  p.ellipse(8, 9, 6, 5.5, kLeather);
  // The two cuts shape the upper edge and the mouth. The dark straps below share columns 2 and 13
  // of rows 4 and 5 with the first cut, so they have to be drawn after it.
  p.rect(2, 2, 13, 5, 0);
  p.ellipse(8, 7, 3, 1.5, 0);
  for (int x = 4; x < 12; x += 3) p.line(x, 9, x + 1, 13, shade(kLeather, 0.7));
  p.rect(1, 4, 2, 7, kDark);
  p.rect(13, 4, 14, 7, kDark);
}
void bodyArmour(const Pen& p, uint32_t col, uint32_t trim, bool sleeves) {
  p.rect(3, 3, 12, 14, shade(col, 0.65));
  p.rect(4, 4, 11, 13, col);
  // Opens the neck through both the rim and the body, and the next line then puts a trimmed collar
  // back across row 3 of the gap.
  p.rect(6, 2, 9, 4, 0);
  p.rect(6, 3, 9, 3, trim);
  // Sleeves reach down to row 11 and end in two rows of trim; without them a short pad is drawn on
  // each shoulder, overlapping the body's edge by one column.
  if (sleeves) {
    p.rect(0, 4, 2, 11, shade(col, 0.65));
    p.rect(13, 4, 15, 11, shade(col, 0.65));
    p.rect(0, 10, 2, 11, trim);
    p.rect(13, 10, 15, 11, trim);
  } else {
    p.rect(1, 3, 3, 6, shade(col, 0.8));
    p.rect(12, 3, 14, 6, shade(col, 0.8));
  }
  p.line(7, 4, 7, 13, trim);
  p.put(5, 5, shade(col, 1.3));
}
void boots(const Pen& p, uint32_t col, uint32_t sole) {
  // Draws the same boot twice, seven pixels apart. The foot covers columns 1 to 7 and then 8 to
  // 14, so the pair touches without overlapping; a wider foot would need a larger step and would
  // run out of the cell.
  for (int dx : {0, 7}) {
    p.rect(1 + dx, 3, 5 + dx, 12, shade(col, 0.7));
    p.rect(2 + dx, 4, 4 + dx, 11, col);
    p.rect(1 + dx, 11, 7 + dx, 13, col);
    p.rect(1 + dx, 14, 7 + dx, 14, sole);
  }
}
void amulet(const Pen& p, uint32_t stone, uint32_t chain) {
  // Nine points on half an ellipse make the chain. As y grows downwards, the sine makes it hang: i
  // = 0 gives (14, 1), i = 2 gives (12, 6), i = 4 gives (8, 8) and i = 8 gives (2, 1). The pendant
  // comes afterwards and covers the lowest link.
  for (int i = 0; i <= 8; ++i) {
    const double a = 3.14159 * i / 8;
    p.put(8 + static_cast<int>(std::lround(6 * std::cos(a))), 1 + static_cast<int>(std::lround(7 * std::sin(a))),
          chain);
  }
  p.disc(8.5, 11, 3.5, chain);
  p.disc(8.5, 11, 2.5, stone);
  p.put(7, 10, kWhite);
}
void ring(const Pen& p, uint32_t band, uint32_t stone) {
  p.disc(8, 9.5, 5, band);
  // The hole is cut before the stone is set, and the stone then covers the top of the band.
  p.disc(8, 9.5, 3.2, 0);
  p.disc(8, 4, 2.2, stone);
  p.put(7, 3, kWhite);
}
void collar(const Pen& p, uint32_t col, uint32_t tag) {
  p.disc(8, 7, 6, shade(col, 0.7));
  p.disc(8, 7, 5, col);
  // The hole turns the disc into a band; the tag is added last so that it hangs in front of the
  // band's lower edge.
  p.disc(8, 7, 3.5, 0);
  p.disc(8, 13, 2, tag);
}
void backpack(const Pen& p, uint32_t col, uint32_t trim) {
  p.box(3, 3, 12, 14, col);
  p.rect(5, 1, 10, 2, trim);
  p.box(5, 8, 10, 12, shade(col, 0.85));
  p.rect(7, 8, 8, 9, trim);
}
void jetpack(const Pen& p, uint32_t col, uint32_t flame) {
  p.box(2, 2, 7, 11, col);
  p.box(8, 2, 13, 11, col);
  p.rect(3, 12, 6, 12, kDark);
  p.rect(9, 12, 12, 12, kDark);
  if (flame) {
    p.rect(4, 13, 5, 15, flame);
    p.rect(10, 13, 11, 15, flame);
  }
}
void wings(const Pen& p, uint32_t col, bool feathered) {
  // Each wing is a fan of six ribs from the middle of the back, in alternating tones. The tips on
  // the left run from (1, 2) to (3, 12), and the right side mirrors them with x replaced by 15 -
  // x.
  for (int i = 0; i < 6; ++i) {
    p.line(7, 6, 1 + i / 2, 2 + 2 * i, i % 2 ? shade(col, 0.8) : col, 1);
    p.line(8, 6, 14 - i / 2, 2 + 2 * i, i % 2 ? shade(col, 0.8) : col, 1);
  }
  // `feathered` decides just the material of the spine, leather or iron; the ribs take their
  // colour from `col` either way.
  p.rect(7, 4, 8, 9, feathered ? kLeather : kIron);
}
void cloak(const Pen& p, uint32_t col, uint32_t clasp) {
  p.rect(5, 1, 10, 3, shade(col, 0.7));
  for (int y = 3; y <= 14; ++y) {
    // Widens the cloak by one pixel on each side every second row: half is 3 at the top (columns 5
    // to 10) and 8 in row 14 (columns 0 to 15). That fills the cell exactly, so a steeper slope or
    // another two rows would spill over its sides.
    const int half = 3 + (y - 3) / 2;
    p.rect(8 - half, y, 7 + half, y, y % 4 == 0 ? shade(col, 0.8) : col);
  }
  p.disc(8, 2.5, 1.5, clasp);
}
void coat(const Pen& p, uint32_t col, uint32_t trim) {
  // Builds on the sleeved armour, so changes to that shape show here too. The hem and the gold
  // buttons are laid over it, the buttons in rows 6 and 9, two columns right of the centre seam.
  bodyArmour(p, col, trim, true);
  p.rect(4, 13, 11, 14, trim);
  for (int y = 6; y < 12; y += 3) p.put(9, y, kGold);
}

// ---- materials ---------------------------------------------------------------
void gem(const Pen& p, uint32_t col) {
  for (int y = 0; y < 10; ++y) {
    // The half width grows 3, 4, 5 over the first three rows, then integer division narrows it: 5,
    // 4, 3, 3, 2, 1, 0. The last row, with half at 0, spans from 8 to 7 and so holds no pixels.
    // The tones change at y = 3 and y = 6, giving a light crown, a plain middle and a dark point.
    const int half = y < 3 ? 3 + y : 5 - (y - 2) * 5 / 7;
    p.rect(8 - half, 3 + y, 7 + half, 3 + y, y < 3 ? shade(col, 1.2) : y < 6 ? col : shade(col, 0.7));
  }
  p.put(6, 4, kWhite);
}
void ore(const Pen& p, uint32_t fleck) {
  p.ball(8, 9, 6, kStone);
  for (const auto& [x, y] : {std::pair{5, 7}, std::pair{9, 6}, std::pair{7, 11}, std::pair{11, 10}, std::pair{4, 10}})
    p.rect(x, y, x + 1, y, fleck);
}
void bar(const Pen& p, uint32_t col) {
  // The first two rows are lighter and one pixel narrower on each side than the four below, so
  // they read as the top face of a slab. The dark row 12 closes it underneath.
  for (int y = 0; y < 6; ++y) p.rect(3 - (y > 1 ? 1 : 0), 6 + y, 12 + (y > 1 ? 1 : 0), 6 + y, y < 2 ? shade(col, 1.25) : col);
  p.rect(2, 12, 13, 12, shade(col, 0.6));
  p.put(4, 6, kWhite);
}
void dust(const Pen& p, uint32_t col) {
  p.ellipse(8, 12, 6, 3, shade(col, 0.75));
  p.ellipse(8, 11, 4, 3, col);
  for (const auto& [x, y] : {std::pair{4, 7}, std::pair{10, 6}, std::pair{7, 5}, std::pair{12, 9}})
    p.put(x, y, shade(col, 1.2));
}
void shard(const Pen& p, uint32_t col, bool split) {
  // The two strokes share one path but differ in thickness, so the wider dark one shows as an edge
  // on the right and below.
  p.line(6, 13, 9, 2, shade(col, 0.7), 3);
  p.line(6, 13, 9, 2, col, 2);
  p.put(8, 4, kWhite);
  if (split) {
    p.line(10, 13, 13, 7, col, 2);
    p.line(2, 12, 4, 8, shade(col, 0.8), 2);
  }
}
void pebble(const Pen& p, uint32_t col, uint32_t mark) {
  p.ellipse(8, 10, 5, 3.5, shade(col, 0.7));
  p.ellipse(7.5, 9.5, 4, 2.8, col);
  p.put(6, 8, shade(col, 1.3));
  if (mark) p.rect(8, 9, 9, 10, mark);
}
void stones(const Pen& p, uint32_t col) {
  // The three balls are drawn in order, so where they touch, the upper one lies over the two in
  // front.
  p.ball(5, 10, 3, col);
  p.ball(11, 11, 3, shade(col, 0.9));
  p.ball(8.5, 6, 2.5, col);
}
void lump(const Pen& p, uint32_t col) {
  p.ellipse(8, 9.5, 6, 4.5, shade(col, 0.7));
  p.ellipse(7.5, 9, 5, 3.5, col);
  p.put(5, 7, shade(col, 1.4));
  p.put(10, 8, shade(col, 1.3));
}
void rune(const Pen& p, uint32_t glyph) {
  p.box(3, 2, 12, 13, kStone);
  p.line(6, 4, 6, 11, glyph);
  p.line(6, 4, 10, 7, glyph);
  p.line(10, 7, 6, 9, glyph);
  p.line(9, 9, 10, 11, glyph);
}
void scale(const Pen& p, uint32_t col) {
  p.ellipse(8, 7, 6, 6, shade(col, 0.65));
  p.ellipse(8, 6.5, 5, 5, col);
  p.rect(2, 1, 13, 3, 0);
  p.line(8, 4, 8, 11, shade(col, 0.8));
  p.put(5, 6, shade(col, 1.3));
}
void heart(const Pen& p, uint32_t col) {
  p.disc(5.5, 6, 3.5, col);
  p.disc(10.5, 6, 3.5, col);
  // Narrows by one pixel on each side per row, from the full width of the two lobes in row 7 to a
  // two-pixel point at columns 7 and 8 in row 12. Row 13 spans from 8 to 7 and is empty.
  for (int y = 7; y <= 13; ++y) p.rect(2 + (y - 7), y, 13 - (y - 7), y, col);
  p.put(4, 4, kSpark);
  p.put(5, 5, kWhite);
}
void plate(const Pen& p, uint32_t col) {
  p.box(2, 3, 13, 12, col);
  // The rivets sit one pixel in from the corners, on the face and not on the rim, and stay dark
  // whatever colour the plate has.
  for (const auto& [x, y] : {std::pair{3, 4}, std::pair{12, 4}, std::pair{3, 11}, std::pair{12, 11}}) p.put(x, y, kDark);
}
void squareTool(const Pen& p, uint32_t col) {
  p.rect(3, 2, 5, 13, col);
  p.rect(3, 11, 13, 13, col);
  // The tick marks lie on the inner edges of the two arms, in every second pixel, and stop before
  // the corner where the arms join.
  for (int y = 4; y < 11; y += 2) p.put(5, y, kDark);
  for (int x = 7; x < 13; x += 2) p.put(x, 11, kDark);
}
void herbs(const Pen& p, uint32_t leaf, uint32_t tie) {
  // Five stems fan out from (8, 14) to columns 3, 5, 7, 9 and 11, their tips alternating between
  // rows 3 and 5. The factor climbs from 0.8 to 1.12, so each stem is a little lighter than the
  // one to its left. The tie is drawn last to bind them.
  for (int i = 0; i < 5; ++i) p.line(8, 14, 3 + 2 * i, 3 + (i % 2) * 2, shade(leaf, 0.8 + 0.08 * i));
  for (const auto& [x, y] : {std::pair{3, 4}, std::pair{7, 3}, std::pair{11, 3}, std::pair{5, 6}, std::pair{10, 6}})
    p.rect(x, y, x + 1, y + 1, leaf);
  p.rect(7, 10, 9, 11, tie);
}
void coil(const Pen& p, uint32_t col) {
  // Discs of shrinking radius in alternating tones make the windings. They have to go from largest
  // to smallest, or a later disc would hide the ones inside it.
  p.disc(8, 8.5, 6, shade(col, 0.75));
  p.disc(8, 8.5, 4.5, col);
  p.disc(8, 8.5, 3, shade(col, 0.75));
  p.disc(8, 8.5, 1.5, col);
  p.line(13, 9, 15, 14, col);
}
void pelt(const Pen& p, uint32_t col) {
  p.ellipse(8, 8, 6, 5, col);
  p.rect(1, 3, 3, 5, col);
  p.rect(12, 3, 14, 5, col);
  p.rect(1, 11, 3, 13, col);
  p.rect(12, 11, 14, 13, col);
  p.line(8, 4, 8, 12, shade(col, 0.75));
}
void sack(const Pen& p, uint32_t col, uint32_t mark) {
  p.ellipse(8, 10, 5.5, 4.5, shade(col, 0.7));
  p.ellipse(7.5, 9.5, 4.5, 3.8, col);
  p.rect(6, 3, 9, 5, col);
  p.rect(5, 5, 10, 5, shade(col, 0.6));
  if (mark) p.disc(8, 10, 1.8, mark);
}
void crate(const Pen& p, uint32_t col, uint32_t band) {
  p.box(2, 4, 13, 14, col);
  p.line(2, 4, 13, 14, shade(col, 0.7));
  p.rect(2, 8, 13, 9, band);
}
void kit(const Pen& p, uint32_t col, uint32_t mark) {
  p.box(2, 5, 13, 13, col);
  p.rect(6, 3, 9, 4, kDark);
  p.rect(7, 7, 8, 11, mark);
  p.rect(5, 8, 10, 10, mark);
}
void paper(const Pen& p, uint32_t col, uint32_t ink, bool sealed) {
  p.rect(3, 2, 12, 14, shade(col, 0.8));
  // One pixel smaller to the right and below than the darker sheet under it, which leaves a shadow
  // along those two edges.
  p.rect(3, 2, 11, 13, col);
  // Lines of writing stand in rows 4, 6, 8 and 10; those in rows 4 and 8 run one pixel longer,
  // which gives a ragged right margin.
  for (int y = 4; y < 12; y += 2) p.line(5, y, 9 + (y % 4 == 0 ? 1 : 0), y, ink);
  if (sealed) p.disc(10, 12, 1.8, kRed);
}
void purse(const Pen& p, uint32_t col, double size) {
  // `size` is the horizontal radius and the height follows at 0.8 of it. The inner ellipse loses 1
  // from both radii, so size has to stay above 1.25. At 6 the radii are 6 and 4.8, then 5 and 3.8,
  // and the bottom reaches about row 15, so there is no room for a larger purse at this centre.
  p.ellipse(8, 10.5, size, size * 0.8, shade(col, 0.7));
  p.ellipse(7.5, 10, size - 1, size * 0.8 - 1, col);
  p.rect(6, 4, 9, 5, shade(col, 0.7));
  p.line(5, 3, 10, 3, kGold);
  p.disc(8, 11, 1.5, kGold);
}
void battery(const Pen& p, uint32_t col, uint32_t mark) {
  p.box(4, 3, 11, 14, col);
  p.rect(6, 1, 9, 2, kIron);
  p.line(8, 6, 6, 9, mark);
  p.line(6, 9, 9, 9, mark);
  p.line(9, 9, 7, 12, mark);
}
void can(const Pen& p, uint32_t col) {
  p.box(3, 4, 12, 14, col);
  p.rect(9, 1, 11, 3, kIron);
  p.rect(4, 7, 11, 10, shade(col, 0.7));
  p.put(6, 8, kSpark);
}

// ---- food --------------------------------------------------------------------
void loaf(const Pen& p, uint32_t col) {
  p.ellipse(8, 9, 6.5, 4.5, shade(col, 0.7));
  p.ellipse(8, 8.5, 5.5, 3.5, col);
  for (int x = 5; x <= 11; x += 3) p.line(x, 7, x + 1, 9, shade(col, 0.75));
}
void flatbread(const Pen& p, uint32_t col) {
  p.ellipse(8, 10, 6.5, 3, shade(col, 0.75));
  p.ellipse(8, 9.5, 5.5, 2.2, col);
  p.put(5, 9, kDarkWood);
  p.put(10, 10, kDarkWood);
}
void potion(const Pen& p, uint32_t liquid) {
  p.rect(7, 1, 8, 2, kDarkWood);
  p.rect(6, 3, 9, 5, argb(255, 200, 220, 230));
  p.disc(7.5, 10, 4.5, argb(255, 200, 220, 230));
  // The liquid is one pixel smaller than the flask and set half a pixel lower, so more empty glass
  // shows above it than below.
  p.disc(7.5, 10.5, 3.5, liquid);
  p.put(5, 8, kWhite);
}
void ration(const Pen& p) {
  p.box(2, 5, 13, 12, argb(255, 120, 130, 80));
  p.rect(2, 8, 13, 9, kPaper);
  p.rect(7, 5, 8, 12, kPaper);
}
void bowl(const Pen& p, uint32_t stew, uint32_t bits) {
  p.ellipse(8, 7.5, 6, 2, stew);
  p.put(5, 7, bits);
  p.put(9, 7, bits);
  p.put(11, 8, shade(bits, 0.8));
  // The bowl is drawn after the stew, and its rim in row 8 hides the front half of the stew's
  // ellipse. The sides close in from columns 2 to 13 at the rim to 6 to 9 at the foot.
  for (int y = 8; y <= 12; ++y) p.rect(2 + (y - 8), y, 13 - (y - 8), y, y == 8 ? kDarkWood : kWood);
}
void cake(const Pen& p, uint32_t col, uint32_t top) {
  p.rect(2, 7, 13, 13, shade(col, 0.8));
  p.rect(2, 7, 13, 11, col);
  p.rect(2, 5, 13, 7, top);
  p.put(4, 8, top);
  p.put(9, 8, top);
  p.disc(8, 4, 1.5, kRed);
}
void fish(const Pen& p, uint32_t col, bool grilled) {
  p.ellipse(7, 8, 5.5, 3, col);
  // i / 2 puts two steps in each column, and the taller one of the pair decides the result: column
  // 12 is filled from row 6 to 10 and column 13 from row 4 to 12, so the tail flares outwards.
  for (int i = 0; i < 4; ++i) p.rect(12 + i / 2, 7 - i, 12 + i / 2, 9 + i, col);
  p.put(4, 7, kDark);
  if (grilled)
    for (int x = 5; x < 11; x += 2) p.line(x, 6, x + 1, 10, shade(col, 0.55));
  else
    p.line(3, 9, 10, 9, kWhite);
}
void berries(const Pen& p, uint32_t col) {
  p.line(8, 2, 8, 5, kGreen);
  p.rect(9, 2, 11, 3, kGreen);
  // The whole numbers are written as 8.0 and 12.0 on purpose: with plain ints those pairs would
  // have another type than the others, and the list would not compile.
  for (const auto& [x, y] : {std::pair{5.5, 8.5}, std::pair{10.5, 8.5}, std::pair{8.0, 12.0}, std::pair{8.0, 6.5}})
    p.ball(x, y, 2.6, col);
}
void root(const Pen& p, uint32_t col) {
  // The root stroke is three pixels thick and ends at (11, 13), so it already covers up to (13,
  // 15); the thin darker line runs within that area as its tip.
  p.line(4, 4, 11, 13, col, 3);
  p.line(11, 13, 13, 15, shade(col, 0.8));
  for (const auto& [x0, y0, x1, y1] : {std::tuple{4, 4, 2, 1}, std::tuple{5, 4, 6, 1}, std::tuple{4, 5, 1, 4}})
    p.line(x0, y0, x1, y1, kGreen);
  p.put(7, 8, shade(col, 0.7));
}
void pepper(const Pen& p, uint32_t col) {
  // Nine overlapping discs shrink along a slanting path, from radius 2.8 at (5, 5) to 0.8 at
  // (12.2, 13). More steps would need a smaller decrease, as the radius would pass zero at i = 12.
  for (int i = 0; i < 9; ++i) p.disc(5 + i * 0.9, 5 + i, 2.8 - i * 0.25, col);
  p.put(5, 5, shade(col, 1.4));
  p.rect(3, 2, 5, 3, kGreen);
}
void trailMix(const Pen& p) {
  // Reuses the stew bowl and then heaps two more bits in row 6, above the contents the bowl has
  // drawn.
  bowl(p, kBread, kDarkWood);
  p.put(7, 6, kBerry);
  p.put(10, 6, kGold);
}

// ---- gadgets and devices ------------------------------------------------------
void spade(const Pen& p) {
  p.line(4, 3, 9, 8, kWood, 2);
  p.rect(2, 1, 5, 2, kDarkWood);
  p.disc(11.5, 11.5, 3.5, kIron);
  p.put(10, 10, kWhite);
}
void mill(const Pen& p) {
  p.disc(8, 9, 6, kStone);
  p.disc(8, 9, 1.5, kDark);
  p.line(8, 9, 13, 3, kWood, 2);
}
void railBar(const Pen& p) {
  p.line(2, 12, 13, 12, kIron, 2);
  p.line(2, 8, 13, 8, kIron, 2);
  // The sleepers are drawn after the rails and so cover them where they cross, at columns 3, 7 and
  // 11, each two pixels wide.
  for (int x = 3; x < 14; x += 4) p.rect(x, 7, x + 1, 14, kWood);
}
void engraver(const Pen& p) {
  p.line(3, 13, 10, 6, kWood, 2);
  p.line(10, 6, 13, 3, kIron, 1);
  p.put(14, 2, kWhite);
}
void pryBar(const Pen& p) {
  p.line(3, 13, 12, 4, kRed, 2);
  p.line(12, 4, 11, 1, kRed, 1);
  p.line(3, 13, 1, 12, kRed, 1);
}
void whetstone(const Pen& p) {
  p.box(1, 7, 14, 12, kStone);
  p.rect(2, 8, 13, 8, kGrey);
}
void drill(const Pen& p, uint32_t body, bool broken) {
  p.box(1, 5, 8, 11, body);
  p.rect(3, 11, 5, 14, kDark);
  // The bit loses a pixel above and below every second column: rows 6 to 10 at x = 9 and 10, 7 to
  // 9 at 11 and 12, and row 8 alone at 13 and 14. Alternating greys suggest its thread.
  for (int x = 9; x <= 14; ++x) p.rect(x, 6 + (x - 9) / 2, x, 10 - (x - 9) / 2, x % 2 ? kIron : kGrey);
  if (broken) {
    // Breaks the finished bit off by clearing columns 12 to 15, which leaves a stub of three
    // columns. The dark pixel at the break lies within the cleared area, so it has to follow.
    p.rect(12, 5, 15, 11, 0);
    p.put(12, 7, kDark);
  }
}
void drillBit(const Pen& p) {
  for (int y = 2; y <= 14; ++y) {
    // One pixel is added to each side every four rows: half is 1 in row 2 and 4 in row 14, so the
    // bit points upwards and ends eight pixels wide.
    const int half = 1 + (y - 2) / 4;
    p.rect(8 - half, y, 7 + half, y, y % 2 ? kIron : kGrey);
  }
  p.rect(6, 13, 9, 14, kDark);
}
void pump(const Pen& p, uint32_t col) {
  p.box(4, 6, 11, 14, col);
  p.rect(7, 1, 8, 6, kIron);
  p.rect(4, 1, 11, 2, kWood);
  p.rect(12, 8, 14, 9, kIron);
  p.put(14, 10, kBlue);
}
void beacon(const Pen& p, uint32_t light) {
  p.rect(7, 6, 8, 14, kIron);
  p.rect(4, 13, 11, 14, kDark);
  p.disc(8, 4, 3, shade(light, 0.6));
  p.disc(8, 4, 2, light);
  p.line(1, 2, 3, 3, light);
  p.line(14, 2, 12, 3, light);
}
void engine(const Pen& p, uint32_t col) {
  p.box(2, 4, 13, 12, col);
  p.disc(8, 8, 2.5, kSpark);
  p.rect(0, 7, 1, 9, kIron);
  p.rect(14, 7, 15, 9, kIron);
}
void box(const Pen& p, uint32_t col) {
  p.box(2, 5, 13, 14, col);
  // The lid overhangs the body by a pixel on each side and covers its top row; the gold strap then
  // runs over both.
  p.rect(1, 3, 14, 5, shade(col, 1.15));
  p.rect(7, 3, 8, 14, kGold);
}
void sign(const Pen& p) {
  p.rect(7, 8, 8, 15, kDarkWood);
  p.box(1, 2, 14, 9, kWood);
  p.line(3, 5, 11, 5, kDarkWood);
}
void fence(const Pen& p) {
  for (int x : {2, 7, 12}) p.rect(x, 3, x + 1, 14, kWood);
  // The rails come after the posts, so they pass in front of them.
  p.rect(1, 6, 14, 7, kDarkWood);
  p.rect(1, 11, 14, 12, kDarkWood);
}
void totem(const Pen& p) {
  p.box(4, 1, 11, 14, kWood);
  p.rect(5, 4, 6, 5, kSea);
  p.rect(9, 4, 10, 5, kSea);
  p.rect(6, 8, 9, 9, kDarkWood);
  p.rect(2, 6, 3, 8, kGreen);
  p.rect(12, 6, 13, 8, kGreen);
}
void critter(const Pen& p, uint32_t col, bool winged) {
  p.ellipse(7, 10, 5, 3.5, col);
  p.disc(12, 6.5, 2.5, col);
  p.put(13, 6, kDark);
  p.rect(2, 13, 3, 14, shade(col, 0.7));
  p.rect(9, 13, 10, 14, shade(col, 0.7));
  // The wing branch lays its strokes over the body and adds a raised tail; a beast without wings
  // gets a short stub of a tail instead.
  if (winged) {
    p.line(6, 8, 3, 2, shade(col, 0.75), 2);
    p.line(3, 2, 9, 6, shade(col, 0.75));
    p.line(2, 10, 0, 7, col);
  } else {
    p.rect(1, 9, 2, 10, shade(col, 0.8));
  }
}

// The lantern: an iron frame round a flame; its second frame glows
// brighter, as the placed lantern's does.
void lantern(const Pen& p, int frame) {
  const uint32_t flame = frame == 0 ? kSpark : argb(255, 255, 246, 170);
  // The halo is the one partly transparent colour in these icons. It goes under the rest of the
  // drawing, so the frame and glass are painted over it and it shows around them.
  if (frame == 1) p.disc(8, 9, 6, argb(90, 255, 220, 120));
  p.rect(7, 1, 8, 2, kIron);
  p.rect(4, 3, 11, 4, kDark);
  p.rect(4, 13, 11, 14, kDark);
  p.rect(5, 5, 10, 12, argb(255, 250, 200, 90));
  p.rect(4, 5, 4, 12, kDark);
  p.rect(11, 5, 11, 12, kDark);
  p.ellipse(7.5, 9.5, 1.6, 2.6, flame);
  p.put(7, 10, kWhite);
}

// An icon with an empty id is a further animation frame of the icon before
// it (the cell to its right); it names no tile of its own.
struct Icon {
  // Read as a C string and written into the XML without escaping, so it must not be null and
  // should keep to plain characters such as letters and underscores.
  const char* id;
  // Called once with a pen set to the icon's own cell. It must hold a function, as calling an
  // empty std::function throws.
  std::function<void(const Pen&)> draw;
};

// The drawn items, in their sheet order.
std::vector<Icon> table() {
  // An entry's position is its cell: index 16, the whetstone, lands in column 0 of row 1.
  // Inserting an entry moves those after it, so the picture and the XML must be used as a pair
  // from the same run. An animation frame has to stand directly after its icon, and the icon must
  // not fall in the last column, or the frame would wrap to the next row.
  return {
      // Tools: picks by the metal of their head, hammers, the kits of the trades.
      {"pickaxe", [](const Pen& p) { pick(p, kIron, kWood); }},
      {"iron_pickaxe", [](const Pen& p) { pick(p, argb(255, 120, 130, 150), kDarkWood); }},
      {"copper_pick", [](const Pen& p) { pick(p, kCopper, kWood); }},
      {"flint_pick", [](const Pen& p) { pick(p, kFlint, kWood); }},
      {"twig_pick", [](const Pen& p) { pick(p, argb(255, 176, 136, 84), kLeather); }},
      {"crystal_pick", [](const Pen& p) { pick(p, kCrystal, kDarkWood); }},
      {"field_pick", [](const Pen& p) { pick(p, argb(255, 150, 160, 120), kWood); }},
      {"broken_pick", [](const Pen& p) { brokenPick(p, kIron, kWood); }},
      {"iron_hammer", [](const Pen& p) { hammer(p, kIron, kWood); }},
      {"copper_hammer", [](const Pen& p) { hammer(p, kCopper, kWood); }},
      {"spade", [](const Pen& p) { spade(p); }},
      {"hand_mill", [](const Pen& p) { mill(p); }},
      {"rail_bar", [](const Pen& p) { railBar(p); }},
      {"mending_kit", [](const Pen& p) { kit(p, kLeather, kGreen); }},
      {"engraver", [](const Pen& p) { engraver(p); }},
      {"item_box", [](const Pen& p) { box(p, kWood); }},
      {"whetstone", [](const Pen& p) { whetstone(p); }},
      {"rock_drill", [](const Pen& p) { drill(p, argb(255, 220, 170, 40), false); }},
      {"rock_drill_broken", [](const Pen& p) { drill(p, argb(255, 170, 130, 40), true); }},
      {"rover_drill", [](const Pen& p) { drill(p, kSea, false); }},
      {"hand_pump", [](const Pen& p) { pump(p, kCopper); }},
      {"bilge_pump", [](const Pen& p) { pump(p, kIron); }},
      {"fishing_rod", [](const Pen& p) { rod(p); }},
      {"seer_lens", [](const Pen& p) { goggles(p, kPurple, kLeather, true); }},
      // Weapons.
      {"sling", [](const Pen& p) { sling(p, kLeather, kStone, false); }},
      {"slingshot", [](const Pen& p) { sling(p, kRed, kStone, true); }},
      {"short_sword", [](const Pen& p) { sword(p, kIron, kGold, 5); }},
      {"longsword", [](const Pen& p) { sword(p, kIron, kGold, 8); }},
      {"ash_blade", [](const Pen& p) { sword(p, argb(255, 150, 146, 140), kDarkWood, 7); }},
      {"runed_blade", [](const Pen& p) { sword(p, kMoon, kBlue, 7); }},
      {"ember_blade", [](const Pen& p) { sword(p, kEmber, kGold, 7); }},
      {"bound_knife", [](const Pen& p) { knife(p, kIron, kRed); }},
      {"worn_hatchet", [](const Pen& p) { hatchet(p, kFlint, kWood); }},
      {"keen_hatchet", [](const Pen& p) { hatchet(p, kWhite, kDarkWood); }},
      {"war_maul", [](const Pen& p) { maul(p, kFlint, kDarkWood); }},
      {"leech_bow", [](const Pen& p) { bow(p, argb(255, 110, 40, 60), kRed, false); }},
      {"twin_bow", [](const Pen& p) { bow(p, kWood, kGrey, true); }},
      {"longbow", [](const Pen& p) { bow(p, kDarkWood, kGrey, false); }},
      {"flint_arrow", [](const Pen& p) { arrow(p, kFlint, kWood, kWhite); }},
      {"fire_arrow", [](const Pen& p) { arrow(p, kEmber, kWood, kRed); }},
      {"reef_spear", [](const Pen& p) { spear(p, kSea, kWood, false); }},
      {"harpoon", [](const Pen& p) { spear(p, kIron, kDarkWood, true); }},
      {"bubble_wand", [](const Pen& p) { wand(p, kSea, argb(255, 180, 230, 250)); }},
      {"glow_wand", [](const Pen& p) { wand(p, kWood, kSpark); }},
      {"spark_rod", [](const Pen& p) { wand(p, kIron, argb(255, 120, 200, 255)); }},
      {"sling_stone", [](const Pen& p) { stones(p, kStone); }},
      {"iron_shot", [](const Pen& p) { stones(p, argb(255, 110, 116, 126)); }},
      // Shields.
      {"wood_shield", [](const Pen& p) { shield(p, kWood, kDarkWood, false); }},
      {"tower_shield", [](const Pen& p) { shield(p, kIron, kDarkWood, true); }},
      {"spark_shield", [](const Pen& p) { shield(p, kBlue, kSpark, false); }},
      {"mirror_shield", [](const Pen& p) { shield(p, kMoon, kIron, false); }},
      // Worn on the head.
      {"iron_helm", [](const Pen& p) { helmet(p, kIron, 0); }},
      {"diving_helm", [](const Pen& p) { helmet(p, kCopper, kSea); }},
      {"torch_helmet", [](const Pen& p) { helmet(p, argb(255, 200, 160, 60), kSpark); }},
      {"miner_cap", [](const Pen& p) { cap(p, argb(255, 220, 180, 40), kSpark); }},
      {"glow_lamp", [](const Pen& p) { cap(p, kLeather, kCrystal); }},
      {"wool_hood", [](const Pen& p) { hood(p, kWool); }},
      {"seer_goggles", [](const Pen& p) { goggles(p, kPurple, kLeather, false); }},
      {"diving_mask", [](const Pen& p) { goggles(p, kSea, kDark, true); }},
      {"top_hat", [](const Pen& p) { topHat(p, kDark, kRed); }},
      {"flower_crown", [](const Pen& p) { crown(p); }},
      {"false_beard", [](const Pen& p) { beard(p); }},
      // Worn on the body, the feet, the neck and hands.
      {"plate_armour", [](const Pen& p) { bodyArmour(p, kIron, kDark, false); }},
      {"padded_vest", [](const Pen& p) { bodyArmour(p, kCloth, kLeather, false); }},
      {"festive_coat", [](const Pen& p) { coat(p, kRed, kWhite); }},
      {"deep_boots", [](const Pen& p) { boots(p, kSea, kDark); }},
      {"patched_boots", [](const Pen& p) { boots(p, kLeather, kDark); }},
      {"sun_amulet", [](const Pen& p) { amulet(p, kSpark, kGold); }},
      {"mending_band", [](const Pen& p) { ring(p, kGold, kGreen); }},
      {"familiar_collar", [](const Pen& p) { collar(p, kRed, kGold); }},
      {"warded_collar", [](const Pen& p) { collar(p, kBlue, kMoon); }},
      // Worn on the back.
      {"copper_backpack", [](const Pen& p) { backpack(p, kLeather, kCopper); }},
      {"shade_cloak", [](const Pen& p) { cloak(p, argb(255, 70, 60, 100), kMoon); }},
      {"feather_cape", [](const Pen& p) { cloak(p, kWhite, kGold); }},
      {"jet_pack", [](const Pen& p) { jetpack(p, kIron, kEmber); }},
      {"hover_pack", [](const Pen& p) { jetpack(p, kSea, argb(255, 150, 220, 255)); }},
      {"ember_rocket", [](const Pen& p) { jetpack(p, kRed, kSpark); }},
      {"glider_wings", [](const Pen& p) { wings(p, kCloth, false); }},
      {"jump_drive", [](const Pen& p) { engine(p, kPurple); }},
      {"star_beacon", [](const Pen& p) { beacon(p, kMoon); }},
      {"fleet_beacon", [](const Pen& p) { beacon(p, kRed); }},
      {"fleet_plate", [](const Pen& p) { plate(p, argb(255, 120, 130, 140)); }},
      // Gems, runes and the drops of beasts.
      {"ember_gem", [](const Pen& p) { gem(p, kEmber); }},
      {"keen_gem", [](const Pen& p) { gem(p, argb(255, 120, 220, 255)); }},
      {"thrift_gem", [](const Pen& p) { gem(p, kGreen); }},
      {"seer_gem", [](const Pen& p) { gem(p, kPurple); }},
      {"moonstone", [](const Pen& p) { pebble(p, kMoon, 0); }},
      {"storm_rune", [](const Pen& p) { rune(p, argb(255, 120, 200, 255)); }},
      {"shaping_rune", [](const Pen& p) { rune(p, kGreen); }},
      {"ember_rune", [](const Pen& p) { rune(p, kEmber); }},
      {"whetstone_rune", [](const Pen& p) { rune(p, kWhite); }},
      {"dragon_scale", [](const Pen& p) { scale(p, argb(255, 60, 140, 90)); }},
      {"ember_heart", [](const Pen& p) { heart(p, kEmber); }},
      {"vole_pelt", [](const Pen& p) { pelt(p, argb(255, 130, 104, 80)); }},
      {"wisp_dust", [](const Pen& p) { dust(p, argb(255, 190, 230, 250)); }},
      {"spark_dust", [](const Pen& p) { dust(p, kSpark); }},
      {"iron_dust", [](const Pen& p) { dust(p, kIron); }},
      // Ores, bars, fuels and stones.
      {"copper_ore", [](const Pen& p) { ore(p, kCopper); }},
      {"iron_ore", [](const Pen& p) { ore(p, argb(255, 200, 150, 130)); }},
      {"copper_bar", [](const Pen& p) { bar(p, kCopper); }},
      {"iron_bar", [](const Pen& p) { bar(p, kIron); }},
      {"coal", [](const Pen& p) { lump(p, kCoal); }},
      {"peat", [](const Pen& p) { lump(p, kPeat); }},
      {"pebble", [](const Pen& p) { pebble(p, kStone, 0); }},
      {"lucky_pebble", [](const Pen& p) { pebble(p, kStone, kGreen); }},
      {"crystal_shard", [](const Pen& p) { shard(p, kCrystal, false); }},
      {"split_crystal", [](const Pen& p) { shard(p, kCrystal, true); }},
      {"flint_shards", [](const Pen& p) { shard(p, kFlint, true); }},
      // Building materials and kits.
      {"iron_square", [](const Pen& p) { squareTool(p, kIron); }},
      {"workbench_kit", [](const Pen& p) { crate(p, kWood, kIron); }},
      {"workshop_kit", [](const Pen& p) { crate(p, kDarkWood, kCopper); }},
      {"pry_bar", [](const Pen& p) { pryBar(p); }},
      {"drill_bit", [](const Pen& p) { drillBit(p); }},
      {"hull_patch", [](const Pen& p) { plate(p, kTint); }},
      {"brace_plate", [](const Pen& p) { squareTool(p, kTint); }},
      {"battery", [](const Pen& p) { battery(p, kDark, kSpark); }},
      {"fuel_can", [](const Pen& p) { can(p, kRed); }},
      // Cloth, herbs, paper and bags.
      {"twine", [](const Pen& p) { coil(p, argb(255, 196, 170, 120)); }},
      {"wild_herbs", [](const Pen& p) { herbs(p, kGreen, kLeather); }},
      {"damp_herbs", [](const Pen& p) { herbs(p, kTint, kWhite); }},
      {"dried_herbs", [](const Pen& p) { herbs(p, kTint, kWhite); }},
      {"flour", [](const Pen& p) { sack(p, kPaper, kBread); }},
      {"seed_pouch", [](const Pen& p) { sack(p, kLeather, kGold); }},
      {"field_note", [](const Pen& p) { paper(p, kPaper, kInk, false); }},
      {"plan_lantern", [](const Pen& p) { paper(p, argb(255, 70, 110, 190), kWhite, false); }},
      {"coin_purse", [](const Pen& p) { purse(p, kLeather, 4.5); }},
      {"large_purse", [](const Pen& p) { purse(p, argb(255, 120, 60, 120), 6); }},
      // Food.
      {"bread", [](const Pen& p) { loaf(p, kBread); }},
      {"flatbread", [](const Pen& p) { flatbread(p, kBread); }},
      {"tonic", [](const Pen& p) { potion(p, kRed); }},
      {"charge_cell", [](const Pen& p) { battery(p, kBlue, kSpark); }},
      {"ration", [](const Pen& p) { ration(p); }},
      {"berries", [](const Pen& p) { berries(p, kBerry); }},
      {"stew", [](const Pen& p) { bowl(p, argb(255, 160, 90, 50), kGreen); }},
      {"hearty_stew", [](const Pen& p) { bowl(p, argb(255, 130, 60, 40), kBread); }},
      {"trail_mix", [](const Pen& p) { trailMix(p); }},
      {"miner_cake", [](const Pen& p) { cake(p, kBread, kWhite); }},
      {"honey_cake", [](const Pen& p) { cake(p, kBread, kGold); }},
      {"river_trout", [](const Pen& p) { fish(p, argb(255, 140, 170, 160), false); }},
      {"grilled_trout", [](const Pen& p) { fish(p, argb(255, 190, 120, 60), true); }},
      {"bitter_root", [](const Pen& p) { root(p, argb(255, 190, 150, 100)); }},
      {"ember_pepper", [](const Pen& p) { pepper(p, kEmber); }},
      // Things set down in the world, and the beasts carried as items.
      {"wooden_sign", [](const Pen& p) { sign(p); }},
      {"fence", [](const Pen& p) { fence(p); }},
      {"spirit_totem", [](const Pen& p) { totem(p); }},
      {"burrower", [](const Pen& p) { critter(p, argb(255, 150, 110, 80), false); }},
      {"ember_drake", [](const Pen& p) { critter(p, kEmber, true); }},
      // The lantern's two frames: its icon plays the placed lantern's glow.
      {"lantern", [](const Pen& p) { lantern(p, 0); }},
      {"", [](const Pen& p) { lantern(p, 1); }},
  };
}

// The sheet scaled up `s` times on a dark ground, a frame round each cell.
rt::Ref<platform::display::BitmapData> preview(const platform::display::BitmapData& sheet, int s) {
  // Each output pixel takes the sheet pixel at x / s, y / s, so one sheet pixel becomes a
  // hard-edged s x s block with no smoothing.
  const int w = sheet.get_width(), h = sheet.get_height();
  auto out = rt::make<platform::display::BitmapData>(w * s, h * s, true, static_cast<int32_t>(argb(255, 40, 40, 48)));
  for (int y = 0; y < h * s; ++y)
    for (int x = 0; x < w * s; ++x) {
      // Converted to unsigned so that the shift by 24 below yields the plain alpha value, without
      // sign extension.
      const uint32_t px = static_cast<uint32_t>(sheet.getPixel32(x / s, y / s));
      // At s = 6 a cell is 96 pixels wide, and the frame is drawn in its first row and first
      // column. The line to its right or below belongs to the next cell, so the sheet's outer
      // right and bottom edges have none.
      if (x % (16 * s) == 0 || y % (16 * s) == 0)
        out->setPixel32(x, y, static_cast<int32_t>(argb(255, 90, 90, 100)));
      else if ((px >> 24) != 0)
        out->setPixel32(x, y, static_cast<int32_t>(px | 0xFF000000u));
    }
  return out;
}

}  // namespace

// Draws all the entries and collects their XML in one pass, then writes the picture, the XML and,
// if a third path is given, the preview, in that order. The first failure ends the run with a
// nonzero code, and files already written stay. The paths are positional, so asking for a preview
// means giving the other two as well.
int main(int argc, char** argv) {
  const char* pngOut = argc > 1 ? argv[1] : "data/core/tiles/item_icons.png";
  const char* xmlOut = argc > 2 ? argv[2] : "data/core/tiles/item_icons.xml";
  const std::vector<Icon> icons = table();
  // Rounds up, so a partly filled last row still gets its space: 16 entries need (16 + 15) / 16 =
  // 1 row and 17 need 2.
  const int rows = (static_cast<int>(icons.size()) + kColumns - 1) / kColumns;
  CellCanvas sheet{rt::make<platform::display::BitmapData>(kColumns * 16, rows * 16, true, 0), 16, 16};
  std::string xml = "<data>\n  <!-- Icons of the core items drawn by tools/MakeItemIcons.cpp (item_icons.png, cells of 16 x 16). -->\n";
  for (size_t i = 0; i < icons.size(); ++i) {
    // The sheet fills from left to right and then downwards. These are cell numbers, not pixels,
    // and they go into the XML in that form.
    const int cx = static_cast<int>(i) % kColumns, cy = static_cast<int>(i) / kColumns;
    icons[i].draw(Pen{sheet, cx, cy});
    // Tested after the drawing, so an extra animation frame is painted and takes up its cell, and
    // just its XML entry is left out.
    if (*icons[i].id == '\0') continue;
    xml += "  <tile id=\"" + std::string(icons[i].id) + ".ico\" sheet=\"item_icons.png\" x=\"" + std::to_string(cx) +
           "\" y=\"" + std::to_string(cy) + "\"/>\n";
  }
  xml += "</data>\n";
  // The picture goes first, so if it can't be written the XML that describes it is left untouched.
  if (int rc = writePngFile(sheet.bmp, pngOut)) return rc;
  // Binary mode keeps the line ends as \n on every platform, so the file has the same bytes
  // wherever it is made.
  std::ofstream f(xmlOut, std::ios::binary);
  f << xml;
  // A failed open leaves the stream in a failed state and the write then does nothing, so this one
  // test also covers a path that can't be opened.
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", xmlOut);
    return 1;
  }
  // Counts cells, extra animation frames included, so the number can be higher than that of the
  // tiles named in the XML.
  std::printf("%s: %zu cells\n", xmlOut, icons.size());
  if (argc > 3) return writePngFile(preview(*sheet.bmp, 6), argv[3]);
  return 0;
}
