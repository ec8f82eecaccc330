// Writes the fuzzer's seed corpus with the program's own writer: scores that between them
// hold every score class, a second object of a class (the class-index tag), long and empty
// face names (every length escape) and unusual page counts and doubles.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "document/ScoreFile.h"
#include "document/VantoDoc.h"
#include "model/ClassRecord.h"
#include "model/MuChar.h"
#include "model/MuObj.h"
#include "SeedFile.h"

namespace {

using tonvela::CVantoDoc;

bool Save(const CVantoDoc& doc, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    return tonvela::WriteScore(doc, bytes) == tonvela::ScoreError::None &&
           tonvela::fuzz::WriteSeed(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void AddObject(CVantoDoc& doc, const tonvela::ClassRecord& record, double x, std::u16string face) {
    std::unique_ptr<tonvela::CMuObj> obj = record.create();
    obj->x = x;
    obj->y = 0.1 + x / 2;
    if (auto* glyph = dynamic_cast<tonvela::CMuChar*>(obj.get())) {
        glyph->glyph = static_cast<char16_t>(u'0' + static_cast<int>(x * 10) % 10);
        glyph->faceName = std::move(face);
    }
    doc.Adopt(std::move(obj));
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> given = tonvela::fuzz::SeedFolder(argc, argv);
    if (!given) return 2;
    const std::string& folder = *given;
    bool ok = true;

    CVantoDoc empty;
    ok &= Save(empty, folder + "/empty.QR604");

    // Every class twice, so that each has its class record and its class-index tag.
    CVantoDoc all;
    all.pageCount = 3;
    double x = 0.0;
    for (int round = 0; round < 2; ++round)
        for (const tonvela::ClassRecord& record : tonvela::AllClassRecords()) AddObject(all, record, x += 0.01, u"新宋体");
    ok &= Save(all, folder + "/every-class.QR604");

    // Face names around the length escapes: one BYTE, a WORD, and the DWORD form.
    const tonvela::ClassRecord& glyph = tonvela::ClassRecordOf(tonvela::ClassId::Char);
    for (const std::size_t length : {std::size_t{0}, std::size_t{254}, std::size_t{255}, std::size_t{0xFFFE}}) {
        CVantoDoc faces;
        AddObject(faces, glyph, 0.5, std::u16string(length, u'体'));
        ok &= Save(faces, folder + "/face-" + std::to_string(length) + ".QR604");
    }

    // Doubles a file may hold, and a page count below one.
    CVantoDoc odd;
    odd.pageCount = -7;
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(), -1e308, 5e-324}) {
        AddObject(odd, ClassRecordOf(tonvela::ClassId::Bar), value, u"");
    }
    ok &= Save(odd, folder + "/odd-values.QR604");
    return ok ? 0 : 1;
}
