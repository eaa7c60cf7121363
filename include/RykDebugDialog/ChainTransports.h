#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/ChainScan.h>
#include <RykDebugDialog/Export.h>

#include <memory>

namespace RykDebugDialog {

// How long a transport waits to connect and for each reply, in milliseconds.
struct TransportTimeouts {
    int connectMs = 5000;
    int replyMs = 5000;
};

// A shifter that talks the remote-bitbang protocol (the TCP protocol of
// OpenOCD's remote_bitbang adapter: '0'-'7' drive TCK/TMS/TDI, 'R' reads TDO,
// 'Q' quits) to a server at `host`:`port`. Connects on the first use; a
// server that cannot be reached, closes, stays silent or answers other than
// '0' or '1' fails the call with the reason.
RYKDBG_API std::unique_ptr<JtagShifter> MakeRemoteBitbangShifter(const Port::StringBase& host, int port,
                                                                 TransportTimeouts timeouts = {});

// The chain as a running OpenOCD examined it, asked through its Tcl RPC
// server (commands ended by 0x1a, port 6666 by default), with any adapter it
// drives: the IDCODEs and BYPASS devices its scan_chain lists, in its order,
// and the sum of its TAPs' IR lengths as the total. Named from `library` as
// ScanJtagChain names them, except that a length resting on OpenOCD's guess
// for a TAP it probed itself (autoN.tap) is warned of, and none is taken from
// the total where a guess disagrees with a BSDL file. OpenOCD examines the
// chain when it starts (and on `jtag arp_init`); the chain is not reset for
// this.
RYKDBG_API ChainScan ScanJtagChainThroughOpenOcd(const Port::StringBase& host, int port,
                                                 TransportTimeouts timeouts, const BsdlLibrary& library);

// A TAP as OpenOCD's scan_chain lists it.
struct RYKDBG_API OpenOcdTap {
    Port::StringBase name;
    unsigned idcode = 0;  // 0: OpenOCD saw BYPASS
    unsigned irLength = 0;
};

// OpenOCD's own view of the chain, from scan_chain, in its order. Returns 0,
// or 1 with `why` set.
RYKDBG_API int ReadOpenOcdScanChain(const Port::StringBase& host, int port, TransportTimeouts timeouts,
                                    std::vector<OpenOcdTap>& taps, Port::StringBase& why);

// Splits "HOST:PORT" (the host may be empty for 127.0.0.1, or an IPv6
// address in brackets). Returns false when it is no such address.
RYKDBG_API bool SplitHostPort(const Port::StringBase& text, Port::StringBase& host, int& port);

}  // namespace RykDebugDialog
