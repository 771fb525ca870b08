// FontBaker: bakes a TrueType font into the bitmap font the program draws its
// text with: an AngelCode BMFont description in XML form ("<out>.fnt") and one
// texture page ("<out>_0.png"). Glyphs are rendered by FreeType with its
// monochrome hinting (no antialiasing), so they stay crisp when the 256 x 144
// picture is scaled up; the page holds white glyphs on transparent pixels
// (the text display tints them). Kerning comes from the font's kerning table
// through FreeType's grid-fitted kerning, which damps amounts at small sizes.
//
// The committed data/fonts/font.fnt and data/fonts/font_0.png are DejaVu Sans
// (Debian package fonts-dejavu-core) at 10 pixels. Regenerate them from the
// repository root with (one line):
//   g++ -std=c++20 -O2 -Wall -Wextra tools/FontBaker.cpp -o /tmp/font_baker
//     $(pkg-config --cflags --libs freetype2 libpng) && /tmp/font_baker
// The fonts of the floating damage and heal numbers are DejaVu Sans Bold
// (same package) at 9 and 8 pixels:
//   /tmp/font_baker --font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf --size 9 --out data/fonts/damage
//   /tmp/font_baker --font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf --size 8 --out data/fonts/heal
//
// Options (all optional):
//   --font PATH      the TrueType file (default: DejaVu Sans from fonts-dejavu-core)
//   --size PX        pixel size, the em height in pixels (default 10)
//   --out PREFIX     writes PREFIX.fnt and PREFIX_0.png (default data/fonts/font)
//   --face NAME      face name written to the file (default: the font's family name)
//   --preview PNG    also writes a sample text drawn with the baked glyphs and
//                    kerning, 4x enlarged, to judge a size by eye
//   --text TEXT      the sample text of --preview
//
// The output is a pure function of the font file and the options, so a
// regeneration with the same FreeType gives the same bytes.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The character set: printable ASCII, the Latin-1 supplement, and the
// typographic marks the game's texts use (dashes, curly quotes, ellipsis,
// euro sign).
std::vector<uint32_t> characterSet() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c <= 126; ++c) set.push_back(c);
  for (uint32_t c = 160; c <= 255; ++c) set.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x20ACu}) set.push_back(c);
  return set;
}

struct Glyph {
  uint32_t code = 0;
  unsigned index = 0;  // FreeType glyph index
  int width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int x = 0, y = 0;              // place in the page
  std::vector<uint8_t> coverage;  // width * height, 0 or 1
};

struct Options {
  std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  int size = 10;
  std::string out = "data/fonts/font";
  std::string face;
  std::string preview;
  // "The quick brown fox – “AV”, To, We’re Ångström €5…" in UTF-8.
  std::string text =
      "The quick brown fox \xE2\x80\x93 \xE2\x80\x9C" "AV\xE2\x80\x9D, To, We\xE2\x80\x99re \xC3\x85ngstr\xC3\xB6m "
      "\xE2\x82\xAC" "5\xE2\x80\xA6";
};

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

void check(FT_Error e, const char* what) {
  if (e) fail(std::string(what) + " failed (FreeType error " + std::to_string(e) + ")");
}

// Renders one glyph in FreeType's monochrome mode and trims empty border rows
// and columns, so every rectangle in the page is tight.
Glyph render(FT_Face face, uint32_t code, int base) {
  Glyph g;
  g.code = code;
  g.index = FT_Get_Char_Index(face, code);
  if (g.index == 0) fail("the font has no glyph for U+" + std::to_string(code));
  check(FT_Load_Glyph(face, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), "FT_Load_Glyph");
  FT_GlyphSlot slot = face->glyph;
  g.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return g;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.pitch <= 0) fail("unexpected bitmap layout from FreeType");
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  auto bit = [&](int x, int y) { return (bm.buffer[y * bm.pitch + (x >> 3)] >> (7 - (x & 7))) & 1; };
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (bit(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return g;  // nothing drawn
  g.width = x1 - x0 + 1;
  g.height = y1 - y0 + 1;
  g.xoffset = slot->bitmap_left + x0;
  g.yoffset = base - slot->bitmap_top + y0;
  g.coverage.resize(static_cast<size_t>(g.width) * g.height);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y) * g.width + x] = bit(x0 + x, y0 + y);
  return g;
}

int nextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Shelf packing, tallest glyphs first, with one pixel between glyphs and
// around the page so that no sampling of one glyph picks up its neighbour.
// Tries page widths from 64 up and keeps the first whose packed height fits
// within the width; the height is rounded up to a power of two.
void pack(std::vector<Glyph>& glyphs, int& pageW, int& pageH) {
  std::vector<Glyph*> order;
  for (Glyph& g : glyphs)
    if (g.width > 0) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
    if (a->height != b->height) return a->height > b->height;
    return a->code < b->code;
  });
  for (pageW = 64;; pageW *= 2) {
    int x = 1, y = 1, shelf = 0;
    for (Glyph* g : order) {
      if (g->width + 2 > pageW) fail("glyph wider than the page");
      if (x + g->width + 1 > pageW) {
        x = 1;
        y += shelf + 1;
        shelf = 0;
      }
      g->x = x;
      g->y = y;
      x += g->width + 1;
      shelf = std::max(shelf, g->height);
    }
    int used = y + shelf + 1;
    if (used <= pageW || pageW >= 4096) {
      pageH = nextPow2(used);
      return;
    }
  }
}

void writePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) fail("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    fail("PNG encoding failed for " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * w * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) fail("cannot write " + path);
}

// White pixels everywhere, opaque where a glyph covers them.
std::vector<uint8_t> page(const std::vector<Glyph>& glyphs, int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0xFF);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  for (const Glyph& g : glyphs)
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.coverage[static_cast<size_t>(y) * g.width + x])
          rgba[(static_cast<size_t>(g.y + y) * w + g.x + x) * 4 + 3] = 0xFF;
  return rgba;
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The face name goes into an attribute; the reader takes attribute text
// as written (no entity decoding), so characters that XML would need
// escaped are replaced.
std::string attrText(const std::string& s) {
  std::string r;
  for (char c : s) r += (c == '"' || c == '&' || c == '<' || c == '>') ? '_' : c;
  return r;
}

struct Kerning {
  uint32_t first, second;
  int amount;
};

std::string fntXml(const Options& o, const std::string& face, int lineHeight, int base, int pageW, int pageH,
                   const std::string& pageFile, const std::vector<Glyph>& glyphs, const std::vector<Kerning>& kernings) {
  std::ostringstream s;
  s << "<?xml version=\"1.0\"?>\n";
  s << "<!-- Generated by tools/FontBaker.cpp from " << attrText(baseName(o.font)) << " at " << o.size
    << " px; do not edit by hand. -->\n";
  s << "<font>\n";
  s << "  <info face=\"" << attrText(face) << "\" size=\"" << o.size
    << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"0\" aa=\"1\""
       " padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n";
  s << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << pageW << "\" scaleH=\""
    << pageH << "\" pages=\"1\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n";
  s << "  <pages>\n    <page id=\"0\" file=\"" << attrText(pageFile) << "\"/>\n  </pages>\n";
  s << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (const Glyph& g : glyphs)
    s << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
      << "\" height=\"" << g.height << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset
      << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
  s << "  </chars>\n";
  s << "  <kernings count=\"" << kernings.size() << "\">\n";
  for (const Kerning& k : kernings)
    s << "    <kerning first=\"" << k.first << "\" second=\"" << k.second << "\" amount=\"" << k.amount << "\"/>\n";
  s << "  </kernings>\n";
  s << "</font>\n";
  return s.str();
}

