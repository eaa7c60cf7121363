#include <Port/StringBase.h>
#include <RykDebugDialog/CableCatalogue.h>

#include <iterator>

namespace RykDebugDialog {
namespace {

const unsigned kParallelFrequencies[] = {200000, 625000, 2500000, 5000000};
const unsigned kStationUsbFrequencies[] = {750000, 1500000, 3000000, 6000000, 12000000, 24000000};
const unsigned kParallel3Frequencies[] = {200000};

const CableSpec kCatalogue[] = {
    {Engine::CABLE_NONE, nullptr, {nullptr, nullptr}, nullptr, "", 0, "0", nullptr, 0, nullptr},
    {Engine::CABLE_SVF_FILE, nullptr, {"tolvan_svffile", nullptr}, nullptr, "", 0, "0", nullptr, 0, nullptr},
    {Engine::CABLE_PARALLEL, "tolvan_parallel", {"tolvan_parallel", "tolvan_parallel4"}, "LPT1", "LPT1", 5000000,
     "200000 625000 2500000 5000000", kParallelFrequencies,
     static_cast<unsigned>(std::size(kParallelFrequencies)),
     "UnSupported Tolvan Parallel4 Cable Frequency - %d\n Supported Frequencies: 200000, 625000, 2500000, 5000000"},
    {Engine::CABLE_STATION_USB, "tolvan_stationusb", {"tolvan_stationusb", nullptr}, "USB21", "USB21", 6000000,
     "750000 1500000 3000000 6000000 12000000 24000000", kStationUsbFrequencies,
     static_cast<unsigned>(std::size(kStationUsbFrequencies)),
     "UnSupported Tolvan StationUSB Cable Frequency - %d\nSupported Frequencies: 750000, 1500000, 3000000, "
     "6000000, 12000000, 24000000"},
    {Engine::CABLE_PARALLEL3, "tolvan_parallel3", {"tolvan_parallel3", nullptr}, "LPT1", "LPT1", 200000, "200000",
     kParallel3Frequencies, static_cast<unsigned>(std::size(kParallel3Frequencies)),
     "UnSupported Tolvan Parallel3 Cable Frequency - %d\n Supported Frequencies: 200000"},
    {Engine::CABLE_PLUGIN, "tolvan_plugin", {"tolvan_plugin", nullptr}, nullptr, "", 0, "0", nullptr, 0, nullptr},
};

// Stands for every value outside the enumeration.
const CableSpec kUnknownCable = {static_cast<Engine::CableType>(-1), nullptr, {nullptr, nullptr}, nullptr, "", 0,
                                 "0", nullptr, 0, nullptr};

}  // namespace

unsigned CableSpecCount() { return static_cast<unsigned>(std::size(kCatalogue)); }

const CableSpec& CableSpecAt(unsigned index) {
    return index < CableSpecCount() ? kCatalogue[index] : kUnknownCable;
}

const CableSpec& FindCableSpec(Engine::CableType type) {
    for (const CableSpec& spec : kCatalogue) {
        if (spec.type == type) return spec;
    }
    return kUnknownCable;
}

const CableSpec* FindCableSpecByKeyword(const char* keyword) {
    if (keyword == nullptr) return nullptr;
    const Port::StringBase wanted(keyword);
    for (const CableSpec& spec : kCatalogue) {
        for (const char* name : spec.readKeywords) {
            if (name != nullptr && wanted.Compare(name, Port::COMPARE_NOCASE) == 0) return &spec;
        }
    }
    return nullptr;
}

}  // namespace RykDebugDialog
