// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/term/term_platform.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/cp866.h"
#include "platform/ega_palette.h"
#include "platform/kit/input_lead.h"
#include "platform/utf8.h"

namespace zuh::platform {
namespace {

constexpr std::string_view kEnter =
    "\x1B[?1049h"  // alternate screen
    "\x1B[?25l"    // no cursor
    "\x1B[?7l"     // no wrap at the right edge: the last column may be written
    "\x1B[?2004h"  // bracketed paste
    "\x1B[0m\x1B[2J";
constexpr std::string_view kLeave = "\x1B[0m\x1B[?2004l\x1B[?7h\x1B[?25h\x1B[?1049l";
// After kLeave, where the terminal keeps no screen to go back to.
constexpr std::string_view kClear = "\x1B[H\x1B[2J";

// What the crash handler needs to give the terminal back. Signal handlers
// can reach nothing else, so this one record is shared by the (single)
// terminal that is active.
struct SignalState {
  int tty = -1;
  int outFd = -1;
  termios saved{};
  bool clearAtEnd = false;
};
SignalState gSignals;

// Signals that wake the input wait: those that end the program like Esc, a
// resize, and job control's stop and continue.
constexpr int kWakeSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Gives the terminal back, then lets the signal do what it would have done.
void onCrashSignal(int number) {
  if (gSignals.tty >= 0) {
    [[maybe_unused]] auto written = ::write(gSignals.outFd, kLeave.data(), kLeave.size());
    if (gSignals.clearAtEnd) written = ::write(gSignals.outFd, kClear.data(), kClear.size());
    tcsetattr(gSignals.tty, TCSADRAIN, &gSignals.saved);
  }
  std::signal(number, SIG_DFL);
  std::raise(number);
}

// The nearest of the colours in `present` (bit i: colour i), so that a cell
// shows only colours that its pixels have, never a mixture of them.
std::uint8_t nearestEgaColour(std::uint32_t rgb, std::uint16_t present) {
  std::uint8_t best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < kEgaPalette.size(); ++i) {
    if (!(present & (1u << i))) continue;
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long delta =
          static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((kEgaPalette[i] >> shift) & 0xFF);
      d += delta * delta;
    }
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = static_cast<std::uint8_t>(i);
  }
  return best;
}

// The EGA orders red, green and blue the other way round from ANSI.
int ansiColour(std::uint8_t ega) { return ((ega & 1) << 2) | (ega & 2) | ((ega & 4) >> 2); }

void appendColour(std::string& out, std::uint8_t colour, bool background, const TermOptions& options) {
  if (options.trueColour) {
    const std::uint32_t rgb = kEgaPalette[colour & 15];
    out += background ? "48;2;" : "38;2;";
    out += std::to_string((rgb >> 16) & 0xFF) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
  } else if (options.eightColours) {
    if (!background) out += (colour & 8) ? "1;" : "22;";
    out += std::to_string((background ? 40 : 30) + ansiColour(colour & 7));
  } else {
    const int base = (colour & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
    out += std::to_string(base + ansiColour(colour));
  }
}

bool sameCell(const IndexedFrame& a, const IndexedFrame& b, int row, int column) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    const std::size_t at =
        static_cast<std::size_t>((row * kGlyphHeight + y) * kScreenWidth + column * kGlyphWidth);
    if (std::memcmp(a.data() + at, b.data() + at, kGlyphWidth) != 0) return false;
  }
  return true;
}

constexpr char32_t kUnknown = 0xFFFFFFFF;  // a shown cell that must be written

}  // namespace

TermOptions termOptionsFromEnvironment(const char* colorterm) {
  TermOptions options;
  const std::string_view value = colorterm ? colorterm : "";
  options.trueColour = value == "truecolor" || value == "24bit";
  return options;
}

