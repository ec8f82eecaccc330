#pragma once
// The archive a score object serialises itself through. One call both writes (when
// storing) and reads (when loading) a field, so each class lists its parts once.
// A reading archive throws when the data is damaged; the document code reports it.

#include <cstdint>
#include <string>

namespace tonvela {

class MuArchive {
public:
    virtual ~MuArchive() = default;
    virtual bool IsStoring() const = 0;
    // A reserved 16-bit word: written as 0, read and ignored.
    virtual void Reserved() = 0;
    virtual void Word(std::uint16_t& value) = 0;
    virtual void Long(std::int32_t& value) = 0;
    virtual void Double(double& value) = 0;
    virtual void String(std::u16string& value) = 0;
};

}  // namespace tonvela
