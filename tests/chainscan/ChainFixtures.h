#pragma once

#include <RykDebugDialog/BsdlLibrary.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace chainsim {

// A small description: the entity, its IR length and its 32 IDCODE bits
// (most significant first, 'X' for a bit left open).
inline std::string BsdlText(const std::string& entity, unsigned irLength, const std::string& idcodeBits) {
    return "entity " + entity + " is\n  attribute INSTRUCTION_LENGTH of " + entity + " : entity is " +
           std::to_string(irLength) + ";\n  attribute IDCODE_REGISTER of " + entity + " : entity is\n    \"" +
           idcodeBits + "\";\nend " + entity + ";\n";
}

// The 32 bits of `value`, most significant first.
inline std::string IdcodeBits(unsigned value) {
    std::string bits;
    for (int i = 31; i >= 0; --i) bits += ((value >> i) & 1) != 0 ? '1' : '0';
    return bits;
}

// A loopback port on which nobody listens (until somebody takes it).
inline int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no loopback port");
    ::close(fd);
    return ntohs(address.sin_port);
}

// A directory of BSDL files that lives as long as the object.
class BsdlDirectory {
public:
    BsdlDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rykdbg-bsdl-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~BsdlDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BsdlDirectory(const BsdlDirectory&) = delete;
    BsdlDirectory& operator=(const BsdlDirectory&) = delete;

    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = path_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace chainsim
