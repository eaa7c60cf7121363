// LoadDesignText on any bytes: a result is either a design or a refusal that
// names the file, the same on a second load; the library lists the processors
// of every design it accepts.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/DesignFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const RykHwDb::DesignLoadResult loaded = RykHwDb::LoadDesignText(text, "fuzz.json");
    if (static_cast<bool>(loaded.design) == !loaded.error.empty()) std::abort();
    if (!loaded.design) {
        if (loaded.error.rfind("fuzz.json", 0) != 0) std::abort();
    } else {
        RykDebugDialog::Engine engine;
        std::vector<Port::StringBase> names;
        engine.GetProcessorList(loaded.design, names);
    }

    const RykHwDb::DesignLoadResult again = RykHwDb::LoadDesignText(text, "fuzz.json");
    if (again.error != loaded.error || static_cast<bool>(again.design) != static_cast<bool>(loaded.design))
        std::abort();
    return 0;
}
