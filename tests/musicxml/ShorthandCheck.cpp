/*
 * Checks that a melody survives being written as shorthand text and read again, both as an equal
 * melody and as equal score bytes, which are made by setting each melody as a new document.
 */
#include "ShorthandCheck.h"

#include <gtest/gtest.h>

#include "document/ScoreFile.h"
#include "files/MelodyDocument.h"
#include "melody/Diagnostic.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"

namespace tonvela::musicxml::test {

std::vector<std::uint8_t> ScoreBytes(const melody::Melody& melody) {
    const auto doc = DocumentFromMelody(melody, u"song");
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScore(*doc, bytes), ScoreError::None);
    return bytes;
}

void ExpectSameFromShorthand(const melody::Melody& melody, const std::string& what) {
    const std::string text = shorthand::WriteShorthand(melody);
    const shorthand::ShorthandResult again = shorthand::ReadShorthand(text);
    // The message is built only when the check fails, so front() is reached only with a diagnostic
    // in the list.
    EXPECT_FALSE(melody::HasErrors(again.diagnostics))
        << what << "\n" << text << "\n" << melody::Utf16ToUtf8(melody::Describe(again.diagnostics.front()));
    EXPECT_EQ(again.melody, melody) << what << "\n" << text;
    EXPECT_EQ(ScoreBytes(again.melody), ScoreBytes(melody)) << what << "\n" << text;
}

}  // namespace tonvela::musicxml::test
