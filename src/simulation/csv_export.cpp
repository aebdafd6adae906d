#include "simulation/csv_export.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "constants/constants_reader.h"
#include "model/model_equations.h"
#include "platform/console.h"
#include "platform/runtime_error.h"
#include "simulation/simulation_run.h"

namespace {

constexpr const char* ColumnLetters[VariableCount + 1] = {"P", "S", "M", "O", "T", "C", "L", "I"};

struct CsvOutput {
    FILE* stream = nullptr;
    std::string name;  // for the run-time error report
    bool ownsStream = false;
};

// The shortest text that reads back as the same double.
void AppendNumber(std::string& line, double value) {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

CsvOutput OpenOutput(const std::string& path) {
    CsvOutput output;
    if (path == "-") {
        output.stream = stdout;
        output.name = "standard output";
        return output;
    }
    output.name = path;
    output.stream = std::fopen(path.c_str(), "wb");
    if (output.stream == nullptr) {
        const int systemError = errno;
        RuntimeError(ErrorNumberFor(systemError, FailedCall::Create, ErrorWrite), "create " + path,
                     std::strerror(systemError));
    }
    output.ownsStream = true;
    return output;
}

void WriteLine(CsvOutput& output, const std::string& line) {
    if (std::fwrite(line.data(), 1, line.size(), output.stream) != line.size()) {
        RuntimeError(ErrorWrite, "write " + output.name, std::strerror(errno));
    }
}

void CloseOutput(CsvOutput& output) {
    const bool flushed = std::fflush(output.stream) == 0 && std::ferror(output.stream) == 0;
    const int systemError = errno;
    if (output.ownsStream) {
        const bool closed = std::fclose(output.stream) == 0;
        output.stream = nullptr;
        if (flushed && !closed) RuntimeError(ErrorWrite, "write " + output.name, std::strerror(errno));
    }
    if (!flushed) RuntimeError(ErrorWrite, "write " + output.name, std::strerror(systemError));
}

std::string HeaderLine(int m) {
    std::string line = "t";
    for (int e = 1; e <= m; ++e) {
        for (const char* letter : ColumnLetters) {
            line += ',';
            line += letter;
            line += std::to_string(e);
        }
    }
    return line + "\n";
}

// t, then P..L and the passionarian intensity of every ethnos 1..m; the intensity is
// left empty where its reference Nn t + n0 is zero or the quotient leaves the range.
std::string StateLine(int m) {
    std::string line;
    AppendNumber(line, State.t);
    for (int e = 1; e <= m; ++e) {
        for (int v = 1; v <= VariableCount; ++v) {
            line += ',';
            AppendNumber(line, StateTable(v)[e]);
        }
        line += ',';
        const double reference = Constants.Nn * State.t + Constants.n0;
        if (reference != 0) {
            const double intensity = ((State.P[e] + State.S[e]) + State.M[e]) / reference;
            if (std::isfinite(intensity)) AppendNumber(line, intensity);
        }
    }
    return line + "\n";
}

}  // namespace

int RunCsvExport(const std::string& path, uint16_t timeScale) {
    SetConsoleBatchMode(true);
    ReadConstantsFile();
    CsvOutput output = OpenOutput(path);
    const int m = EthnosInUse();

    CopyInitialValues();
    SetUpRun(timeScale, 1);
    WriteLine(output, HeaderLine(m));
    WriteLine(output, StateLine(m));
    while (RunStepDue()) {
        if (!TakeRunStep()) break;
        WriteLine(output, StateLine(m));
    }
    CloseOutput(output);
    if (CurrentRun.Overflowed) {
        std::string message = "Overflow at t = ";
        AppendNumber(message, CurrentRun.OverflowTime);
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    return 0;
}
