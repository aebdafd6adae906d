#pragma once
// Text as a JSON string (RFC 8259), for the manifest of a batch run, which quotes the
// command line's arguments and file names byte for byte. Quotes and backslashes are
// escaped, control characters (below 32, and 127) written as \b \f \n \r \t or \u00XX;
// well-formed UTF-8 stays as it is. A byte that is no part of a well-formed UTF-8
// character (a file name in another code page, say) becomes \uDCXX, XX the byte: the
// escape by which a system's bytes are carried in Unicode text (Python reads it back
// with os.fsencode), so no byte is lost and no two arguments read back the same.

#include <string>
#include <string_view>

std::string JsonString(std::string_view bytes);  // in double quotes
