#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace RykHwDb {
namespace detail {

// A field's place in a design file, as in "instances[3].addressRanges[0].base":
// a chain of member names and list positions that becomes text only for a
// message. The names it is given must outlive it.
class FieldPath {
public:
    FieldPath() = default;  // the design itself
    FieldPath(const FieldPath& parent, std::string_view member) : parent_(&parent), member_(member) {}
    FieldPath(const FieldPath& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    std::string Text() const {
        if (parent_ == nullptr) return std::string();
        std::string text = parent_->Text();
        if (isIndex_) return text + "[" + std::to_string(index_) + "]";
        if (!text.empty()) text += '.';
        return text.append(member_);
    }

private:
    const FieldPath* parent_ = nullptr;
    std::string_view member_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

}  // namespace detail
}  // namespace RykHwDb
