#include <RykHwDb/HwDb.h>

namespace RykHwDb {

HwDb::~HwDb() = default;

}  // namespace RykHwDb
