#pragma once
// The recovery offer as the user sees it: one message box listing the scores a killed
// editor left unsaved, with "Restore" (the default button) and "Discard".

#include <QPointer>
#include <QWidget>

#include "session/RecoveryOffer.h"

namespace tonvela {

class RecoveryDialogPrompt : public RecoveryPrompt {
public:
    explicit RecoveryDialogPrompt(QWidget* parent) : parent_(parent) {}
    bool AskRestore(const QStringList& scores) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace tonvela
