// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/term/term_keys.h"

namespace zuh::platform {
namespace {

using Kind = KeyEvent::Kind;

// An expected press: character byte, then scan code. Character 0 stands for a key that types none,
// such as an arrow, which its scan code alone identifies; scan code 0 goes with a character that
// has no key.
constexpr KeyEvent press(int character, int scan) {
  return {Kind::Press, static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}

// Characters print in decimal and scan codes in hexadecimal, so press(27, 0x01) shows as 27 0x1.
// Going back to std::dec matters because the stream keeps its base for the next event.
std::string describe(const std::vector<KeyEvent>& events) {
  std::ostringstream s;
  for (const KeyEvent& e : events)
    s << '{' << static_cast<int>(e.kind) << ' ' << int{e.character} << " 0x" << std::hex << int{e.scanCode}
      << std::dec << '}';
  return s.str();
}

// Every byte sequence below arrives in one read, then waits out the timeout.
struct DecodeCase {
  const char* name;
  // A std::string and not a C string, so that a case can hold a zero byte, as CtrlSpace does.
  std::string bytes;
  std::vector<KeyEvent> expected;
};
// GoogleTest finds this by its name and argument type and shows the case's name in place of a dump
// of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

std::vector<KeyEvent> decodeAll(const std::string& bytes) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed(bytes, 0, out);
  // Settles whatever feed left open: a lone Esc comes out as a key, while half a character is
  // dropped.
  decoder.expire(TermKeyDecoder::kSequenceTimeout, out);
  return out;
}

// GoogleTest accepts only letters, digits and underscores here, and no duplicates within one
// instantiation, so case names are single words run together.
std::string caseName(const ::testing::TestParamInfo<DecodeCase>& c) { return c.param.name; }

class TermKeyDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TermKeyDecodeTest, MakesThePresses) {
  const auto& c = GetParam();
  const auto got = decodeAll(c.bytes);
  EXPECT_EQ(got, c.expected) << "got " << describe(got) << ", wanted " << describe(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TermKeyDecodeTest,
    ::testing::Values(
        DecodeCase{"Latin", "aZ1 ", {press('a', 0x1E), press('Z', 0x2C), press('1', 0x02), press(' ', 0x39)}},
        DecodeCase{"Punctuation", ",?", {press(',', 0x33), press('?', 0x35)}},
        // Cyrillic from the user's layout: the Russian layout's keys, code page 866 bytes.
        DecodeCase{"Cyrillic", "йЖё", {press(0xA9, 0x10), press(0x86, 0x27), press(0xF1, 0x29)}},
        DecodeCase{"NotInTheCodePage", "€x", {press('x', 0x2D)}},
        DecodeCase{"BrokenUtf8IsSkipped",
                   "\xD0"
                   "a\xFF"
                   "b",
                   {press('a', 0x1E), press('b', 0x30)}},
        DecodeCase{"CodePageSymbolWithoutAKey", "№", {press(0xFC, 0)}},
        // Overlong forms (here of А, U+0410) and surrogates are no characters.
        DecodeCase{"OverlongUtf8IsSkipped",
                   "\xE0\x90\x90"
                   "x\xF0\x80\x90\x90"
                   "y\xED\xA0\x80"
                   "z",
                   {press('x', 0x2D), press('y', 0x15), press('z', 0x2C)}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    ControlBytes, TermKeyDecodeTest,
    ::testing::Values(DecodeCase{"Enter", "\r", {press(13, 0x1C)}}, DecodeCase{"Tab", "\t", {press(9, 0x0F)}},
                      DecodeCase{"BackspaceAsDel", "\x7F", {press(8, 0x0E)}},
                      DecodeCase{"BackspaceAsBs", "\x08", {press(8, 0x0E)}},
                      // Ctrl+C reaches the game as the PC's Ctrl+C, which breaks a line input.
                      DecodeCase{"CtrlC", "\x03", {press(3, 0x2E)}},
                      DecodeCase{"CtrlA", "\x01", {press(1, 0x1E)}},
                      DecodeCase{"CtrlZ", "\x1A", {press(26, 0x2C)}},
                      DecodeCase{"CtrlJ", "\n", {press(10, 0x24)}},
                      DecodeCase{"CtrlSpace", std::string(1, '\0'), {press(0, 0x03)}},
                      DecodeCase{"CtrlBackslash", "\x1C", {press(28, 0x2B)}},
                      DecodeCase{"CtrlRightBracket", "\x1D", {press(29, 0x1B)}}),
    caseName);

// The number after the semicolon is 1 plus the modifiers, with Shift 1, Alt 2 and Ctrl 4, so 1;2P
// is Shift+F1 and 15;5~ is Ctrl+F5. Such pairs have scan codes of their own: F1 is 0x3B, Shift+F1
// 0x54. The tilde numbers have gaps, which is why 17 is F6 and 23 is F11. An unknown sequence must
// be swallowed through its final letter, or that letter would be typed.
INSTANTIATE_TEST_SUITE_P(
    EscapeSequences, TermKeyDecodeTest,
    ::testing::Values(
        DecodeCase{"LoneEsc", "\x1B", {press(27, 0x01)}},
        DecodeCase{"TwoEscs", "\x1B\x1B", {press(27, 0x01), press(27, 0x01)}},
        DecodeCase{"Arrows",
                   "\x1B[A\x1B[B\x1B[C\x1B[D",
                   {press(0, 0x48), press(0, 0x50), press(0, 0x4D), press(0, 0x4B)}},
        DecodeCase{"ArrowsInApplicationMode", "\x1BOA\x1BOD", {press(0, 0x48), press(0, 0x4B)}},
        DecodeCase{"HomeEnd",
                   "\x1B[H\x1B[F\x1B[1~\x1B[4~\x1BOH",
                   {press(0, 0x47), press(0, 0x4F), press(0, 0x47), press(0, 0x4F), press(0, 0x47)}},
        DecodeCase{"Editing",
                   "\x1B[2~\x1B[3~\x1B[5~\x1B[6~",
                   {press(0, 0x52), press(0, 0x53), press(0, 0x49), press(0, 0x51)}},
        DecodeCase{"F1ToF4",
                   "\x1BOP\x1BOQ\x1BOR\x1BOS",
                   {press(0, 0x3B), press(0, 0x3C), press(0, 0x3D), press(0, 0x3E)}},
        DecodeCase{"F5ToF12",
                   "\x1B[15~\x1B[17~\x1B[21~\x1B[23~\x1B[24~",
                   {press(0, 0x3F), press(0, 0x40), press(0, 0x44), press(0, 0x85), press(0, 0x86)}},
        DecodeCase{"LinuxConsoleF1", "\x1B[[A", {press(0, 0x3B)}},
        DecodeCase{"ShiftF1", "\x1B[1;2P", {press(0, 0x54)}},
        DecodeCase{"CtrlF5", "\x1B[15;5~", {press(0, 0x62)}},
        DecodeCase{"AltF12", "\x1B[24;3~", {press(0, 0x8C)}},
        DecodeCase{"CtrlLeft", "\x1B[1;5D", {press(0, 0x73)}},
        DecodeCase{"CtrlHome", "\x1B[1;5H", {press(0, 0x77)}},
        DecodeCase{"ShiftTab", "\x1B[Z", {press(0, 0x0F)}},
        DecodeCase{"AltLetter", "\x1Bx", {press(0, 0x2D)}},
        DecodeCase{"AltBackspace", "\x1B\x7F", {press(0, 0x0E)}},
        DecodeCase{"UnknownSequenceIsDropped",
                   "\x1B[?1;2c"
                   "a",
                   {press('a', 0x1E)}},
        DecodeCase{"MouseReportIsDropped",
                   "\x1B[<0;3;4M"
                   "b",
                   {press('b', 0x30)}}),
    caseName);

// ESC[200~ and ESC[201~ enclose the paste. CR LF counts as one Enter and so does a single LF, so
// 1, CR, LF, 2, LF makes four presses. In the last case the control byte and the Esc vanish and
// their followers are typed as text, while the same arrow sequence after the end marker is a key
// again.
INSTANTIATE_TEST_SUITE_P(
    BracketedPaste, TermKeyDecodeTest,
    ::testing::Values(
        // Pasted text is typed, line ends as Enter, even an ESC-like byte is not a key.
        DecodeCase{"Text", "\x1B[200~ab\x1B[201~", {press('a', 0x1E), press('b', 0x30)}},
        DecodeCase{"LineEnds",
                   "\x1B[200~1\r\n2\n\x1B[201~",
                   {press('1', 0x02), press(13, 0x1C), press('2', 0x03), press(13, 0x1C)}},
        DecodeCase{"Cyrillic", "\x1B[200~Да\x1B[201~", {press(0x84, 0x26), press(0xA0, 0x21)}},
        DecodeCase{"ControlBytesAndEscInsideAreNotKeys",
                   "\x1B[200~\x03\x1B[A\x1B[201~\x1B[A",
                   {press('[', 0x1A), press('A', 0x1E), press(0, 0x48)}}),
    caseName);

// A sequence split between reads, at every place it can be split, makes the
// same presses as when it arrives whole, as long as its rest comes in time.
TEST(TermKeyDecoder, SequencesSplitAcrossReadsDecodeAsWhole) {
  // The last: ESC [ and more parameter bytes than any key has, then a final
  // byte; split anywhere, none of it may come out as keys.
  const std::vector<std::string> sequences = {"\x1B[1;5D",
                                              "\x1B[24~",
                                              "\x1BOP",
                                              "ж",
                                              "\x1B[200~a\r\x1B[201~",
                                              "\x1B[[B",
                                              "\x1B[" + std::string(41, '1') + "1~q"};
  for (const std::string& s : sequences) {
    const auto whole = decodeAll(s);
    for (std::size_t cut = 1; cut < s.size(); ++cut) {
      TermKeyDecoder decoder;
      std::vector<KeyEvent> out;
      decoder.feed(s.substr(0, cut), 0, out);
      decoder.expire(TermKeyDecoder::kSequenceTimeout - 1, out);  // not yet
      decoder.feed(s.substr(cut), TermKeyDecoder::kSequenceTimeout - 1, out);
      decoder.expire(10 * TermKeyDecoder::kSequenceTimeout, out);
      EXPECT_EQ(out, whole) << "split after byte " << cut << " of " << describe(whole);
    }
  }
}

TEST(TermKeyDecoder, LoneEscWaitsForTheTimeoutThenIsEsc) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  // Starting at 1000 and not at 0 shows that the deadline is counted from the arrival of the byte.
  decoder.feed("\x1B", 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.deadline(), 1000 + TermKeyDecoder::kSequenceTimeout);
  decoder.expire(1000 + TermKeyDecoder::kSequenceTimeout - 1, out);
  EXPECT_TRUE(out.empty());
  // The deadline itself is late enough; the check before it stopped one tick short.
  decoder.expire(1000 + TermKeyDecoder::kSequenceTimeout, out);
  EXPECT_EQ(out, std::vector<KeyEvent>{press(27, 0x01)});
  // With nothing pending there is no deadline left to wait for.
  EXPECT_EQ(decoder.deadline(), kForever);
}

// Alt+key comes in one write; Esc typed just before a key comes in a read
// of its own, and is Esc however soon the key follows.
TEST(TermKeyDecoder, EscAloneInAReadThenAKeyIsTwoKeys) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed("\x1B", 0, out);
  decoder.feed("3", 1, out);
  // This Esc is followed by a read that starts with another Esc. The first must come out as a key
  // of its own, and the second must begin the Up arrow. No expire call is needed, since the next
  // read settles a waiting Esc.
  decoder.feed("\x1B", 2, out);
  decoder.feed("\x1B[A", 3, out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{press(27, 0x01), press('3', 0x04), press(27, 0x01), press(0, 0x48)}));
}

// Esc then a late '[' and 'A': two keys typed by hand, not the Up arrow.
TEST(TermKeyDecoder, EscThenLateBytesAreSeparateKeys) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed("\x1B[", 0, out);
  // Gives up on the sequence and turns its two bytes into presses, so the A that follows finds
  // nothing to complete.
  decoder.expire(TermKeyDecoder::kSequenceTimeout, out);
  decoder.feed("A", TermKeyDecoder::kSequenceTimeout + 1, out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{press(27, 0x01), press('[', 0x1A), press('A', 0x1E)}));
}

