#pragma once
// The labels of a constants file: the text before the colon of each key line, as a user
// reads it beside the key ("Passionarians" of "Passionarians:  P  0.005 0.005"). The
// lines are taken as the program's reader takes them: the row lines of a matrix (a
// reading of m ethnoses gives m - 1 of them after its key line) are no key lines, and a
// key's last key line is the one whose values the model holds.

#include <map>
#include <string>

#include "platform/files/files.h"

// Key -> its label, blanks around it dropped, shown as the console shows the file
// (code page 866 characters, controls as "?"). `file` is read to its end.
std::map<std::string, std::string> KeyLineLabels(TextFile& file);
