// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Pictures of the screen as PNG files, in the exact EGA palette.
#include <filesystem>
#include <span>
#include <string>

#include "platform/platform.h"

namespace zuh::platform {

// Writes `frame` as a 640x350 indexed PNG. The file appears whole or not at
// all: it is written under a new name of its own beside its place (made with
// O_EXCL, so that no link or file already there is followed or overwritten)
// and renamed. Throws std::runtime_error naming the path when it cannot be
// written.
void writeFramePng(const std::filesystem::path& path, const IndexedFrame& frame);

// Any indexed picture in the EGA palette (one byte per pixel, rows from the top).
void writeIndexedPng(const std::filesystem::path& path, int width, int height,
                     std::span<const std::uint8_t> pixels);

// The same into the open directory `directoryFd`, as `name` (a file name
// without slashes); `shownAs` names the file in messages.
void writeFramePngAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                     const IndexedFrame& frame);

}  // namespace zuh::platform
