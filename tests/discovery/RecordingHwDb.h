/*
 * Records which database queries a piece of code triggers while still answering them from the
 * in-memory design. Each Get override logs its name and arguments, then forwards to MemoryHwDb.
 * Each Visit override goes past MemoryHwDb to the HwDb implementation, whose queries come back
 * through the virtual Get overrides and so land in the same log. The log is in query order and
 * grows until a test clears it.
 */
#pragma once

#include <RykHwDb/MemoryHwDb.h>

#include <string>
#include <vector>

// A MemoryHwDb that logs every query as "Operation(argument)". The visitors
// are HwDb's, which ask the queries, so the log shows what a database that
// lends nothing is asked.
class RecordingHwDb : public RykHwDb::MemoryHwDb {
public:
    using S = Port::StringBase;

    std::vector<S> GetInstancesOfType(const S& ipType) const override {
        Log("GetInstancesOfType", ipType);
        return MemoryHwDb::GetInstancesOfType(ipType);
    }
    std::vector<S> GetProcessorInstances() const override {
        // The empty argument is logged as "GetProcessorInstances()".
        Log("GetProcessorInstances", std::string());
        return MemoryHwDb::GetProcessorInstances();
    }
    S GetProcessorKind(const S& processor) const override {
        Log("GetProcessorKind", processor);
        return MemoryHwDb::GetProcessorKind(processor);
    }
    S GetInstanceType(const S& instance) const override {
        Log("GetInstanceType", instance);
        return MemoryHwDb::GetInstanceType(instance);
    }
    std::vector<S> GetProcessorPeripherals(const S& processor) const override {
        Log("GetProcessorPeripherals", processor);
        return MemoryHwDb::GetProcessorPeripherals(processor);
    }
    std::vector<boost::shared_ptr<RykHwDb::AddrRange>> GetProcessorAddressRanges(
        const S& processor, unsigned& rangeType, unsigned& accessType, unsigned& accessPerm) const override {
        // The three out arguments stay out of the log; only the processor is recorded.
        Log("GetProcessorAddressRanges", processor);
        return MemoryHwDb::GetProcessorAddressRanges(processor, rangeType, accessType, accessPerm);
    }
    S GetParameterValue(const S& instance, const S& parameter) const override {
        // Both names go into one entry, in the form "GetParameterValue(instance,parameter)".
        Log("GetParameterValue", std::string(instance.GetString()) + "," + parameter.GetString());
        return MemoryHwDb::GetParameterValue(instance, parameter);
    }
    std::vector<S> GetInstances() const override {
        Log("GetInstances", std::string());
        return MemoryHwDb::GetInstances();
    }
    std::vector<S> GetConnectedProcessors(const S& instance) const override {
        Log("GetConnectedProcessors", instance);
        return MemoryHwDb::GetConnectedProcessors(instance);
    }

    // The qualified call bypasses virtual dispatch; an unqualified one would call this override
    // again without end.
    void VisitInstances(const InstanceVisitor& visit) const override { HwDb::VisitInstances(visit); }
    void VisitLinks(const std::vector<std::string_view>& ipTypes, const LinkVisitor& visit) const override {
        HwDb::VisitLinks(ipTypes, visit);
    }
    void VisitProcessorInstances(const NameVisitor& visit) const override {
        HwDb::VisitProcessorInstances(visit);
    }
    void VisitProcessorsOfType(const S& ipType, const LentProcessorVisitor& visit) const override {
        HwDb::VisitProcessorsOfType(ipType, visit);
    }
    void VisitProcessorPeripherals(const S& processor, const PeripheralVisitor& visit) const override {
        HwDb::VisitProcessorPeripherals(processor, visit);
    }
    void VisitProcessorAddressRanges(const S& processor, const AddressRangeVisitor& visit) const override {
        HwDb::VisitProcessorAddressRanges(processor, visit);
    }

    // Mutable because the queries that append to it are const.
    mutable std::vector<std::string> calls;

private:
    // Serves the queries with a single StringBase argument. Those with none or two pass a
    // std::string and so pick the overload below.
    void Log(const char* operation, const S& argument) const {
        Log(operation, std::string(argument.GetString()));
    }
    void Log(const char* operation, const std::string& argument) const {
        calls.push_back(std::string(operation) + "(" + argument + ")");
    }
};
