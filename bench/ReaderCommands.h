#pragma once

// Connect commands as the dialog writes and reads them, shared by the reader
// benchmarks.

#include <cstddef>
#include <string>
#include <string_view>

// Seven commands of every target kind; 144 tokens in all.
inline constexpr const char* kRealisticCommands[] = {
    "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice deviceNr 2 cpunr 0",
    "connect ppc hw -cable type tolvan_stationusb port USB21 frequency 6000000 -bscan USER1 -configdevice "
    "devicenr 1 partname prom irlength 8 idcode 0xa001093 -debugdevice cpunr 0 isocmStartAdr 0xffff0000 "
    "isocmSize 65536  isocmDcrStartAdr 0x100 icacheStartAdr 0x70000000 itagStartAdr 0x70010000 "
    "dcacheStartAdr 0x70020000 dtagStartAdr 0x70030000 tlbStartAdr 0x70050000 dcrStartAdr 0x70040000 "
    "fpuType dp",
    "connect zl stub -comm serial -port Com1 -baud 115200 -timeout 20000",
    "connect zl stub -comm jtag -cable type tolvan_plugin modulename cable_mod modulearg port=2 modulearg "
    "mode=fast -bscan USER1 -debugdevice deviceNr 2",
    "vpconnect zl -config cycle_approximate",
    "connect ppc sim -icf sim.icf -ipcport simhost:6470 -debugdevice devicenr 1 cpunr 0 fpuType sp",
    "connect arm hw -cable type tolvan_parallel port LPT1 frequency 5000000 -configdevice devicenr 2 "
    "partname xc3s500e irlength 6 idcode 0x1c22093 -configdevice devicenr 3 partname xcf04s irlength 8 "
    "idcode 0x5045093 -debugdevice deviceNr 2 cpunr 1 romemStartAdr "
    "0xfc000000 romemSize 65536",
};

// One clause of each kind the general list reads; 21 tokens.
inline constexpr const char* kRepeatedClauses =
    " -cable type tolvan_parallel port LPT1 -debugdevice devicenr 1 cpunr 0 -configdevice devicenr 1 "
    "partname p -quiet -port COM1 -bscan USER1";

// "connect ppc hw" and `repeats` times the clauses above.
inline std::string CommandOfClauses(std::size_t repeats) {
    std::string command = "connect ppc hw";
    for (std::size_t i = 0; i < repeats; ++i) command += kRepeatedClauses;
    return command;
}

// Calls `take` with every token of `text`: runs of characters other than blank
// and tab. The yardstick the reader is measured against.
template <typename Take>
std::size_t SplitAtBlanks(std::string_view text, Take take) {
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i == n) return count;
        const std::size_t start = i;
        while (i < n && text[i] != ' ' && text[i] != '\t') ++i;
        take(text.substr(start, i - start));
        ++count;
    }
}
