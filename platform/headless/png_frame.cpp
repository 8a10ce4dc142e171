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
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const auto rgb = kEgaPalette[static_cast<std::size_t>(i)];
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y * width + x)] & 15;
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool encodeFrom(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels) {
  std::vector<png_byte> row(static_cast<std::size_t>(width));
  return encode(file, width, height, pixels, row.data());
}

void checkSize(const std::filesystem::path& path, int width, int height,
               std::span<const std::uint8_t> pixels) {
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    fail(path, "picture size does not match its pixels");
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& path, int width, int height,
                     std::span<const std::uint8_t> pixels) {
  checkSize(path, width, height, pixels);
  writeWholeFile(path, [&](std::FILE* file) { return encodeFrom(file, width, height, pixels); });
}

void writeFramePngAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                     const IndexedFrame& frame) {
  writeWholeFileAt(directoryFd, name, shownAs,
                   [&](std::FILE* file) { return encodeFrom(file, kScreenWidth, kScreenHeight, frame); });
}

void writeFramePng(const std::filesystem::path& path, const IndexedFrame& frame) {
  writeIndexedPng(path, kScreenWidth, kScreenHeight, frame);
}

}  // namespace zuh::platform
