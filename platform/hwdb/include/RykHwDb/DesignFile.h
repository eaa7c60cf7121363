#pragma once

#include <RykHwDb/Export.h>
#include <RykHwDb/MemoryHwDb.h>

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <string>

namespace RykHwDb {

// A design read from a JSON design file:
//
//   { "description": "optional text",
//     "instances": [
//       { "name": "zorlin_0", "type": "zorlin", "processor": "zorlin",
//         "peripherals": ["uart_0"],
//         "parameters": { "C_IDCR_BASEADDR": "0x100" },
//         "addressRanges": [ { "base": "0x0", "high": "0xFFFF", "owner": "lmb_bram" } ] },
//       { "name": "zdm_0", "type": "opb_zdm", "connectedProcessors": ["zorlin_0"] } ] }
//
// "name" and "type" are required. An instance with "processor" (its kind
// text) is a processor; only processors have "peripherals" and
// "addressRanges". References name instances of the same file, in any order;
// "connectedProcessors" name processors. Addresses are JSON numbers or number
// texts; parameter values are texts, kept as written (number texts among
// them), or JSON integers, kept as decimal text. Containers nest at most 64
// levels deep. Lookups ignore letter case, so instance names, and the
// parameter names of one instance, must differ in more than letter case.
//
// The file is read once, and the design built as it is read; a refusal names
// the first fault in the order of the checks: the JSON text, the design
// object, each instance in turn, then the references. What no real design
// needs is refused: a file larger than kDesignFileByteLimit, a text (a value
// or a key) longer than kDesignTextByteLimit.
struct DesignLoadResult {
    boost::shared_ptr<MemoryHwDb> design;  // null when the file was refused
    std::string error;                     // why, naming the file and the place; empty on success
};

constexpr std::size_t kDesignFileByteLimit = std::size_t{256} << 20;
constexpr std::size_t kDesignTextByteLimit = std::size_t{1} << 20;

// Loads the design file at `path`. A refused file yields no design at all.
// Only a regular file is read: a FIFO, a device or a directory is refused at
// once, without waiting for it. Nothing is thrown: a read error, like every
// other fault, is a refusal naming the file and the reason.
RYKHWDB_API DesignLoadResult LoadDesignFile(const std::string& path);

// The same for a design text; `sourceName` stands for the file in messages.
RYKHWDB_API DesignLoadResult LoadDesignText(const std::string& text, const std::string& sourceName);

// Reads an unsigned 32-bit number text as design files write it: "0x"/"0X"
// and hex digits, a leading 0 and octal digits, or decimal digits; the whole
// text, no blanks or sign. False for anything else or a value above 0xFFFFFFFF.
RYKHWDB_API bool ReadDesignNumber(const std::string& text, unsigned& value);

}  // namespace RykHwDb
