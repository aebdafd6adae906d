#include "platform/console/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console/code_page.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_script.h"

namespace {

struct ConsoleState {
    bool batch = false;            // --csv: reports to stderr, no key waits
    std::string* capture = nullptr;// tests collect the output here
};

ConsoleState Console;

FILE* OutputStream() { return Console.batch ? stderr : stdout; }

// The program's text, code page 866, as a UTF-8 terminal shows it: codes 128..255 as
// their characters, so no byte of the text can reach the terminal as a control code;
// the control characters below 32 and 127 as "?".
std::string ShownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 32 || code == 127) {
            shown.push_back('?');
        } else {
            AppendUtf8(shown, Cp866Character(code));
        }
    }
    return shown;
}

// The length of the UTF-8 character that begins text[at], and the character; 0 for a
// byte that begins none (a stray continuation byte, a lead byte without its bytes, a
// character written too long, a surrogate, beyond U+10FFFF).
size_t Utf8CharacterAt(std::string_view text, size_t at, char32_t& character) {
    const auto lead = static_cast<uint8_t>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    character = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < Smallest[length] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) return 0;
    return length;
}

// A text of the system, UTF-8, as it is but for its control characters (C0, DEL, C1)
// and the bytes that are no part of a character, each as "?".
std::string ShownSystemText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const size_t length = Utf8CharacterAt(text, at, character);
        if (length == 0 || character < 32 || (character >= 127 && character < 160)) {
            shown.push_back('?');
            at += length == 0 ? 1 : length;
        } else {
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

// Bytes as they are, to the capture of the tests or `stream`; standard output is
// written out first, so that the lines of both streams come in the order they were made.
void WriteBytes(std::string_view bytes, FILE* stream) {
    if (Console.capture != nullptr) {
        Console.capture->append(bytes);
        return;
    }
    if (stream != stdout) std::fflush(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

// One key from a terminal: raw (no echo, no line buffering) for the one read, then the
// rest of a multi-byte key sequence is drained so it cannot answer the next wait.
uint8_t ReadTerminalKey() {
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char key = 0;
    ssize_t got = read(STDIN_FILENO, &key, 1);
    raw.c_cc[VMIN] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char rest[16];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? key : 0;
}

}  // namespace

void InitConsole() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

void ClearConsole() {
    if (Console.capture == nullptr && !Console.batch && isatty(STDOUT_FILENO)) {
        std::fputs("\x1b[2J\x1b[H", stdout);
        std::fflush(stdout);
    }
}

void ConsoleWrite(std::string_view text) { WriteBytes(ShownText(text), OutputStream()); }

void ConsoleWriteLine(std::string_view text) { WriteBytes(ShownText(text) + "\n", OutputStream()); }

void ConsoleWriteErrorLine(std::string_view text) { WriteBytes(ShownText(text) + "\n", stderr); }

void ConsoleWriteSystemErrorLine(std::string_view text) { WriteBytes(ShownSystemText(text) + "\n", stderr); }

uint8_t ConsoleReadKey() {
    if (Console.batch) return 0;
    if (KeyScriptInUse()) return ReadKey();
    if (isatty(STDIN_FILENO)) return ReadTerminalKey();
    // Console waits come while no window is open, so no key can come from anywhere.
    std::fflush(stdout);
    std::fprintf(stderr, "ethnosim: no key can be read to go on (standard input is no terminal and no key "
                         "script is given); going on\n");
    return 0;
}

void ConsoleAwaitKeyPress() {
    if (Console.batch) return;
    if (!KeyScriptInUse() && isatty(STDIN_FILENO)) ConsoleWriteLine("Press any key to continue");
    ConsoleReadKey();
}

void SetConsoleBatchMode(bool on) { Console.batch = on; }

// For the tests (declared in tests/internals_for_tests.h): writes collected in a string.
void SetConsoleCapture(std::string* sink) { Console.capture = sink; }
