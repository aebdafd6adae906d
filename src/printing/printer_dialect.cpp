/*
 * Translates between dialect names and enum values through one table that both lookups walk.
 */
#include "printing/printer_dialect.h"

#include <iterator>

namespace {

struct NamedDialect {
    std::string_view name;
    PrinterDialect dialect;
};

constexpr NamedDialect Dialects[] = {
    {"classic", PrinterDialect::Classic},
    {"escp", PrinterDialect::Escp},
};

}  // namespace

// The match is exact, letter case included; on false, dialect keeps the value it had.
bool ParsePrinterDialect(std::string_view name, PrinterDialect& dialect) {
    for (const NamedDialect& named : Dialects) {
        if (named.name == name) {
            dialect = named.dialect;
            return true;
        }
    }
    return false;
}

std::string_view PrinterDialectName(PrinterDialect dialect) {
    for (const NamedDialect& named : Dialects) {
        if (named.dialect == dialect) return named.name;
    }
    // A value without a table row gets the first name, "classic".
    return std::begin(Dialects)->name;
}
