/*
 * Translates between port names and codes by searching one small table, which also gives the list
 * of names its order.
 */
#include "ui/BscanPort.h"

#include <strings.h>

namespace rykdbg::ui {

namespace {

struct BscanPort {
    const char* word;
    int code;
};

const BscanPort kBscanPorts[] = {{"USER1", 2}, {"USER2", 3}, {"USER3", 34}, {"USER4", 35}};

}  // namespace

std::vector<std::string> BscanPortWords() {
    std::vector<std::string> words;
    for (const BscanPort& port : kBscanPorts) words.emplace_back(port.word);
    return words;
}

std::string BscanPortWord(int code) {
    for (const BscanPort& port : kBscanPorts) {
        if (port.code == code) return port.word;
    }
    // This text is for display only; BscanPortFromWord does not take it back.
    return "unknown(" + std::to_string(code) + ")";
}

bool BscanPortFromWord(const std::string& word, int& code) {
    for (const BscanPort& port : kBscanPorts) {
        if (strcasecmp(word.c_str(), port.word) == 0) {
            code = port.code;
            return true;
        }
    }
    // The caller's code is left as it was.
    return false;
}

}  // namespace rykdbg::ui
