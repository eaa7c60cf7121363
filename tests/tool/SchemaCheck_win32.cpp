// Windows: a program under Wine cannot wait for the build machine's Python, so
// each --json document is kept in one folder and the whole folder is checked
// against the schema once the tool's tests have run (the ctest fixture
// tool-documents). Checking the schema itself is left to the Linux run.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ToolRun.h"

std::string SchemaViolations(const std::string& document) {
    static std::random_device random;
    const std::string path = std::string(RYKDBG_DOCUMENTS_DIR) + "/" + std::to_string(random()) + "-" +
                             std::to_string(random()) + ".json";
    std::ofstream file(path, std::ios::binary);
    if (!(file << document)) return "cannot keep the document in " + path + " for the schema check";
    return "";
}

std::vector<std::string> SchemaVerdicts(const nlohmann::json&) {
    ADD_FAILURE() << "the schema's own verdicts are taken on Linux only";
    return {};
}
