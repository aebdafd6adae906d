/*
 * Parses a script text into tokens and plays them into the key queue on demand. LoadKeyScript
 * fills the one shared script state; after that, TakeNextScriptKey answers blocking reads and
 * ScriptKeyWaiting answers waiting-key tests, both moving the same head through the tokens.
 * Picture directives are carried out on the way to the next key, before that key is queued. A
 * picture that fails, or a blocking read with no key left, ends the program.
 */
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/errors/runtime_error.h"
#include "platform/files/constants_file_guard.h"
#include "platform/keys/key_queue.h"
#include "platform/pictures/png_output.h"
#include "text/shown_text.h"

namespace {

struct NamedKey {
    const char* name;
    uint8_t code;      // the character, or KeyExtended
    uint8_t scanCode;  // for extended keys
};

// clang-format off
constexpr NamedKey NamedKeys[] = {
    {"F1", KeyExtended, ScanF1},          {"F2", KeyExtended, ScanF1 + 1},
    {"F3", KeyExtended, ScanF1 + 2},      {"F4", KeyExtended, ScanF1 + 3},
    {"F5", KeyExtended, ScanF1 + 4},      {"F6", KeyExtended, ScanF1 + 5},
    {"F7", KeyExtended, ScanF1 + 6},      {"F8", KeyExtended, ScanF1 + 7},
    {"F9", KeyExtended, ScanF1 + 8},      {"F10", KeyExtended, ScanF10},
    {"F11", KeyExtended, ScanF11},        {"F12", KeyExtended, ScanF12},
    {"Shift+F12", KeyExtended, ScanShiftF12},
    {"Ctrl+S", KeyCtrlS, 0},
    {"Esc", KeyEsc, 0},                   {"Enter", KeyEnter, 0},
    {"Tab", KeyTab, 0},                   {"Space", KeySpace, 0},
    {"Backspace", KeyBackspace, 0},       {"Up", KeyExtended, ScanUp},
    {"Down", KeyExtended, ScanDown},      {"Left", KeyExtended, ScanLeft},
    {"Right", KeyExtended, ScanRight},    {"Home", KeyExtended, ScanHome},
    {"End", KeyExtended, ScanEnd},        {"PgUp", KeyExtended, ScanPgUp},
    {"PgDn", KeyExtended, ScanPgDn},      {"Delete", KeyExtended, ScanDelete},
};
// clang-format on

enum class TokenKind { Named, Typed, Shot, Page, After };

struct Token {
    TokenKind kind = TokenKind::Typed;
    std::string text;  // typed characters, or the file of a picture
    NamedKey key{};    // for Named
    long count = 0;    // for After
};

struct ScriptState {
    bool inUse = false;
    std::vector<Token> tokens;
    size_t next = 0;           // the token at the head
    size_t typedPosition = 0;  // characters of a typed token already queued
    // 0 differs from -1: the count has run out, and the next test lets the key through.
    long afterLeft = -1;       // tests still to go of the after: at the head (-1: not started)
    PagePictureWriter pageWriter = nullptr;
    const void* page = nullptr;  // what pageWriter writes
    std::string endNote;         // said after "key script ended"; empty: nothing
    std::string modelFile;       // what --model names, never a picture; empty: none
};

ScriptState Script;

// substr stops at the end of a shorter text, which then simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Key names are tried first, then directives, and whatever is left is typed. Names must match
// exactly: "enter" is no key name and becomes five typed characters. Only a malformed directive
// fails, with its message in error.
bool ParseToken(std::string_view text, Token& token, std::string& error) {
    for (const NamedKey& key : NamedKeys) {
        if (text == key.name) {
            token.kind = TokenKind::Named;
            token.key = key;
            return true;
        }
    }
    if (StartsWith(text, "shot:") || StartsWith(text, "page:")) {
        token.kind = StartsWith(text, "shot:") ? TokenKind::Shot : TokenKind::Page;
        // Both prefixes are five characters long, so one cut serves either.
        token.text = std::string(text.substr(5));
        if (token.text.empty()) {
            error = "key script: " + std::string(text) + " needs a file name";
            return false;
        }
        return true;
    }
    if (StartsWith(text, "after:")) {
        std::string digits(text.substr(6));
        // Nine digits give at most 999999999, which fits even a 32-bit long, so atol cannot
        // overflow. The digit test also refuses signs, as in "after:-1".
        bool valid = !digits.empty() && digits.size() <= 9 &&
                     digits.find_first_not_of("0123456789") == std::string::npos;
        if (!valid) {
            error = "key script: " + std::string(text) + " needs a number of tests";
            return false;
        }
        token.kind = TokenKind::After;
        token.count = std::atol(digits.c_str());
        return true;
    }
    token.kind = TokenKind::Typed;
    token.text = std::string(text);
    return true;
}

void CarryOutPicture(const Token& token) {
    bool written = false;
    // This reason stands when a page: token finds no writer set.
    std::string reason = "there is no printer page";
    // Tested before either writer is called, so a refused name never reaches one.
    if (IsConstantsFile(token.text, Script.modelFile)) {
        reason = ConstantsFileRefusal;
    } else if (token.kind == TokenKind::Shot) {
        written = WriteScreenPng(token.text, reason);
    } else if (Script.pageWriter != nullptr) {
        written = Script.pageWriter(Script.page, token.text, reason);
    }
    if (!written) {
        // Flushed first so that earlier output comes out ahead of the message on stderr.
        std::fflush(stdout);
        const std::string message = "ethnosim: could not write the picture " + token.text + ": " + reason;
        std::fprintf(stderr, "%s\n", ShownSystemText(message).c_str());
        EndProgram(PictureNotWrittenStatus);
    }
}

// Carries out the directives at the head and drops any after: there (a blocking read
// does not wait for it). Returns false when the script is used up.
bool AdvanceToKey() {
    while (Script.next < Script.tokens.size()) {
        const Token& token = Script.tokens[Script.next];
        if (token.kind == TokenKind::Named || token.kind == TokenKind::Typed) return true;
        if (token.kind != TokenKind::After) CarryOutPicture(token);
        ++Script.next;
        // A blocking read may pass an after: that is partly counted down. Without this reset, an
        // after:5 left at 3 would make a later after:2 start from 3.
        Script.afterLeft = -1;
    }
    return false;
}

// Queues the next key of the token at the head, which must be a key token.
void QueueHeadKey() {
    const Token& token = Script.tokens[Script.next];
    if (token.kind == TokenKind::Named) {
        if (token.key.code == KeyExtended) {
            PushExtendedKey(token.key.scanCode);
        } else {
            PushKey(token.key.code);
        }
        ++Script.next;
        return;
    }
    // One character for each call: "ab" takes two calls, and the head moves on only after the b.
    // The text has at least one character, since LoadKeyScript starts every token at a non-blank.
    PushKey(static_cast<uint8_t>(token.text[Script.typedPosition]));
    if (++Script.typedPosition == token.text.size()) {
        Script.typedPosition = 0;
        ++Script.next;
    }
}

}  // namespace

