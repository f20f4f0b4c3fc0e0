// Decoding a JPEG picture held in memory with the Windows Imaging Component: a decoder on a
// stream over the bytes, its first frame converted to 32-bit BGR.

#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "ui/jpeg.h"

namespace tarvik::ui {

namespace {

// Releases a COM interface when it goes.
template <typename T>
struct Com {
  T* p = nullptr;
  // p stays null when the call that should fill it fails, so an exception from Check releases just
  // the interfaces obtained so far.
  ~Com() {
    if (p) p->Release();
  }
  // Passes the pointer as an out parameter. A pointer already held would be overwritten without a
  // release, so each holder is filled once.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

void Check(HRESULT hr, const char* step) {
  if (SUCCEEDED(hr)) return;
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
  throw std::runtime_error(std::string("JPEG picture: ") + step + " failed (error 0x" + code + ")");
}

// Whether the frame header is a progressive one (SOF2, SOF6, SOF10 or SOF14).
bool Progressive(std::span<const std::uint8_t> bytes) {
  // The walk starts past the two-byte start marker. A segment's big-endian length counts its own
  // two bytes but not the marker's: FF E0 00 10 at 2 gives 16, so the next marker is at 20. Even a
  // length of 0 moves i on, so the loop ends.
  std::size_t i = 2;
  while (i + 4 <= bytes.size() && bytes[i] == 0xFF) {
    std::uint8_t marker = bytes[i + 1];
    // C4, C8 and CC lie within the range of frame headers but aren't ones, so the walk passes over
    // them.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    }
    std::size_t length = (std::size_t{bytes[i + 2]} << 8) | bytes[i + 3];
    i += 2 + length;
  }
  return false;
}

}  // namespace

DecodedJpeg DecodeJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw std::runtime_error("JPEG picture: no data");
  if (bytes.size() > 0x7FFFFFFF) throw std::runtime_error("JPEG picture: too large");
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // A successful start, S_FALSE included, must be balanced by CoUninitialize; a failed one, as
  // when the thread already runs COM in another mode, must not. Declared before the interface
  // holders, this is destroyed after them, so they are released while COM still runs.
  struct Uninit {
    bool on;
    ~Uninit() {
      if (on) CoUninitialize();
    }
  } uninit{SUCCEEDED(init)};

  Com<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(&factory)),
        "starting the imaging component");
  Com<IWICStream> stream;
  Check(factory->CreateStream(&stream), "making a stream");
  // The stream reads the caller's bytes in place, without a copy, so they must stay valid until
  // decoding is done.
  Check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
        "reading the bytes");
  Com<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        "finding a decoder");
  GUID format{};
  Check(decoder->GetContainerFormat(&format), "reading the format");
  // The decoder is chosen by content, so another format, such as PNG, would get this far.
  if (format != GUID_ContainerFormatJpeg) throw std::runtime_error("JPEG picture: the data is not a JPEG file");
  Com<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, &frame), "decoding");
  Com<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(&converter), "making a converter");
  Check(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom),
        "converting to 32-bit BGR");
  UINT width = 0, height = 0;
  Check(converter->GetSize(&width, &height), "reading the size");
  // At the largest size, 16384 x 16384 x 4 is 2^30 bytes, which still fits the UINT passed to
  // CopyPixels.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) throw std::runtime_error("JPEG picture: bad size");
  std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(width) * height * 4);
  Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgrx.size()), bgrx.data()), "decoding");

  DecodedJpeg out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.progressive = Progressive(bytes);
  out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // Blue, green, red and an unused byte become red, green and blue: 10 20 30 00 gives 30 20 10.
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    out.rgb[i * 3] = bgrx[i * 4 + 2];
    out.rgb[i * 3 + 1] = bgrx[i * 4 + 1];
    out.rgb[i * 3 + 2] = bgrx[i * 4];
  }
  return out;
}

}  // namespace tarvik::ui
