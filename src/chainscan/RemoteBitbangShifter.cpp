// The remote-bitbang protocol: one byte per pin change. '0' + (TCK << 2 |
// TMS << 1 | TDI) drives the pins, 'R' asks for TDO ('0' or '1' back), 'Q' ends.
#include <RykDebugDialog/ChainTransports.h>

#include <string>

#include "chainscan/TcpConnection.h"

namespace RykDebugDialog {

namespace {

// Clocks sent before their TDO bits are read, so the server never waits on a
// full socket while the client waits on its answers.
constexpr std::size_t kClocksPerBatch = 1024;

// Each operation is first written out as a string of protocol bytes, which Run then sends while
// gathering the answers. The connection is made on the first Run; once it is closed, later calls
// fail with the same reason.
class RemoteBitbangShifter final : public JtagShifter {
public:
    RemoteBitbangShifter(std::string host, int port, TransportTimeouts timeouts)
        : host_(std::move(host)), port_(port), timeouts_(timeouts) {}
    ~RemoteBitbangShifter() override {
        std::string ignored;
        // A failure to send the goodbye is ignored, as a destructor has no one to report it to.
        if (connection_.IsOpen()) connection_.Send("Q", 1, 0, ignored);
    }

    bool Reset() override {
        std::string clocks;
        // Five clocks with TMS high reach Test-Logic-Reset from any state, so eight are enough.
        for (int i = 0; i < 8; ++i) Clock(clocks, true, false, false);
        Clock(clocks, false, false, false);  // Run-Test/Idle
        std::vector<bool> none;
        return Run(clocks, none);
    }
    bool ShiftDr(const std::vector<bool>& tdi, std::vector<bool>& tdo) override {
        return Shift(false, tdi, tdo);
    }
    bool ShiftIr(const std::vector<bool>& tdi, std::vector<bool>& tdo) override {
        return Shift(true, tdi, tdo);
    }

private:
    // One clock is the pins with TCK low, then the same pins with TCK high, which adds 4. TMS and
    // TDI both high with a read give "3R7": TDO is asked for before the rising edge moves the
    // register on.
    static void Clock(std::string& out, bool tms, bool tdi, bool read) {
        const char pins = static_cast<char>('0' + ((tms ? 2 : 0) | (tdi ? 1 : 0)));
        out += pins;
        if (read) out += 'R';
        out += static_cast<char>(pins + 4);
    }

    // Starts and ends in Run-Test/Idle, so a Reset or an earlier Shift must come before it. `tdi`
    // needs at least one bit, because the clock of the last bit is what leaves the Shift state.
    bool Shift(bool instruction, const std::vector<bool>& tdi, std::vector<bool>& tdo) {
        std::string clocks;
        Clock(clocks, true, false, false);                   // Select-DR-Scan
        if (instruction) Clock(clocks, true, false, false);  // Select-IR-Scan
        Clock(clocks, false, false, false);                  // Capture
        Clock(clocks, false, false, false);                  // Shift
        for (std::size_t i = 0; i < tdi.size(); ++i)
            Clock(clocks, i + 1 == tdi.size(), tdi[i], true);  // last: Exit1
        Clock(clocks, true, false, false);                     // Update
        Clock(clocks, false, false, false);                    // Run-Test/Idle
        // Run appends, so old bits must go first.
        tdo.clear();
        return Run(clocks, tdo);
    }

    // Sends `clocks` and collects the TDO bits its reads give.
    bool Run(const std::string& clocks, std::vector<bool>& tdo) {
        std::string error;
        if (!connection_.IsOpen()) {
            // After a loss the TAP state is unknown, so a new connection is not tried in the
            // middle of a sequence.
            if (used_) return Fail(lost_.c_str());
            used_ = true;
            if (!connection_.Connect(host_, port_, timeouts_.connectMs, error)) return Lost(error);
        }
        std::size_t at = 0;
        while (at < clocks.size()) {
            std::size_t end = at;
            // A batch ends at its last allowed 'R', even between the two halves of a clock; the
            // next batch goes on from there. 2500 reads are taken as 1024, 1024 and 452.
            std::size_t reads = 0;
            while (end < clocks.size() && reads < kClocksPerBatch) reads += clocks[end++] == 'R' ? 1 : 0;
            if (!connection_.Send(clocks.data() + at, end - at, timeouts_.replyMs, error)) return Lost(error);
            while (reads > 0) {
                char answers[kClocksPerBatch];
                std::size_t count = 0;
                // Asks for no more than the answers still due, which fits the buffer and leaves
                // nothing over for the next batch. Fewer may come, so the loop repeats.
                if (!connection_.Receive(answers, reads, count, timeouts_.replyMs, error)) return Lost(error);
                for (std::size_t i = 0; i < count; ++i) {
                    if (answers[i] != '0' && answers[i] != '1') {
                        // Closed because answers can no longer be matched to clocks after a stray
                        // byte.
                        connection_.Close();
                        return Lost("the remote-bitbang server at " + connection_.Peer() + " answered byte " +
                                    std::to_string(static_cast<unsigned char>(answers[i])) +
                                    " where TDO ('0' or '1') belongs");
                    }
                    tdo.push_back(answers[i] == '1');
                }
                reads -= count;
            }
            at = end;
        }
        return true;
    }

    // Keeps the reason as well as reporting it, so Run can repeat it on later calls.
    bool Lost(const std::string& reason) {
        lost_ = reason;
        return Fail(reason.c_str());
    }

    std::string host_;
    int port_;
    TransportTimeouts timeouts_;
    TcpConnection connection_;
    bool used_ = false;
    std::string lost_;  // why the connection ended, for every later call
};

}  // namespace

std::unique_ptr<JtagShifter> MakeRemoteBitbangShifter(const Port::StringBase& host, int port,
                                                      TransportTimeouts timeouts) {
    return std::make_unique<RemoteBitbangShifter>(host.GetString(), port, timeouts);
}

}  // namespace RykDebugDialog
