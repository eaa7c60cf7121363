#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One run of the built rykdbg: its exit status and what it wrote.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;

    nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

// Runs rykdbg with `args` (no shell involved).
ToolRun RunTool(const std::vector<std::string>& args);

// An example design shipped with the project.
std::string ExampleDesign(const std::string& name);
