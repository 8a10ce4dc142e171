// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/win32/win32_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/ega_palette.h"
#include "platform/win32/win32_keys.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zuh::platform {
namespace {

constexpr wchar_t kWindowClass[] = L"zuhquiz";
constexpr int kIconResource = 1;  // the icon in zuhquiz.rc
constexpr int kBellRate = 22050;

struct Rect {
  int x, y, w, h;
};

// The picture's place in a w x h client area: the largest whole multiple of
// 640x480 that fits, centred, so that every picture column is equally wide;
// in a smaller window the largest 4:3 rectangle.
Rect pictureRect(int w, int h) {
  const int scale = std::min(w / 640, h / 480);
  int pw = 640 * scale, ph = 480 * scale;
  if (scale < 1) {
    pw = w, ph = w * 3 / 4;
    if (ph > h) ph = h, pw = h * 4 / 3;
  }
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

Modifiers currentModifiers() {
  const auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  const auto on = [](int vk) { return (GetKeyState(vk) & 1) != 0; };
  return {down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), on(VK_CAPITAL), on(VK_NUMLOCK)};
}

std::string utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 1)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string lastError() {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = text ? utf8(text) : "unknown error";
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

struct Win32Platform::Window {
  HWND hwnd = nullptr;
  HANDLE timer = nullptr;
  bool finePeriod = false;  // timeBeginPeriod(1) for a timer that is not high-resolution
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } dib{};
  HBRUSH background = nullptr;  // colour 0, for the letterbox
  IndexedFrame shown{};
  Win32KeyReader keys;
  std::vector<KeyEvent> events;  // taken from the queue, not yet handed to the game
  bool fullScreen = false;
  WINDOWPLACEMENT placement{};
  HWAVEOUT wave = nullptr;
  bool waveTried = false;
  WAVEHDR waveHeader{};
  std::vector<std::int16_t> tone;

  Window() {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = kScreenWidth;
    dib.header.biHeight = -kScreenHeight;  // rows from the top
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 16;
    for (std::size_t i = 0; i < kEgaPalette.size(); ++i)
      dib.colours[i] = {static_cast<BYTE>(kEgaPalette[i] & 0xFF),
                        static_cast<BYTE>((kEgaPalette[i] >> 8) & 0xFF),
                        static_cast<BYTE>((kEgaPalette[i] >> 16) & 0xFF), 0};
    background =
        CreateSolidBrush(RGB(dib.colours[0].rgbRed, dib.colours[0].rgbGreen, dib.colours[0].rgbBlue));
    // A timer that keeps to about a millisecond where Windows has one
    // (Windows 10 1803 and later); elsewhere the system's timer, made fine.
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) {
      finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
      timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }
  }

  ~Window() {
    closeWave();
    if (hwnd) DestroyWindow(hwnd);
    if (timer) CloseHandle(timer);
    if (finePeriod) timeEndPeriod(1);
    if (background) DeleteObject(background);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Micros now() const {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const std::int64_t ticks = c.QuadPart - start.QuadPart, f = frequency.QuadPart;
    return ticks / f * 1'000'000 + ticks % f * 1'000'000 / f;
  }

  // Takes every message waiting now; key events go to `events`.
  void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    keys.endOfQueue(events);
  }

  // Sleeps until `until` or until a message arrives, or is waiting already;
  // true for a message. Each call into the window system costs a round
  // trip to the Wine server under Wine, so an idle wait makes only these two.
  bool wait(Micros until) {
    // A minute at most: waiting for ever (kForever) would overflow the
    // timer's count, and a wait that ends early only goes round again.
    const Micros left = std::min<Micros>(until - now(), 60'000'000);
    if (left <= 0) return false;
    DWORD result;
    LARGE_INTEGER due;
    due.QuadPart = -left * 10;  // relative, in 100 ns
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      result = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      return result == WAIT_OBJECT_0 + 1;
    }
    const auto ms = static_cast<DWORD>((left + 999) / 1000);
    result = MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return result == WAIT_OBJECT_0;
  }

  void paint(HDC dc, int firstRow, int endRow) {
    RECT client;
    GetClientRect(hwnd, &client);
    const Rect pic = pictureRect(client.right, client.bottom);
    if (pic.w <= 0 || pic.h <= 0) return;
    const int saved = SaveDC(dc);
    if (firstRow > 0 || endRow < kScreenHeight) {
      // Only the band of window rows that shows the changed picture rows,
      // a row more on each side for GDI's rounding.
      const int top = pic.y + firstRow * pic.h / kScreenHeight - 1;
      const int bottom = pic.y + (endRow * pic.h + kScreenHeight - 1) / kScreenHeight + 1;
      IntersectClipRect(dc, pic.x, top, pic.x + pic.w, bottom);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, pic.x, pic.y, pic.w, pic.h, 0, 0, kScreenWidth, kScreenHeight, shown.data(),
                  reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
    RestoreDC(dc, saved);
  }

  void paintWhole(HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    const Rect pic = pictureRect(client.right, client.bottom);
    const RECT margins[] = {{0, 0, client.right, pic.y},
                            {0, pic.y + pic.h, client.right, client.bottom},
                            {0, pic.y, pic.x, pic.y + pic.h},
                            {pic.x + pic.w, pic.y, client.right, pic.y + pic.h}};
    for (const RECT& r : margins)
      if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, background);
    paint(dc, 0, kScreenHeight);
  }

  void toggleFullScreen() {
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    if (!fullScreen) {
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      placement.length = sizeof placement;
      if (!GetWindowPlacement(hwnd, &placement) ||
          !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
      const RECT& r = monitor.rcMonitor;
      SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
      fullScreen = true;
    } else {
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW);
      SetWindowPlacement(hwnd, &placement);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
      fullScreen = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
  }

  void keyMessage(WPARAM virtualKey, LPARAM lParam) {
    const auto flags = static_cast<std::uint32_t>(lParam);
    const Modifiers mods = currentModifiers();
    const auto key = keys.keyDown(static_cast<unsigned>(virtualKey), flags, mods, events);
    if (key && mods.alt && !isRepeat(flags) && (*key == PcKey::Enter || *key == PcKey::KeypadEnter))
      toggleFullScreen();
  }

  void closeWave() {
    if (!wave) return;
    waveOutReset(wave);
    waveOutUnprepareHeader(wave, &waveHeader, sizeof waveHeader);
    waveOutClose(wave);
    wave = nullptr;
  }

  void bell() {
    if (!waveTried) {
      waveTried = true;
      WAVEFORMATEX format{};
      format.wFormatTag = WAVE_FORMAT_PCM;
      format.nChannels = 1;
      format.nSamplesPerSec = kBellRate;
      format.wBitsPerSample = 16;
      format.nBlockAlign = 2;
      format.nAvgBytesPerSec = kBellRate * 2;
      const MMRESULT opened = waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
      if (opened != MMSYSERR_NOERROR) {
        wave = nullptr;
        wchar_t why[MAXERRORLENGTH] = L"";
        waveOutGetErrorTextW(opened, why, MAXERRORLENGTH);
        std::fprintf(stderr, "zuhquiz: no sound, the bell is silent: %s\n", utf8(why).c_str());
        std::fflush(stderr);
        return;
      }
      // 800 Hz for a quarter of a second, a square wave like the PC speaker's.
      tone.resize(kBellRate / 4);
      for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = ((i * 800 * 2 / kBellRate) % 2) ? 6000 : -6000;
      waveHeader.lpData = reinterpret_cast<LPSTR>(tone.data());
      waveHeader.dwBufferLength = static_cast<DWORD>(tone.size() * sizeof(std::int16_t));
      if (waveOutPrepareHeader(wave, &waveHeader, sizeof waveHeader) != MMSYSERR_NOERROR) {
        waveOutClose(wave);
        wave = nullptr;
        return;
      }
      waveHeader.dwFlags |= WHDR_DONE;
    }
    // A bell while one still sounds is the same bell.
    if (!wave || !(waveHeader.dwFlags & WHDR_DONE)) return;
    waveHeader.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutWrite(wave, &waveHeader, sizeof waveHeader);
  }

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CLOSE: events.push_back({KeyEvent::Kind::Quit, 0, 0}); return 0;
      case WM_KEYDOWN: keyMessage(wParam, lParam); return 0;
      case WM_SYSKEYDOWN:
        // Alt+F4 closes the window as everywhere on Windows; every other
        // system key (Alt alone, F10, Alt+letters) is the game's.
        if (wParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) break;
        keyMessage(wParam, lParam);
        return 0;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
      case WM_SYSDEADCHAR: return 0;
      case WM_CHAR: keys.character(static_cast<char16_t>(wParam), events); return 0;
      case WM_DEADCHAR: keys.deadCharacter(); return 0;
      case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_ERASEBKGND: return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintWhole(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_SIZE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {320, 240};
        return 0;
      }
      case WM_WINDOWPOSCHANGING: {
        // The minimum above holds while the frame is dragged. A smaller size
        // granted from outside (an X window manager under Wine) is the size
        // the window has on screen: kept as it is, the picture is drawn for
        // that client area instead of a larger one that the screen cuts.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        const int cx = pos->cx, cy = pos->cy;
        DefWindowProcW(hwnd, message, wParam, lParam);
        if (!(pos->flags & SWP_NOSIZE)) pos->cx = std::min(pos->cx, cx), pos->cy = std::min(pos->cy, cy);
        return 0;
      }
      case WM_DPICHANGED: {
        // The size Windows proposes for the new monitor's scale.
        const auto* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* window = static_cast<Win32Platform::Window*>(create->lpCreateParams);
    window->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Win32Platform::Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
  return window->handle(message, wParam, lParam);
}

}  // namespace

