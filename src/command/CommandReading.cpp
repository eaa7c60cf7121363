/*
 * Opens and closes a read of a command text. The constructor clears an earlier refusal, Refuse
 * records the first new one, and Finish and FinishOn hand over the last option read.
 */
#include "CommandReading.h"

#include <Port/Range.h>

#include "RefusalReasons.h"

namespace RykDebugDialog {
namespace detail {

CommandReading::CommandReading(std::string_view text, EngineImp& store, ReadStop* stop)
    : engine(store), cursor_(text), stop_(stop), last_(text.substr(0, 0)) {
    // Only a refusal fills the fields in.
    if (stop_ != nullptr && stop_->refused) *stop_ = ReadStop();
}

void CommandReading::Refuse(ReadStop::Kind kind, std::string_view at, const StopWords& words) {
    // The first refusal wins; later ones leave the stop as it is.
    if (stop_ == nullptr || stop_->refused) return;
    const std::string_view text = cursor_.Text();
    stop_->refused = true;
    stop_->kind = kind;
    // `at` must be a view into the read text, since its position is a pointer difference.
    stop_->position = static_cast<unsigned>(at.data() - text.data());
    stop_->length = static_cast<unsigned>(at.size());
    stop_->text.Assign(text);
    stop_->token.Assign(at);
    stop_->clause.Assign(clause_);
    const std::string_view processor =
        engine.current != nullptr ? engine.current->name.GetView() : std::string_view();
    stop_->reason = ReasonOf(kind, ReasonWords{at, clause_, processor, words});
}

void CommandReading::Finish() const {
    if (!lastOption_.empty()) lastOptionToken.Assign(lastOption_);
}

void CommandReading::FinishOn(Port::StringBase& text) const {
    // Runs before Remove, because lastOption_ may view the characters being removed.
    Finish();
    text.Remove(Port::Port_Range(0, static_cast<std::int32_t>(cursor_.Consumed())));
}

}  // namespace detail
}  // namespace RykDebugDialog
