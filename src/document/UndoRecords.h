#pragma once
// Undo records: every change of a score's content is one record that a view pushes onto
// its history and applies through Redo. A record owns the objects it keeps out of the
// document: an addition while undone, a deletion while applied.
//
// Several views may change one document, each with its own history. A record therefore
// applies only while its objects are where it left them: CanRedo and CanUndo answer
// whether they are, and a view never applies a record that answers no. A record never
// touches an object it does not own or find alive in the document.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/EditTarget.h"
#include "model/Cloning.h"

namespace tonvela {

class CDoObj {
public:
    virtual ~CDoObj() = default;
    CDoObj(const CDoObj&) = delete;
    CDoObj& operator=(const CDoObj&) = delete;

    void SetView(EditTarget* target) { view = target; }
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;

    const ObjectRefs& Targets() const { return targets; }
    // The objects this record owns now (those it keeps out of the document).
    virtual ObjectRefs Owned() const { return {}; }
    int undone = 0;

protected:
    CDoObj() = default;
    // Takes the targets from the objects the document holds now.
    void SetTargets(const ObjectRefs& objects);
    // Whether every target is still in the document as the object it was.
    bool TargetsInDocument() const;
    // selection = targets.
    void SelectTargets();
    void LayOutTargets();
    // FitPageCount, RedrawCanvas, the document marked modified, the other views told.
    void Refresh();

    ObjectRefs targets;
    std::vector<std::uint64_t> serials;  // the targets' identity stamps, in the same order
    EditTarget* view = nullptr;
};

// Adds and deletes move objects between the document and the record.
class CDoTransfer : public CDoObj {
public:
    ObjectRefs Owned() const override;

protected:
    // Appends every held target, in order, at the end of the document, and selects them.
    void PutBack();
    // Takes every target out of the document into the record; nothing stays selected.
    void TakeOut();
    bool HoldsAll() const { return held.size() == targets.size() && !targets.empty(); }

    std::vector<std::unique_ptr<CMuObj>> held;  // the targets while out of the document
};

class CDoAdd : public CDoTransfer {
public:
    // The record takes a new object that is not in the document yet.
    void Hold(std::unique_ptr<CMuObj> obj);
    void Redo() override;
    void Undo() override;
    bool CanRedo() const override { return HoldsAll(); }
    bool CanUndo() const override { return TargetsInDocument(); }
};

class CDoDel : public CDoTransfer {
public:
    explicit CDoDel(const ObjectRefs& objects) { SetTargets(objects); }
    void Redo() override;
    void Undo() override;
    bool CanRedo() const override { return TargetsInDocument(); }
    bool CanUndo() const override { return HoldsAll(); }
};

// One step made of two: objects replaced by others (a song set again in place of the one it
// was read from). Applied, the old objects leave the score and the new ones come in at the
// end, selected; undone, the new ones leave and the old ones come back to their places in
// the drawing order, with the selection that was before, exactly.
class CDoReplace : public CDoObj {
public:
    // `old` are in the document now, `added` are new; `selection` is the selection before.
    CDoReplace(const ObjectRefs& old, std::vector<std::unique_ptr<CMuObj>> added, const ObjectRefs& selection);
    void Redo() override;
    void Undo() override;
    bool CanRedo() const override;
    bool CanUndo() const override;
    ObjectRefs Owned() const override;

private:
    // The objects of one side: their references and serials, and while out of the
    // document the objects themselves, with their places when they had some.
    struct Side {
        ObjectRefs refs;
        std::vector<std::uint64_t> serials;
        std::vector<CVantoDoc::Placed> held;
        bool In(const CVantoDoc& document) const { return !refs.empty() && document.HoldsAll(refs, serials); }
        bool Out() const { return held.size() == refs.size() && !refs.empty(); }
        void Stamp();
    };
    static void TakeOut(CVantoDoc& document, Side& side);
    Side old_;
    Side added_;
    ObjectRefs selectionBefore_;
    std::vector<std::uint64_t> selectionSerials_;
};

class CDoMove : public CDoObj {
public:
    CDoMove(const ObjectRefs& objects, double dx, double dy);
    void Redo() override;
    void Undo() override;
    bool CanRedo() const override { return TargetsInDocument(); }
    bool CanUndo() const override { return TargetsInDocument(); }

    double dx = 0;
    double dy = 0;

private:
    void MoveBy(double ddx, double ddy);
};

// An edit of fields: snapshots of the targets before and after the command changed them.
class CDoEdit : public CDoObj {
public:
    // Takes the targets and their `before` snapshots; call before changing anything.
    explicit CDoEdit(const ObjectRefs& objects);
    // Takes the `after` snapshots; call once the objects are changed and laid out.
    void Finish();
    void Redo() override;
    void Undo() override;
    bool CanRedo() const override { return TargetsInDocument(); }
    bool CanUndo() const override { return TargetsInDocument(); }

    SnapshotList before;
    SnapshotList after;

private:
    void ApplySnapshots(const SnapshotList& snapshots);
};

}  // namespace tonvela
