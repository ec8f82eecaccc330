// Coverage-guided fuzzing of the notes beside recovery copies, which the next start reads
// back from a folder a crash may have left in any state. Besides crashes, sanitizer reports
// and runaway memory, it checks that a note that reads writes back to bytes that read again
// to the same note and the same bytes: a note has one spelling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "session/RecoveryNote.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tonvela::RecoveryNote note;
    if (!tonvela::ParseRecoveryNote(input, note)) return 0;
    Check(!note.title.isEmpty());
    Check(!note.file.exists || (note.file.size >= 0 && note.file.modifiedNs >= 0));
    const QByteArray written = tonvela::EncodeRecoveryNote(note);
    tonvela::RecoveryNote again;
    Check(tonvela::ParseRecoveryNote(written, again));
    Check(again == note);
    Check(tonvela::EncodeRecoveryNote(again) == written);
    return 0;
}
