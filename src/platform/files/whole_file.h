#pragma once
// Files written whole: a file is either all of its content or not there at all.
//  - The content is written in full to a temporary name in the same directory (a hidden
//    ".plot.pdf.PID-N.tmp", created exclusively, the "plot.pdf" part cut short where the
//    name would be longer than 255 bytes), flushed and (unless told otherwise) synced to
//    the disk.
//  - Only then is it moved to its name. A file of its own (a picture) replaces what the
//    name held, which must be a regular file (a link to one is followed and kept): a
//    device, a FIFO or a folder is never written to nor renamed over, nor is a read-only
//    file (see IsReadOnlyFile).
//  - A replaced file keeps its protection: the new one gets the old one's permissions and
//    group, and its owner when root writes it (only root may give a file to another).
//    Where the group cannot be kept (a user not in it), the group's permissions are cut
//    to those of everyone else, so that the user's own group gains nothing. Set-id and
//    sticky bits are not kept: these files are data. The temporary file is private to
//    its owner until then. A new file gets 0666 less the umask, as any file the user makes.
//  - New files of a numbered series (the series of "out/plot.pdf" is out/plot.pdf,
//    out/plot-2.pdf, out/plot-3.pdf, ...) go to the first name that nothing holds, by a
//    move that fails instead of replacing: a file that appears under that name at the
//    same moment is never overwritten, the next number is taken instead.
//  - Any failure removes the temporary file: no partial file is ever left behind. So does
//    a signal that ends the program (SIGHUP, SIGINT, SIGTERM) during a write: its handler
//    removes the temporaries, then the signal ends the program with its own status. A
//    signal that is ignored, or that has a handler of its own, is left as it is.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes the whole content into the open file; false with the reason when it cannot.
using FileContentWriter = std::function<bool(std::FILE* file, std::string& error)>;
// The content that is bytes in memory: `size` bytes from `data` into the open file; false
// with the system's reason when they cannot all be written.
bool WriteAllBytes(std::FILE* file, const void* data, size_t size, std::string& error);

// Whether the content is synced to the disk before it takes its name: a picture or a
// manifest is; the CSV of a batch, often gigabytes that are made again in seconds, is
// left to the system as any file written is, so that the run does not wait for the disk.
enum class DiskSync { Synced, LeftToTheSystem };

// The content under `path`, replacing a regular file of that name; false with the reason.
bool WriteWholeFile(const std::string& path, const FileContentWriter& writeContent, std::string& error,
                    DiskSync sync = DiskSync::Synced);
// The same, the new file given the protection of the file at `protectionOf` (where there
// is one) instead of its own: a copy kept of a file (New_Mod.cf.bak) as private as it.
bool WriteWholeFileProtectedAs(const std::string& path, const std::string& protectionOf,
                               const FileContentWriter& writeContent, std::string& error,
                               DiskSync sync = DiskSync::Synced);
// The regular file that `path` leads to, through any links, by its real path; false with
// the reason where there is none ("not a regular file", or the system's words).
bool RealRegularFile(const std::string& path, std::string& target, std::string& reason);
// The hidden name beside `path`: "." and its name and `ending`, the name cut short where
// the whole would be longer than a name can be (255 bytes). The temporaries and the lock
// file of a saving are named so.
std::string HiddenNameBeside(const std::string& path, std::string_view ending);
// Whether the file that `path` leads to may not be replaced: the user may not write it,
// or no one may (no write bit is on: root, who may write anything, is held to the bits).
// False where there is no file.
bool IsReadOnlyFile(const std::string& path);

// How a series names its files: "plot.pdf", "plot-2.pdf", ... or, every one numbered,
// "plot-1.pdf", "plot-2.pdf", ...
enum class SeriesNumbering { FirstBare, AllNumbered };

// The first name nothing holds now.
std::string NextFreeSeriesName(const std::string& first, SeriesNumbering numbering = SeriesNumbering::FirstBare);
// The content under the next free name of the series: true with that name, or false with
// the system's reason (and no file left).
bool WriteNewSeriesFile(const std::string& first, const FileContentWriter& writeContent, std::string& writtenName,
                        std::string& error, SeriesNumbering numbering = SeriesNumbering::FirstBare);
// Files that share one number of a series: `stem`-N and each of `endings` after it
// ("ethnosim-figure-3.png", "ethnosim-figure-3@4x.png", "ethnosim-figure-3.svg"), N the
// first number none of whose names is held. Each is written whole by `writeMember`,
// which is told the group's names and which of them it writes (a manifest names the
// file beside it), then moved without replacing; where a name is taken at that moment,
// the members moved already are removed and the group fails. True with the names, or
// false with the reason (and no file of the group left). At most four members.
using SeriesMemberWriter =
    std::function<bool(const std::vector<std::string>& names, size_t member, std::FILE* file, std::string& error)>;
bool WriteNewSeriesGroup(const std::string& stem, const std::vector<std::string>& endings,
                         const SeriesMemberWriter& writeMember, std::vector<std::string>& writtenNames,
                         std::string& error);
