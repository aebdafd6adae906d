#pragma once
// Storing the values of one key into the model constants, one value at a time from
// wherever they come: the rest of a key line and its row lines in the constants file,
// or the rows of a --set setting. Both give the same values and the same reports, the
// file's messages without "Line No N: ".

#include <functional>
#include <optional>
#include <string>

#include "constants/constant_keys.h"
#include "model/model_data.h"

struct ConstantValue {
    std::string text;             // as written, to name it in a report; empty past the row's end
    std::optional<double> value;  // nothing when the text is no number (number_syntax.h)
};

// Where the values of one key come from. nextRow moves on to the next row of a matrix
// and reports "Unexpected end of file." itself when there is none, so that the rest
// of the current row is read instead.
struct ConstantValueSource {
    std::function<ConstantValue()> next;             // the next value of the row
    std::function<void()> nextRow;                   // on to the next row (rows 2..m)
    std::function<void(const std::string&)> report;  // a problem with the values
};

// m values of a vector, m rows of m of a matrix, m itself, or one single number; an
// invalid or missing value reads as 0 ("Wring number X"), m as its rounded low 8 bits,
// from 1 to 8 ("Wrong number of ethnoses N" for 0, which gives 1, and above 8, which give 8).
void StoreConstant(ModelConstants& constants, const ConstantKey& key, const ConstantValueSource& source);
