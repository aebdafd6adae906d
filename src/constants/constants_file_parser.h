#pragma once
// The constants file New_Mod.cf: every model constant, initial value and the ethnos
// count. Each bad line gives a report "Line No N: message", handed on as soon as it is
// made, so a file of any length is read in the memory of one line. The reader writes the
// constants handed to it and nothing else, and touches only ethnoses 1..8; the keys that
// the file does not name keep their values.

#include <cstdint>
#include <functional>
#include <string>

#include "model/model_data.h"
#include "platform/files/files.h"

constexpr const char* ConstantsFileName = "New_Mod.cf";

using ReportSink = std::function<void(const std::string& report)>;  // where reports go

// Reads the lines of a file already opened into `constants`; returns the reports made.
uint64_t ReadConstantsText(ModelConstants& constants, TextFile& file, const ReportSink& report);
