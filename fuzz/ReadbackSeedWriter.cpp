// Writes the seeds of the song reader's fuzzer: songs of the shorthand set as score
// objects, in the target's form, from a few notes to a page of every kind of mark.
#include <cstddef>
#include <cstdio>
#include <string>

#include "ObjectList.h"
#include "SeedFile.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"

namespace {

const char* const SONGS[] = {
    "1 2 3 4 |",
    "title=歌\n1=bE 3/4 4=88\n\"C\" 1 q2 q3 #4. q5 | g[#12] 3' \\fermata ( 2, b7,, ) \\breath 0 |\nL: 1. 月 亮 出 来 亮 汪",
    "4/4\n|: 1 2 3 4 | [1. 5 6 7 1 :| ] [2. 1 - - - ] |.\nL: a b c d e f g h i",
    "2/4\n3[ q1 q2 q3 ] 2 | 5~ 5 | ( s1 s2 s3 s4 ) \\break 0 0 | x x |",
};

}  // namespace

int main(int argc, char** argv) {
    const auto folder = tonvela::fuzz::SeedFolder(argc, argv);
    if (!folder) return 2;
    int n = 0;
    for (const char* text : SONGS) {
        const auto read = tonvela::shorthand::ReadShorthand(text);
        const auto set = tonvela::typeset::SetMelody(read.melody, {});
        std::string bytes;
        for (const auto& object : set.objects) tonvela::fuzz::EncodeObject(*object, bytes);
        const std::string name = n == 0 ? "song.objects" : "song" + std::to_string(n) + ".objects";
        if (!tonvela::fuzz::WriteSeed(*folder + "/" + name, bytes)) return 1;
        ++n;
    }
    return 0;
}
