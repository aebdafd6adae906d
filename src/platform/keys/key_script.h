#pragma once
// Key scripts (--keys): tokens separated by blanks, taken only when the program blocks
// for a key. Key names (F1..F12, Shift+F12, Ctrl+S, Esc, Enter, Tab, Space, Backspace, Up, Down, Left,
// Right, Home, End, PgUp, PgDn, Delete) type that key; any other token is typed character by
// character; "shot:FILE.png" saves the screen, "page:FILE.png" the printer page;
// "after:N" makes the following key count as waiting after N more waiting-key tests.
// A blocking read on a used-up script ends the program: "key script ended", status 4
// (a status of its own: 3 is run-time error 3, path not found), with the note of
// SetKeyScriptEndNote in brackets after it when there is one.
// A picture that cannot be written ends it with the reason, status 1.

#include <cstdint>
#include <string>
#include <string_view>

constexpr int KeyScriptEndedStatus = 4;
constexpr int PictureNotWrittenStatus = 1;

// Replaces the script; false with a message for a malformed directive.
bool LoadKeyScript(std::string_view text, std::string& error);
bool KeyScriptInUse();  // a script was given (it may be used up)
// Words for the end of the script, e.g. where its keys were to come from; they hold for
// the scripts loaded after it.
void SetKeyScriptEndNote(std::string_view note);
// The model's file as --model named it, which no picture may be written over (as none may
// be New_Mod.cf here); it holds for the scripts loaded after it. Empty: none.
void SetKeyScriptModelFile(std::string_view path);

// For the keyboard: carries out the directives at the head, then queues the next key;
// ends the program when the script is used up.
void TakeNextScriptKey();
// For the keyboard's waiting-key test: counts down an "after:N" at the head; true once
// the key after it counts as waiting (it is then queued).
bool ScriptKeyWaiting();

// The writer that "page:" calls, with the page it was set with: the shell sets the
// program's own (the key script knows nothing of pages). False with the reason when the
// picture could not be written.
using PagePictureWriter = bool (*)(const void* page, const std::string& path, std::string& error);
void SetPagePictureWriter(PagePictureWriter writer, const void* page);  // a null writer: there is no page
