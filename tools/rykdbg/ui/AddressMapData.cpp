/*
 * Builds the data for the dialog's address map picture by asking the engine for its map first. A
 * refused base takes the place of the engine's own, unless the map does not apply, and the same
 * refused base goes to both the map's range and the list of entries, so the two agree.
 */
#include "ui/AddressMapData.h"

#include "AddressMapEntries.h"
#include "Documents.h"
#include "Words.h"

namespace rykdbg::ui {

using RykDebugDialog::Engine;
using json = nlohmann::json;

json AddressMapJson(Engine& engine, const RykHwDb::HwDb& design,
                    const std::optional<RefusedMapBase>& refusedBase) {
    unsigned base = 0;
    const Engine::ReturnType state = engine.GetDebugAddressMap(base);
    // Where the map does not apply, a base refused before is no longer drawn.
    const std::optional<RefusedMapBase> refused =
        state == Engine::RET_NOT_APPLICABLE ? std::nullopt : refusedBase;
    const bool placed = !refused && state == Engine::RET_OK;
    // Held wider than the base itself, so that adding the map's size to a base near the top of the
    // 32-bit range does not wrap.
    const unsigned long long low = refused ? refused->base : base;
    json entries = json::array();
    for (const AddressEntry& entry :
         AddressMapEntries(engine, design, refused ? std::optional<unsigned>(refused->base) : std::nullopt))
        entries.push_back(AddressEntryJson(entry.low, entry.high, entry.kind, entry.name, entry.conflict));
    return {{"applies", state != Engine::RET_NOT_APPLICABLE},
            {"debugAddressMap", placed || refused ? json{{"base", HexWord(low)},
                                                         {"high", HexWord(low + kDebugMapSize - 1)},
                                                         {"placed", placed}}
                                                  : json()},
            {"entries", entries},
            {"refused", refused ? json{{"base", HexWord(refused->base)}, {"text", refused->text}} : json()}};
}

}  // namespace rykdbg::ui
