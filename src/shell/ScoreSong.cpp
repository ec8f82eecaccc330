#include "shell/ScoreSong.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <unordered_map>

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
    if (source_.empty() || doc.HoldsAll(source_, serials_)) return source_;
    // Some went (deleted by hand, or the replacement undone): those still there as they
    // were, known by their stamps, never by an address a new object may have taken.
    std::unordered_map<const CMuObj*, std::uint64_t> held;
    held.reserve(doc.objects.size());
    for (const auto& obj : doc.objects) held.emplace(obj.get(), obj->serial);
    ObjectRefs alive;
    for (std::size_t i = 0; i < source_.size(); ++i)
        if (const auto it = held.find(source_[i]); it != held.end() && it->second == serials_[i]) alive.push_back(source_[i]);
    return alive;
}

}  // namespace tonvela
