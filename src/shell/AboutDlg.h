#pragma once
// The About box: names the product and its version. A borderless modal box of fixed size
// with the program's icon, the text and one button that closes it.

#include <QDialog>

class QLabel;
class QTextEdit;
class QPushButton;

namespace tonvela {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The box's text, lines separated by a carriage return and line feed.
    static QString AboutText();

    QPushButton* Button() const { return button_; }
    QTextEdit* TextBox() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    QTextEdit* text_;
    QPushButton* button_;
};

}  // namespace tonvela
