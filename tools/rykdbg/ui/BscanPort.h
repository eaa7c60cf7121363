#pragma once

#include <string>
#include <vector>

namespace rykdbg::ui {

// The boundary-scan user ports by name: USER1..USER4 and the record's codes.
std::vector<std::string> BscanPortWords();
// "USER2" for 3; "unknown(N)" for a code that names none.
std::string BscanPortWord(int code);
// The code of a port name, letter case ignored; false for an unknown name.
bool BscanPortFromWord(const std::string& word, int& code);

}  // namespace rykdbg::ui
