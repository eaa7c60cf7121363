/*
 * Plays several browser tabs against a running dialog server and checks what the server keeps for
 * each page: its selected processor, its unsaved edits and what it last read from the option file.
 * A tab gets its page id on construction, and its later requests carry that id in a header. A
 * typical test selects a processor, changes settings, then saves or reverts, and checks the JSON
 * answers and often the option file on disk as well. The order of those steps matters, because a
 * conflict or an ended page depends on which tab read, saved or was used first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

using nlohmann::json;

// Gives an empty string when the file cannot be opened or is empty, so a search in the result then
// finds nothing instead of failing here.
std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// One browser tab of the dialog: its own page id, sent with every request.
class Tab {
public:
    // A refused or failed request leaves the id empty, as a constructor has no status to return;
    // tests that depend on the outcome check Id().
    explicit Tab(const UiProcess& ui) : ui_(ui) {
        const httplib::Result made = ui_.Post("api/page", json::object());
        if (made && made->status == 200) id_ = Body(made)["page"];
    }
    const std::string& Id() const { return id_; }

    // POST api/<name> naming the selected processor; the whole answer.
    httplib::Result Send(const std::string& name, json body) const {
        // A processor named by the caller wins over the tab's own selection, so a test can send a
        // name the tab never selected.
        if (!body.contains("processor")) body["processor"] = processor_;
        return ui_.Client().Post(ui_.Prefix() + "api/" + name, {{"X-Dialog-Page", id_}}, body.dump(),
                                 "application/json");
    }
    // Expects status 200, so calls meant to be refused go through Send. ASSERT macros cannot be
    // used in a function that returns a value; a transport failure is therefore recorded and a
    // null JSON returned.
    json Request(const std::string& name, json body = json::object()) const {
        const httplib::Result result = Send(name, std::move(body));
        EXPECT_TRUE(result);
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200) << result->body;
        return Body(result);
    }
    json Select(const std::string& processor) {
        // Set before the request, since Send fills in the processor from this field.
        processor_ = processor;
        return Request("select");
    }
    // Selects `processor` and gives it a cable whose port is `port`.
    json Cable(const std::string& processor, const std::string& port) {
        Select(processor);
        Set("cableType", "parallel3");
        return Set("cablePort", port);
    }
    // Posts one change and returns the answer. The nested braces build an array holding one
    // object: Set("cablePort", "lpt1") sends {"changes":[{"key":"cablePort","value":"lpt1"}]} with
    // the processor added by Send.
    json Set(const std::string& key, const json& value) const {
        return Request("settings", {{"changes", {{{"key", key}, {"value", value}}}}});
    }
    // Sends the page id but no processor, so the answer shows the selection the server holds for
    // the page and not the one remembered here.
    json State() const {
        return Body(ui_.Client().Get(ui_.Prefix() + "api/state", {{"X-Dialog-Page", id_}}));
    }

private:
    // Held by reference, so the UiProcess must outlive the tab. Tests keep tabs as locals and the
    // process in the fixture, which is destroyed later.
    const UiProcess& ui_;
    std::string id_;
    std::string processor_;
};

class Pages : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that did not start.
    void SetUp() override { ASSERT_FALSE(ui.Url().empty()) << ui.Errors(); }
    std::filesystem::path OptionFile(const std::string& processor) const {
        return ui.WorkDir() / "etc" / ("jvd_" + processor + ".opt");
    }
    // GoogleTest builds a new fixture object for each test, so pages and edits from one test do
    // not reach the next.
    UiProcess ui{{"--design", ExampleDesign("ppc405_ppc440.json")}};
};

TEST_F(Pages, EachTabKeepsItsOwnSelectionAndEdits) {
    Tab first(ui);
    Tab second(ui);
    ASSERT_FALSE(first.Id().empty());
    ASSERT_NE(first.Id(), second.Id());
    const json names = Body(ui.Get("api/design"))["processors"];
    // Fatal, because names[1] is read below.
    ASSERT_GE(names.size(), 2u);
    const std::string one = names[0]["name"];
    const std::string other = names[1]["name"];

    first.Cable(one, "lpt1");
    second.Select(other);  // another processor in the other tab
    // The answer holds the whole state, so this one edit shows both that the selection stayed and
    // that the earlier cable port survived the other tab's request.
    const json changed = first.Set("cableEsn", "A1B2");
    EXPECT_EQ(changed["processor"]["name"], one) << "the other tab's selection took this one's";
    EXPECT_EQ(changed["settings"]["cablePort"]["value"], "lpt1") << "this tab's edit was lost";

    second.Cable(one, "usb21");  // the same processor in both tabs, each with its own edits
    EXPECT_EQ(first.State()["settings"]["cablePort"]["value"], "lpt1");
    EXPECT_EQ(second.State()["settings"]["cablePort"]["value"], "usb21");
    EXPECT_EQ(Body(ui.Get("api/state"))["processor"], nullptr)
        << "requests without a page share none of theirs";
}

TEST_F(Pages, ASaveOverAFileChangedSinceThePageReadItIsRefusedWithTheReason) {
    const std::string one = Body(ui.Get("api/design"))["processors"][0]["name"];
    Tab first(ui);
    Tab second(ui);
    first.Cable(one, "lpt1");
    // Both tabs must select before either saves; the second tab's view of the file is then out of
    // date once the first has saved.
    second.Cable(one, "usb21");
    EXPECT_EQ(first.Request("save", {{"force", false}})["save"]["saved"], true);
    const std::string saved = FirstLine(OptionFile(one));
    EXPECT_NE(saved.find("lpt1"), std::string::npos) << saved;

    const json refused = second.Request("save", {{"force", false}})["save"];
    EXPECT_EQ(refused["saved"], false);
    EXPECT_EQ(refused["changedOnDisk"], true);
    EXPECT_EQ(refused["forceable"], true);
    EXPECT_TRUE(Contains(refused["error"]["text"], "changed on disk since this page read it")) << refused;
    EXPECT_EQ(FirstLine(OptionFile(one)), saved) << "the other tab's save went over the file";

    // Reading it again shows what it holds and lets the tab save.
    const json reread = second.Request("revert");
    EXPECT_EQ(reread["settings"]["cablePort"]["value"], "lpt1");
    // A value not used before, so that finding usb22 in the file at the end can only come from
    // this tab's later edit.
    second.Set("cablePort", "usb22");
    EXPECT_EQ(second.Request("save")["save"]["saved"], true);
    // A file changed by hand counts as well; forcing saves over it.
    std::ofstream(OptionFile(one)) << "connect ppc hw\n";
    // Leaving out force must behave as an unforced save does: the hand-written line is noticed and
    // kept.
    EXPECT_EQ(second.Request("save")["save"]["changedOnDisk"], true);
    EXPECT_EQ(second.Request("save", {{"force", true}})["save"]["saved"], true);
    EXPECT_NE(FirstLine(OptionFile(one)).find("usb22"), std::string::npos);
}

TEST_F(Pages, TellsWhetherTheSettingsDifferFromThoseSaved) {
    const std::string one = Body(ui.Get("api/design"))["processors"][0]["name"];
    Tab tab(ui);
    EXPECT_EQ(tab.Select(one)["unsaved"], false);
    EXPECT_EQ(tab.Cable(one, "lpt1")["unsaved"], true);
    const json device = {{"partName", "prom"}, {"irLength", "8"}, {"idcode", "0xa001093"}};
    tab.Set("jtagChain", json::array({device}));
    const json saved = tab.Request("save");
    EXPECT_EQ(saved["save"]["saved"], true);
    EXPECT_EQ(saved["unsaved"], false);
    EXPECT_EQ(tab.Set("cablePort", "lpt2")["unsaved"], true);
    // The flag compares values and does not just record that something was edited: lpt1 is saved,
    // lpt2 differs, and lpt1 again counts as no change.
    EXPECT_EQ(tab.Set("cablePort", "lpt1")["unsaved"], false) << "back at the saved value";
    const json reverted = tab.Request("revert");
    EXPECT_EQ(reverted["unsaved"], false);
    // The chain has to survive being written to the option file and read back, as revert drops
    // what the page held.
    EXPECT_EQ(reverted["settings"]["jtagChain"]["value"][0]["partName"], "prom")
        << "the saved chain was lost";
    EXPECT_EQ(tab.State()["settings"]["jtagChain"]["value"][0]["partName"], "prom");
}

// The control a problem of the library's check is shown at, or null.
json ProblemAt(const json& state, const std::string& control) {
    // Returns the first problem at the control; later ones at the same control are not looked at.
    // The null return becomes a JSON null, which callers test with is_null().
    for (const json& problem : state["problems"]) {
        if (problem["control"] == control) return problem;
    }
    return nullptr;
}

TEST_F(Pages, ProblemsAreNamedAtTheirControlsAndASaveWithThemMustBeForced) {
    const json names = Body(ui.Get("api/design"))["processors"];
    const std::string one = names[0]["name"];
    const std::string other = names[1]["name"];
    Tab tab(ui);
    // Starts from a configuration without problems, so the one that appears next is due to the
    // frequency alone.
    const json state = tab.Cable(one, "lpt1");
    EXPECT_TRUE(state["problems"].empty()) << state["problems"];
    const json slow = tab.Set("cableFrequency", 12345);
    const json problem = ProblemAt(slow, "cableFrequency");
    ASSERT_FALSE(problem.is_null()) << slow["problems"];
    EXPECT_EQ(problem["setting"], "cable frequency");
    EXPECT_TRUE(Contains(problem["reason"], "12345")) << problem;

    const json refused = tab.Request("save")["save"];
    EXPECT_EQ(refused["saved"], false);
    EXPECT_EQ(refused["forceable"], true);
    EXPECT_TRUE(Contains(refused["error"]["text"], "1 problem in this configuration")) << refused;
    // The refusal must come before anything is written, not after a partial save.
    EXPECT_FALSE(std::filesystem::exists(OptionFile(one)));
    EXPECT_EQ(tab.Request("save", {{"force", true}})["save"]["saved"], true);

    tab.Cable(other, "lpt2");
    EXPECT_EQ(tab.Request("save")["save"]["saved"], true);
    // One file was saved by force with its problem and the other without any, so the two statuses
    // must differ.
    json statuses = Body(ui.Get("api/statuses"))["statuses"];
    EXPECT_EQ(statuses[one]["status"], "problems") << statuses;
    EXPECT_TRUE(Contains(statuses[one]["reason"], "12345")) << statuses;
    EXPECT_EQ(statuses[other]["status"], "fine") << statuses;
    // Both files are changed behind the server's back, with no page request in between, so the new
    // statuses must come from reading the disk again.
    std::filesystem::remove(OptionFile(other));
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next request.
    std::ofstream(OptionFile(one)) << "connect ppc hw -cable type bogus\n";
    statuses = Body(ui.Get("api/statuses"))["statuses"];
    EXPECT_EQ(statuses[other]["status"], "no file") << statuses;
    EXPECT_EQ(statuses[one]["status"], "problems") << statuses;
    EXPECT_TRUE(Contains(statuses[one]["reason"], "refused")) << statuses;
}

TEST_F(Pages, RepliesGiveThePrintableFormOfTextsThatReorderOrHide) {
    const std::string one = Body(ui.Get("api/design"))["processors"][0]["name"];
    Tab tab(ui);
    tab.Cable(one, "lpt1");
    // U+202E makes the text after it display from right to left, so this name would look like
    // zl_exe.pdf although it ends in .exe.
    const std::string spoofed = "zl_\u202efdp.exe";
    const json state = tab.Set("cableEsn", spoofed);
    // The stored value stays exactly as sent; the printable form travels beside it in "shown",
    // keyed by the raw text.
    EXPECT_EQ(state["settings"]["cableEsn"]["value"], spoofed);
    EXPECT_EQ(state["shown"][spoofed], "zl_\\u{202e}fdp.exe") << state["shown"];
    // The command contains the same character, so it needs an entry of its own under the full
    // command text.
    const std::string command = state["connectCommand"];
    EXPECT_TRUE(Contains(state["shown"][command], "esn zl_\\u{202e}fdp.exe")) << state["shown"];
    EXPECT_FALSE(tab.Select(one).contains("shown")) << "plain texts are shown as they are";
}

TEST_F(Pages, ThePagesUsedLongestAgoEndAndSaySo) {
    Tab oldest(ui);
    std::vector<std::unique_ptr<Tab>> tabs;
    // With the oldest tab this makes 17 pages, and the oldest has not been used since it was made.
    for (int i = 0; i < 16; ++i) tabs.push_back(std::make_unique<Tab>(ui));
    // Uses Send because Request would record the expected 410 as a failure.
    const httplib::Result ended = oldest.Send("select", {{"processor", "x"}});
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, 410);
    EXPECT_TRUE(Contains(Body(ended)["error"]["text"], "reload the page"));
    EXPECT_EQ(tabs.back()
                  ->Send("select", {{"processor", Body(ui.Get("api/design"))["processors"][0]["name"]}})
                  ->status,
              200);
}

// A new page ends the page used longest ago among those without edits to
// save; while every page holds such edits, no page ends and none is made.
TEST_F(Pages, PagesWithSettingsNotSavedAreKept) {
    const std::string one = Body(ui.Get("api/design"))["processors"][0]["name"];
    Tab edited(ui);
    edited.Cable(one, "lpt1");
    std::vector<std::unique_ptr<Tab>> clean;
    // The edited page and these 15 make 16, so the next page forces one to end. The edited page is
    // the oldest but holds edits, so the first of the others goes instead.
    for (int i = 0; i < 15; ++i) clean.push_back(std::make_unique<Tab>(ui));
    Tab newest(ui);
    ASSERT_FALSE(newest.Id().empty());
    EXPECT_EQ(clean.front()->Send("select", {{"processor", one}})->status, 410);
    EXPECT_TRUE(edited.State()["unsaved"]) << "the edited page keeps its settings";

    std::vector<std::unique_ptr<Tab>> tabs;
    for (int i = 0; i < 16; ++i) {
        tabs.push_back(std::make_unique<Tab>(ui));
        // Edited at once, before the next page is asked for, since a page without edits could be
        // the one to end.
        tabs.back()->Cable(one, "lpt1");
    }
    // Posted directly because Tab keeps only the id and would hide the status and the text of the
    // refusal.
    const httplib::Result refused = ui.Post("api/page", json::object());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_TRUE(Contains(Body(refused)["error"]["text"], "save or revert one of them")) << refused->body;
    EXPECT_EQ(Body(refused)["messages"], json::array()) << "looking at the other pages says nothing";
    for (const auto& tab : tabs) EXPECT_TRUE(tab->State()["unsaved"]);
    // Revert is also this page's latest use, yet it is the one that ends next: having no edits
    // counts before how recently a page was used.
    tabs.front()->Request("revert");
    EXPECT_FALSE(Tab(ui).Id().empty()) << "a reverted page may end";
    EXPECT_EQ(tabs.front()->Send("select", {{"processor", one}})->status, 410);
}

}  // namespace
