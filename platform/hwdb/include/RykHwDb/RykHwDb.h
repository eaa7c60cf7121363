#pragma once

#include <RykHwDb/AddrPair.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/HwDb.h>
#include <RykHwDb/MemoryHwDb.h>
