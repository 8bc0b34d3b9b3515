/*
 * Builds the process info dialog over a ProcInfoChoice held by reference. Six read-only labels sit
 * in two rows of three; below them are one group box per step with T, H, M, R and Z edits, and a
 * single OK button. The controls are filled from the choice at construction and again at each
 * non-spontaneous show, after the dialog is placed beside the main window. OK copies every edit's
 * text back and closes only when the choice accepts them.
 */
#include "milling/forms/ProcInfoDlg.h"

#include "milling/forms/InfoEditView.h"
#include "milling/forms/MillInfoDlg.h"
#include "platform/QtText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TProcInfoDlg::TProcInfoDlg(QWidget* parent, ProcInfoChoice& choice) : QDialog(parent), choice_(choice)
{
    setWindowTitle(ToQString("行程情報"));
    setModal(true);

    auto* labels = new QGridLayout;
    const struct {
        const char* name;
        const char* caption;
        QLabel** label;
    } labelRows[] = {{"PostName", "機械:", &PostName}, {"WorkName", "材質:", &WorkName}, {"WorkT", "素材厚:", &WorkT},
                     {"BaseZ", "基準Ｚ:", &BaseZ},     {"ProcName", "行程:", &ProcName}, {"Depth", "深さ:", &Depth}};
    int i = 0;
    for (const auto& row : labelRows) {
        *row.label = new QLabel(this);
        (*row.label)->setObjectName(QString::fromLatin1(row.name));
        // Three captioned labels per row: i = 4 (the process name) lands in row 1, columns 2 and
        // 3.
        labels->addWidget(new QLabel(ToQString(row.caption), this), i / 3, (i % 3) * 2);
        labels->addWidget(*row.label, i / 3, (i % 3) * 2 + 1);
        ++i;
    }

    auto* steps = new QVBoxLayout;
    for (int k = 0; k < kProcessSteps; ++k) {
        StepControls& c = Steps[k];
        c.Proc = new QGroupBox(this);
        c.Proc->setObjectName(QStringLiteral("Proc%1").arg(k));
        auto* grid = new QHBoxLayout(c.Proc);
        const std::pair<const char*, QLineEdit**> edits[] = {{"T", &c.T}, {"H", &c.H}, {"M", &c.M}, {"R", &c.R}, {"Z", &c.Z}};
        for (const auto& [letter, edit] : edits) {
            *edit = new QLineEdit(c.Proc);
            (*edit)->setObjectName(QString::fromLatin1(letter) + QString::number(k));
            grid->addWidget(new QLabel(QString::fromLatin1(letter), c.Proc));
            grid->addWidget(*edit);
        }
        steps->addWidget(c.Proc);
    }

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // OK is the only button and the default, so Enter in any edit presses it.
    OkBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addLayout(steps);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &TProcInfoDlg::OkBtnClick);
    ShowChoice();
}

void TProcInfoDlg::ShowChoice()
{
    PostName->setText(ToQString(choice_.PostName));
    WorkName->setText(ToQString(choice_.WorkName));
    WorkT->setText(ToQString(choice_.WorkT));
    BaseZ->setText(ToQString(choice_.BaseZ));
    ProcName->setText(ToQString(choice_.ProcName));
    Depth->setText(ToQString(choice_.Depth));
    for (int k = 0; k < kProcessSteps; ++k) {
        const ProcInfoStep& step = choice_.Steps[k];
        StepControls& c = Steps[k];
        // Each step's group box takes its title from the step's Caption.
        c.Proc->setTitle(ToQString(step.Caption));
        ShowInfoEdit(c.T, step.T);
        ShowInfoEdit(c.H, step.H);
        ShowInfoEdit(c.M, step.M);
        ShowInfoEdit(c.R, step.R);
        ShowInfoEdit(c.Z, step.Z);
    }
}

void TProcInfoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TProcInfoDlg::FormShow()
{
    PlaceBesideMainWindow(*this);
    ShowChoice();
}

void TProcInfoDlg::OkBtnClick()
{
    // The texts as the user left them: the hole output reads R and Z from them.
    for (int k = 0; k < kProcessSteps; ++k) {
        ProcInfoStep& step = choice_.Steps[k];
        const StepControls& c = Steps[k];
        // Only the texts are copied back; enabled state and colour stay as the choice set them.
        step.T.text = ToStdString(c.T->text());
        step.H.text = ToStdString(c.H->text());
        step.M.text = ToStdString(c.M->text());
        step.R.text = ToStdString(c.R->text());
        step.Z.text = ToStdString(c.Z->text());
    }
    // When the choice refuses, the dialog stays open with the typed values.
    if (choice_.OkBtnClick()) accept();
}
