#include "model_labels.h"

#include "constants/constant_keys.h"
#include "constants/constants_file_parser.h"
#include "text/shown_text.h"

namespace {

constexpr const char* Blanks = " \t";

bool IsCommentLine(const std::string& line) { return line.empty() || line[0] == '-'; }

// The key after the colon, as the reader takes it (up to a blank or "="); nullptr for none.
const ConstantKey* KeyOfLine(const std::string& line, size_t colon) {
    const size_t start = line.find_first_not_of(Blanks, colon + 1);
    if (start == std::string::npos) return nullptr;
    const size_t end = line.find_first_of(" \t=", start);
    return FindConstantKey(std::string_view(line).substr(start, end == std::string::npos ? end : end - start));
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

}  // namespace

std::map<std::string, std::string> KeyLineLabels(TextFile& file) {
    std::map<std::string, std::string> labels;
    // The m in force as the reading goes, each m line read over it by the reader itself.
    ModelConstants reading;
    int rowLinesOwed = 0;
    while (!AtEndOfText(file)) {
        const std::string line = ReadTextLine(file);
        if (IsCommentLine(line)) continue;
        if (rowLinesOwed > 0) {
            --rowLinesOwed;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const ConstantKey* key = KeyOfLine(line, colon);
        if (key == nullptr) continue;
        labels[key->name] = ShownText(Trimmed(line.substr(0, colon)));
        if (key->kind == ConstantKind::Matrix) rowLinesOwed = EthnosInUse(reading) - 1;
        if (key->kind == ConstantKind::EthnosCount) {
            TextFile alone = TextFileFromBytes(line);
            ReadConstantsText(reading, alone, [](const std::string&) {});
        }
    }
    return labels;
}
