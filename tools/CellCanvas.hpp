#pragma once
// A sheet of equal cells for the image tools that draw animation frames and
// icons (MakeCropTiles, MakeFarmTiles, MakeObjectTiles, ...). Every drawing
// call names its cell and uses coordinates inside that cell; pixels that fall
// outside the cell are dropped, so a shape never bleeds into its neighbour.
// Pixels are set, not blended.
//
// CellCanvas addresses cells by column and row (cx, cy); CellStrip is a sheet
// of one row, its cells addressed by index alone.

#include <cstdint>

#include "platform/display/BitmapData.hpp"

struct CellCanvas {
  rt::Ref<platform::display::BitmapData> bmp;
  int cellW, cellH;

  void put(int cx, int cy, int x, int y, uint32_t c) const {
    if (x < 0 || y < 0 || x >= cellW || y >= cellH) return;
    bmp->setPixel32(cx * cellW + x, cy * cellH + y, static_cast<int32_t>(c));
  }
  // The rectangle from (x0, y0) to (x1, y1), both corners included.
  void rect(int cx, int cy, int x0, int y0, int x1, int y1, uint32_t c) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cx, cy, x, y, c);
  }
  // Every pixel whose centre lies within r of the point (mx, my).
  void disc(int cx, int cy, double mx, double my, double r, uint32_t c) const {
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x) {
        const double dx = x + 0.5 - mx, dy = y + 0.5 - my;
        if (dx * dx + dy * dy <= r * r) put(cx, cy, x, y, c);
      }
  }
  // Every pixel whose centre lies inside the ellipse around (mx, my) with the
  // half axes rx and ry.
  void ellipse(int cx, int cy, double mx, double my, double rx, double ry, uint32_t c) const {
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x) {
        const double dx = (x + 0.5 - mx) / rx, dy = (y + 0.5 - my) / ry;
        if (dx * dx + dy * dy <= 1) put(cx, cy, x, y, c);
      }
  }
  // A disc around the pixel (px, py): every pixel (px + x, py + y) with
  // x * x + y * y <= r * r, so a radius of 0 is that one pixel.
  void pixelDisc(int cx, int cy, int px, int py, int r, uint32_t c) const {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) put(cx, cy, px + x, py + y, c);
  }
};

struct CellStrip {
  CellCanvas sheet;

  void put(int cell, int x, int y, uint32_t c) const { sheet.put(cell, 0, x, y, c); }
  void rect(int cell, int x0, int y0, int x1, int y1, uint32_t c) const { sheet.rect(cell, 0, x0, y0, x1, y1, c); }
  // A disc around the pixel (px, py), as CellCanvas::pixelDisc.
  void disc(int cell, int px, int py, int r, uint32_t c) const { sheet.pixelDisc(cell, 0, px, py, r, c); }
};
