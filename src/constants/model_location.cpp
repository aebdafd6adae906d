#include "constants/model_location.h"

#include "constants/constants_file_parser.h"
#include "platform/files/constants_file_guard.h"

namespace {

struct ModelFileState {
    std::string directory = ".";            // where the name is looked up
    std::string name = ConstantsFileName;   // the last part of the path
};

ModelFileState ModelFile;

}  // namespace

ModelPathParts SplitModelPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void SetModelFile(const std::string& path) {
    GuardModelFile(path);
    const ModelPathParts parts = SplitModelPath(path);
    ModelFile = {parts.folder, parts.name};
}

TextFile OpenModelFile() { return OpenTextFile(ModelFile.name, ModelFile.directory); }

std::string ModelFilePath() {
    if (const std::optional<std::string> found = FindFile(ModelFile.name, ModelFile.directory)) return *found;
    return ModelFile.directory == "." ? ModelFile.name : ModelFile.directory + "/" + ModelFile.name;
}

std::string ModelFileFolder() { return ModelFile.directory; }

std::string ModelFileName() { return ModelFile.name; }
