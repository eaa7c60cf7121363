/*
 * Builds an address range from two bounds and a text taken by value.
 */
#include <RykHwDb/AddrRange.h>

#include <utility>

namespace RykHwDb {

AddrRange::AddrRange(unsigned base, unsigned high, Port::StringBase periph)
    : base_(base), high_(high), periph_(std::move(periph)) {}

AddrRange::~AddrRange() = default;

}  // namespace RykHwDb
