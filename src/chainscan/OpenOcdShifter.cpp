// Through a running OpenOCD: drscan on its first TAP shifts the bits asked for
// first, so what comes back is the chain's data registers raw, whatever
// OpenOCD made of them. OpenOCD cannot read TDO in Shift-IR (irscan returns
// nothing), so the total IR length is the sum of the lengths it checked.
#include <RykDebugDialog/ChainTransports.h>

#include <cctype>
#include <string>

#include "chainscan/OpenOcdTcl.h"

namespace RykDebugDialog {

namespace {

// The bits as one hexadecimal number, bit 0 the lowest.
std::string HexNumber(const std::vector<bool>& bits) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Writes the highest digit first, rounding the digit count up; places past the last bit count
    // as 0. Five bits 1,0,0,0,1 give two digits, "0x11".
    for (std::size_t nibble = (bits.size() + 3) / 4; nibble-- > 0;) {
        unsigned value = 0;
        for (unsigned i = 0; i < 4; ++i) {
            const std::size_t at = nibble * 4 + i;
            if (at < bits.size() && bits[at]) value |= 1u << i;
        }
        text += digits[value];
    }
    return "0x" + (text.empty() ? std::string("0") : text);
}

// The reverse of HexNumber: reads a reply into exactly `count` bits, with or without "0x". Missing
// high digits leave zeros, but a set bit at or past `count` is an error. For a count of 5, "11"
// sets bits 0 and 4, while "31" also sets bit 5 and fails.
bool Bits(const std::string& hex, std::size_t count, std::vector<bool>& bits) {
    std::string digits = hex;
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.pop_back();
    if (digits.compare(0, 2, "0x") == 0) digits.erase(0, 2);
    if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    bits.assign(count, false);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c =
            static_cast<char>(std::tolower(static_cast<unsigned char>(digits[digits.size() - 1 - i])));
        // Holds because the digits were checked above and lowercased, so whatever is above '9' is
        // a to f.
        const unsigned value = static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
        for (unsigned b = 0; b < 4; ++b) {
            if ((value >> b & 1) == 0) continue;
            if (i * 4 + b >= count) return false;
            bits[i * 4 + b] = true;
        }
    }
    return true;
}

// Lets through names that Tcl reads as one plain word. The name is pasted into the drscan command,
// where a space, bracket, dollar sign or semicolon would change the command's meaning.
bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

// Turns shifter calls into Tcl commands over one connection. The TAP table is fetched when ShiftDr
// or TotalIrLength first needs it and is kept from then on, so later changes to OpenOCD's chain do
// not show here.
class OpenOcdShifter final : public JtagShifter {
public:
    OpenOcdShifter(std::string host, int port, TransportTimeouts timeouts)
        : tcl_(std::move(host), port, timeouts) {}

    bool Reset() override {
        std::string reply;
        // Without TRST configured, OpenOCD resets the TAPs through TMS.
        if (!tcl_.Run("jtag_reset 1 0; jtag_reset 0 0; runtest 1", reply)) return Fail(reply.c_str());
        return true;
    }

    // drscan needs a TAP name, so the table must be read first. The number sent and the number
    // returned both carry the first bit shifted as bit 0, which keeps tdi and tdo in the same
    // order.
    bool ShiftDr(const std::vector<bool>& tdi, std::vector<bool>& tdo) override {
        std::string error;
        if (!Taps(error)) return Fail(error.c_str());
        const std::string command =
            "drscan " + first_ + " " + std::to_string(tdi.size()) + " " + HexNumber(tdi);
        std::string reply;
        if (!tcl_.Run(command, reply)) return Fail(reply.c_str());
        // Also catches a number with more bits than were asked for.
        if (!Bits(reply, tdi.size(), tdo))
            return Fail(
                ("OpenOCD answered \"" + reply.substr(0, 80) + "\" to drscan, not the bits scanned").c_str());
        return true;
    }

    // Refuses without sending anything; the IR total comes from TotalIrLength instead.
    bool ShiftIr(const std::vector<bool>&, std::vector<bool>&) override {
        return Fail("OpenOCD's irscan does not return the bits it shifts out");
    }

    // Adds up the enabled TAPs, so lengths of 4 and 5 give 9. `length` stays as it was when the
    // table cannot be read.
    bool TotalIrLength(unsigned& length) override {
        std::string error;
        if (!Taps(error)) return Fail(error.c_str());
        length = 0;
        for (const OpenOcdTap& tap : taps_) length += tap.irLength;
        return true;
    }

private:
    // A filled taps_ marks that first_ is set and usable. On a refused name taps_ is emptied
    // again, so the next call asks anew rather than taking the bad name for good.
    bool Taps(std::string& error) {
        if (!taps_.empty()) return true;
        if (!tcl_.ScanChain(taps_, error)) return false;
        // ScanChain fails on an empty list, so there is a front element here.
        first_ = taps_.front().name.GetString();
        if (PlainName(first_)) return true;
        error = "OpenOCD names its first TAP \"" + first_ + "\", which cannot be passed on";
        taps_.clear();
        return false;
    }

    OpenOcdTcl tcl_;
    std::vector<OpenOcdTap> taps_;
    std::string first_;
};

}  // namespace

std::unique_ptr<JtagShifter> MakeOpenOcdShifter(const Port::StringBase& host, int port,
                                                TransportTimeouts timeouts) {
    return std::make_unique<OpenOcdShifter>(host.GetString(), port, timeouts);
}

// Opens a connection of its own for this one question. Returns 0 with `taps` filled, or 1 with the
// reason in `why`; if the command itself fails, `taps` keeps its earlier content.
int ReadOpenOcdScanChain(const Port::StringBase& host, int port, TransportTimeouts timeouts,
                         std::vector<OpenOcdTap>& taps, Port::StringBase& why) {
    OpenOcdTcl tcl(host.GetString(), port, timeouts);
    std::string error;
    if (tcl.ScanChain(taps, error)) return 0;
    why = error.c_str();
    return 1;
}

}  // namespace RykDebugDialog
