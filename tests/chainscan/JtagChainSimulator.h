#pragma once

#include <RykDebugDialog/Bsdl.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace chainsim {

// One device of a simulated chain.
struct SimulatedDevice {
    unsigned irLength = 4;
    std::optional<unsigned> idcode;  // none: only BYPASS after reset
    std::uint64_t irCapture = 1;     // what Capture-IR loads: ...01

    static SimulatedDevice Bypass(unsigned irLength) { return {irLength, std::nullopt, 1}; }
    static SimulatedDevice WithIdcode(unsigned irLength, unsigned idcode) { return {irLength, idcode, 1}; }
    // The device a BSDL text describes, its open IDCODE bits filled with `version`.
    static SimulatedDevice FromBsdl(std::string_view text, unsigned version = 0);
};

// The TAP state machine of IEEE 1149.1 for every device of a chain, each with
// IDCODE (or BYPASS) selected at reset. devices[0] is nearest to TDO.
class JtagChainModel {
public:
    explicit JtagChainModel(std::vector<SimulatedDevice> devices);

    // TDO as it is before the next rising edge of TCK.
    bool Tdo() const;
    // One rising edge of TCK with the given TMS and TDI.
    void Clock(bool tms, bool tdi);
    // TRST: every TAP to Test-Logic-Reset.
    void TestReset();
    unsigned ClockCount() const { return clocks_; }
    bool Empty() const { return taps_.empty(); }

private:
    struct Tap {
        SimulatedDevice device;
        int state;
        bool idcodeSelected;
        std::uint64_t ir;
        std::uint64_t dr;
        unsigned drLength;
        bool Tdo() const;
        void Clock(bool tms, bool tdi);
        void Reset();
    };
    std::vector<Tap> taps_;
    unsigned clocks_ = 0;
};

// What the server does wrong, for the transport's failures.
enum class Fault {
    NONE,
    TDO_STUCK_0,
    TDO_STUCK_1,
    CLOSE_AFTER_READS,  // closes the connection after `faultAfter` TDO reads
    SILENT,             // reads everything, answers nothing
    GARBAGE,            // answers 'x' to every TDO read
};

// A remote-bitbang server on a free loopback port, serving `model` one
// connection at a time on a thread of its own until destroyed.
class RemoteBitbangServer {
public:
    explicit RemoteBitbangServer(std::vector<SimulatedDevice> devices, Fault fault = Fault::NONE,
                                 unsigned faultAfter = 0);
    ~RemoteBitbangServer();
    RemoteBitbangServer(const RemoteBitbangServer&) = delete;
    RemoteBitbangServer& operator=(const RemoteBitbangServer&) = delete;

    int Port() const { return port_; }
    unsigned Connections() const { return connections_; }

private:
    void Serve();
    void ServeConnection(int fd);

    JtagChainModel model_;
    Fault fault_;
    unsigned faultAfter_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<unsigned> connections_{0};
    std::thread thread_;
};

}  // namespace chainsim
