#pragma once
// What the jianpu panel holds for one score: the text of its song, with an undo of its own,
// and, once its songs were read from the page, the objects they were read from (which
// placing the text replaces) and what the reading left out. The score's document manager
// owns one for every open score; the panel shows the active score's.

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

#include "document/VantoDoc.h"

class QTextDocument;

namespace tonvela {

// Objects of a score that the reading of its songs could not place, and why.
struct LeftOut {
    QString message;
    ObjectRefs objects;
};

class ScoreSong : public QObject {
    Q_OBJECT
public:
    ScoreSong();
    ~ScoreSong() override;

    // Owned by this (a child): it outlives this object's destroyed() signal.
    QTextDocument* Text() const { return text_; }
    QString PlainText() const;
    // Replaces the whole text as one edit, which the text's undo takes back: one that was
    // not typed (a song opened, read from the page), or typing brought back (`typed`).
    void Give(const QString& text, bool typed = false);
    // Whether the text holds typing that was not placed in the score since.
    bool Typed() const;
    // The text is in the score now.
    void Placed();

    // The songs of the text were read from `source`; `leftOut` names what stayed behind.
    void ReadFrom(ObjectRefs source, std::vector<LeftOut> leftOut);
    // The objects the text was read from (or last put in place of them) that are still in
    // `doc` as they were; empty when none is.
    ObjectRefs Source(const CVantoDoc& doc) const;
    const std::vector<LeftOut>& LeftOutObjects() const { return leftOut_; }

private:
    QTextDocument* text_;
    ObjectRefs source_;
    std::vector<std::uint64_t> serials_;
    std::vector<LeftOut> leftOut_;
};

}  // namespace tonvela