struct TermPlatform::Chafa {
  ChafaCanvasConfig* config = nullptr;
  ChafaSymbolMap* symbols = nullptr;
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight * 4);
  std::vector<Cell> cells = std::vector<Cell>(kTextColumns * kTextRows);
  bool stale = true;

  bool wholeCells;

  explicit Chafa(const TermOptions& options) : wholeCells(options.wholeCellDrawings) {
    symbols = chafa_symbol_map_new();
    const auto shapes = wholeCells         ? CHAFA_SYMBOL_TAG_SOLID
                        : options.sextants ? CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SEXTANT
                                           : CHAFA_SYMBOL_TAG_BLOCK;
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(shapes | CHAFA_SYMBOL_TAG_SPACE));
    config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, kTextColumns, kTextRows);
    chafa_canvas_config_set_cell_geometry(config, kGlyphWidth, kGlyphHeight);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_symbol_map(config, symbols);
  }
  ~Chafa() {
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(symbols);
  }
  Chafa(const Chafa&) = delete;
  Chafa& operator=(const Chafa&) = delete;

  // Symbols and colours for every cell of the picture; only the drawings use them.
  void draw(const IndexedFrame& frame) {
    for (std::size_t i = 0; i < frame.size(); ++i) {
      const std::uint32_t rgb = kEgaPalette[frame[i] & 15];
      rgba[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
      rgba[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
      rgba[4 * i + 2] = static_cast<std::uint8_t>(rgb);
      rgba[4 * i + 3] = 0xFF;
    }
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), kScreenWidth,
                                 kScreenHeight, kScreenWidth * 4);
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c) {
        gint fg = 0, bg = 0;
        chafa_canvas_get_colors_at(canvas, c, r, &fg, &bg);
        Cell& cell = cells[static_cast<std::size_t>(r * kTextColumns + c)];
        cell.symbol = chafa_canvas_get_char_at(canvas, c, r);
        std::uint16_t present = 0;
        for (int y = 0; y < kGlyphHeight; ++y)
          for (int x = 0; x < kGlyphWidth; ++x)
            present |= static_cast<std::uint16_t>(
                1u << (frame[static_cast<std::size_t>((r * kGlyphHeight + y) * kScreenWidth +
                                                      c * kGlyphWidth + x)] &
                       15));
        cell.fg = nearestEgaColour(static_cast<std::uint32_t>(fg), present);
        cell.bg = nearestEgaColour(static_cast<std::uint32_t>(bg), present);
        if (cell.symbol == U' ') cell.fg = cell.bg;
        // A whole cell is a full block in the foreground: no light background needed.
        if (wholeCells) cell = {cell.fg == 0 ? U' ' : U'\u2588', cell.fg, 0};
      }
    chafa_canvas_unref(canvas);
    stale = false;
  }
};

TermPlatform::TermPlatform(int inFd, int outFd, TermOptions options)
    : in_(inFd), out_(outFd), options_(options), chafa_(std::make_unique<Chafa>(options)) {
  if (!isatty(in_) || !isatty(out_)) throw std::runtime_error("the input and the output must be a terminal");
  if (gSignals.tty >= 0) throw std::runtime_error("the terminal is already in use");
  termios saved{};
  if (tcgetattr(in_, &saved) != 0)
    throw std::runtime_error(std::string("cannot read the terminal's settings: ") + std::strerror(errno));
  // The wait handles them, outside the handler.
  signals_.emplace(kWakeSignals, SA_RESTART);
  gSignals = {in_, out_, saved, options.clearAtEnd};

  static_assert(std::size(kCrashSignals) == std::tuple_size_v<decltype(previousCrash_)>);
  struct sigaction crash = {};
  crash.sa_handler = onCrashSignal;
  crash.sa_flags = SA_RESETHAND;
  sigemptyset(&crash.sa_mask);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &crash, &previousCrash_[i]);

  raw_ = saved;
  cfmakeraw(&raw_);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  active_ = true;
  takeTerminal();
}

void TermPlatform::takeTerminal() {
  tcsetattr(in_, TCSADRAIN, &raw_);
  write(std::string(kEnter));
  fg_ = bg_ = -1;
  querySize();  // forgets what was shown: the next render draws it all
}

