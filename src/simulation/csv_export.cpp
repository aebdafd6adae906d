#include "simulation/csv_export.h"

#include <cstdio>

int RunCsvExport(const std::string&, uint16_t) {
    std::fprintf(stderr, "ethnosim: --csv is not available yet\n");
    return 1;
}
