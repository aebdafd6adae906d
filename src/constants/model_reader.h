#pragma once
// Reading a model: the constants file, then the command line's settings over it. The
// one way the program gets its constants: at start-up, for --csv and its sweeps, and
// after the constant editor.

#include <cstdint>
#include <string>
#include <vector>

#include "constants/constant_settings.h"
#include "constants/constants_file_parser.h"
#include "constants/model_location.h"
#include "constants/model_saver.h"
#include "model/model_data.h"
#include "platform/files/files.h"

struct ModelReading {
    ModelConstants constants;                 // as the file and then the settings left them
    uint64_t fileReportCount = 0;             // "Line No N: message", each handed on when made
    std::vector<std::string> settingReports;  // "--set KEY=VALUES: message"
    ModelFileStamp fileStamp;                 // the file as it was read: its size and digest, the m begun with
};

// The file's lines read over `start` (a key the file does not name keeps its value),
// then the settings in order. The stamp is taken on the pieces of the file as they are
// read, the bytes after a Ctrl-Z included.
ModelReading ReadModelText(const ModelConstants& start, TextFile& file, const std::vector<ConstantSetting>& settings,
                           const ReportSink& fileReports);
// The same from the model file at `model` (New_Mod.cf of the current directory, or
// --model's); a missing or unreadable file ends the program with the run-time error
// report (2 when it does not exist), a path that ends in "/" with a line that says so
// (status 1).
ModelReading ReadModel(const ModelLocation& model, const ModelConstants& start,
                       const std::vector<ConstantSetting>& settings, const ReportSink& fileReports);
// For a model path that ends in "/" (`path`): "the model data/ names a folder, not a
// constants file: name the file, such as data/New_Mod.cf".
std::string ModelFolderRefusal(const std::string& path);
// A later reading (after the constant editor) of a file already opened: the settings'
// reports follow the file's on the text console, and one key is awaited after them all
// when there were any (the user confirms them; the key is discarded).
ModelReading ReadModelOnConsole(const ModelConstants& start, TextFile& file,
                                const std::vector<ConstantSetting>& settings);
// A report as a line of the text console, which shows the bytes of the file that it
// holds as their characters, never as controls.
void ShowReportOnConsole(const std::string& report);