// Ctrl+Z: the terminal is given back before the stop, taken again after it
// and drawn whole. The stop is no time of the program's: a pause that was
// running goes on after it with the time it had left.
void TermPlatform::suspend() {
  leave();
  tcsetattr(in_, TCSADRAIN, &gSignals.saved);
  struct sigaction stop = {};
  struct sigaction mine = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  const auto stoppedAt = std::chrono::steady_clock::now();
  std::raise(SIGTSTP);  // returns once continued (or at once, with no job control to stop it)
  start_ += std::chrono::steady_clock::now() - stoppedAt;
  sigaction(SIGTSTP, &mine, nullptr);
  suspended_ = true;  // taken again at the SIGCONT that follows
}

void TermPlatform::leave() {
  write(std::string(kLeave));
  if (options_.clearAtEnd) write(std::string(kClear));
}

TermPlatform::~TermPlatform() { shutdown(); }

void TermPlatform::shutdown() {
  if (!active_) return;
  active_ = false;
  leave();
  tcsetattr(in_, TCSADRAIN, &gSignals.saved);
  signals_.reset();
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &previousCrash_[i], nullptr);
  gSignals = {};
}

Micros TermPlatform::now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
      .count();
}

// Keys that arrive while the program is busy are read at once and kept with
// the time they came, so that an Esc typed just before another key is still
// told apart from a key sequence when the program gets to them.
void TermPlatform::sleepUntil(Micros until) {
  for (;;) {
    const Micros left = until - now();
    if (left <= 0) return;
    if (inputClosed_) {
      std::this_thread::sleep_until(start_ + std::chrono::microseconds(until));
      return;
    }
    pollfd fds[2] = {{signalFd(), POLLIN, 0}, {in_, POLLIN, 0}};
    const timespec wait{static_cast<time_t>(left / 1'000'000), static_cast<long>(left % 1'000'000) * 1000};
    if (ppoll(fds, 2, &wait, nullptr) <= 0) continue;
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) readArrived();
    if (fds[0].revents & POLLIN) {
      bool delivered = false;
      handleSignals(nullptr, delivered);  // an end is kept for the next takeInput
    }
  }
}

// A sleep that a key ends. Bytes are decoded as they come, with the time
// they came, so a lone Esc ends the sleep only once it cannot be the start
// of a sequence any more; a signal that ends the program ends it too.
bool TermPlatform::sleepUntilInput(Micros until) {
  if (!active_) {
    sleepUntil(until);
    return false;
  }
  for (;;) {
    decodeArrived(decoded_);
    decoder_.expire(now(), decoded_);
    if (!decoded_.empty() || quitPending_) return true;
    const Micros t = now();
    if (t >= until) return false;
    const Micros left = std::max<Micros>(0, std::min(until, decoder_.deadline()) - t);
    pollfd fds[2] = {{signalFd(), POLLIN, 0}, {inputClosed_ ? -1 : in_, POLLIN, 0}};
    const timespec wait{static_cast<time_t>(left / 1'000'000), static_cast<long>(left % 1'000'000) * 1000};
    if (ppoll(fds, 2, &wait, nullptr) <= 0) continue;
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) readArrived();
    if (fds[0].revents & POLLIN) {
      bool delivered = false;
      handleSignals(nullptr, delivered);
    }
  }
}

Micros TermPlatform::inputLead() const { return kInputLead; }

void TermPlatform::write(const std::string& bytes) {
  std::size_t done = 0;
  while (!outputDead_ && done < bytes.size()) {
    const ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      bytesWritten_ += static_cast<std::uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{out_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      outputDead_ = true;  // the terminal has gone (a dropped link)
    }
  }
}

void TermPlatform::bell() { write("\a"); }

void TermPlatform::querySize() {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    rows_ = size.ws_row, columns_ = size.ws_col;
  } else {
    rows_ = kTextRows, columns_ = kTextColumns;
  }
  shown_.clear();
}

