/*
 * Writes the screen as a PNG through a callback that is handed the open file, then shows a note
 * made from the name written or the error.
 */
#include "commands/screen_picture.h"

#include <string>

#include "platform/files/whole_file.h"
#include "platform/pictures/png_output.h"

ScreenNote SaveScreenPicture(ScreenState& screen) {
    std::string written, error;
    const bool saved = WriteNewSeriesFile(
        ScreenPictureSeries, [](std::FILE* file, std::string& reason) { return WriteScreenPngTo(file, reason); },
        written, error, SeriesNumbering::AllNumbered);
    std::string note = saved ? "Screen saved as " : "Screen not saved: ";
    note.append(saved ? written : error);
    return ShowScreenNote(screen, note);
}
