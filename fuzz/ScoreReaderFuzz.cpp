// Coverage-guided fuzzing of the score-file reader. Besides crashes, sanitizer reports,
// leaks and runaway memory, it checks two properties of every input:
// - the reader gives the same result whether the bytes come all at once or one by one;
// - a score that reads writes back to bytes that read again to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "document/ByteSource.h"
#include "document/ScoreFile.h"
#include "document/VantoDoc.h"

namespace {

using tonvela::ScoreError;

// Hands out a few bytes per read (1, 2, ... 7, then 1 again), as a pipe may: fields
// straddle the reader's refills at every offset.
class TrickleByteSource final : public tonvela::ByteSource {
public:
    explicit TrickleByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        step_ = step_ % 7 + 1;
        const std::size_t n = std::min({buffer.size(), bytes_.size(), step_});
        std::copy_n(bytes_.begin(), n, buffer.begin());
        bytes_ = bytes_.subspan(n);
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t step_ = 0;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<std::uint8_t> Written(const tonvela::CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    Check(tonvela::WriteScore(doc, bytes) == ScoreError::None);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    tonvela::CVantoDoc whole;
    const ScoreError error = tonvela::ReadScore(input, whole);

    tonvela::CVantoDoc trickled;
    TrickleByteSource trickle(input);
    Check(tonvela::ReadScore(trickle, trickled) == error);
    if (error != ScoreError::None) {
        Check(whole.objects.empty() && whole.pageCount == 1);
        return 0;
    }

    const std::vector<std::uint8_t> bytes = Written(whole);
    Check(Written(trickled) == bytes);
    tonvela::CVantoDoc again;
    Check(tonvela::ReadScore(bytes, again) == ScoreError::None);
    Check(Written(again) == bytes);
    return 0;
}
