#include "ui/AddressMapData.h"

#include <cstdio>

#include "Words.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::Engine;
using json = nlohmann::json;

constexpr unsigned long long kWindowSize = 0x10000;
constexpr unsigned long long kMapSize = 0x60000;
constexpr unsigned long long kSpaceEnd = 0xFFFFFFFFull;

// The six windows: the getter of each and its place in the map.
struct Window {
    const char* name;
    Engine::ReturnType (Engine::*get)(unsigned&);
    unsigned place;
};

const Window kWindows[] = {
    {"icache", &Engine::GetIcacheBaseAddr, 0x00000}, {"itag", &Engine::GetITagBaseAddr, 0x10000},
    {"dcache", &Engine::GetDcacheBaseAddr, 0x20000}, {"dtag", &Engine::GetDTagBaseAddr, 0x30000},
    {"DCR", &Engine::GetDcrBaseAddr, 0x40000},       {"TLB", &Engine::GetTlbBaseAddr, 0x50000},
};

// Eight hex digits; a refused map may reach past 32 bits.
std::string Address(unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llx", value);
    return text;
}

json Stretch(const std::string& name, unsigned long long low, unsigned long long high, bool conflict) {
    return {{"name", name}, {"low", Address(low)}, {"high", Address(high)}, {"conflict", conflict}};
}

}  // namespace

json AddressMapJson(Engine& engine, const RykHwDb::HwDb& design,
                    const std::optional<RefusedMapBase>& refused) {
    unsigned base = 0;
    const Engine::ReturnType state = engine.GetDebugAddressMap(base);
    json map = {{"applies", state != Engine::RET_NOT_APPLICABLE},
                {"base", state == Engine::RET_OK ? json(HexWord(base)) : json()},
                {"spaceEnd", Address(kSpaceEnd)},
                {"mapSize", Address(kMapSize)}};

    const unsigned long long low = refused ? refused->base : 0;
    const unsigned long long high = low + kMapSize - 1;
    unsigned rangeType = RykHwDb::AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = RykHwDb::AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = RykHwDb::AddrRange::ACCESS_PERM_RW;
    json ranges = json::array();
    for (const auto& range :
         design.GetProcessorAddressRanges(engine.imp->current->name, rangeType, accessType, accessPerm)) {
        const bool hit = refused && range->GetBaseAddr() <= high && low <= range->GetHighAddr();
        ranges.push_back(Stretch(Str(range->GetPeriph()), range->GetBaseAddr(), range->GetHighAddr(), hit));
    }
    map["ranges"] = ranges;

    json windows = json::array();
    for (const Window& window : kWindows) {
        if (refused) {
            const unsigned long long start = low + window.place;
            const unsigned long long end = start + kWindowSize - 1;
            windows.push_back(Stretch(window.name, start, end, end > kSpaceEnd));
            continue;
        }
        unsigned address = 0;
        if ((engine.*window.get)(address) == Engine::RET_OK)
            windows.push_back(Stretch(window.name, address, address + kWindowSize - 1, false));
    }
    map["windows"] = windows;
    map["refused"] = refused ? json{{"base", Address(refused->base)}, {"text", refused->text}} : json();
    return map;
}

}  // namespace rykdbg::ui
