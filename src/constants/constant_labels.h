#pragma once
// The labels of a model file's key lines: on a line "label: KEY values", the text before
// the colon, so that a window can say in the file's own words what an entry is
// ("M to P while rising" for KPm). The last key line of a key gives its label, as its
// values; a key line with nothing before its colon gives none.

#include <map>
#include <string>
#include <string_view>

#include "constants/constant_keys.h"
#include "constants/model_location.h"

using KeyLabels = std::map<const ConstantKey*, std::string>;

// The labels of the key lines of `text` (a model file's bytes), their blanks trimmed;
// comment lines ("-" first, or empty) and lines without a known key give none.
KeyLabels LabelsOfKeyLines(std::string_view text);
// The labels of the model's file, read as a regular file within the model's limit; none
// where it cannot be read.
KeyLabels ReadKeyLabels(const ModelLocation& model);