void TermPlatform::present(const IndexedFrame& frame) {
  if (haveFrame_ && frame == frame_) return;
  bool drawingChanged = !haveFrame_;
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextColumns; ++c) {
      if (haveFrame_ && sameCell(frame, frame_, r, c)) continue;
      drawingChanged |=
          text_[static_cast<std::size_t>(r * kTextColumns + c)].kind == ScreenCell::Kind::Drawing;
      drawingChanged |= !textOfCell(frame, r, c);
    }
  frame_ = frame;
  haveFrame_ = true;
  // The whole screen at once: the reader reads a letter by the word it is in.
  reader_.read(textFrame_, text_);
  if (drawingChanged) chafa_->stale = true;
  render();
}

// A text that is being redrawn in a new colour shows, for a frame, letters
// that are part one colour and part the other. A window shows them so; a
// terminal can only show a letter in one colour, which beats showing block
// symbols where a letter is. So the text is read from a copy of the frame in
// which such a letter has its main colour. Block and line characters stay
// drawings: there the colours are the shape. Returns whether the cell reads
// as text or blank.
bool TermPlatform::textOfCell(const IndexedFrame& frame, int row, int column) {
  const auto at = [&](int x, int y) {
    return static_cast<std::size_t>((row * kGlyphHeight + y) * kScreenWidth + column * kGlyphWidth + x);
  };
  for (int y = 0; y < kGlyphHeight; ++y) std::memcpy(&textFrame_[at(0, y)], &frame[at(0, y)], kGlyphWidth);
  if (reader_.readCell(frame, row, column).kind != ScreenCell::Kind::Drawing) return true;
  std::array<int, 16> count{};
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < kGlyphWidth; ++x) ++count[frame[at(x, y)] & 15];
  std::uint8_t main = 1;
  for (std::uint8_t i = 1; i < 16; ++i)
    if (count[i] > count[main]) main = i;
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < kGlyphWidth; ++x) textFrame_[at(x, y)] = (frame[at(x, y)] & 15) ? main : 0;
  const ScreenCell one = reader_.readCell(textFrame_, row, column);
  if (one.kind == ScreenCell::Kind::Glyph && one.character > 32 &&
      (one.character < 0xB0 || one.character > 0xDF))
    return true;
  for (int y = 0; y < kGlyphHeight; ++y) std::memcpy(&textFrame_[at(0, y)], &frame[at(0, y)], kGlyphWidth);
  return false;
}

void TermPlatform::render() {
  if (!haveFrame_ || outputDead_) return;
  std::string out;
  if (tooSmall()) {
    if (!shown_.empty()) return;  // the message is up
    shown_.assign(1, Cell{});
    std::string message = "Нужен терминал не меньше 80x25, а этот " + std::to_string(columns_) + "x" +
                          std::to_string(rows_) + ".";
    // Cut to the width, counting characters, not bytes.
    std::string cut;
    int width = 0;
    for (std::size_t i = 0; i < message.size() && width < columns_; ++width) {
      const std::size_t n = decodeUtf8(std::string_view(message).substr(i)).used;
      cut += message.substr(i, n);
      i += n;
    }
    fg_ = bg_ = -1;
    write("\x1B[0m\x1B[2J\x1B[1;1H" + cut);
    return;
  }

  const bool whole = shown_.size() != static_cast<std::size_t>(kTextColumns * kTextRows);
  if (whole) {
    out += "\x1B[0m\x1B[2J";
    fg_ = bg_ = -1;
    shown_.assign(kTextColumns * kTextRows, Cell{kUnknown, 0, 0});
  }
  if (chafa_->stale) {
    bool anyDrawing = false;
    for (const ScreenCell& c : text_) anyDrawing |= c.kind == ScreenCell::Kind::Drawing;
    if (anyDrawing) chafa_->draw(frame_);
  }

  const int top = (rows_ - kTextRows) / 2, left = (columns_ - kTextColumns) / 2;
  int cursorRow = -1, cursorColumn = -1;  // where the terminal's cursor is, -1 unknown
  int& fg = fg_;
  int& bg = bg_;
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextColumns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * kTextColumns + c);
      const ScreenCell& t = text_[i];
      Cell want;
      if (t.kind == ScreenCell::Kind::Glyph) {
        want = {kCp866ToUnicode[t.character], t.colour, 0};
      } else if (t.kind == ScreenCell::Kind::Drawing) {
        want = chafa_->cells[i];
      } else {
        want = {U' ', 0, 0};
      }
      if (want.symbol == U' ') want.fg = 0;  // a blank's foreground does not show
      if (want == shown_[i]) continue;
      shown_[i] = want;
      if (want.symbol == U' ' && fg >= 0) want.fg = static_cast<std::uint8_t>(fg);  // no change needed for it
      if (cursorRow != r || cursorColumn != c)
        out += "\x1B[" + std::to_string(top + r + 1) + ';' + std::to_string(left + c + 1) + 'H';
      if (want.fg != fg || want.bg != bg) {
        out += "\x1B[";
        bool first = true;
        if (want.fg != fg) appendColour(out, want.fg, false, options_), first = false;
        if (want.bg != bg) {
          if (!first) out += ';';
          appendColour(out, want.bg, true, options_);
        }
        out += 'm';
        fg = want.fg, bg = want.bg;
      }
      appendUtf8(out, want.symbol);
      cursorRow = r;
      cursorColumn = left + c + 1 < columns_ ? c + 1 : -1;
    }
  if (!out.empty()) write(out);
}

