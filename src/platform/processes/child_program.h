#pragma once
// Child programs, started without a shell (arguments passed as they are) and waited for.

#include <string>
#include <vector>

// Runs `program` with `arguments` and waits for it to end; with `searchPath` a program
// name without a slash is looked for on the PATH, as one name, never split. Returns 0
// when it could be started (whatever its own exit status), else the system's error
// number for the start (2 not found, 5 access denied, 8 not enough memory, or another).
int RunChildProgram(const std::string& program, const std::vector<std::string>& arguments, bool searchPath = false);