// The timeout counts from the first byte of the unfinished sequence, not
// from the latest read, so bytes that trickle in cannot hold an Esc back.
TEST(TermKeyDecoder, DeadlineCountsFromTheSequenceStart) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  // The letter is finished at once, so the deadline belongs to the Esc after it.
  decoder.feed("a\x1B", 100, out);
  EXPECT_EQ(decoder.deadline(), 100 + TermKeyDecoder::kSequenceTimeout);
  decoder.feed("[1", 150, out);
  EXPECT_EQ(decoder.deadline(), 100 + TermKeyDecoder::kSequenceTimeout);
  decoder.feed(";5", 170, out);
  EXPECT_EQ(decoder.deadline(), 100 + TermKeyDecoder::kSequenceTimeout);
  // The C completes the sequence begun at 100, making Ctrl+Right (0x74). The new Esc starts a
  // deadline of its own at 200 and is still waiting, so it is missing from the expected presses.
  decoder.feed("Cb\x1B", 200, out);
  EXPECT_EQ(decoder.deadline(), 200 + TermKeyDecoder::kSequenceTimeout);
  EXPECT_EQ(out, (std::vector<KeyEvent>{press('a', 0x1E), press(0, 0x74), press('b', 0x30)}));
}

TEST(TermKeyDecoder, CharacterCutShortAtTheTimeoutIsDropped) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  // The first of two bytes of a Cyrillic letter. Unlike an Esc, it cannot become a key by itself,
  // so the timeout has to discard it.
  decoder.feed("\xD0", 0, out);
  decoder.expire(TermKeyDecoder::kSequenceTimeout, out);
  decoder.feed("z", TermKeyDecoder::kSequenceTimeout, out);
  EXPECT_EQ(out, std::vector<KeyEvent>{press('z', 0x2C)});
}

