/*
 * Reduces processor records to their identity, so that a test can compare a whole list with
 * expected values and a mismatch prints readable fields.
 */
#pragma once

#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <ostream>
#include <string>
#include <vector>

// The identity of one processor record, comparable and printable in tests.
struct RecordSummary {
    std::string name;
    RykDebugDialog::ProcessorInfo::ProcessorArch arch;
    RykDebugDialog::ProcessorInfo::ProcessorType type;
    unsigned supportedConnections;
    int cpuNr;

    friend bool operator==(const RecordSummary& a, const RecordSummary& b) {
        return a.name == b.name && a.arch == b.arch && a.type == b.type &&
               a.supportedConnections == b.supportedConnections && a.cpuNr == b.cpuNr;
    }
    friend std::ostream& operator<<(std::ostream& out, const RecordSummary& r) {
        // Only the connection mask is hexadecimal; std::dec keeps cpuNr decimal and leaves the
        // caller's stream in decimal.
        return out << "{" << r.name << " arch " << r.arch << " type " << r.type << " conn 0x" << std::hex
                   << r.supportedConnections << std::dec << " cpu " << r.cpuNr << "}";
    }
};

// Keeps the order of store.processors, so comparing whole vectors also checks the order of the
// records.
inline std::vector<RecordSummary> Summaries(const RykDebugDialog::EngineImp& store) {
    std::vector<RecordSummary> out;
    for (const RykDebugDialog::ProcessorInfoImp* r : store.processors) {
        out.push_back({r->name.GetString(), r->arch, r->type, r->supportedConnections, r->cpuNr});
    }
    return out;
}