bool LoadKeyScript(std::string_view text, std::string& error) {
    // Built aside and assigned only at the end, so a malformed directive leaves the current script
    // and its position as they were. The writer, page, note and model file are set apart from the
    // text and are carried over.
    ScriptState loaded;
    loaded.inUse = true;
    loaded.pageWriter = Script.pageWriter;
    loaded.page = Script.page;
    loaded.endNote = Script.endNote;
    loaded.modelFile = Script.modelFile;
    size_t position = 0;
    // A blank text gives no tokens but still counts as a script in use, so the first call of
    // TakeNextScriptKey ends the program.
    while (position < text.size()) {
        size_t start = text.find_first_not_of(" \t\r\n", position);
        if (start == std::string_view::npos) break;
        size_t end = text.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        Token token;
        if (!ParseToken(text.substr(start, end - start), token, error)) return false;
        loaded.tokens.push_back(token);
        position = end;
    }
    Script = loaded;
    return true;
}

bool KeyScriptInUse() { return Script.inUse; }

void SetKeyScriptEndNote(std::string_view note) { Script.endNote = std::string(note); }

void SetKeyScriptModelFile(std::string_view path) { Script.modelFile = std::string(path); }

// For the tests: back to no script at all, no note for its end and no model file, the
// page picture writer kept.
void DropKeyScript() {
    const PagePictureWriter writer = Script.pageWriter;
    const void* const page = Script.page;
    Script = ScriptState{};
    Script.pageWriter = writer;
    Script.page = page;
}

void TakeNextScriptKey() {
    if (!AdvanceToKey()) {
        const std::string note = Script.endNote.empty() ? "" : " (" + Script.endNote + ")";
        std::fflush(stdout);
        std::fprintf(stderr, "key script ended%s\n", note.c_str());
        EndProgram(KeyScriptEndedStatus);
    }
    // Needs a key token at the head, which AdvanceToKey has just confirmed by returning true.
    QueueHeadKey();
}

// With "after:2 Enter" the first test takes the count from 2 to 1, the second from 1 to 0, and the
// third queues Enter and returns true. Without an after: at the head the answer is false, and the
// key is left for a blocking read.
bool ScriptKeyWaiting() {
    if (Script.next >= Script.tokens.size()) return false;
    if (Script.tokens[Script.next].kind != TokenKind::After) return false;
    if (Script.afterLeft < 0) Script.afterLeft = Script.tokens[Script.next].count;
    if (Script.afterLeft > 0) {
        --Script.afterLeft;
        return false;
    }
    ++Script.next;
    Script.afterLeft = -1;
    // Pictures between the after: and its key are carried out here, and a second after: is dropped
    // uncounted. If no key follows, the test just returns false; the program ends only at a
    // blocking read.
    if (!AdvanceToKey()) return false;
    QueueHeadKey();
    return true;
}

// Only the pointer to the page is kept, so the page must outlive its use by page: tokens or be
// replaced by another call.
void SetPagePictureWriter(PagePictureWriter writer, const void* page) {
    Script.pageWriter = writer;
    Script.page = writer != nullptr ? page : nullptr;
}
