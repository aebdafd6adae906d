#include "platform/console/console.h"
#include "platform/console/console_internal.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console/terminal.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_script.h"
#include "text/shown_text.h"

namespace {

struct ConsoleState {
    bool batch = false;              // --csv: reports to stderr, no key waits
    std::string* capture = nullptr;  // tests collect the output here
};

ConsoleState Console;

FILE* OutputStream() { return Console.batch ? stderr : stdout; }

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
    if (Console.capture == nullptr && !Console.batch && IsTerminal(STDOUT_FILENO)) {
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
    if (IsTerminal(STDIN_FILENO)) return ReadTerminalKey();
    // Console waits come while no window is open, so no key can come from anywhere.
    std::fflush(stdout);
    std::fprintf(stderr,
                 "ethnosim: no key can be read to go on (standard input is no terminal and no key "
                 "script is given); going on\n");
    return 0;
}

void ConsoleAwaitKeyPress() {
    if (Console.batch) return;
    if (!KeyScriptInUse() && IsTerminal(STDIN_FILENO)) ConsoleWriteLine("Press any key to continue");
    ConsoleReadKey();
}

void SetConsoleBatchMode(bool on) { Console.batch = on; }

// For the tests: writes collected in a string.
void SetConsoleCapture(std::string* sink) { Console.capture = sink; }
