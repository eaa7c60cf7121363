/*
 * Simulates a chain of JTAG TAPs bit by bit and serves it over TCP in OpenOCD's remote-bitbang
 * protocol. Bytes from the client become pin levels; a rising TCK clocks all TAPs once, and 'R' is
 * answered with the TDO of the first one. Once the constructor has started the server thread, only
 * that thread touches the model, so it needs no lock. TAP state outlives a connection: a new
 * client finds the chain as the last one left it. The destructor wakes the thread through a pipe
 * and joins it before closing the descriptors.
 */
#include "JtagChainSimulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace chainsim {

namespace {

// The values index the rows of kNext, so both must keep the same order. Five clocks with TMS 1
// reach TEST_LOGIC_RESET from any state; from SHIFT_DR they pass EXIT1_DR, UPDATE_DR, SELECT_DR
// and SELECT_IR.
enum State {
    TEST_LOGIC_RESET,
    RUN_TEST_IDLE,
    SELECT_DR,
    CAPTURE_DR,
    SHIFT_DR,
    EXIT1_DR,
    PAUSE_DR,
    EXIT2_DR,
    UPDATE_DR,
    SELECT_IR,
    CAPTURE_IR,
    SHIFT_IR,
    EXIT1_IR,
    PAUSE_IR,
    EXIT2_IR,
    UPDATE_IR,
};

// The next state for TMS 0 and TMS 1, by state.
constexpr int kNext[16][2] = {
    {RUN_TEST_IDLE, TEST_LOGIC_RESET},
    {RUN_TEST_IDLE, SELECT_DR},
    {CAPTURE_DR, SELECT_IR},
    {SHIFT_DR, EXIT1_DR},
    {SHIFT_DR, EXIT1_DR},
    {PAUSE_DR, UPDATE_DR},
    {PAUSE_DR, EXIT2_DR},
    {SHIFT_DR, UPDATE_DR},
    {RUN_TEST_IDLE, SELECT_DR},
    {CAPTURE_IR, TEST_LOGIC_RESET},
    {SHIFT_IR, EXIT1_IR},
    {SHIFT_IR, EXIT1_IR},
    {PAUSE_IR, UPDATE_IR},
    {PAUSE_IR, EXIT2_IR},
    {SHIFT_IR, UPDATE_IR},
    {RUN_TEST_IDLE, SELECT_DR},
};

// The opcode of IDCODE in the simulated devices; all ones is BYPASS.
constexpr std::uint64_t kIdcodeOpcode = 2;

// Shifting a 64-bit value by 64 is undefined, hence the separate case. Ones(6) is 0x3f.
std::uint64_t Ones(unsigned bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

}  // namespace

// Here `version` holds bits already in place, not a number to be shifted: 0x30000000 with the open
// bits 0xf0000000 turns 0x0a0bc0d3 into 0x3a0bc0d3. Bits outside the open ones are dropped, and a
// text the reader refuses throws.
SimulatedDevice SimulatedDevice::FromBsdl(std::string_view text, unsigned version) {
    const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdl(text, "simulated.bsd");
    if (read.Refused()) throw std::invalid_argument(read.error.Format().GetString());
    return WithIdcode(static_cast<unsigned char>(read.device.irLength),
                      read.device.idcode | (version & read.idcodeDontCare));
}

// The shift registers may keep old bits, since a capture state reloads them before they are
// shifted again.
void JtagChainModel::Tap::Reset() {
    state = TEST_LOGIC_RESET;
    idcodeSelected = device.idcode.has_value();
}

// Bit 0 is the next to leave the register. Outside the two shift states the output reads as 0.
bool JtagChainModel::Tap::Tdo() const {
    if (state == SHIFT_DR) return (dr & 1) != 0;
    if (state == SHIFT_IR) return (ir & 1) != 0;
    return false;
}

// Carries out the action of the current state and only then moves on. The edge that leaves a shift
// state with TMS 1 therefore still shifts one bit, and 32 bits take 32 edges in SHIFT_DR, the last
// with TMS 1.
void JtagChainModel::Tap::Clock(bool tms, bool tdi) {
    const std::uint64_t in = tdi ? 1 : 0;
    switch (state) {
        case TEST_LOGIC_RESET:
            idcodeSelected = device.idcode.has_value();
            break;
        case CAPTURE_DR:
            // BYPASS is a single bit that captures 0, so after a reset a device without an IDCODE
            // adds one 0 to the data stream.
            drLength = idcodeSelected ? 32 : 1;
            dr = idcodeSelected ? *device.idcode : 0;
            break;
        case SHIFT_DR:
            dr = (dr >> 1) | (in << (drLength - 1));
            break;
        case CAPTURE_IR:
            // Cuts off capture bits above the IR length, which would otherwise be shifted down
            // into the output.
            ir = device.irCapture & Ones(device.irLength);
            break;
        case SHIFT_IR:
            ir = (ir >> 1) | (in << (device.irLength - 1));
            break;
        case UPDATE_IR:
            // Any opcode other than IDCODE selects BYPASS, and a device without an IDCODE stays in
            // BYPASS even for that opcode.
            idcodeSelected = device.idcode.has_value() && ir == kIdcodeOpcode;
            break;
        default:
            break;
    }
    state = kNext[state][tms ? 1 : 0];
}

JtagChainModel::JtagChainModel(std::vector<SimulatedDevice> devices) {
    for (const SimulatedDevice& device : devices) {
        // The upper bound is the width of the register variable; the lower one leaves room for the
        // 01 that every IR capture ends in.
        if (device.irLength < 2 || device.irLength > 64)
            throw std::invalid_argument("IR length out of 2..64");
        Tap tap{device, TEST_LOGIC_RESET, false, 0, 0, 1};
        tap.Reset();
        taps_.push_back(tap);
    }
}

bool JtagChainModel::Tdo() const { return taps_.empty() ? false : taps_.front().Tdo(); }

void JtagChainModel::Clock(bool tms, bool tdi) {
    // Every TAP takes what the one nearer TDI shows before the edge.
    std::vector<bool> inputs(taps_.size(), tdi);
    // The inputs are collected before any TAP is clocked, or a bit could run through several
    // devices on one edge. The last TAP keeps the outer TDI, and writing i + 1 < size avoids
    // wrapping around on an empty chain.
    for (std::size_t i = 0; i + 1 < taps_.size(); ++i) inputs[i] = taps_[i + 1].Tdo();
    for (std::size_t i = 0; i < taps_.size(); ++i) taps_[i].Clock(tms, inputs[i]);
    ++clocks_;
}

void JtagChainModel::TestReset() {
    for (Tap& tap : taps_) tap.Reset();
}

RemoteBitbangServer::RemoteBitbangServer(std::vector<SimulatedDevice> devices, Fault fault,
                                         unsigned faultAfter)
    : model_(std::move(devices)), fault_(fault), faultAfter_(faultAfter) {
    // Binding with port 0 lets the system choose a free port, which getsockname then reads back.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe(wake_) != 0)
        throw std::runtime_error("cannot listen on a loopback port");
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listener and the pipe as soon as it runs.
    thread_ = std::thread([this] { Serve(); });
}

// Nobody reads the byte from the pipe, so it stays pending: it first ends the poll in
// ServeConnection and then the one in Serve.
RemoteBitbangServer::~RemoteBitbangServer() {
    const char stop = 'x';
    if (::write(wake_[1], &stop, 1) != 1) {
    }
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void RemoteBitbangServer::Serve() {
    for (;;) {
        pollfd entries[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) continue;
        if (entries[1].revents != 0) return;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        ServeConnection(fd);
        ::close(fd);
    }
}

// TCK is taken as low at the start of each connection, so a first byte with TCK high already
// counts as a rising edge.
void RemoteBitbangServer::ServeConnection(int fd) {
    bool tck = false;
    bool tdi = false;
    unsigned reads = 0;
    for (;;) {
        pollfd entries[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) continue;
        if (entries[1].revents != 0) return;
        char input[4096];
        const ssize_t count = ::read(fd, input, sizeof input);
        if (count <= 0) return;
        std::string answers;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = input[i];
            if (c >= '0' && c <= '7') {
                // Bit 2 is TCK, bit 1 TMS and bit 0 TDI. "26" clocks once with TMS 1 and TDI 0; a
                // second '6' does nothing, as TCK is already high.
                const int pins = c - '0';
                const bool rising = !tck && (pins & 4) != 0;
                tck = (pins & 4) != 0;
                tdi = (pins & 1) != 0;
                if (rising) model_.Clock((pins & 2) != 0, (pins & 1) != 0);
            } else if (c == 'R') {
                // With 500 the connection ends on the 501st read. Answers collected from the same
                // buffer but not yet sent are lost with it.
                if (fault_ == Fault::CLOSE_AFTER_READS && reads == faultAfter_) return;
                ++reads;
                if (fault_ == Fault::SILENT) continue;
                // With no device at all, TDI meets TDO.
                bool tdo = model_.Empty() ? tdi : model_.Tdo();
                if (fault_ == Fault::TDO_STUCK_0) tdo = false;
                if (fault_ == Fault::TDO_STUCK_1) tdo = true;
                answers += fault_ == Fault::GARBAGE ? 'x' : (tdo ? '1' : '0');
            } else if (c >= 'r' && c <= 'u') {
                // 'r' to 'u' encode two reset lines, and the upper bit is TRST: 't' and 'u' reset
                // the TAPs, 'r' and 's' do not.
                if (((c - 'r') & 2) != 0) model_.TestReset();
            } else if (c == 'Q') {
                return;
            }
        }
        for (std::size_t sent = 0; sent < answers.size();) {
            // send may take only part of the answers, hence the loop. MSG_NOSIGNAL turns a peer
            // that has gone away into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(fd, answers.data() + sent, answers.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
}

}  // namespace chainsim