void TermPlatform::handleSignals(InputSink* sink, bool& delivered) {
  for (;;) {
    const std::vector<int> numbers = signals_ ? signals_->take() : std::vector<int>{};
    if (numbers.empty()) break;
    for (const int number : numbers) {
      if (number == SIGWINCH) {
        querySize();
        render();
      } else if (number == SIGTSTP) {
        if (active_) suspend();
      } else if (number == SIGCONT) {
        // After a stop of any kind the terminal may have been reset.
        if (active_) {
          takeTerminal();
          render();
        }
        suspended_ = false;
      } else {
        quitPending_ = true;
      }
    }
  }
  if (suspended_) {  // the stop did not happen, or its SIGCONT is lost: the game goes on
    suspended_ = false;
    takeTerminal();
    render();
  }
  if (quitPending_ && sink) {
    quitPending_ = false;
    sink->onKeyEvent({KeyEvent::Kind::Quit, 0, 0});
    delivered = true;
  }
}

// Keys typed while the terminal is too small to show the game are read and
// dropped: the player cannot see what they would answer.
void TermPlatform::readArrived() {
  char buffer[4096];
  const ssize_t n = ::read(in_, buffer, sizeof buffer);
  if (n > 0) {
    if (tooSmall()) return;
    arrived_.push_back({std::string(buffer, static_cast<std::size_t>(n)), now()});
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    inputClosed_ = true;  // the terminal hung up
    quitPending_ = true;
  }
}

void TermPlatform::decodeArrived(std::vector<KeyEvent>& events) {
  for (const Arrived& a : arrived_) {
    decoder_.expire(a.at, events);
    decoder_.feed(a.bytes, a.at, events);
  }
  arrived_.clear();
}

void TermPlatform::takeInput(Micros until, InputSink& sink) {
  if (!active_) return;
  for (;;) {
    pollfd fds[2] = {{signalFd(), POLLIN, 0}, {inputClosed_ ? -1 : in_, POLLIN, 0}};
    if (poll(fds, 2, 0) > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readArrived();
    std::vector<KeyEvent> events = std::move(decoded_);
    decoded_.clear();
    decodeArrived(events);
    decoder_.expire(now(), events);
    bool delivered = !events.empty();
    for (const KeyEvent& e : events) sink.onKeyEvent(e);
    handleSignals(&sink, delivered);
    if (delivered) return;

    const Micros t = now();
    if (t >= until) return;
    const Micros limit = std::min(until, decoder_.deadline());
    int ms = -1;
    if (limit != kForever) ms = static_cast<int>(std::min<Micros>((limit - t + 999) / 1000, 60'000));
    poll(fds, 2, ms);
  }
}

}  // namespace zuh::platform
