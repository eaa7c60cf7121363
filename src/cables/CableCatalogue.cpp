/*
 * Keeps one constant row per cable type and finds rows by position, type or keyword. Lookups by
 * position or type return a reference and fall back to a placeholder row, so their callers need no
 * null test; keyword lookups return null when nothing matches. The keyword index is built from the
 * rows on the first keyword lookup. Results point into constant tables, so they stay valid while
 * the program runs.
 */
#include <Port/StringBase.h>
#include <RykDebugDialog/CableCatalogue.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "command/KeywordIndex.h"

namespace RykDebugDialog {
namespace {

// Each of these lists is repeated twice as text in its catalogue row, once as the supported speeds
// and once in the error message, so all three have to change together.
const unsigned kParallelFrequencies[] = {200000, 625000, 2500000, 5000000};
const unsigned kStationUsbFrequencies[] = {750000, 1500000, 3000000, 6000000, 12000000, 24000000};
const unsigned kParallel3Frequencies[] = {200000};

// The row order is what CableSpecAt counts by; lookups by type compare the field, so it need not
// follow the enumeration. A row with a frequency list also needs a message with one %d, which
// setcable_frequency fills with the refused speed. Rows without a list accept any speed and leave
// the message null.
const CableSpec kCatalogue[] = {
    {Engine::CABLE_NONE, nullptr, {nullptr, nullptr}, nullptr, "", 0, "0", nullptr, 0, nullptr},
    {Engine::CABLE_SVF_FILE, nullptr, {"tolvan_svffile", nullptr}, nullptr, "", 0, "0", nullptr, 0, nullptr},
    {Engine::CABLE_PARALLEL,
     "tolvan_parallel",
     {"tolvan_parallel", "tolvan_parallel4"},
     "LPT1",
     "LPT1",
     5000000,
     "200000 625000 2500000 5000000",
     kParallelFrequencies,
     static_cast<unsigned>(std::size(kParallelFrequencies)),
     "UnSupported Tolvan Parallel4 Cable Frequency - %d\n Supported Frequencies: 200000, 625000, 2500000, "
     "5000000"},
    {Engine::CABLE_STATION_USB,
     "tolvan_stationusb",
     {"tolvan_stationusb", nullptr},
     "USB21",
     "USB21",
     6000000,
     "750000 1500000 3000000 6000000 12000000 24000000",
     kStationUsbFrequencies,
     static_cast<unsigned>(std::size(kStationUsbFrequencies)),
     "UnSupported Tolvan StationUSB Cable Frequency - %d\nSupported Frequencies: 750000, 1500000, 3000000, "
     "6000000, 12000000, 24000000"},
    {Engine::CABLE_PARALLEL3,
     "tolvan_parallel3",
     {"tolvan_parallel3", nullptr},
     "LPT1",
     "LPT1",
     200000,
     "200000",
     kParallel3Frequencies,
     static_cast<unsigned>(std::size(kParallel3Frequencies)),
     "UnSupported Tolvan Parallel3 Cable Frequency - %d\n Supported Frequencies: 200000"},
    {Engine::CABLE_PLUGIN,
     "tolvan_plugin",
     {"tolvan_plugin", nullptr},
     nullptr,
     "",
     0,
     "0",
     nullptr,
     0,
     nullptr},
};

// Stands for every value outside the enumeration.
const CableSpec kUnknownCable = {static_cast<Engine::CableType>(-1),
                                 nullptr,
                                 {nullptr, nullptr},
                                 nullptr,
                                 "",
                                 0,
                                 "0",
                                 nullptr,
                                 0,
                                 nullptr};

// A keyword by which a command names a cable type.
struct NamedCable {
    std::string_view keyword;
    // Points into kCatalogue, so both keywords of the parallel cable lead to the same row.
    const CableSpec* spec;
};

// The catalogue's keywords, indexed once.
const detail::KeywordIndex<NamedCable>& CableKeywordIndex() {
    static const auto names = [] {
        // Sized for two keywords per row, which makes 12 places for six rows. Six are filled, and
        // `count` keeps the empty ones out of the index.
        std::array<NamedCable, 2 * std::size(kCatalogue)> all{};
        std::size_t count = 0;
        for (const CableSpec& spec : kCatalogue) {
            for (const char* name : spec.readKeywords) {
                if (name != nullptr) all[count++] = {name, &spec};
            }
        }
        return std::make_pair(all, count);
    }();
    // Declared after `names` because it is built from that array and count. Both are function
    // statics, so they are initialised once, even when threads make the first call together.
    static const detail::KeywordIndex<NamedCable> index(names.first.data(), names.second);
    return index;
}

}  // namespace

unsigned CableSpecCount() { return static_cast<unsigned>(std::size(kCatalogue)); }

const CableSpec& CableSpecAt(unsigned index) {
    // The index is unsigned, so this one comparison covers every bad value; with six rows, 6 and
    // above give the placeholder.
    return index < CableSpecCount() ? kCatalogue[index] : kUnknownCable;
}

const CableSpec& FindCableSpec(Engine::CableType type) {
    for (const CableSpec& spec : kCatalogue) {
        if (spec.type == type) return spec;
    }
    return kUnknownCable;
}

bool CableRunsAt(const CableSpec& spec, unsigned frequency) {
    // No list means no restriction, so even a frequency of 0 passes for such a cable.
    if (spec.frequencyCount == 0) return true;
    const unsigned* const end = spec.frequencies + spec.frequencyCount;
    // Only exact values match: the parallel cable runs at 625000 but not at 625001, and nothing is
    // rounded to a neighbour.
    return std::find(spec.frequencies, end, frequency) != end;
}

const CableSpec* FindCableSpecByKeyword(const char* keyword) {
    // Needed before the conversion below, as building a string_view from a null pointer is
    // undefined.
    if (keyword == nullptr) return nullptr;
    return FindCableSpecByKeyword(std::string_view(keyword));
}

const CableSpec* FindCableSpecByKeyword(std::string_view keyword) {
    const NamedCable* named = CableKeywordIndex().Find(keyword);
    return named != nullptr ? named->spec : nullptr;
}

}  // namespace RykDebugDialog
