/*
 * Each function forwards its arguments unchanged to <charconv>, so a buffer that is too short
 * comes back as an error code, without an exception.
 */
#include "text/double_chars.h"

std::to_chars_result WriteDoubleChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

std::to_chars_result WriteDoubleChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}

std::from_chars_result ReadDoubleChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