// Decodes UTF-8 (the sample text); invalid bytes are skipped.
std::vector<uint32_t> codes(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      ++i;
      continue;
    }
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// The sample text laid out as the program lays out a line: pen += kerning
// after the previous code + xadvance; drawn black on white, 4x enlarged.
void writePreview(const Options& o, const std::vector<Glyph>& glyphs, const std::vector<Kerning>& kernings,
                  int lineHeight) {
  auto find = [&](uint32_t c) -> const Glyph* {
    for (const Glyph& g : glyphs)
      if (g.code == c) return &g;
    return nullptr;
  };
  auto kern = [&](uint32_t a, uint32_t b) {
    for (const Kerning& k : kernings)
      if (k.first == a && k.second == b) return k.amount;
    return 0;
  };
  std::vector<uint32_t> text = codes(o.text);
  int w = 4, prev = -1;
  for (uint32_t c : text) {
    if (const Glyph* g = find(c)) w += (prev >= 0 ? kern(prev, c) : 0) + g->xadvance;
    prev = static_cast<int>(c);
  }
  w += 4;
  const int h = lineHeight + 8, zoom = 4;
  std::vector<uint8_t> img(static_cast<size_t>(w) * h, 0xFF);
  int pen = 4;
  prev = -1;
  for (uint32_t c : text) {
    const Glyph* g = find(c);
    if (!g) continue;
    pen += prev >= 0 ? kern(prev, c) : 0;
    for (int y = 0; y < g->height; ++y)
      for (int x = 0; x < g->width; ++x) {
        int px = pen + g->xoffset + x, py = 4 + g->yoffset + y;
        if (px >= 0 && py >= 0 && px < w && py < h && g->coverage[static_cast<size_t>(y) * g->width + x])
          img[static_cast<size_t>(py) * w + px] = 0;
      }
    pen += g->xadvance;
    prev = static_cast<int>(c);
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * zoom * h * zoom * 4, 0xFF);
  for (int y = 0; y < h * zoom; ++y)
    for (int x = 0; x < w * zoom; ++x) {
      uint8_t v = img[static_cast<size_t>(y / zoom) * w + x / zoom];
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w * zoom + x) * 4];
      p[0] = p[1] = p[2] = v;
    }
  writePNG(o.preview, w * zoom, h * zoom, rgba);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + a);
      return argv[++i];
    };
    if (a == "--font") o.font = value();
    else if (a == "--size") o.size = std::atoi(value().c_str());
    else if (a == "--out") o.out = value();
    else if (a == "--face") o.face = value();
    else if (a == "--preview") o.preview = value();
    else if (a == "--text") o.text = value();
    else fail("unknown option " + a + " (see the head of tools/FontBaker.cpp)");
  }
  if (o.size < 4 || o.size > 128) fail("--size must be between 4 and 128");
  return o;
}

int run(int argc, char** argv) {
  Options o = parse(argc, argv);
  FT_Library lib = nullptr;
  check(FT_Init_FreeType(&lib), "FT_Init_FreeType");
  std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libOwner(lib, &FT_Done_FreeType);
  FT_Face face = nullptr;
  check(FT_New_Face(lib, o.font.c_str(), 0, &face), ("FT_New_Face(" + o.font + ")").c_str());
  std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> faceOwner(face, &FT_Done_Face);
  check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.size)), "FT_Set_Pixel_Sizes");

  // Line metrics of the scaled, hinted face (whole pixels): the baseline sits
  // at the ascender, lines are the font's own line spacing apart.
  const int ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  const int lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6);

  std::vector<Glyph> glyphs;
  for (uint32_t c : characterSet()) glyphs.push_back(render(face, c, ascender));

  std::vector<Kerning> kernings;
  if (FT_HAS_KERNING(face)) {
    for (const Glyph& a : glyphs)
      for (const Glyph& b : glyphs) {
        FT_Vector v;
        check(FT_Get_Kerning(face, a.index, b.index, FT_KERNING_DEFAULT, &v), "FT_Get_Kerning");
        int amount = static_cast<int>((v.x + (v.x >= 0 ? 32 : -32)) / 64);
        if (amount != 0) kernings.push_back({a.code, b.code, amount});
      }
  }

  int pageW = 0, pageH = 0;
  pack(glyphs, pageW, pageH);
  const std::string pageFile = o.out + "_0.png";
  const std::string face_name = o.face.empty() ? std::string(face->family_name ? face->family_name : "Font") : o.face;
  writePNG(pageFile, pageW, pageH, page(glyphs, pageW, pageH));
  {
    std::ofstream fnt(o.out + ".fnt", std::ios::binary);
    fnt << fntXml(o, face_name, lineHeight, ascender, pageW, pageH, baseName(pageFile), glyphs, kernings);
    if (!fnt) fail("cannot write " + o.out + ".fnt");
  }
  if (!o.preview.empty()) writePreview(o, glyphs, kernings, lineHeight);

  int top = 1 << 30, bottom = -(1 << 30);
  for (const Glyph& g : glyphs)
    if (g.width > 0) top = std::min(top, g.yoffset), bottom = std::max(bottom, g.yoffset + g.height);
  std::printf("%s: %zu glyphs, %zu kerning pairs, page %dx%d, lineHeight %d, base %d, glyph rows %d..%d\n",
              (o.out + ".fnt").c_str(), glyphs.size(), kernings.size(), pageW, pageH, lineHeight, ascender, top,
              bottom);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FontBaker: %s\n", e.what());
    return 1;
  }
}
