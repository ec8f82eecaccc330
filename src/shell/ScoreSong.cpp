#include "shell/ScoreSong.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace tonvela {

ScoreSong::ScoreSong() : text_(new QTextDocument(this)) {
    // The panel's text area shows it: it needs the plain-text layout.
    text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
}

ScoreSong::~ScoreSong() = default;

QString ScoreSong::PlainText() const { return text_->toPlainText(); }

void ScoreSong::Give(const QString& text, bool typed) {
    // Through a cursor, so that the text's undo brings the earlier text back.
    QTextCursor cursor(text_);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    text_->setModified(typed);
}

bool ScoreSong::Typed() const { return text_->isModified(); }

void ScoreSong::Placed() { text_->setModified(false); }

void ScoreSong::ReadFrom(ObjectRefs source, std::vector<LeftOut> leftOut) {
    source_ = std::move(source);
    serials_.clear();
    for (const CMuObj* obj : source_) serials_.push_back(obj->serial);
    leftOut_ = std::move(leftOut);
}

ObjectRefs ScoreSong::Source(const CVantoDoc& doc) const {
    if (source_.empty() || !doc.HoldsAll(source_, serials_)) return {};
    return source_;
}

}  // namespace tonvela
