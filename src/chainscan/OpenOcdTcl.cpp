/*
 * Sends Tcl commands to OpenOCD over one TCP connection and reads back its table of TAPs.
 * ScanChain is built on Run, which connects on first use, wraps the command, and collects bytes up
 * to the end mark. Once that connection is gone, later commands fail with the reason kept in lost_
 * instead of connecting again.
 */
#include "chainscan/OpenOcdTcl.h"

#include <sstream>

namespace RykDebugDialog {

namespace {

constexpr char kEnd = '\x1a';
// Replies longer than any scan gives are cut off rather than collected.
constexpr std::size_t kMostReplyBytes = std::size_t{1} << 20;

}  // namespace

bool OpenOcdTcl::Run(const std::string& command, std::string& reply) {
    std::string error;
    if (!connection_.IsOpen()) {
        if (used_) {
            reply = lost_;
            return false;
        }
        // Set before connecting, so a failed attempt counts too and is not repeated.
        used_ = true;
        if (!connection_.Connect(host_, port_, timeouts_.connectMs, error)) {
            reply = lost_ = error;
            return false;
        }
    }
    // The prefix tells a result from an error, whatever text either holds. `command` sits inside
    // braces, so its own braces must balance.
    const std::string wrapped = "if {[catch {" + command +
                                "} rykdbg_reply]} {set rykdbg_reply \"ERROR $rykdbg_reply\"} else "
                                "{set rykdbg_reply \"OK $rykdbg_reply\"}" +
                                kEnd;
    if (!connection_.Send(wrapped.data(), wrapped.size(), timeouts_.replyMs, error)) {
        reply = lost_ = error;
        return false;
    }
    std::string text;
    for (;;) {
        char buffer[4096];
        std::size_t count = 0;
        if (!connection_.Receive(buffer, sizeof buffer, count, timeouts_.replyMs, error)) {
            reply = lost_ = error;
            return false;
        }
        text.append(buffer, count);
        // A reply may arrive in several pieces, so the mark is looked for in all the text so far.
        const std::size_t end = text.find(kEnd);
        if (end != std::string::npos) {
            text.resize(end);
            break;
        }
        if (text.size() > kMostReplyBytes) {
            // Closed because the rest of this reply would otherwise be read as the answer to the
            // next command.
            connection_.Close();
            reply = lost_ = "OpenOCD at " + connection_.Peer() + " sent a reply of more than 1 MiB";
            return false;
        }
    }
    if (text.compare(0, 3, "OK ") == 0) {
        reply = text.substr(3);
        return true;
    }
    // The connection stays open after a refused command, so another can follow.
    reply = text.compare(0, 6, "ERROR ") == 0 ? "OpenOCD refused \"" + command + "\": " + text.substr(6)
                                              : "OpenOCD at " + connection_.Peer() + " answered \"" +
                                                    text.substr(0, 80) + "\" to \"" + command + "\"";
    return false;
}

bool OpenOcdTcl::ScanChain(std::vector<OpenOcdTap>& taps, std::string& error) {
    std::string table;
    if (!Run("capture scan_chain", table)) {
        error = table;
        return false;
    }
    // "   TapName  Enabled  IdCode  Expected  IrLen IrCap IrMask", a rule, then
    // one row per TAP: " 0 auto0.tap  Y  0x12345679 0x00000000  4 0x01 0x03".
    taps.clear();
    std::istringstream lines(table);
    std::string line;
    unsigned rows = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        unsigned index = 0;
        std::string name, enabled, idcode, expected;
        unsigned irLength = 0;
        // The heading and the rule do not start with a number, so they drop out here.
        if (!(words >> index >> name >> enabled >> idcode >> expected >> irLength)) continue;
        // At most 10 characters means at most 8 hex digits, so the value fits 32 bits.
        if (index != rows || idcode.size() < 3 || idcode.compare(0, 2, "0x") != 0 ||
            idcode.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos || idcode.size() > 10)
            continue;
        // Disabled TAPs are counted but not returned: if row 1 is disabled, the next row must
        // still carry index 2.
        ++rows;
        OpenOcdTap tap;
        tap.name = name.c_str();
        tap.idcode = static_cast<unsigned>(std::stoul(idcode, nullptr, 16));
        tap.irLength = irLength;
        if (enabled == "Y") taps.push_back(tap);
    }
    if (taps.empty()) {
        error = "OpenOCD at " + connection_.Peer() + " lists no enabled TAP on its chain";
        return false;
    }
    return true;
}

}  // namespace RykDebugDialog
