/*
 * Collects the text before the colon on each key line of a model file, stored under the key's
 * table entry. ReadKeyLabels loads the bytes, LabelsOfKeyLines cuts them into lines up to a
 * Ctrl-Z, and TakeLine updates the map in file order, so later lines override earlier ones.
 */
#include "constants/constant_labels.h"

#include <vector>

#include "platform/files/files.h"

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The label of one line and its key, when it is a key line.
void TakeLine(std::string_view line, KeyLabels& labels) {
    // The reader keeps the first 255 characters of a line, and stops at a Ctrl-Z.
    line = line.substr(0, MaxTextLineLength);
    if (line.empty() || line[0] == '-') return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view rest = line.substr(colon + 1);
    const size_t keyStart = rest.find_first_not_of(Blanks);
    if (keyStart == std::string_view::npos) return;
    // The key ends at a blank or "=", so "rate: KPm=0.005" yields KPm; with neither, it runs to
    // the end of the line.
    const size_t keyEnd = rest.find_first_of(" \t=", keyStart);
    const ConstantKey* key = FindConstantKey(std::string(rest.substr(keyStart, keyEnd - keyStart)));
    if (key == nullptr) return;
    const std::string_view label = Trimmed(line.substr(0, colon));
    if (label.empty()) {
        // Drops a label from an earlier line of the same key, which would otherwise outlive the
        // line that replaced it.
        labels.erase(key);
    } else {
        labels[key] = std::string(label);
    }
}

}  // namespace

KeyLabels LabelsOfKeyLines(std::string_view text) {
    text = text.substr(0, text.find(static_cast<char>(CtrlZ)));
    KeyLabels labels;
    while (!text.empty()) {
        // A CR LF pair gives an extra empty line, which TakeLine skips.
        const size_t end = text.find_first_of("\r\n");
        TakeLine(text.substr(0, end), labels);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return labels;
}

KeyLabels ReadKeyLabels(const ModelLocation& model) {
    std::vector<uint8_t> bytes;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(ModelFilePath(model), ModelFileLimit, bytes, reason, systemError)) return {};
    return LabelsOfKeyLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
