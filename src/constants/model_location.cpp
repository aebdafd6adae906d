/*
 * Splits a model path at its last slash and joins the parts again, either as found on disk or as
 * named.
 */
#include "constants/model_location.h"

ModelLocation SplitModelPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

ModelLocation ModelLocationOf(const std::string& modelOption) {
    return modelOption.empty() ? ModelLocation{} : SplitModelPath(modelOption);
}

TextFile OpenModelFile(const ModelLocation& model) { return OpenTextFile(model.name, model.folder); }

std::string ModelFilePath(const ModelLocation& model) {
    if (const std::optional<std::string> found = FindFile(model.name, model.folder)) return *found;
    return ModelPathAsNamed(model);
}

std::string ModelPathAsNamed(const ModelLocation& model) {
    // The "." folder is left out, so a bare name comes back as given and "./a.cf" comes back as
    // "a.cf".
    return model.folder == "." ? model.name : model.folder + "/" + model.name;
}
