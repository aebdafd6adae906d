#include "model_source.h"

#include "constants/model_location.h"
#include "constants/model_reader.h"
#include "model_labels.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "text/shown_text.h"

namespace {

std::string AbsoluteFolder(const std::string& folder) {
    if (folder.starts_with('/')) return folder;
    const std::string here = CurrentDirectory();
    if (here.empty()) return folder;  // the system cannot tell: the folder as named
    return folder == "." ? here : here + "/" + folder;
}

}  // namespace

ModelFileReading ReadModelFile(const std::string& path) {
    // The folder and the name as --model splits them; "models/" names a folder, refused
    // as the program refuses it.
    const auto [folder, name] = SplitModelPath(path);
    ModelFileReading reading;
    if (name.empty()) {
        reading.failure = ModelFolderRefusal(path);
        return reading;
    }
    TextFile file;
    FileFailure failure;
    if (!ReadWholeTextFile(name, folder, file, failure)) {
        reading.failure = ShownSystemText(RuntimeErrorText(failure.number, failure.place, failure.reason));
        return reading;
    }
    TextFile forLabels = file;  // the whole text is in memory: a copy reads it again
    reading.labels = KeyLineLabels(forLabels);
    // The reports as the text console shows them: the file's bytes 128..255 as their code
    // page 866 characters, controls as "?".
    const ModelReading model = ReadModelText(ModelConstants{}, file, {}, [&](const std::string& report) {
        reading.reports.push_back(ShownText(report));
    });
    CloseTextFile(file);
    reading.read = true;
    reading.constants = model.constants;
    reading.stamp = model.fileStamp;
    reading.location = {AbsoluteFolder(folder), name};
    return reading;
}

std::map<std::string, std::string> ModelFileLabels(const ModelLocation& location) {
    TextFile file;
    FileFailure failure;
    if (!ReadWholeTextFile(location.name, location.folder, file, failure)) return {};
    std::map<std::string, std::string> labels = KeyLineLabels(file);
    CloseTextFile(file);
    return labels;
}
