#include "document/ScoreFile.h"

#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "document/ScoreArchive.h"

namespace tonvela {

namespace {

constexpr std::uint16_t HEADER_WORD = 3;
constexpr std::uint16_t BIG_COUNT = 0xFFFF;        // count escape: a DWORD count follows
constexpr std::uint16_t NEW_CLASS_TAG = 0xFFFF;    // a class record follows
constexpr std::uint16_t BIG_TAG = 0x7FFF;          // a DWORD tag follows
constexpr std::uint32_t CLASS_TAG = 0x8000;        // class index tag of the WORD form
constexpr std::uint32_t BIG_CLASS_TAG = 0x80000000;  // class index tag of the DWORD form
constexpr std::size_t LONGEST_CLASS_NAME = 63;

[[noreturn]] void FormatError() { throw ScoreFailure{ScoreError::UnexpectedFormat}; }

// Hands out the file's indexes: classes and objects alike, in the order they occur.
class IndexCounter {
public:
    explicit IndexCounter(std::uint32_t limit) : limit_(limit) {}
    std::uint32_t Take() {
        if (next_ >= limit_) FormatError();
        return next_++;
    }

private:
    std::uint32_t next_ = 1;
    std::uint32_t limit_;
};

// Position of `record` in the class table, or the table size for a record not in it.
std::size_t ClassPosition(const ClassRecord& record) {
    const std::span<const ClassRecord> all = AllClassRecords();
    const std::less<const ClassRecord*> before;
    if (before(&record, all.data()) || !before(&record, all.data() + all.size())) return all.size();
    return static_cast<std::size_t>(&record - all.data());
}

void WriteObjects(const CVantoDoc& doc, ScoreWriter& ar, std::uint32_t indexLimit) {
    ar.PutWord(HEADER_WORD);
    ar.PutDword(static_cast<std::uint32_t>(doc.pageCount));

    // A null entry has no record to write; it is left out of the count as well.
    const auto count = static_cast<std::uint64_t>(
        std::count_if(doc.objects.begin(), doc.objects.end(), [](const auto& obj) { return obj != nullptr; }));
    if (count < BIG_COUNT) {
        ar.PutWord(static_cast<std::uint16_t>(count));
    } else {
        if (count > 0xFFFFFFFF) FormatError();
        ar.PutWord(BIG_COUNT);
        ar.PutDword(static_cast<std::uint32_t>(count));
    }

    IndexCounter counter(indexLimit);
    std::array<std::uint32_t, static_cast<std::size_t>(ClassId::Count)> classIndex{};  // 0: not written yet
    for (const auto& obj : doc.objects) {
        if (!obj) continue;
        const ClassRecord& record = obj->GetRuntimeClass();
        const std::size_t position = ClassPosition(record);
        if (position >= classIndex.size()) throw ScoreFailure{ScoreError::WriteFailed};
        std::uint32_t& index = classIndex[position];
        if (index == 0) {
            ar.PutWord(NEW_CLASS_TAG);
            ar.PutWord(static_cast<std::uint16_t>(record.schema));
            ar.PutWord(static_cast<std::uint16_t>(record.name.size()));
            ar.PutBytes({reinterpret_cast<const std::uint8_t*>(record.name.data()), record.name.size()});
            index = counter.Take();
        } else if (index < BIG_TAG) {
            ar.PutWord(static_cast<std::uint16_t>(CLASS_TAG + index));
        } else {
            ar.PutWord(BIG_TAG);
            ar.PutDword(BIG_CLASS_TAG + index);
        }
        counter.Take();
        obj->Serialize(ar);
    }
}

const ClassRecord& ReadClassRecord(ScoreReader& ar) {
    const std::uint16_t schema = ar.GetWord();
    const std::uint16_t length = ar.GetWord();
    if (length > LONGEST_CLASS_NAME) FormatError();
    const std::span<const std::uint8_t> name = ar.Take(length);
    const ClassRecord* record =
        FindClassRecord(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
    if (!record || schema != record->schema) FormatError();
    return *record;
}

// The classes introduced so far, in increasing index order.
using ClassIndexes = std::vector<std::pair<std::uint32_t, const ClassRecord*>>;

const ClassRecord& ClassOfTag(ScoreReader& ar, std::uint16_t tag, const ClassIndexes& classes) {
    std::uint32_t index = 0;
    if (tag >= CLASS_TAG) {
        index = tag - CLASS_TAG;
    } else if (tag == BIG_TAG) {
        const std::uint32_t big = ar.GetDword();
        if (big < BIG_CLASS_TAG) FormatError();  // a reference to an earlier object
        index = big - BIG_CLASS_TAG;
    } else {
        FormatError();  // a null or object reference where a new object must stand
    }
    const auto it = std::lower_bound(classes.begin(), classes.end(), index,
                                     [](const auto& entry, std::uint32_t i) { return entry.first < i; });
    if (it == classes.end() || it->first != index) FormatError();  // 0, unassigned, or an object
    return *it->second;
}

void ReadObjects(ScoreReader& ar, CMuList& objects, std::int32_t& pageCount, std::uint32_t indexLimit) {
    ar.GetWord();  // header word: any value is accepted
    pageCount = static_cast<std::int32_t>(ar.GetDword());
    std::uint32_t count = ar.GetWord();
    if (count == BIG_COUNT) count = ar.GetDword();

    // Nothing is reserved for `count`: every record must first be read from bytes that are
    // really there, so a lying count fails at the end of the data.
    IndexCounter counter(indexLimit);
    ClassIndexes classes;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t tag = ar.GetWord();
        const ClassRecord* record = nullptr;
        if (tag == NEW_CLASS_TAG) {
            record = &ReadClassRecord(ar);
            classes.emplace_back(counter.Take(), record);
        } else {
            record = &ClassOfTag(ar, tag, classes);
        }
        counter.Take();
        std::unique_ptr<CMuObj> obj = record->create();
        obj->Serialize(ar);
        objects.Append(std::move(obj));
    }
}

// Runs `body` and turns what it throws into the error to report: an archive failure gives
// its own, running out of memory (or past a container's size) gives `outOfMemory`.
template <typename Body>
ScoreError CatchFailures(ScoreError outOfMemory, Body&& body) {
    try {
        body();
        return ScoreError::None;
    } catch (const ScoreFailure& failure) {
        return failure.error;
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (const std::length_error&) {
        return outOfMemory;
    }
}

}  // namespace

std::string_view ScoreErrorText(ScoreError error) {
    switch (error) {
    case ScoreError::None: return {};
    case ScoreError::UnexpectedFormat: return "Unexpected file format.";
    case ScoreError::ReadFailed: return "Failed to open document.";
    case ScoreError::WriteFailed: return "Failed to save document.";
    }
    return "Failed to open document.";
}

ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc) {
    return ReadScore(bytes, doc, SCORE_INDEX_LIMIT);
}

ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc, std::uint32_t indexLimit) {
    SpanByteSource source(bytes);
    return ReadScore(source, doc, indexLimit, SCORE_BYTE_LIMIT);
}

ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes) {
    return WriteScore(doc, bytes, SCORE_INDEX_LIMIT);
}

