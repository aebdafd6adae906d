#include "commands/run_export.h"

#include <cstdio>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/run_manifest.h"
#include "constants/model_location.h"
#include "constants/model_saver.h"
#include "platform/files/whole_file.h"
#include "text/number_text.h"

namespace {

// As --set and --sweep name an entry: KEY[ethnos] of a vector, KEY[row,column] of a matrix.
std::string EntryName(const ConstantEntry& entry) {
    std::string name = entry.key->name;
    if (entry.row == 0) return name;
    name.append("[").append(IntToText(entry.row));
    if (entry.column != 0) name.append(",").append(IntToText(entry.column));
    return name.append("]");
}

// The CSV of one run as --csv writes it: the header, then every row from the initial values.
std::string RunCsvText(const ProgramState& program) {
    Model model = program.CurrentModel;
    CsvText text;
    AppendCsvHeader(text, {}, EthnosInUse(model.Constants));
    AppendRunRows(text, model, program.Settings.TimeScale, 1, "");
    return std::string(text.room.data(), text.size);
}

// What --csv would be asked to make the same CSV again, and the changes made since the
// file was read.
CsvExport RequestOf(const ProgramState& program, const std::string& csvName, std::vector<ManifestChange>& changes) {
    CsvExport request;
    request.path = csvName;
    request.model = program.ModelFile;
    request.timeScale = program.Settings.TimeScale;
    request.every = 1;
    request.arguments = {"--csv",        csvName,
                         "--model",      ModelFilePath(program.ModelFile),
                         "--time-scale", IntToText(program.Settings.TimeScale)};
    for (const ConstantSetting& setting : program.CommandLineSettings) {
        request.arguments.insert(request.arguments.end(), {"--set", setting.text});
    }
    for (const ConstantEntry& entry : program.ChangedConstants) {
        const ManifestChange change{EntryName(entry), EntryValue(program.CurrentModel.Constants, entry)};
        request.arguments.insert(request.arguments.end(), {"--set", change.entry + "=" + ShortestText(change.value)});
        changes.push_back(change);
    }
    return request;
}

bool WriteText(std::FILE* file, const std::string& text, std::string& error) {
    return WriteAllBytes(file, text.data(), text.size(), error);
}

}  // namespace

ScreenNote ExportRunCsv(ProgramState& program) {
    const std::string csv = RunCsvText(program);
    // The digest is of the file as it is now, as --manifest takes it; a file that cannot
    // be read leaves it empty rather than the run unwritten.
    ManifestFacts facts;
    std::string digestError;
    if (!ConstantsFileDigest(program.ModelFile, facts, digestError)) facts.constantsSha256.clear();
    facts.runs = {0, 1};
    facts.runsWritten = 1;
    std::vector<std::string> written;
    std::string error;
    const bool saved = WriteNewSeriesGroup(
        RunExportStem, {".csv", ".json"},
        [&](const std::vector<std::string>& names, size_t member, std::FILE* file, std::string& reason) {
            if (member == 0) return WriteText(file, csv, reason);
            facts.changes.clear();
            const CsvExport request = RequestOf(program, names[0], facts.changes);
            return WriteText(file, ManifestText(request, facts), reason);
        },
        written, error);
    const std::string note = saved ? "Run saved as " + written[0] + " and " + written[1] : "Run not saved: " + error;
    return ShowScreenNote(program.Screen, note);
}
