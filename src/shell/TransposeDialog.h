#pragma once
// The dialog of 移调: the key to move the songs to (the twelve keys a guitarist names, the
// songs' own chosen at first) and the capo's fret (none, or 1 to 11).

#include <QDialog>

#include "melody/Melody.h"

class QComboBox;
class QSpinBox;

namespace tonvela {

struct TransposeChoice {
    melody::Key key;
    int capo = 0;
};

class TransposeDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from `current`: its key's pitch among the twelve, its capo.
    explicit TransposeDialog(const TransposeChoice& current, QWidget* parent = nullptr);

    TransposeChoice Choice() const;

    QComboBox* KeyBox() const { return key_; }
    QSpinBox* CapoBox() const { return capo_; }

private:
    QComboBox* key_;
    QSpinBox* capo_;
};

}  // namespace tonvela
