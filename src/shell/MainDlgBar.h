#pragma once
// The text-entry bar: a text box, the button "加到乐谱" and the list of font families.
// The button (or Enter in the text box) hands the text to the active view; choosing a
// font gives the view's selected characters that face. It is first in the command
// routing, so its button stays enabled whether a score is open or not.

#include <QWidget>

#include <functional>

#include "view/CommandTarget.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tonvela {

class CVantoView;

class CMainDlgBar : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    using ViewFinder = std::function<CVantoView*()>;
    using CommandRunner = std::function<void(int id)>;

    // `activeView` answers the view the bar acts on; `run` sends the button's command
    // through the frame's routing.
    CMainDlgBar(ViewFinder activeView, CommandRunner run, QWidget* parent = nullptr);

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    QLineEdit* TextBox() const { return edit_; }
    QPushButton* AddButton() const { return button_; }
    QComboBox* FontList() const { return fonts_; }

    // The font families the list offers: each installed outline family once, by its plain
    // name (no foundry, none of the toolkit's generic names), sorted, without names
    // containing "@", and with the score's default face so that it can be chosen again.
    static QStringList FontFamilies();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddTextToScore();
    void ApplyFace(int index);

    ViewFinder activeView_;
    CommandRunner run_;
    QLineEdit* edit_;
    QPushButton* button_;
    QComboBox* fonts_;
};

}  // namespace tonvela
