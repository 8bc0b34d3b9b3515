#include "app/GridDlg.h"

#include "core/Numbers.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"
#include "view/DrawingView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QShowEvent>

namespace {
} // namespace

QString GridStatusText(double pitch) { return ToQString("G ") + QString::fromStdString(FormatFixedTrimmed(pitch, 3)); }

TGridDlg::TGridDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("グリッド設定"));
    setModal(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->addItems({"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"});
    // A typed pitch is taken as it is; the list keeps its ten values.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    // Enter in the pitch box confirms what the box shows (unless its list is open to choose from).
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    CheckBox1 = new QCheckBox(ToQString("表示スイッチ"), this);
    OkBtn = new QPushButton(ToQString("OK"), this);
    OkBtn->setDefault(true);
    OkBtn->setAutoDefault(true);
    BitBtn1 = new QPushButton(ToQString("ｷｬﾝｾﾙ"), this);
    BitBtn1->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(ToQString("グリッド値"), this), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(ToQString("Min  0.001"), this), 1, 1);
    grid->addWidget(new QLabel(ToQString("Max 10000"), this), 2, 1);
    grid->addWidget(CheckBox1, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(OkBtn, &QPushButton::clicked, this, &TGridDlg::OkBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
}

bool TGridDlg::Execute(DrawingView& view)
{
    SetView(&view);
    move(QCursor::pos());
    return exec() == QDialog::Accepted;
}

void TGridDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

bool TGridDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !ComboBox1->view()->isVisible()) {
            OkBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TGridDlg::FormShow()
{
    if (!view_) return;
    // The list's choice is the shown pitch's item, or none: the box never falls back to another
    // item (the list's first, "1") when it redraws its text.
    const QString pitch = QString::number(view_->GridPitch, 'g', 15);
    ComboBox1->setCurrentIndex(ComboBox1->findText(pitch, Qt::MatchExactly));
    ComboBox1->setEditText(pitch);
    CheckBox1->setChecked(view_->ShowGrid == 1);
}

void TGridDlg::OkBtnClick()
{
    double value = 0;
    // The pitch must lie in 0.001..1000; the hint label "Max 10000" is its fixed text.
    if (!StrictReal(ComboBox1->currentText().toStdString(), value) || value < 0.001 || value > 1000) {
        Services().Beep();
        return;
    }
    if (view_) {
        view_->GridPitch = value;
        view_->ShowGrid = CheckBox1->isChecked() ? 1 : 0;
    }
    accept();
}
