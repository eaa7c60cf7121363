#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One run of a program: its exit status and what it wrote.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;

    nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

// Runs the program at `path` with `args` (no shell involved), in `directory`
// when one is given.
ToolRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::string& directory = std::string());

// Runs the built rykdbg with `args`. A run with --json must write one
// document that the schema accepts; a test fails where one does not.
ToolRun RunTool(const std::vector<std::string>& args);

// The schema's complaints about `document`, one per line; empty when it accepts it.
std::string SchemaViolations(const std::string& document);

// An example design shipped with the project.
std::string ExampleDesign(const std::string& name);
