// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The Windows side of new_file.h, on the Win32 API alone: std::filesystem's
// conversions would bring the C++ locales into the program, several times
// its size.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "platform/files/new_file.h"

namespace zuh::platform {
namespace {

std::wstring wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, out.data(), size);
  return out;
}

std::string errorText(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = length && text ? std::string(text, length) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out;
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw std::runtime_error(path + ": " + why);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Makes each missing folder on the way to the file. A part that cannot be
// made (a drive, a share, a folder without rights) is left to the file's
// own opening to tell.
void makeFolders(const std::wstring& path) {
  for (std::size_t at = 1; at < path.size(); ++at) {
    if (!isSeparator(path[at]) || isSeparator(path[at - 1]) || path[at - 1] == L':') continue;
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
}

}  // namespace

NewFile::NewFile(const std::string& path, bool replace)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  const std::wstring name = wide(path);
  if (name.empty()) fail(path, "not a file name");
  // Only a file is replaced: a folder or a device (NUL, CON, COM1, ...)
  // at the name is left alone, with `replace` too.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    throw NotAFileError(path, "a directory");
  const auto last = std::find_if(name.rbegin(), name.rend(), [](wchar_t c) { return isSeparator(c); });
  const std::wstring leaf(last.base(), name.end());
  if (leaf.empty() || leaf == L"." || leaf == L"..") fail(path, "not a file name");
  makeFolders(name);
  const HANDLE there = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (there != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(there);
    CloseHandle(there);
    if (type != FILE_TYPE_DISK) throw NotAFileError(path, "a device");
  }
  // DeleteFileW removes a symbolic link itself, not what it points to; and
  // CREATE_NEW, like O_EXCL, makes a new file or fails, through no link.
  if (replace && !DeleteFileW(name.c_str())) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) fail(path, errorText(error));
  }
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) fail(path, "the file exists already");
    fail(path, errorText(error));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

NewFile::~NewFile() {
  const auto file = reinterpret_cast<HANDLE>(handle_);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::string NewFile::write(std::string_view bytes) {
  const auto file = reinterpret_cast<HANDLE>(handle_);
  while (!bytes.empty()) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    DWORD wrote = 0;
    const bool ok = WriteFile(file, bytes.data(), want, &wrote, nullptr);
    size_ += wrote;
    if (!ok) return errorText(GetLastError());
    bytes.remove_prefix(wrote);
  }
  return {};
}

std::string NewFile::cutTo(std::uint64_t size) {
  const auto file = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
    return errorText(GetLastError());
  size_ = size;
  return {};
}

}  // namespace zuh::platform
