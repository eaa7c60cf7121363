/*
 * Splits "host:port" text into its two parts, writing the results after every check has passed, so
 * a refused text leaves them unchanged.
 */
#include <RykDebugDialog/ChainTransports.h>

#include <string>
#include <string_view>

namespace RykDebugDialog {

bool SplitHostPort(const Port::StringBase& text, Port::StringBase& host, int& port) {
    const std::string_view view = text.GetView();
    // The last colon counts, so "[::1]:4444" gives "[::1]" and 4444.
    const std::size_t colon = view.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view name = view.substr(0, colon);
    const std::string_view number = view.substr(colon + 1);
    // At most five digits keeps stoi from overflowing or throwing.
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const int value = std::stoi(std::string(number));
    if (value < 1 || value > 65535) return false;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    } else if (name.find(':') != std::string_view::npos) {
        return false;  // an IPv6 address needs its brackets
    }
    if (name.find_first_of(" \t\r\n[]") != std::string_view::npos) return false;
    // ":4444" has no host and means the local machine.
    host = name.empty() ? "127.0.0.1" : std::string(name).c_str();
    port = value;
    return true;
}

}  // namespace RykDebugDialog
