#pragma once
// Score objects as the song reader's fuzz target takes them: eleven bytes an object, its
// class, its box (x, y, width, height in ten-thousandths of the page width, signed) and a
// glyph; a class byte of 255 gives a box of raw doubles (NaN, infinities, 1e308) instead.
// The seed writer writes set songs in the same form.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/ClassRecord.h"
#include "model/MuChar.h"
#include "model/MuObj.h"

namespace tonvela::fuzz {

constexpr std::size_t OBJECT_BYTES = 11;
constexpr double UNIT = 1e-4;

inline std::vector<std::unique_ptr<CMuObj>> DecodeObjects(std::span<const std::uint8_t> bytes) {
    std::vector<std::unique_ptr<CMuObj>> objects;
    const std::span<const ClassRecord> classes = AllClassRecords();
    const auto i16 = [](const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); };
    std::size_t at = 0;
    while (at + OBJECT_BYTES <= bytes.size()) {
        const std::uint8_t* p = bytes.data() + at;
        at += OBJECT_BYTES;
        const bool raw = p[0] == 255 && at + 32 <= bytes.size();
        std::unique_ptr<CMuObj> object = classes[(raw ? p[1] : p[0]) % classes.size()].create();
        if (object == nullptr) continue;
        if (raw) {
            double box[4];
            std::memcpy(box, bytes.data() + at, sizeof box);
            at += sizeof box;
            object->x = box[0], object->y = box[1], object->cx = box[2], object->cy = box[3];
        } else {
            object->x = i16(p + 1) * UNIT, object->y = static_cast<std::uint16_t>(i16(p + 3)) * UNIT;
            object->cx = i16(p + 5) * UNIT, object->cy = i16(p + 7) * UNIT;
        }
        if (auto* c = dynamic_cast<CMuChar*>(object.get())) c->glyph = static_cast<char16_t>(p[9] | (p[10] << 8));
        objects.push_back(std::move(object));
    }
    return objects;
}

inline void EncodeObject(const CMuObj& object, std::string& out) {
    const std::span<const ClassRecord> classes = AllClassRecords();
    std::uint8_t id = 0;
    for (std::size_t k = 0; k < classes.size(); ++k)
        if (&classes[k] == &object.GetRuntimeClass()) id = static_cast<std::uint8_t>(k);
    const auto put = [&out](long v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    out += static_cast<char>(id);
    put(std::lround(object.x / UNIT));
    put(std::lround(object.y / UNIT));
    put(std::lround(object.cx / UNIT));
    put(std::lround(object.cy / UNIT));
    const auto* c = dynamic_cast<const CMuChar*>(&object);
    put(c != nullptr ? c->glyph : 0);
}

}  // namespace tonvela::fuzz
