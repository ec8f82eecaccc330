#pragma once
// The data of one open score: its objects in drawing order and its page count.
// Views change them through undo records and read them for painting.

#include <filesystem>
#include <string>

#include "model/MuList.h"

namespace tonvela {

class CVantoDoc {
public:
    CVantoDoc() = default;
    CVantoDoc(const CVantoDoc&) = delete;
    CVantoDoc& operator=(const CVantoDoc&) = delete;

    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }

    const std::filesystem::path& GetPathName() const { return path_; }
    void SetPathName(std::filesystem::path path) { path_ = std::move(path); }
    const std::u16string& GetTitle() const { return title_; }
    void SetTitle(std::u16string title) { title_ = std::move(title); }

    CMuList objects;       // every score object, in drawing and file order; owned here
    std::int32_t pageCount = 1;

private:
    bool modified_ = false;
    std::filesystem::path path_;
    std::u16string title_;
};

}  // namespace tonvela
