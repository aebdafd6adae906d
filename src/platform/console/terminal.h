#pragma once
// Whether a standard stream (0, 1, 2) is a terminal: progress lines and key waits are
// only for a person at one. The web build's C library counts its three streams as
// terminals always; its version asks Node of the real ones, and the page has none.

bool IsTerminal(int fileDescriptor);
