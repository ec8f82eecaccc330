#pragma once
// The page view: shows one score document and is where all editing happens. Several views
// may show one document; each has its own zoom, grid switch, selection and history.

#include <QAbstractScrollArea>

#include <memory>
#include <string>

#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "view/CommandTarget.h"

namespace tonvela {

class CVantoView : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT
public:
    CVantoView(std::shared_ptr<CVantoDoc> document, FontCache& fonts, QWidget* parent = nullptr);
    ~CVantoView() override;

    CVantoDoc& GetDocument() const { return *document_; }
    const std::shared_ptr<CVantoDoc>& DocumentPtr() const { return document_; }

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    // The text-entry bar's actions, routed to the active view.
    void AddText(const std::u16string& text, const std::u16string& face);
    void SetFace(const std::u16string& face);

signals:
    // The selection, the history or the document changed: enabled states need a refresh.
    void CommandStateChanged();

private:
    std::shared_ptr<CVantoDoc> document_;
    FontCache& fonts_;
};

}  // namespace tonvela
