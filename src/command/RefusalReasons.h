#pragma once

// The one-line reasons of the reader's refusals.

#include <Port/StringBase.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/ReadStop.h>

#include <string_view>

#include "CommandReading.h"

namespace RykDebugDialog {
namespace detail {

// The words that a refusal's reason is filled with.
struct ReasonWords {
    std::string_view token;
    std::string_view clause;
    std::string_view processor;
    const StopWords& stop;
};

// The reason for a refusal of `kind`, filled with `words`.
Port::StringBase ReasonOf(ReadStop::Kind kind, const ReasonWords& words);

// The words of a frequency refused by the cable frequency rule (the
// frequency is the token).
StopWords FrequencyRefusalWords(const CableSpec& spec);

}  // namespace detail
}  // namespace RykDebugDialog
