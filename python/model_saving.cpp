/*
 * Saves a model by handing the constants saver the entries that differ from those the file gave.
 * SaveModel first settles where the save goes and refuses what it must, then ChangedEntries
 * compares the model with its `asRead` snapshot, and the saver writes over the source or into a
 * copy. Requests the model cannot meet raise ValueError; a bundled source or a failed write raises
 * OSError. A save over the source renews the origin, on which the next save's comparison rests.
 */
#include "model_saving.h"

#include <pybind11/pybind11.h>

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/run_manifest.h"
#include "constants/constant_keys.h"
#include "model_source.h"
#include "platform/files/constants_file_guard.h"
#include "text/shown_text.h"

namespace py = pybind11;

namespace {

// Compares bits, not values: 0.0 and -0.0 count as a change, while a NaN left alone equals itself,
// which == would report as changed at every save.
bool SameNumber(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

std::string EntryName(const ConstantEntry& entry) {
    std::string name = entry.key->name;
    if (entry.key->kind == ConstantKind::Vector) name += "[" + std::to_string(entry.row) + "]";
    if (entry.key->kind == ConstantKind::Matrix) {
        name += "[" + std::to_string(entry.row) + "," + std::to_string(entry.column) + "]";
    }
    return name;
}

// Every entry of the eight ethnoses of a key (one for a single number; none for m).
std::vector<ConstantEntry> EveryEntry(const ConstantKey& key) {
    std::vector<ConstantEntry> entries;
    // Goes to MaxEthnoses and not to m, so that changes beyond the m in force are found as well.
    for (int row = 1; row <= MaxEthnoses; ++row) {
        switch (key.kind) {
            case ConstantKind::Vector: entries.push_back({&key, row, 0}); break;
            case ConstantKind::Matrix:
                for (int column = 1; column <= MaxEthnoses; ++column) entries.push_back({&key, row, column});
                break;
            case ConstantKind::Scalar:
                // A single number is listed once, with row and column 0; zero means no index, and
                // so never exceeds m in ChangedEntries.
                if (row == 1) entries.push_back({&key, 0, 0});
                break;
            case ConstantKind::EthnosCount: break;
        }
    }
    return entries;
}

[[noreturn]] void Refuse(const std::string& message) { throw py::value_error(message); }

[[noreturn]] void RaiseOsError(const std::string& message) {
    // pybind11 has no ready exception class for OSError, so the error is set in Python first and
    // error_already_set carries it out. The interpreter lock must be held.
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

// The entries whose values differ from those the file gave, checked to be ones the file
// can hold: of the file's m, which the model keeps.
std::vector<ConstantEntry> ChangedEntries(const PythonModel& model, const std::string& shownFile) {
    const ModelConstants& now = model.Constants;
    const ModelConstants& asRead = model.origin.asRead;
    // Checked first, since m is not among the entries compared below and their limit is taken from
    // it.
    if (now.m != asRead.m) {
        Refuse("the model's m is " + std::to_string(now.m) + " and " + shownFile + "'s is " + std::to_string(asRead.m) +
               ": save() writes the values of the file's m (set m back, or change it " +
               "in the file and read it again)");
    }
    const int m = EthnosInUse(now);
    std::vector<ConstantEntry> changed;
    for (const ConstantKey& key : ConstantKeyTable()) {
        for (const ConstantEntry& entry : EveryEntry(key)) {
            if (SameNumber(EntryValue(now, entry), EntryValue(asRead, entry))) continue;
            // Can happen when m was raised for a while: with a file of m = 2, set m to 4, change
            // entry 4 of a vector and set m back to 2. The change is still in the model, and
            // refusing it keeps it from being lost silently.
            if (entry.row > m || entry.column > m) {
                Refuse(EntryName(entry) + " lies beyond the m = " + std::to_string(m) + " of " + shownFile +
                       ", which holds no value for it: set it back to " + ShortestText(EntryValue(asRead, entry)) +
                       " to save the others");
            }
            changed.push_back(entry);
        }
    }
    return changed;
}

// The saver's refusal in the module's words: the program's hint at F9 becomes read_model().
std::string RefusalText(const std::string& message) {
    // "Not saved: X (F9 reads it again)" becomes "X (read_model() reads it again)"; a message with
    // neither part passes unchanged.
    std::string text = message;
    const std::string_view refused = "Not saved: ";
    if (text.starts_with(refused)) text.erase(0, refused.size());
    const std::string_view window = "(F9 reads it again)";
    if (const size_t at = text.find(window); at != std::string::npos) {
        text.replace(at, window.size(), "(read_model() reads it again)");
    }
    return text;
}

}  // namespace

void SaveModel(PythonModel& model, const std::optional<std::string>& path, bool overwrite) {
    ModelOrigin& origin = model.origin;
    if (!origin.known) {
        Refuse("the model was not read from a constants file, whose text save() writes into: read_model() reads one");
    }
    const std::string source = ModelFilePath(origin.location);
    const std::string shownSource = ShownSystemText(source);
    if (path && path->empty()) Refuse("save() needs a file name, not ''");
    // No path means the source, and so does a path that SameOutputTarget finds to be the same
    // file. Only such saves need `overwrite`.
    const bool intoSource = !path || SameOutputTarget(*path, source);
    if (intoSource && !overwrite) {
        Refuse(path ? ShownSystemText(*path) + " is the file the model was read from: save(..., overwrite=True) " +
                          "writes over it, keeping the old file as .bak"
                    : "save() with no file writes over the file the model was read from, " + shownSource +
                          ": say so with overwrite=True, or name another file");
    }
    // Giving overwrite=True does not lift this refusal, as the model came from another file.
    if (!intoSource && IsConstantsFile(*path, "")) {
        Refuse(ShownSystemText(*path) + " is the constants file New_Mod.cf of the current folder, which only a " +
               "model read from it saves into (overwrite=True)");
    }
    // The program's own model is never written over; the Constants window saves it as a
    // new New_Mod.cf of the current folder, which a script would not look for.
    if (intoSource && IsBundledData(source)) {
        // Reached only with overwrite=True, since the check above has ended the other saves into
        // the source.
        RaiseOsError(shownSource + " came with the program and is kept as it is: save(path) writes the model " +
                     "with its changes into a file of its own");
    }
    // Taken before anything is written, so a refused entry leaves the files alone. An empty list
    // is no refusal: the saver is called all the same.
    const std::vector<ConstantEntry> changed = ChangedEntries(model, shownSource);
    if (intoSource) {
        const SaveOutcome outcome = SaveConstantChanges(origin.location, origin.stamp, model.Constants, changed);
        if (!outcome.saved) RaiseOsError(RefusalText(outcome.message));
        // The stamp, the snapshot and the labels move on together, and only after success. With
        // the old snapshot, the next save would list the changes just written once more.
        origin.stamp = outcome.fileStamp;
        origin.asRead = model.Constants;
        origin.labels = ModelFileLabels(origin.location);  // a key line appended has its label
        return;
    }
    // The origin stays as it was: the model still belongs to its source, and a later save there
    // lists these same changes again.
    const SaveOutcome outcome = SaveConstantChangesCopy(origin.location, origin.stamp, model.Constants, changed, *path);
    if (!outcome.saved) RaiseOsError(RefusalText(outcome.message));
}
