#include <command/ByteChunks.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using RykDebugDialog::detail::LoadBytes;

namespace {

// Every count from 0 to 8, each byte value at each place: the bytes form a
// little-endian number with zeros above them. The bytes sit in a buffer of
// exactly `count` bytes, so that a read past them is caught under ASan.
TEST(ByteChunksTest, LoadBytesReadsExactlyTheCountedBytes) {
    for (std::size_t count = 0; count <= 8; ++count) {
        for (std::size_t place = 0; place < count; ++place) {
            for (int value = 0; value < 256; ++value) {
                const std::unique_ptr<char[]> bytes(new char[count]);
                std::uint64_t expected = 0;
                for (std::size_t i = 0; i < count; ++i) {
                    const auto byte = static_cast<unsigned char>(i == place ? value : 0xA0 + i);
                    bytes[i] = static_cast<char>(byte);
                    expected |= static_cast<std::uint64_t>(byte) << (8 * i);
                }
                ASSERT_EQ(LoadBytes(bytes.get(), count), expected) << count << " @" << place << " " << value;
            }
        }
    }
    EXPECT_EQ(LoadBytes(nullptr, 0), 0u);
}

}  // namespace
