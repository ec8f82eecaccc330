#include "shell/AboutDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "shell/ResourceText.h"
#include "shell/ToolbarIcons.h"
#include "resources/CommandTable.h"
#include "resources/Dialogs.h"

namespace tonvela {

namespace {

QRect ToQRect(const res::PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

QString CAboutDlg::AboutText() {
    const QString br = QStringLiteral("\r\n");
    const QString product = ResText(res::PRODUCT_TITLE);
    const QString version = QString::number(res::PRODUCT_VERSION, 'f', 1);
    return ResText(res::ABOUT_PRODUCT_LINE).arg(product) + br +  //
           ResText(res::ABOUT_COPYRIGHT) + br +                    //
           ResText(res::ABOUT_RIGHTS) + br + br + br +             //
           ResText(res::ABOUT_LICENCE_1) + br +                    //
           ResText(res::ABOUT_LICENCE_2) + br + br + br +          //
           ResText(res::ABOUT_AUTHOR) + br + br +                  //
           ResText(res::ABOUT_WEB) + br + br +                     //
           ResText(res::ABOUT_VERSION_LINE).arg(version);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    QFont font(ResText(res::DIALOG_FONT_FACE));
    font.setPointSize(res::DIALOG_FONT_POINTS);
    setFont(font);
    setModal(true);
    setWindowTitle(ResText(res::ABOUT_TITLE).arg(ResText(res::PRODUCT_TITLE)));
    setFixedSize(res::ABOUT_WIDTH, res::ABOUT_HEIGHT);

    icon_ = new QLabel(this);
    icon_->setGeometry(ToQRect(res::ABOUT_ICON));
    icon_->setPixmap(ApplicationIcon().pixmap(res::ABOUT_ICON.width, res::ABOUT_ICON.height));

    // The text box is shown, read-only and without a frame, so the box says what it is
    // about; its fourteen lines fit the room the layout gives it.
    text_ = new QTextEdit(this);
    text_->setGeometry(ToQRect(res::ABOUT_TEXT));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setLineWrapMode(QTextEdit::NoWrap);
    text_->setAcceptRichText(false);
    text_->setPlainText(AboutText());
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fourteen lines share the box's height: the CJK faces that stand in for the
    // dialog face have a wide line spacing that would otherwise push the last lines out.
    const int lines = text_->document()->blockCount();
    const int room = res::ABOUT_TEXT.height - 2 * static_cast<int>(text_->document()->documentMargin()) - 2;
    const int lineHeight = std::min(text_->fontMetrics().lineSpacing(), room / std::max(1, lines));
    QTextCursor cursor(text_->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    text_->setPalette(palette);

    button_ = new QPushButton(ResText(res::ABOUT_BUTTON_TEXT), this);
    button_->setGeometry(ToQRect(res::ABOUT_BUTTON));
    button_->setDefault(true);
    button_->setFocus();
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The thin border of a box without a title bar.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tonvela