Win32Platform::Win32Platform(const std::wstring& title) : window_(std::make_unique<Window>()) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kWindowClass;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  wc.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  if (!RegisterClassExW(&wc)) throw std::runtime_error("could not register the window class: " + lastError());

  const DWORD style = WS_OVERLAPPEDWINDOW;
  HWND hwnd = CreateWindowExW(0, kWindowClass, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                              nullptr, nullptr, instance, window_.get());
  if (!hwnd) throw std::runtime_error("could not open a window: " + lastError());

  // The largest whole multiple of 640x480 that fits the monitor comfortably,
  // up to twice the monitor's scale, centred on its work area.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd));
  const int fits =
      std::min<int>((work.right - work.left) * 9 / 10 / 640, (work.bottom - work.top) * 9 / 10 / 480);
  const int scale = std::max(1, std::min(fits, 2 * std::max(dpi, 96) / 96));
  RECT frame{0, 0, 640 * scale, 480 * scale};
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetWindowPos(hwnd, nullptr, work.left + std::max<LONG>(0, (work.right - work.left - w) / 2),
               work.top + std::max<LONG>(0, (work.bottom - work.top - h) / 2), w, h, SWP_NOZORDER);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
}

Win32Platform::~Win32Platform() { shutdown(); }

void Win32Platform::shutdown() { window_.reset(); }

