// Coverage-guided fuzzing of the hand-over request, which the running editor reads from
// anyone of its user who connects. Besides crashes, sanitizer reports and runaway memory, it
// checks that:
// - the reader comes to the same verdict and the same files whether the bytes arrive as the
//   reader asks for them or a few at a time, as a socket may hand them over;
// - more bytes at once than the reader wants are refused, never buffered;
// - a request that is accepted is exactly the request its files make: nothing else opens.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "session/OpenRequest.h"

namespace {

using tonvela::OpenRequestReader;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Feeds `input` in pieces of at most `piece(i)` bytes, never more than the reader wants;
// returns how many bytes were taken.
template <typename Piece>
qsizetype FeedAll(OpenRequestReader& reader, QByteArrayView input, Piece piece) {
    qsizetype taken = 0;
    for (int i = 0; reader.Current() == OpenRequestReader::State::Incomplete && taken < input.size(); ++i) {
        const qsizetype n = std::min({reader.Wanted(), input.size() - taken, piece(i)});
        Check(n > 0);
        reader.Feed(input.sliced(taken, n));
        taken += n;
    }
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    OpenRequestReader asked;
    const qsizetype taken = FeedAll(asked, input, [&](int) { return input.size(); });
    OpenRequestReader trickled;
    FeedAll(trickled, input, [](int i) { return qsizetype{i % 7 + 1}; });
    Check(trickled.Current() == asked.Current());
    Check(trickled.Files() == asked.Files());
    Check(asked.Current() != OpenRequestReader::State::Incomplete || asked.Wanted() > 0);

    if (asked.Current() == OpenRequestReader::State::Complete) {
        Check(tonvela::EncodeOpenRequest(asked.Files()) == input.first(taken));
        // The same request with one byte too many in one piece is refused whole.
        if (input.size() > taken) {
            OpenRequestReader greedy;
            Check(greedy.Feed(input.first(taken + 1)) == OpenRequestReader::State::Malformed);
            Check(greedy.Files().isEmpty());
        }
    } else {
        Check(asked.Files().isEmpty());
    }
    return 0;
}
