#include "platform/headless/png_frame.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ega_palette.h"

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

void writeIndexedPngAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                       int width, int height, std::span<const std::uint8_t> pixels) {
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    fail(shownAs, "picture size does not match its pixels");
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    fail(shownAs, "not a file name");
  // A name of this write's own: whatever is already beside the target, a
  // link included, is neither followed nor overwritten.
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temp = "." + name + suffix + ".partial";
    fd = ::openat(directoryFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100))
      fail(shownAs, std::error_code(errno, std::generic_category()).message());
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlinkat(directoryFd, temp.c_str(), 0);
    fail(shownAs, "could not write the PNG data");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width));
  const bool ok = encode(file, width, height, pixels, row.data());
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) {
    ::unlinkat(directoryFd, temp.c_str(), 0);
    fail(shownAs, "could not write the PNG data");
  }
  // Replaces a link at the name itself, never what it points to.
  if (::renameat(directoryFd, temp.c_str(), directoryFd, name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(directoryFd, temp.c_str(), 0);
    fail(shownAs, std::error_code(error, std::generic_category()).message());
  }
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& path, int width, int height,
                     std::span<const std::uint8_t> pixels) {
  const auto parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail(path, std::error_code(errno, std::generic_category()).message());
  try {
    writeIndexedPngAt(dir, path.filename().string(), path, width, height, pixels);
  } catch (...) {
    ::close(dir);
    throw;
  }
  ::close(dir);
}

void writeFramePngAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                     const IndexedFrame& frame) {
  writeIndexedPngAt(directoryFd, name, shownAs, kScreenWidth, kScreenHeight, frame);
}

void writeFramePng(const std::filesystem::path& path, const IndexedFrame& frame) {
  writeIndexedPng(path, kScreenWidth, kScreenHeight, frame);
}

}  // namespace zuh::platform