Micros Win32Platform::now() {
  if (!window_) return 0;
  return window_->now();
}

void Win32Platform::sleepUntil(Micros until) {
  if (!window_) return;
  // Messages are taken meanwhile (the window repaints, and does not look
  // hung); their key events stay for the next takeInput.
  for (;;) {
    if (window_->wait(until))
      window_->pump();
    else if (window_->now() >= until)
      return;
  }
}

bool Win32Platform::sleepUntilInput(Micros until) {
  if (!window_) return false;
  for (;;) {
    if (!window_->events.empty()) return true;
    if (window_->wait(until))
      window_->pump();
    else if (window_->now() >= until)
      return false;
  }
}

// As in the other window: enough for the longest answer to a key, short
// enough that a pause started meanwhile is not noticeably longer.
Micros Win32Platform::inputLead() const { return 250'000; }

void Win32Platform::takeInput(Micros until, InputSink& sink) {
  if (!window_) return;
  window_->pump();
  for (;;) {
    if (!window_->events.empty()) {
      std::vector<KeyEvent> events;
      events.swap(window_->events);
      for (const KeyEvent& e : events) sink.onKeyEvent(e);
      return;
    }
    if (window_->wait(until))
      window_->pump();
    else if (window_->now() >= until)
      return;
  }
}

void Win32Platform::present(const IndexedFrame& frame) {
  if (!window_) return;
  const auto row = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
    return std::memcmp(frame.data() + at, window_->shown.data() + at, kScreenWidth) == 0;
  };
  int first = 0;
  while (first < kScreenHeight && row(first)) ++first;
  if (first == kScreenHeight) return;
  int end = kScreenHeight;
  while (row(end - 1)) --end;
  window_->shown = frame;
  HDC dc = GetDC(window_->hwnd);
  if (!dc) return;
  window_->paint(dc, first, end);
  ReleaseDC(window_->hwnd, dc);
}

void Win32Platform::bell() {
  if (window_) window_->bell();
}

}  // namespace zuh::platform
