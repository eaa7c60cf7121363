#include "NearestName.h"

#include <algorithm>
#include <cctype>

namespace rykdbg {

namespace {

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insert, delete, replace) that turn one text into the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A longer typed name gets no suggestion: each distance costs the product of
// the two lengths.
constexpr std::size_t kLongestSuggested = 128;

}  // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
    // Near enough: at most a third of the typed name wrong, and two edits always pass.
    const std::size_t allowed = std::max<std::size_t>(2, typed.size() / 3);
    std::string nearest;
    if (typed.size() > kLongestSuggested) return nearest;
    std::size_t best = allowed + 1;
    for (const std::string& name : names) {
        // The distance is at least the difference in length.
        const std::size_t gap =
            typed.size() > name.size() ? typed.size() - name.size() : name.size() - typed.size();
        if (gap >= best) continue;
        const std::size_t distance = EditDistance(typed, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

}  // namespace rykdbg
