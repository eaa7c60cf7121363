// ReadJtagCableOptions on a fresh engine; the text must be consumed no further
// than its end, and a refusal must say where and why.

#include <RykDebugDialog/RykDebugDialog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilenceMessages();
    Port::StringBase text = InputText(data, size);
    const unsigned length = text.GetLength();
    FuzzStore fuzz;
    const int result = RykDebugDialog::JvdOption_Parser::ReadJtagCableOptions(text, fuzz.store());
    if ((result != 0 && result != 3) || text.GetLength() > length) std::abort();
    CheckReadStop(fuzz.engine, result);
    return 0;
}
