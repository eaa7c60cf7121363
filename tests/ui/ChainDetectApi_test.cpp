// The dialog's Detect chain request against the chain simulator.
#include <gtest/gtest.h>

#include <string>

#include "ChainFixtures.h"
#include "JtagChainSimulator.h"
#include "UiProcess.h"

namespace {

using chainsim::SimulatedDevice;
using nlohmann::json;

// Detection runs against a simulated chain of two devices, and the connect command is read before
// and after to show that detecting alone changes nothing. The answer's devices array is then
// posted unchanged as the jtagChain setting, so the two requests must agree on its shape.
TEST(DialogChainDetect, DetectsWithoutChangingAndTheResultReplacesTheChainThroughTheSetting) {
    chainsim::BsdlDirectory library;
    library.Write("alpha.bsd", chainsim::BsdlText("KV_ALPHA", 6, chainsim::IdcodeBits(0x1a5e1e2b)));
    chainsim::RemoteBitbangServer server(
        {SimulatedDevice::WithIdcode(6, 0x1a5e1e2b), SimulatedDevice::WithIdcode(5, 0x7e57c0d1)});
    UiProcess ui;
    ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
    ASSERT_EQ(ui.Post("api/select", {{"processor", "zorlin_0"}})->status, 200);
    const std::string before = Body(ui.Get("api/state"))["connectCommand"];

    const httplib::Result detected =
        ui.Post("api/chain-detect", {{"processor", "zorlin_0"},
                                     {"remoteBitbang", "127.0.0.1:" + std::to_string(server.Port())},
                                     {"bsdlDirectories", {library.Path().string()}}});
    ASSERT_TRUE(detected);
    ASSERT_EQ(detected->status, 200) << detected->body;
    const json detect = Body(detected)["detect"];
    // The total is the sum of the simulated registers, 6 + 5 = 11 bits.
    EXPECT_EQ(detect["totalIrLength"], 11);
    ASSERT_EQ(detect["chain"].size(), 2u);
    // Only 0x1a5e1e2b has a BSDL file in the library, so only that device gets a part name; the
    // other is listed as UNKNOWN with its 5 bits.
    EXPECT_EQ(detect["chain"][0]["partName"], "KV_ALPHA");
    EXPECT_EQ(detect["chain"][1]["irLength"], 5);
    EXPECT_EQ(detect["jtagDevices"], json({"KV_ALPHA:6:0x1a5e1e2b", "UNKNOWN:5:0x7e57c0d1"}));
    EXPECT_FALSE(detect.contains("notConfigurable"));
    EXPECT_EQ(Body(ui.Get("api/state"))["connectCommand"], before);  // nothing changed yet

    // The page replaces the chain with the devices given, through the chain setting.
    const json state =
        Body(ui.Post("api/settings", {{"processor", "zorlin_0"},
                                      {"changes", {{{"key", "jtagChain"}, {"value", detect["devices"]}}}}}));
    // UNKNOWN has to pass the setter like a real part name, and devicenr counts from 1 while the
    // chain array above counts from 0.
    EXPECT_NE(
        state["connectCommand"].get<std::string>().find("-configdevice devicenr 1 partname KV_ALPHA irlength "
                                                        "6 idcode 0x1a5e1e2b -configdevice devicenr 2 "
                                                        "partname UNKNOWN irlength 5 idcode 0x7e57c0d1"),
        std::string::npos)
        << state.dump();
}

TEST(DialogChainDetect, SaysWhyNothingWasDetectedAndRefusesOtherShapes) {
    chainsim::RemoteBitbangServer stuck({SimulatedDevice::WithIdcode(6, 0x1a5e1e2b)},
                                        chainsim::Fault::TDO_STUCK_0);
    // Neither device offers an IDCODE, so no BSDL file can be matched to supply the lengths 3 and
    // 4.
    chainsim::RemoteBitbangServer twoUnknown({SimulatedDevice::Bypass(3), SimulatedDevice::Bypass(4)});
    UiProcess ui;
    ASSERT_FALSE(ui.Url().empty()) << ui.Errors();

    const json broken = Body(ui.Post(
        "api/chain-detect", {{"remoteBitbang", "127.0.0.1:" + std::to_string(stuck.Port())}}))["detect"];
    EXPECT_EQ(broken["error"]["text"], "broken chain: TDO stays at 0 within 1024 bits of the data registers");

    const json unknown = Body(ui.Post(
        "api/chain-detect", {{"remoteBitbang", "127.0.0.1:" + std::to_string(twoUnknown.Port())}}))["detect"];
    // A chain that cannot be configured still gets an answer: devices is empty, and
    // notConfigurable names the first device in the way.
    EXPECT_EQ(unknown["devices"], json::array());
    EXPECT_EQ(unknown["notConfigurable"],
              "device 1 (BYPASS only) has no known IR length: add its BSDL file to the library");

    // The four bodies are two sources at once, no source, a number in place of the address string,
    // and a plain string where a list of directories belongs.
    for (const json& body :
         {json{{"remoteBitbang", "127.0.0.1:1"}, {"openocd", "127.0.0.1:2"}}, json::object(),
          json{{"openocd", 6666}}, json{{"openocd", "127.0.0.1:6666"}, {"bsdlDirectories", "d"}}}) {
        const httplib::Result result = ui.Post("api/chain-detect", body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << body.dump();
    }
    // This address has the right JSON type, so its refusal is read from detect's error, not from a
    // 400 status.
    const json address = Body(ui.Post("api/chain-detect", {{"openocd", "nowhere"}}))["detect"];
    EXPECT_EQ(address["error"]["text"], "\"nowhere\" is not HOST:PORT");
}

}  // namespace