ScoreError ReadScore(ByteSource& source, CVantoDoc& doc, std::uint32_t indexLimit, std::uint64_t byteLimit) {
    doc.objects.DeleteAll();
    doc.pageCount = 1;

    const ScoreError error = CatchFailures(ScoreError::ReadFailed, [&] {
        ScoreReader ar(source, byteLimit);
        if (ar.AtEnd()) return;  // an empty file is a new, empty score
        CMuList objects;
        std::int32_t pageCount = 1;
        ReadObjects(ar, objects, pageCount, indexLimit);
        // Through Adopt, so that loaded objects are stamped like every other new entry.
        for (std::unique_ptr<CMuObj>& obj : objects.ReleaseAll()) doc.Adopt(std::move(obj));
        // The rest of the program relies on at least one page.
        doc.pageCount = std::max(pageCount, 1);
    });
    if (error != ScoreError::None) {
        doc.objects.DeleteAll();
        doc.pageCount = 1;
    }
    return error;
}

ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes, std::uint32_t indexLimit) {
    bytes.clear();
    const ScoreError error = CatchFailures(ScoreError::WriteFailed, [&] {
        // Most records are 40 to 56 bytes; a good guess saves most regrowth of the buffer.
        bytes.reserve(16 + doc.objects.size() * 48);
        ScoreWriter ar(bytes);
        WriteObjects(doc, ar, indexLimit);
    });
    if (error != ScoreError::None) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return error;
}

}  // namespace tonvela
