/*
 * Checks the table of default ports, speeds and accepted frequencies for each cable type, and the
 * code around it: the frequency rule applied when a cable clause is read, and the static helpers
 * that fill in or list cables. The frequency tests set up a cable record, call the rule directly
 * through the parser's test access, and then read the error text back. The plug-in tests share one
 * KivJtag registry, so they clear it before they register names and again at the end.
 */
#include <KivJtag/KivJtag.h>
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ParserTestAccess.h"

namespace {

using namespace RykDebugDialog;
using Port::StringBase;
using Access = JvdOption_Parser::TestAccess;

// Type values that stand for no cable, one positive and one negative. The engine must answer for
// them as it does for CABLE_NONE: speed 0, an empty port and the supported text "0". The negative
// one would slip past a check that tests only an upper bound.
constexpr auto kOutside = static_cast<Engine::CableType>(6);
constexpr auto kNegative = static_cast<Engine::CableType>(-3);

TEST(CableCatalogue, DefaultsAndSupportedSpeeds) {
    const struct {
        Engine::CableType type;
        unsigned speed;
        const char* port;
        const char* supported;
    } cases[] = {
        {Engine::CABLE_NONE, 0, "", "0"},
        {Engine::CABLE_SVF_FILE, 0, "", "0"},
        {Engine::CABLE_PARALLEL, 5000000, "LPT1", "200000 625000 2500000 5000000"},
        {Engine::CABLE_STATION_USB, 6000000, "USB21", "750000 1500000 3000000 6000000 12000000 24000000"},
        {Engine::CABLE_PARALLEL3, 200000, "LPT1", "200000"},
        {Engine::CABLE_PLUGIN, 0, "", "0"},
        {kOutside, 0, "", "0"},
        {kNegative, 0, "", "0"},
    };
    Engine engine;
    for (const auto& c : cases) {
        EXPECT_EQ(engine.GetDefaultCableSpeed(c.type), c.speed) << c.type;
        EXPECT_STREQ(engine.GetDefaultCablePort(c.type).GetString(), c.port) << c.type;
        EXPECT_STREQ(engine.GetSupportedCableSpeed(c.type).GetString(), c.supported) << c.type;
    }
}

TEST(CableCatalogue, SupportedTextListsTheAcceptedFrequencies) {
    // Each entry holds its speeds twice, as a text and as an array, so a change to one needs the
    // same change to the other. The text is rebuilt here from the array with single spaces, and an
    // entry without frequencies must read "0".
    for (unsigned i = 0; i < CableSpecCount(); ++i) {
        const CableSpec& spec = CableSpecAt(i);
        std::string listed;
        for (unsigned f = 0; f < spec.frequencyCount; ++f) {
            listed += (f == 0 ? "" : " ") + std::to_string(spec.frequencies[f]);
        }
        EXPECT_EQ(spec.supportedSpeeds, spec.frequencyCount == 0 ? "0" : listed) << spec.type;
        // A refusal text must exist exactly for the types that have a frequency list, since a type
        // without a list has no speed to refuse.
        EXPECT_EQ(spec.frequencyMessage != nullptr, spec.frequencyCount != 0) << spec.type;
    }
}

// --- the frequency rule of the cable-clause reader ---

struct FrequencyCase {
    Engine::CableType type;
    unsigned speed;
    JvdOption_Parser::PARSER_RETURN result;
    const char* error;
};

TEST(FrequencyRule, AcceptsOnlyTheListedFrequencies) {
    const auto OK = JvdOption_Parser::PARSER_OK;
    const auto ERR = JvdOption_Parser::PARSER_ERROR;
    // Types with a list accept only its members, so 0 is refused for the station cable; types
    // without a list take any number. The message prints the speed as a signed number, so
    // 0xFFFFFFFF comes out as -1. The texts are compared exactly: after the line break the
    // parallel cables have a space and the station cable has none.
    const FrequencyCase cases[] = {
        {Engine::CABLE_PARALLEL3, 200000, OK, ""},
        {Engine::CABLE_PARALLEL3, 625000, ERR,
         "UnSupported Tolvan Parallel3 Cable Frequency - 625000\n Supported Frequencies: 200000"},
        {Engine::CABLE_PARALLEL, 625000, OK, ""},
        {Engine::CABLE_PARALLEL, 5000000, OK, ""},
        {Engine::CABLE_PARALLEL, 6000000, ERR,
         "UnSupported Tolvan Parallel4 Cable Frequency - 6000000\n Supported Frequencies: 200000, 625000, "
         "2500000, "
         "5000000"},
        {Engine::CABLE_STATION_USB, 24000000, OK, ""},
        {Engine::CABLE_STATION_USB, 1000000, ERR,
         "UnSupported Tolvan StationUSB Cable Frequency - 1000000\nSupported Frequencies: 750000, 1500000, "
         "3000000, "
         "6000000, 12000000, 24000000"},
        {Engine::CABLE_STATION_USB, 0, ERR,
         "UnSupported Tolvan StationUSB Cable Frequency - 0\nSupported Frequencies: 750000, 1500000, "
         "3000000, "
         "6000000, 12000000, 24000000"},
        {Engine::CABLE_PARALLEL3, 0xFFFFFFFFu, ERR,
         "UnSupported Tolvan Parallel3 Cable Frequency - -1\n Supported Frequencies: 200000"},
        {Engine::CABLE_PLUGIN, 12345, OK, ""},
        {Engine::CABLE_SVF_FILE, 1, OK, ""},
        {Engine::CABLE_NONE, 7, OK, ""},
        {kOutside, 7, OK, ""},
    };
    for (const FrequencyCase& c : cases) {
        // A fresh engine for each case keeps the text of one refusal out of the next case, where
        // an accepted speed must leave the text empty.
        Engine engine;
        engine.imp->cable->CableOptionInit(c.type);
        // Written after the init, so that the speed under test is the case's own, whatever the
        // init sets.
        engine.imp->cable->speed = c.speed;
        // With 0 the speed in the record is tested as it stands; the next test passes 1 for a
        // missing frequency. The rule only judges, so even a refused speed stays in the record.
        EXPECT_EQ(Access::setcable_frequency(*engine.imp, 0), c.result) << c.type << " " << c.speed;
        EXPECT_EQ(engine.imp->cable->speed, c.speed);
        StringBase text;
        engine.GetErrorStr(text);
        EXPECT_STREQ(text.GetString(), c.error) << c.type << " " << c.speed;
    }
}

TEST(FrequencyRule, MissingFrequencyTakesTheDefault) {
    const struct {
        Engine::CableType type;
        unsigned speed;
    } cases[] = {
        {Engine::CABLE_STATION_USB, 6000000}, {Engine::CABLE_PARALLEL, 5000000},
        {Engine::CABLE_PARALLEL3, 200000},    {Engine::CABLE_PLUGIN, 0},
        {Engine::CABLE_SVF_FILE, 0},          {kOutside, 0},
    };
    for (const auto& c : cases) {
        Engine engine;
        engine.imp->cable->cableType = c.type;
        // 1000000 is neither a default nor a listed speed of these types. The test therefore
        // passes only if the value is replaced, and the OK result shows that it does not count as
        // a refused speed.
        engine.imp->cable->speed = 1000000;
        EXPECT_EQ(Access::setcable_frequency(*engine.imp, 1), JvdOption_Parser::PARSER_OK) << c.type;
        EXPECT_EQ(engine.imp->cable->speed, c.speed) << c.type;
        StringBase text;
        engine.GetErrorStr(text);
        EXPECT_STREQ(text.GetString(), "");
    }
}

TEST(FrequencyRule, RefusalIsReportedToTheOwningEngine) {
    // A store that reports to another engine, as the stand-alone services arrange it.
    Engine owner;
    EngineImp store;
    // The refusal text follows this pointer to the owner. The owner is declared first and so
    // outlives the store that points to it.
    store.engine = &owner;
    store.cable->CableOptionInit(Engine::CABLE_PARALLEL3);
    store.cable->speed = 625000;
    EXPECT_EQ(Access::setcable_frequency(store, 0), JvdOption_Parser::PARSER_ERROR);
    StringBase text;
    owner.GetErrorStr(text);
    EXPECT_STREQ(text.GetString(),
                 "UnSupported Tolvan Parallel3 Cable Frequency - 625000\n Supported Frequencies: 200000");

    // A store without an engine keeps the text itself.
    EngineImp alone;
    alone.cable->CableOptionInit(Engine::CABLE_PARALLEL3);
    alone.cable->speed = 1;
    EXPECT_EQ(Access::setcable_frequency(alone, 0), JvdOption_Parser::PARSER_ERROR);
    EXPECT_STREQ(alone.errorStr.GetString(),
                 "UnSupported Tolvan Parallel3 Cable Frequency - 1\n Supported Frequencies: 200000");
}

// --- static helpers ---

TEST(TolvanCableOptions, PluginRefusedOthersStoredUnchecked) {
    // A refused type gives 1 and changes nothing. The others are stored as given, with no check of
    // the speed against the type: 5000000 goes into a PARALLEL3 record although the frequency rule
    // would refuse it there.
    const struct {
        Engine::CableType type;
        unsigned speed;
        const char* port;
        int result;
    } cases[] = {
        {Engine::CABLE_PLUGIN, 200000, "LPT2", 1},
        {Engine::CABLE_SVF_FILE, 0, "", 0},
        {Engine::CABLE_PARALLEL3, 5000000, "LPT2", 0},
        {Engine::CABLE_NONE, 1, "X", 0},
        {kOutside, 9, "Y", 0},
    };
    for (const auto& c : cases) {
        CableOption cable;
        cable.CableOptionInit(Engine::CABLE_STATION_USB);
        cable.esn = "ESN";
        cable.moduleName = "drv";
        // The copy holds the values a refused call must leave in place. The esn and moduleName are
        // marked beforehand because they must survive a successful call as well.
        const CableOption before = cable;
        EXPECT_EQ(Engine::SetTolvanCableOptions(cable, c.type, c.speed, c.port), c.result) << c.type;
        const bool stored = c.result == 0;
        EXPECT_EQ(cable.cableType, stored ? c.type : before.cableType);
        EXPECT_EQ(cable.speed, stored ? c.speed : before.speed);
        EXPECT_STREQ(cable.port.GetString(), stored ? c.port : before.port.GetString());
        EXPECT_STREQ(cable.esn.GetString(), "ESN");
        EXPECT_STREQ(cable.moduleName.GetString(), "drv");
    }
}

// These answers do not depend on the input. In particular, CABLE_SVF_FILE comes back even for an
// empty name, so a caller must not take it as a sign that the name was recognised.
TEST(CableHelpers, ListsNamesAndTypesGiveFixedAnswers) {
    std::vector<StringBase> cables = {"kept"};
    EXPECT_EQ(Engine::GetTolvanCablesList(cables), 0);
    ASSERT_EQ(cables.size(), 1u);
    EXPECT_STREQ(cables[0].GetString(), "kept");
    for (auto type : {Engine::CABLE_NONE, Engine::CABLE_PARALLEL, Engine::CABLE_PLUGIN, kOutside}) {
        EXPECT_STREQ(Engine::GetCableName(type).GetString(), "") << type;
    }
    for (const char* name : {"", "tolvan_parallel", "tolvan_plugin", "anything"}) {
        EXPECT_EQ(Engine::GetCableType(StringBase(name)), Engine::CABLE_SVF_FILE) << name;
    }
}

TEST(PluginCount, CountsRegisteredPluginsAndPrintsTheCount) {
    const struct {
        std::vector<const char*> plugins;
        const char* printed;
    } cases[] = {
        {{}, "Number of Plugins: 0\n"},
        {{"usb_blaster"}, "Number of Plugins: 1\n"},
        {{"a", "b", "c"}, "Number of Plugins: 3\n"},
    };
    for (const auto& c : cases) {
        // Names left from the case before would add to the count.
        KivJtag_clearPlugins();
        for (const char* name : c.plugins) ASSERT_EQ(KivJtag_registerPlugin(name), 0);
        std::vector<StringBase> cables = {"kept"};
        // The capture is ended before the checks run, so that it cannot swallow a failure message
        // of theirs.
        testing::internal::CaptureStdout();
        const int count = Engine::Get3rdPartyCablesList(cables);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count, static_cast<int>(c.plugins.size()));
        EXPECT_EQ(printed, c.printed);
        ASSERT_EQ(cables.size(), 1u);
        EXPECT_STREQ(cables[0].GetString(), "kept");
    }
    KivJtag_clearPlugins();
}

// Callers may ask from several threads at once; each call releases the
// session it opened.
TEST(CableCatalogue, ThirdPartyCablesListFromSeveralThreadsLeavesNoSession) {
    KivJtag_clearPlugins();
    ASSERT_EQ(KivJtag_registerPlugin("usb_blaster"), 0);
    const int sessionsBefore = KivJtag_sessionCount();
    // The threads only count wrong answers, and the main thread checks the sum. It is atomic
    // because several threads may add to it at once.
    std::atomic<int> wrongCounts{0};
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrongCounts] {
            for (int i = 0; i < 200; ++i) {
                std::vector<StringBase> cables;
                if (Engine::Get3rdPartyCablesList(cables) != 1) ++wrongCounts;
            }
        });
    }
    // All threads must end before the capture is read and before wrongCounts, which they hold by
    // reference, goes out of scope.
    for (std::thread& thread : threads) thread.join();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrongCounts.load(), 0);
    EXPECT_EQ(KivJtag_sessionCount(), sessionsBefore);
    // Four threads with 200 calls each print one line per call, which makes 800 line breaks.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 800);
    KivJtag_clearPlugins();
}

}  // namespace
