// ReadBsdl on any bytes: a result is either a device or a refusal with a text,
// the IDCODE has no bit set where the description leaves it open, and "\r\n"
// line ends read exactly as "\n" ones.

#include <RykDebugDialog/RykDebugDialog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool SameResult(const RykDebugDialog::BsdlDevice& a, const RykDebugDialog::BsdlDevice& b) {
    if (a.warnings.size() != b.warnings.size()) return false;
    for (std::size_t i = 0; i < a.warnings.size(); ++i) {
        if (a.warnings[i].line != b.warnings[i].line || a.warnings[i].text != b.warnings[i].text)
            return false;
    }
    return a.error.line == b.error.line && a.error.text == b.error.text &&
           a.device.partName == b.device.partName && a.device.irLength == b.device.irLength &&
           a.device.idcode == b.device.idcode && a.idcodeDontCare == b.idcodeDontCare;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdl(text, "fuzz.bsd");
    if (read.Refused()) {
        if (read.error.line == 0 || !read.warnings.empty() || read.device.irLength != 0) std::abort();
    } else {
        if (read.device.partName.IsEmpty() || read.device.irLength == 0) std::abort();
        if ((read.device.idcode & read.idcodeDontCare) != 0) std::abort();
    }
    read.error.Format();

    if (text.find('\r') == std::string_view::npos) {
        std::string crlf;
        for (const char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        if (!SameResult(read, RykDebugDialog::ReadBsdl(crlf, "fuzz.bsd"))) std::abort();
    }
    return 0;
}
