/*
 * Shows a modal dialog that computes a taper angle from three typed values, labelled work height
 * T, offset O and clearance C, beside a sketch of an inclined cut. Every edit reruns TaperAngle
 * and writes the result onto the two buttons, one in degrees and one in degrees-minutes-seconds.
 * Clicking a button that shows a value stores its caption in chosen_ and accepts the dialog, while
 * Cancel rejects it.
 */
#include "wirecut/forms/AnglCalcDlg.h"

#include "platform/QtText.h"
#include "wirecut/TaperAngle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A plate of height T cut by two parallel inclined lines: O across their tops, C across their
// bottoms.
class TaperPicture : public QWidget {
public:
    // The size is fixed so the hard-coded coordinates in paintEvent always fit the widget.
    explicit TaperPicture(QWidget* parent) : QWidget(parent) { setFixedSize(220, 150); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        const QRectF plate(20, 30, 180, 80);
        p.drawRect(plate);
        const QPointF top1(95, plate.top()), bottom1(80, plate.bottom());
        const QPointF top2(135, plate.top()), bottom2(120, plate.bottom());
        p.setPen(QPen(Qt::blue, 1.5));
        p.drawLine(top1, bottom1);
        p.drawLine(top2, bottom2);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(top1 - QPointF(0, 6), top2 - QPointF(0, 6));
        p.drawText(QPointF(110, 18), QStringLiteral("O"));
        p.drawLine(bottom1 + QPointF(0, 6), bottom2 + QPointF(0, 6));
        p.drawText(QPointF(96, 132), QStringLiteral("C"));
        p.drawLine(QPointF(plate.right() + 8, plate.top()), QPointF(plate.right() + 8, plate.bottom()));
        p.drawText(QPointF(plate.right() + 10, plate.center().y() + 4), QStringLiteral("T"));
    }
};

QLineEdit* NumberEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TAnglCalcDlg::TAnglCalcDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("共取り角度計算"));
    setModal(true);
    Edit1 = NumberEdit("Edit1", this);
    Edit2 = NumberEdit("Edit2", this);
    Edit3 = NumberEdit("Edit3", this);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    CancelBtn = new QPushButton(ToQString("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // With autoDefault off, none of these buttons becomes the dialog's default, so Enter in an
    // edit does not press one.
    for (QPushButton* b : {Button1, Button2, CancelBtn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(140);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(ToQString("ワーク高さ（Ｔ）"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(ToQString("オフセット量（Ｏ）"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(ToQString("クリアランス（Ｃ）"), this), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Button1, 3, 1);
    grid->addWidget(new QLabel(ToQString("度"), this), 3, 2);
    grid->addWidget(Button2, 4, 1);
    grid->addWidget(new QLabel(ToQString("度分秒"), this), 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    auto* top = new QHBoxLayout;
    top->addWidget(new TaperPicture(this));
    top->addLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // All three edits share one slot, so a change to any of them recomputes both captions from the
    // current texts of all three.
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) connect(e, &QLineEdit::textChanged, this, &TAnglCalcDlg::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TAnglCalcDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TAnglCalcDlg::Button2Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TAnglCalcDlg::Edit1Change()
{
    const auto angle = TaperAngle(ToStdString(Edit1->text()), ToStdString(Edit2->text()), ToStdString(Edit3->text()));
    // When TaperAngle yields no value, both captions are cleared, and Choose then ignores clicks
    // on them.
    if (!angle) {
        Button1->setText(QString());
        Button2->setText(QString());
        return;
    }
    const TaperCaptionTexts texts = TaperCaptions(*angle);
    Button1->setText(ToQString(texts.degrees));
    Button2->setText(ToQString(texts.degreesMinutes));
}

void TAnglCalcDlg::Choose(QPushButton* button)
{
    if (button->text().isEmpty()) return; // nothing computed yet
    // The caption text itself is kept, so the stored format depends on which button was clicked.
    chosen_ = button->text();
    accept();
}

void TAnglCalcDlg::Button1Click() { Choose(Button1); }
void TAnglCalcDlg::Button2Click() { Choose(Button2); }
