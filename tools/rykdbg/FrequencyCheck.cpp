/*
 * Looks a cable speed up in the blank-separated list that the engine gives for the cable type and,
 * when it is not there, warns or refuses through Output.
 */
#include "FrequencyCheck.h"

#include <sstream>
#include <string>
#include <vector>

#include "Words.h"

namespace rykdbg {

int CheckFrequency(Output& out, RykDebugDialog::Engine& engine, RykDebugDialog::Engine::CableType type,
                   unsigned speed, bool strict) {
    const std::string supported = Str(engine.GetSupportedCableSpeed(type));
    std::istringstream words(supported);
    std::vector<std::string> frequencies;
    for (std::string word; words >> word;) frequencies.push_back(word);
    // "0" stands for a cable whose frequency is not tested.
    if (frequencies.empty() || (frequencies.size() == 1 && frequencies[0] == "0")) return EXIT_DONE;
    for (const std::string& frequency : frequencies) {
        // Compared as decimal text, so an entry has to be plain digits in Hz without leading zeros
        // to match.
        if (frequency == std::to_string(speed)) return EXIT_DONE;
    }
    const std::string text = "frequency " + std::to_string(speed) + " Hz is not supported by the " +
                             CableWord(type) + " cable (supported frequencies: " + supported +
                             "); the library may refuse the command when it reads it back";
    // Only this path returns a status other than EXIT_DONE; a warning lets the command go on.
    if (strict) return out.Refuse("GetSupportedCableSpeed", EXIT_REFUSED, text);
    out.Warn(text);
    return EXIT_DONE;
}

}  // namespace rykdbg
