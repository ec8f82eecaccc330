// Coverage-guided fuzzing of the shorthand reader and the typesetter. Besides crashes,
// sanitizer reports, leaks, runaway memory and time, it checks the rules every text must
// keep, whatever it holds:
// - every diagnostic stands at a line and column of the text, and every event has a position;
// - every set object has finite coordinates, lies within the side margins, and every block
//   (the header, a line of music) lies on one page, within its top and bottom margins;
// - a song the reader accepts, written as shorthand and read again, is the same melody.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"
#include "typeset/Typesetter.h"

namespace {

using namespace tonvela::melody;
using namespace tonvela::shorthand;
using namespace tonvela::typeset;

constexpr double EPS = 1e-9;

void Check(bool condition) {
    if (!condition) std::abort();
}

int LineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    return lines;
}

void CheckSet(const SetSong& song, const LayoutSettings& s) {
    for (const SetBlock& block : song.blocks) {
        Check(block.firstObject < block.endObject && block.endObject <= song.objects.size());
        const double page = std::floor(block.top / s.pageHeight);
        for (std::size_t i = block.firstObject; i < block.endObject; ++i) {
            const tonvela::CMuObj& o = *song.objects[i];
            Check(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.cx) && std::isfinite(o.cy));
            Check(o.x >= s.marginLeft - EPS && o.x + o.cx <= 1 - s.marginRight + EPS);
            Check(o.y >= page * s.pageHeight + s.marginTop - EPS);
            Check(o.y + o.cy <= (page + 1) * s.pageHeight - s.marginBottom + EPS);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ShorthandResult result = ReadShorthand(text);
    const int lines = LineCount(text);
    for (const Diagnostic& d : result.diagnostics) {
        Check(d.line >= 1 && d.line <= lines && d.column >= 1 && !d.message.empty());
        Check(!Describe(d).empty());
    }
    Check(result.eventPositions.size() == result.melody.events.size());
    if (!HasErrors(result.diagnostics)) {
        const ShorthandResult again = ReadShorthand(WriteShorthand(result.melody));
        Check(!HasErrors(again.diagnostics));
        Check(again.melody == result.melody);
    }

    LayoutSettings settings;
    CheckSet(SetMelody(result.melody, settings), settings);
    // Starting low on a page, where the first lines move to the next one.
    settings.top = settings.pageHeight - 0.2;
    CheckSet(SetMelody(result.melody, settings), settings);
    return 0;
}