TEST(TermKeyDecoder, OverlongNoiseIsDroppedWholeAndDecodingGoesOn) {
  // Any digit, or the closing tilde, that leaked out of the overlong sequence would show as a
  // press before the q.
  EXPECT_EQ(decodeAll("\x1B[" + std::string(100, '1') + "~q"), std::vector<KeyEvent>{press('q', 0x10)});
}

// A paste's end marker is found however it is split and however long its
// halves are apart, as long as the paste has not gone silent.
TEST(TermKeyDecoder, PasteEndSplitWithALongGapStillEndsThePaste) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed("\x1B[200~abc\x1B[20", 0, out);
  decoder.expire(120'000, out);
  decoder.feed("1~", 120'000, out);
  decoder.feed("\x1B", 130'000, out);
  decoder.expire(decoder.deadline(), out);
  EXPECT_EQ(out,
            (std::vector<KeyEvent>{press('a', 0x1E), press('b', 0x30), press('c', 0x2E), press(27, 0x01)}));
}

// A paste whose end never comes ends after a silence, as if it had come: the
// keys after it are keys again, Esc and Ctrl+C among them.
TEST(TermKeyDecoder, PasteThatNeverEndsEndsAfterASilence) {
  struct Case {
    std::string tail;  // what the paste ends with when it goes silent
    std::vector<KeyEvent> pasted;
  };
  const Case cases[] = {
      {"x", {press('x', 0x2D), press('y', 0x15)}},
      // Half an end marker, and then not the rest of it: the ESC is dropped.
      {"\x1B[20", {press('[', 0x1A), press('2', 0x03), press('0', 0x0B), press('y', 0x15)}},
      {"\xD0", {press('y', 0x15)}},
  };
  for (const Case& c : cases) {
    TermKeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.feed("\x1B[200~" + c.tail, 0, out);
    EXPECT_EQ(decoder.deadline(), TermKeyDecoder::kPasteSilence);
    decoder.expire(TermKeyDecoder::kPasteSilence - 1, out);
    decoder.feed("y", TermKeyDecoder::kPasteSilence - 1, out);  // still pasted: the silence starts anew
    decoder.expire(2 * TermKeyDecoder::kPasteSilence - 2, out);
    decoder.feed("\x1B[A", 2 * TermKeyDecoder::kPasteSilence - 2, out);  // pasted, dropped: no key
    decoder.expire(3 * TermKeyDecoder::kPasteSilence, out);
    EXPECT_EQ(decoder.deadline(), kForever);
    decoder.feed("\x03\x1B[A", 3 * TermKeyDecoder::kPasteSilence, out);
    std::vector<KeyEvent> want = c.pasted;
    want.push_back(press('[', 0x1A));
    want.push_back(press('A', 0x1E));
    want.push_back(press(3, 0x2E));
    want.push_back(press(0, 0x48));
    EXPECT_EQ(out, want) << "got " << describe(out) << ", wanted " << describe(want);
  }
}

// A sequence too long to be a key is dropped whole, even when its rest comes
// in later reads; once its final byte has come, keys are keys again.
TEST(TermKeyDecoder, OverlongSequenceSplitAcrossReadsIsDroppedWhole) {
  TermKeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed("\x1B[" + std::string(41, '1'), 0, out);
  decoder.feed("1", 10'000, out);
  decoder.feed("1~", 20'000, out);
  decoder.feed("q", 30'000, out);
  decoder.expire(1'000'000, out);
  EXPECT_EQ(out, std::vector<KeyEvent>{press('q', 0x10)}) << describe(out);
}

}  // namespace
}  // namespace zuh::platform
