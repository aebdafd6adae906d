#include "model_source.h"

#include "constants/model_reading.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/text/shown_text.h"

ModelFileReading ReadModelFile(const std::string& path) {
    // The folder and the name as --model splits them: "/New_Mod.cf" is in the root folder,
    // and "models/" names a folder, refused as the program refuses it.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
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
    // The reports as the text console shows them: the file's bytes 128..255 as their code
    // page 866 characters, controls as "?".
    const ModelReading model = ReadModelText(ModelConstants{}, file, {}, [&](const std::string& report) {
        reading.reports.push_back(ShownText(report));
    });
    CloseTextFile(file);
    reading.read = true;
    reading.constants = model.constants;
    return reading;
}
