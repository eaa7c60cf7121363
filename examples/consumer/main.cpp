// Prints the cable catalogue and one connect command, using only the
// installed package.
#include <RykDebugDialog/RykDebugDialog.h>

#include <cstdio>

using namespace RykDebugDialog;

int main() {
    Engine engine;
    std::printf("%-20s %-8s %10s  %s\n", "cable", "port", "speed", "supported speeds");
    for (unsigned i = 0; i < CableSpecCount(); ++i) {
        const CableSpec& spec = CableSpecAt(i);
        // The keyword used in written commands comes first, then the first one the reader accepts;
        // the literal at the end keeps a null pointer from reaching printf's %s.
        const char* keyword = spec.writtenKeyword != nullptr ? spec.writtenKeyword
                              : spec.readKeywords[0] != nullptr ? spec.readKeywords[0]
                                                                : "(none)";
        std::printf("%-20s %-8s %10u  %s\n", keyword, engine.GetDefaultCablePort(spec.type).GetString(),
                    engine.GetDefaultCableSpeed(spec.type), engine.GetSupportedCableSpeed(spec.type).GetString());
    }

    // A soft processor on a debug module, described in memory.
    auto db = boost::shared_ptr<RykHwDb::MemoryHwDb>(new RykHwDb::MemoryHwDb);
    db->AddInstance("zorlin_0", "zorlin").SetProcessorKind("zorlin_0", "zorlin");
    // Both names must match instances given to this database, and "zorlin_0" is also the name
    // selected below.
    db->AddInstance("zdm_0", "opb_zdm").AddConnectedProcessor("zdm_0", "zorlin_0");

    std::vector<Port::StringBase> names;
    ProcessorInfo info;
    Port::StringBase command;
    // Listing comes before selecting, because SetProcessor looks the name up among the processors
    // the engine has listed.
    const bool listed = engine.GetProcessorList(db, names) == 0;
    // After a failed listing, 2 stands in as a result that is neither 0 nor 4, so the test below
    // short-circuits: no cable is set and no command generated.
    const int selected = listed ? engine.SetProcessor("zorlin_0", info) : 2;
    // 0: saved settings read; 4: no option file, defaults kept.
    if ((selected != 0 && selected != 4) || engine.SetCableType(Engine::CABLE_PARALLEL3) != 0 ||
        engine.GenerateCmdString(command) != 0) {
        Port::StringBase error;
        engine.GetErrorStr(error);
        std::fprintf(stderr, "consumer: %s\n", error.GetString());
        return 1;
    }
    std::printf("\n%s\n", command.GetString());
    return 0;
}
