// Pictures as DIB sections: from XPM rows (the button pictures, the icons) or from RGB
// pixels (the splash picture, decoded by WIC).

#include "ui/win32/win32_picture.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "ui/win32/win32_driver.h"

namespace tarvik::ui {

namespace {

// Pixels live in memory the bitmap owns, so `pixels` is valid only as long as the PictureData that
// holds both. At 32 bits a row needs no padding, which is why the callers index pixel x, y as y *
// width + x.
std::shared_ptr<PictureData> NewDib(int width, int height) {
  auto data = std::make_shared<PictureData>();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  data->bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!data->bitmap || !bits) throw std::runtime_error("picture: cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height));
  data->width = width;
  data->height = height;
  data->pixels = static_cast<std::uint32_t*>(bits);
  return data;
}

// An XPM colour: "None", #RGB, #RRGGBB or #RRRRGGGGBBBB, or one of the few names pictures use.
bool ParseColour(const std::string& text, std::uint32_t* argb) {
  // The whole value is 0, not just the alpha: blending expects premultiplied colour, and both
  // DrawPicture and MakeIcon take alpha 0 to mean a pixel left out.
  if (text == "None" || text == "none") {
    *argb = 0;
    return true;
  }
  if (text == "black") { *argb = 0xFF000000u; return true; }
  if (text == "white") { *argb = 0xFFFFFFFFu; return true; }
  if (text.size() < 2 || text[0] != '#') return false;
  std::string hex = text.substr(1);
  if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  // Digits per channel: 6 digits give 2, 12 give 4.
  std::size_t n = hex.size() / 3;
  if (n == 0 || hex.size() % 3 != 0 || n > 4) return false;
  std::uint32_t rgb = 0;
  for (int i = 0; i < 3; ++i) {
    unsigned long v = std::stoul(hex.substr(i * n, n), nullptr, 16);
    // Each channel is brought to 8 bits. One digit is repeated (F is 15 * 17 = 255), two stay as
    // they are, longer ones keep their top two digits (12AB >> 8 = 12).
    unsigned level = n == 1 ? static_cast<unsigned>(v * 17) : static_cast<unsigned>(v >> (4 * (n - 2)));
    rgb = (rgb << 8) | (level & 0xFF);
  }
  *argb = 0xFF000000u | rgb;
  return true;
}

}  // namespace

PictureData::~PictureData() {
  if (bitmap) DeleteObject(bitmap);
}

// Reads the header string, then one string per colour, then one per row. The array carries no
// length, so the caller must supply 1 + colours + height strings; only a null or too short one is
// noticed here.
std::shared_ptr<PictureData> Win32Driver::PictureFromXpm(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (!xpm || !xpm[0] || std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
      width <= 0 || height <= 0 || colours <= 0 || perPixel <= 0 || width > 4096 || height > 4096) {
    throw std::runtime_error("picture: XPM data is not readable");
  }
  std::map<std::string, std::uint32_t> palette;
  for (int i = 0; i < colours; ++i) {
    const char* line = xpm[1 + i];
    if (!line || std::strlen(line) < static_cast<std::size_t>(perPixel)) throw std::runtime_error("picture: XPM data is not readable");
    // The key is cut by length, not at a blank, because a space is a valid key character.
    std::string key(line, static_cast<std::size_t>(perPixel));
    // The words after the key come in pairs: a context ("c" for colour) and its value.
    std::string rest(line + perPixel);
    std::vector<std::string> words;
    std::size_t pos = 0;
    while ((pos = rest.find_first_not_of(" \t", pos)) != std::string::npos) {
      std::size_t end = rest.find_first_of(" \t", pos);
      words.push_back(rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
      // After the last word this is npos, and the next search from there ends the loop.
      pos = end;
    }
    std::uint32_t argb = 0;
    bool found = false;
    // Pairs of other contexts are stepped over: "m white c #FF0000" yields red. Should "c" occur
    // twice, the last one decides.
    for (std::size_t w = 0; w + 1 < words.size(); w += 2) {
      if (words[w] == "c") found = ParseColour(words[w + 1], &argb);
    }
    if (!found) throw std::runtime_error("picture: XPM colour \"" + rest + "\" is not readable");
    palette[key] = argb;
  }
  std::shared_ptr<PictureData> data = NewDib(width, height);
  for (int y = 0; y < height; ++y) {
    // With the header "3 2 3 1" the rows are strings 4 and 5. Characters beyond width * perPixel
    // are ignored.
    const char* row = xpm[1 + colours + y];
    if (!row || std::strlen(row) < static_cast<std::size_t>(width * perPixel)) throw std::runtime_error("picture: XPM data is not readable");
    for (int x = 0; x < width; ++x) {
      auto it = palette.find(std::string(row + x * perPixel, static_cast<std::size_t>(perPixel)));
      if (it == palette.end()) throw std::runtime_error("picture: XPM pixel of no colour");
      // Alpha is all or nothing, so the colour premultiplied by it is the colour or black.
      std::uint32_t argb = it->second;
      // One such pixel is enough to make DrawPicture blend the picture instead of copying it.
      if ((argb >> 24) == 0) data->transparent = true;
      data->pixels[static_cast<std::size_t>(y) * width + x] = argb;
    }
  }
  GdiFlush();
  return data;
}

// Expects rows from the top without padding, three bytes a pixel in the order red, green, blue;
// 512 x 288 takes exactly 442368 bytes.
std::shared_ptr<PictureData> Win32Driver::PictureFromRgb(int width, int height, std::vector<std::uint8_t> rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
    throw std::runtime_error("picture: pixel data does not match its size");
  }
  std::shared_ptr<PictureData> data = NewDib(width, height);
  const std::uint8_t* src = rgb.data();
  std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i, src += 3) {
    // Full alpha everywhere, so `transparent` stays false. The bytes 17, 20, 65 become 0xFF111441.
    data->pixels[i] = 0xFF000000u | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
  }
  GdiFlush();
  return data;
}

int Win32Driver::PictureWidth(const PictureData& data) { return data.width; }
int Win32Driver::PictureHeight(const PictureData& data) { return data.height; }

void DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  PictureData* d = picture.Data();
  if (!d || !d->bitmap) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, d->bitmap);
  if (d->transparent) {
    // The constant alpha of 255 leaves the decision to each pixel's own alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, d->width, d->height, mem, 0, 0, d->width, d->height, blend);
  } else {
    BitBlt(dc, x, y, d->width, d->height, mem, 0, 0, SRCCOPY);
  }
  // The picture's bitmap must leave the DC first: GDI does not delete a bitmap that is still
  // selected, and ~PictureData will want to.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// An empty picture gives null.
HICON MakeIcon(const Picture& picture) {
  PictureData* d = picture.Data();
  if (!d || !d->bitmap) return nullptr;
  // The mask: one bit a pixel, rows padded to 16 bits, set where the picture is not drawn.
  int stride = ((d->width + 15) / 16) * 2;
  // A width of 17 needs two 16-bit units, a stride of 4 bytes.
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) * d->height, 0);
  for (int y = 0; y < d->height; ++y) {
    for (int x = 0; x < d->width; ++x) {
      if ((d->pixels[static_cast<std::size_t>(y) * d->width + x] >> 24) == 0) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        mask[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  HBITMAP maskBitmap = CreateBitmap(d->width, d->height, 1, 1, mask.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = maskBitmap;
  info.hbmColor = d->bitmap;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the mask can go at once and the colour bitmap
  // remains the picture's.
  DeleteObject(maskBitmap);
  return icon;
}

}  // namespace tarvik::ui
