/*
 * Checks that CMuList owns its objects: each element logs its id when destroyed, so the log tells
 * deletion by the list apart from mere removal.
 */
#include <gtest/gtest.h>

#include "model/MuList.h"

namespace tonvela {
namespace {

// An object that tells when it is deleted.
class Watched : public CMuObj {
public:
    explicit Watched(std::vector<int>& log, int id) : log_(log), id_(id) {}
    ~Watched() override { log_.push_back(id_); }

private:
    // Written to from the destructor, so the vector must outlive the object; both tests declare it
    // before the list, which is therefore destroyed first.
    std::vector<int>& log_;
    int id_;
};

TEST(CMuList, OwnsWhatItHolds) {
    std::vector<int> deleted;
    {
        // The inner scope ends the list's life before the last check, so id 4 is logged by then.
        CMuList list;
        for (int id = 1; id <= 3; ++id) list.Append(std::make_unique<Watched>(deleted, id));
        list.DeleteAll();
        EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3})) << "in list order";
        EXPECT_TRUE(list.empty());
        list.Append(std::make_unique<Watched>(deleted, 4));  // still usable
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 4})) << "destroying the list deletes the rest";
}

TEST(CMuList, TakeHandsOverOwnershipAndDeletesNothing) {
    std::vector<int> deleted;
    CMuList list;
    CMuObj* a = list.Append(std::make_unique<Watched>(deleted, 1));
    CMuObj* b = list.Append(std::make_unique<Watched>(deleted, 2));
    EXPECT_EQ(list.IndexOf(b), 1);
    // Keeps the object alive to the end of the test, so the later lookups by a use a valid
    // pointer.
    std::unique_ptr<CMuObj> taken = list.Take(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(list.IndexOf(a), -1);
    EXPECT_EQ(list.Take(a), nullptr) << "absent objects are skipped";
    EXPECT_EQ(list.Refs(), ObjectRefs{b});
}

}  // namespace
}  // namespace tonvela
