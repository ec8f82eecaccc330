/*
 * Offers twelve keys and a capo fret and hands back the pair chosen. A row of the key box is a
 * pitch class, 0 to 11: the constructor adds the rows in that order, and Choice turns the current
 * row back into a key with the same UsualKey call.
 */
#include "shell/TransposeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

#include "melody/ChordSymbol.h"
#include "melody/MusicText.h"
#include "melody/Transposition.h"
#include "resources/CommandTable.h"
#include "shell/ResourceText.h"

namespace tonvela {

namespace {

constexpr int KEY_COUNT = 12;

// The remainder of a negative sum is negative in C++, so 12 is added before the second one: -1
// gives 11, 12 gives 0. The result is thus a valid row.
int PitchClassOf(const melody::Key& key) { return ((melody::LetterSemitone(key.letter) + key.alter) % 12 + 12) % 12; }

}  // namespace

TransposeDialog::TransposeDialog(const TransposeChoice& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ResText(res::TRANSPOSE_TITLE));
    key_ = new QComboBox;
    for (int pitch = 0; pitch < KEY_COUNT; ++pitch) key_->addItem(ResText(melody::KeyText(melody::UsualKey(pitch))));
    key_->setCurrentIndex(PitchClassOf(current.key));
    capo_ = new QSpinBox;
    capo_->setRange(0, melody::MAX_CAPO);
    capo_->setSpecialValueText(ResText(res::TRANSPOSE_NO_CAPO));
    capo_->setSuffix(ResText(res::TRANSPOSE_CAPO_SUFFIX));
    capo_->setValue(std::clamp(current.capo, 0, melody::MAX_CAPO));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(ResText(res::TRANSPOSE_KEY_LABEL), key_);
    form->addRow(ResText(res::TRANSPOSE_CAPO_LABEL), capo_);
    form->addRow(buttons);
}

TransposeChoice TransposeDialog::Choice() const { return {melody::UsualKey(key_->currentIndex()), capo_->value()}; }

}  // namespace tonvela
