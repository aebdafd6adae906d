#pragma once
// Renames a file to a name that must not exist yet, in one step of the file system where
// it can (Linux's renameat2 with RENAME_NOREPLACE). -1 with errno EEXIST when the name
// exists, EINVAL or ENOSYS where the file system cannot rename that way (the caller then
// links and unlinks), as rename(2) reports any other failure.

int RenameWithoutReplacing(const char* from, const char* to);
