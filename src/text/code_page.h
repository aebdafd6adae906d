#pragma once
// DOS code page 866, the code page of the program's text and of the constants file:
// ASCII in codes 0..127; Cyrillic letters, box drawing and a few signs in 128..255.

#include <cstdint>
#include <string>

char32_t Cp866Character(uint8_t code);                   // the Unicode character of a code
void AppendUtf8(std::string& text, char32_t character);  // the character's UTF-8 bytes
