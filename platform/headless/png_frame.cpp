// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/headless/png_frame.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ega_palette.h"
#include "platform/files/whole_file.h"

namespace zuh::platform {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error(path.string() + ": " + why);
}

// libpng reports errors by longjmp, so nothing here may need destructors.
bool encode(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const auto rgb = kEgaPalette[static_cast<std::size_t>(i)];
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette, 16);
  // Screens are long runs of few colours: with four bits a pixel, rows
  // unfiltered and a fast deflate, the files are smaller than with a byte a
  // pixel and the best filters, and take half the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 4);
  png_write_info(png, info);
  // Two pixels a byte, the left one in the high nibble.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; x += 2) {
      const int right = x + 1 < width ? from[x + 1] & 15 : 0;
      row[x / 2] = static_cast<png_byte>((from[x] & 15) << 4 | right);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool encodeFrom(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels) {
  std::vector<png_byte> row(static_cast<std::size_t>(width + 1) / 2);
  return encode(file, width, height, pixels, row.data());
}

void checkSize(const std::filesystem::path& path, int width, int height,
               std::span<const std::uint8_t> pixels) {
  // encode indexes the span without bounds checks and relies on this test. Widening before the
  // multiplication keeps large sizes from overflowing int.
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    fail(path, "picture size does not match its pixels");
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& path, int width, int height,
                     std::span<const std::uint8_t> pixels) {
  checkSize(path, width, height, pixels);
  writeWholeFile(path, [&](std::FILE* file) { return encodeFrom(file, width, height, pixels); });
}

// Goes straight to encodeFrom without checkSize, so the frame must hold kScreenWidth *
// kScreenHeight pixels.
void writeFramePngAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                     const IndexedFrame& frame) {
  writeWholeFileAt(directoryFd, name, shownAs,
                   [&](std::FILE* file) { return encodeFrom(file, kScreenWidth, kScreenHeight, frame); });
}

void writeFramePng(const std::filesystem::path& path, const IndexedFrame& frame) {
  writeIndexedPng(path, kScreenWidth, kScreenHeight, frame);
}

}  // namespace zuh::platform
