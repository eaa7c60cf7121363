// The Tcl RPC client against a peer that answers what OpenOCD would not.
#include <RykDebugDialog/ChainTransports.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// Accepts one connection, reads one command up to its 0x1a and answers `reply`
// (nothing when it is empty), then closes.
class OneReplyPeer {
public:
    // Listens before the thread starts, so a client may connect as soon as the constructor
    // returns: the kernel queues the connection until Serve() accepts it. Port 0 in the zeroed
    // address lets the system choose a free port, which getsockname reads back.
    explicit OneReplyPeer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on a loopback port");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // Joins before closing, since Serve() uses the listener. If no client came, the thread still
    // ends, because its poll gives up after 5 seconds.
    ~OneReplyPeer() {
        thread_.join();
        ::close(listener_);
    }
    OneReplyPeer(const OneReplyPeer&) = delete;
    OneReplyPeer& operator=(const OneReplyPeer&) = delete;

    int Port() const { return port_; }

private:
    void Serve() {
        pollfd entry{listener_, POLLIN, 0};
        // Calling accept alone would block for good if the client never connected.
        if (::poll(&entry, 1, 5000) <= 0) return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        char c = 0;
        // Stops at the terminator or when the client closes; the command's text is not checked
        // here.
        while (::read(fd, &c, 1) == 1 && c != '\x1a') {
        }
        // A failed write is passed over: the client then sees only the closed connection, and the
        // test's own checks report it.
        if (!reply_.empty() && ::write(fd, reply_.data(), reply_.size()) < 0) {
        }
        ::close(fd);
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Each reply makes ReadOpenOcdScanChain return 1 and give a reason. The cases cover an ERROR
// reply, one with neither OK nor ERROR in front, tables without an enabled row and a connection
// closed with no answer.
TEST(OpenOcdTcl, RepliesOpenOcdWouldNotGiveAreErrorsWithTheirReason) {
    struct Case {
        const char* name;
        std::string reply;
        std::string reason;
    };
    const Case cases[] = {
        {"a refused command", std::string("ERROR invalid command name \"capture\"\x1a"),
         "OpenOCD refused \"capture scan_chain\": invalid command name \"capture\""},
        {"no envelope", std::string("garbage\x1a"), "answered \"garbage\" to \"capture scan_chain\""},
        {"no TAP", std::string("OK    TapName  Enabled\n-- ----\n\x1a"), "lists no enabled TAP on its chain"},
        {"a disabled TAP only", std::string("OK  0 auto0.tap  n  0x12345679 0x00000000 4 0x01 0x03\n\x1a"),
         "lists no enabled TAP on its chain"},
        {"closed without a reply", "", "closed the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A peer serves a single connection, so each case needs its own.
        OneReplyPeer peer(c.reply);
        std::vector<RykDebugDialog::OpenOcdTap> taps;
        Port::StringBase why;
        EXPECT_EQ(RykDebugDialog::ReadOpenOcdScanChain("127.0.0.1", peer.Port(), {2000, 2000}, taps, why), 1);
        // The reason is looked for as a part of the text, so the words around it may change.
        EXPECT_NE(std::string(why.GetString()).find(c.reason), std::string::npos) << why.GetString();
    }
}

// Row 1 is marked n and is dropped, so the TAP of row 2 becomes taps[1]. Its idcode of 0 does not
// drop it: an enabled TAP counts even without an idcode. The header and the dashed line yield no
// TAPs.
TEST(OpenOcdTcl, ReadsTheEnabledRowsOfScanChain) {
    OneReplyPeer peer(
        "OK    TapName             Enabled  IdCode     Expected   IrLen IrCap IrMask\n"
        "-- ------------------- -------- ---------- ---------- ----- ----- ------\n"
        " 0 auto0.tap              Y     0x1a5e1e2b 0x00000000     6 0x01  0x03\n"
        " 1 off.tap                n     0x00000000 0x00000000     4 0x01  0x03\n"
        " 2 auto2.tap              Y     0x00000000 0x00000000     5 0x01  0x03\n\x1a");
    std::vector<RykDebugDialog::OpenOcdTap> taps;
    Port::StringBase why;
    ASSERT_EQ(RykDebugDialog::ReadOpenOcdScanChain("127.0.0.1", peer.Port(), {2000, 2000}, taps, why), 0)
        << why.GetString();
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_STREQ(taps[0].name.GetString(), "auto0.tap");
    EXPECT_EQ(taps[0].idcode, 0x1a5e1e2bu);
    EXPECT_EQ(taps[0].irLength, 6u);
    EXPECT_STREQ(taps[1].name.GetString(), "auto2.tap");
    EXPECT_EQ(taps[1].idcode, 0u);
    EXPECT_EQ(taps[1].irLength, 5u);
}

// The name decides: auto, at least one digit, then .tap brings the warning. auto.tap has no digit,
// autox.tap has a letter and auto1.cpu has another ending, so they bring none.
TEST(OpenOcdTcl, OnlyATapOpenOcdProbedItselfHasAGuessedLengthWarnedOf) {
    const struct {
        const char* tap;
        bool guessed;
    } cases[] = {
        {"auto0.tap", true},  {"auto17.tap", true}, {"auto.tap", false},
        {"autox.tap", false}, {"auto1.cpu", false}, {"chip.tap", false},
    };
    // With no BSDL file to supply a length, the scan has only the 5 that the peer's row reports.
    const RykDebugDialog::BsdlLibrary empty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        OneReplyPeer peer(std::string("OK  0 ") + c.tap + "  Y  0x7e57c0d1 0x00000000  5 0x01 0x03\n\x1a");
        const RykDebugDialog::ChainScan scan =
            RykDebugDialog::ScanJtagChainThroughOpenOcd("127.0.0.1", peer.Port(), {2000, 2000}, empty);
        ASSERT_TRUE(scan.detected) << scan.error.GetString();
        ASSERT_EQ(scan.devices.size(), 1u);
        EXPECT_EQ(scan.devices[0].irLength, 5u);
        // Set for names such as chip.tap too, so this flag alone does not tell a guessed length
        // from a declared one.
        EXPECT_TRUE(scan.devices[0].irLengthFromTotal);
        ASSERT_EQ(scan.warnings.size(), c.guessed ? 1u : 0u);
        if (c.guessed) {
            // Devices are counted from 1 in the text, so row 0 is device 1.
            EXPECT_EQ(std::string(scan.warnings[0].GetString()),
                      std::string("device 1: its IR length of 5 bits is only OpenOCD's guess for ") + c.tap +
                          ", too short if the IR captures another 01 above its lowest two bits; add its BSDL "
                          "file, or declare the TAP to OpenOCD with -irlen");
        }
    }
}

}  // namespace
