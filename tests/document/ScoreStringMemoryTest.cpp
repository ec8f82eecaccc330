// What reading a string costs before its bytes are there. This program replaces the global
// operator new to note the largest single request made while a read is watched, so it runs
// on its own, apart from the other score-file tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "document/ScoreFile.h"
#include "document/ScoreFileBytes.h"
#include "model/MuChar.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestRequest{0};

}  // namespace

// Not inlined: the optimiser would otherwise see free() meet what operator new gave and
// take the pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        std::size_t seen = largestRequest.load(std::memory_order_relaxed);
        while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(std::max<std::size_t>(size, 1))) return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tonvela {
namespace {

using testing::FileBytes;

// The largest single allocation made while `read` runs.
template <typename Read>
std::size_t LargestRequestDuring(Read&& read) {
    largestRequest = 0;
    watching = true;
    read();
    watching = false;
    return largestRequest;
}

// A glyph whose face string starts with `escape` and then holds `present` bytes of text.
std::vector<std::uint8_t> CharWithFaceHead(const FileBytes& escape, std::size_t present) {
    FileBytes file;
    file.Header(1, 1).NewClass("CMuChar").BasePart(0, 0.1, 0.1, 0.0125, 0.025).Word(0).Word(u'1');
    file.bytes.insert(file.bytes.end(), escape.bytes.begin(), escape.bytes.end());
    file.bytes.resize(file.bytes.size() + present, 'A');
    return file.bytes;
}

// A source that serves `head` and then the letter A without end.
class EndlessLetters final : public ByteSource {
public:
    explicit EndlessLetters(std::vector<std::uint8_t> head) : head_(std::move(head)) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        for (std::uint8_t& b : buffer) {
            b = served_ < head_.size() ? head_[served_] : std::uint8_t{'A'};
            ++served_;
        }
        return buffer.size();
    }

private:
    std::vector<std::uint8_t> head_;
    std::size_t served_ = 0;
};

constexpr std::size_t PRESENT = 256 * 1024;
// What holding PRESENT bytes of text may take at once: the text, room to grow, a buffer.
constexpr std::size_t BOUND = 4 * PRESENT;

// The longest lengths each escape can say, with a quarter of a megabyte of their bytes there:
// the read fails where the data ends, having asked for memory by what arrived, not by the
// 2 to 4 gigabytes the length says.
TEST(ScoreStringMemory, AHugeLengthHoldsOnlyTheBytesThatArrive) {
    struct Case {
        const char* name;
        FileBytes escape;
    };
    const Case cases[] = {
        {"Unicode DWORD", FileBytes().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFE)},
        {"Unicode QWORD", FileBytes().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).Qword(0x7FFFFFFF)},
        {"single-byte DWORD", FileBytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = CharWithFaceHead(c.escape, PRESENT);
        CVantoDoc doc;
        ScoreError error = ScoreError::None;
        const std::size_t largest = LargestRequestDuring([&] { error = ReadScore(bytes, doc); });
        EXPECT_EQ(error, ScoreError::UnexpectedFormat);
        EXPECT_LT(largest, BOUND);
        EXPECT_TRUE(doc.objects.empty());
    }
}

// The same length from a source without end: the read stops at the byte limit.
TEST(ScoreStringMemory, AnEndlessStringStopsAtTheByteLimit) {
    EndlessLetters source(
        CharWithFaceHead(FileBytes().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFE), 0));
    CVantoDoc doc;
    ScoreError error = ScoreError::None;
    const std::size_t largest =
        LargestRequestDuring([&] { error = ReadScore(source, doc, SCORE_INDEX_LIMIT, PRESENT); });
    EXPECT_EQ(error, ScoreError::ReadFailed);
    EXPECT_LT(largest, BOUND);
}

// The watch sees the allocations of a read: a string that is there is held whole.
TEST(ScoreStringMemory, AStringThatIsThereIsHeld) {
    const std::size_t units = PRESENT / 2;
    const std::vector<std::uint8_t> bytes = CharWithFaceHead(
        FileBytes().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(static_cast<std::uint32_t>(units)), PRESENT);
    CVantoDoc doc;
    ScoreError error = ScoreError::ReadFailed;
    const std::size_t largest = LargestRequestDuring([&] { error = ReadScore(bytes, doc); });
    ASSERT_EQ(error, ScoreError::None);
    EXPECT_EQ(static_cast<const CMuChar*>(doc.objects[0])->faceName, std::u16string(units, u'\u4141'));
    EXPECT_GE(largest, PRESENT);
    EXPECT_LT(largest, BOUND);
}

}  // namespace
}  // namespace tonvela
