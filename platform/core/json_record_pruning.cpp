/*
 * Copies JSON text into out_ through a JsonTextCursor and asks the judge about each element of the
 * top-level array, or of each array that is directly a member value of a top-level object.
 * Elements the judge declines are left out. copyArray and copyEnvelope return the position past
 * what they copied, or kMalformed, which each caller passes up so that run returns none. The
 * public function returns text only when at least one element was left out.
 */
#include "platform/core/json_record_pruning.hpp"

#include "platform/core/json_text_cursor.hpp"

namespace platform::core {

namespace {

constexpr std::size_t kMalformed = JsonTextCursor::kMalformed;

class Pruner {
  public:
    Pruner(std::string_view json, const std::function<ElementVerdict(std::string_view)>& judge)
        : cursor_(json), judge_(judge) {}

    /// The pruned text, none when it cannot be pruned.
    std::optional<std::string> run() {
        // The output never outgrows the input: it holds a subset of the elements and at most as
        // many commas.
        out_.reserve(cursor_.size());
        std::size_t at = cursor_.skipSpace(0);
        if (cursor_.at(at) == '[') {
            at = copyArray(at);
        } else if (cursor_.at(at) == '{') {
            at = copyEnvelope(at);
        } else {
            return std::nullopt;
        }
        // Text after the value, as in "[1] x", makes the whole prune fail.
        if (at == kMalformed || cursor_.skipSpace(at) != cursor_.size()) {
            return std::nullopt;
        }
        return std::move(out_);
    }

    std::size_t leftOut() const { return leftOut_; }

  private:
    /// Copies the array opening at `at` with the elements the judge declines left out; past
    /// its "]".
    std::size_t copyArray(std::size_t at) {
        out_.push_back('[');
        at = cursor_.skipSpace(at + 1);
        if (cursor_.at(at) == ']') {
            out_.push_back(']');
            return at + 1;
        }
        // A comma goes before each kept element but the first, so leaving out a in [a,b,c] gives
        // [b,c].
        bool kept = false;
        while (true) {
            const std::size_t end = cursor_.valueEnd(at);
            // valueEnd returns its start when no value stands there, as after the comma of [1,].
            if (end == kMalformed || end == at) {
                return kMalformed;
            }
            switch (judge_(cursor_.slice(at, end))) {
                case ElementVerdict::keep:
                    if (kept) {
                        out_.push_back(',');
                    }
                    // Spaces between elements are dropped.
                    out_.append(cursor_.slice(at, end));
                    kept = true;
                    break;
                case ElementVerdict::leaveOut:
                    ++leftOut_;
                    break;
                case ElementVerdict::giveUp:
                    return kMalformed;
            }
            at = cursor_.skipSpace(end);
            if (cursor_.at(at) == ']') {
                out_.push_back(']');
                return at + 1;
            }
            if (cursor_.at(at) != ',') {
                return kMalformed;
            }
            at = cursor_.skipSpace(at + 1);
        }
    }

    /// Copies the object opening at `at`, pruning the arrays that are its members' values;
    /// past its "}". Keys and other values are copied as they stand, for the parser to judge.
    std::size_t copyEnvelope(std::size_t at) {
        // Text from copiedUpTo on is not yet copied. Keys, spaces and other values go out in bulk
        // slices; only the member arrays are rebuilt.
        std::size_t copiedUpTo = at;
        at = cursor_.skipSpace(at + 1);
        if (cursor_.at(at) == '}') {
            out_.append(cursor_.slice(copiedUpTo, at + 1));
            return at + 1;
        }
        while (true) {
            const std::size_t keyEnd = cursor_.valueEnd(at);
            if (keyEnd == kMalformed || cursor_.at(at) != '"') {
                return kMalformed;
            }
            at = cursor_.skipSpace(keyEnd);
            if (cursor_.at(at) != ':') {
                return kMalformed;
            }
            at = cursor_.skipSpace(at + 1);
            if (cursor_.at(at) == '[') {
                out_.append(cursor_.slice(copiedUpTo, at));
                at = copyArray(at);
                if (at == kMalformed) {
                    return kMalformed;
                }
                copiedUpTo = at;
            } else {
                at = cursor_.valueEnd(at);
                if (at == kMalformed) {
                    return kMalformed;
                }
            }
            at = cursor_.skipSpace(at);
            if (cursor_.at(at) == '}') {
                out_.append(cursor_.slice(copiedUpTo, at + 1));
                return at + 1;
            }
            if (cursor_.at(at) != ',') {
                return kMalformed;
            }
            at = cursor_.skipSpace(at + 1);
        }
    }

    JsonTextCursor cursor_;
    // A reference: the judge must outlive the Pruner.
    const std::function<ElementVerdict(std::string_view)>& judge_;
    std::string out_;
    std::size_t leftOut_ = 0;
};

}  // namespace

std::optional<std::string> jsonWithoutUnreadableElements(
    std::string_view json, const std::function<ElementVerdict(std::string_view element)>& judge,
    std::size_t& leftOut) {
    Pruner pruner(json, judge);
    auto pruned = pruner.run();
    // Written in every case; after a give-up it counts only the elements judged before it.
    leftOut = pruner.leftOut();
    // With nothing left out, the caller keeps its own text rather than a copy.
    if (!pruned || leftOut == 0) {
        return std::nullopt;
    }
    return pruned;
}

}  // namespace platform::core
