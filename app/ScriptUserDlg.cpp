/*
 * Builds a fixed set of widgets once (20 label and edit pairs, 10 check box and image pairs, a
 * bevel, OK and Cancel) and places, fills and shows or hides them from a UserDialogPool on each
 * LoadPool. ShowPool chains LoadPool, exec and StorePool, so the pool gets the edits and check
 * states back after either OK or Cancel, and only the returned flag tells the two apart.
 */
#include "app/ScriptUserDlg.h"

#include "platform/ImageCanvas.h"
#include "platform/PictureFile.h"
#include "platform/QtText.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "script/UserDialogPool.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace {

void Mirror(QWidget* w, const PoolControl& c)
{
    // Negative sizes from the pool are clamped to 0.
    w->setGeometry(c.left, c.top, std::max(0, c.width), std::max(0, c.height));
    w->setVisible(c.visible);
}

} // namespace

TUserDlg::TUserDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserDlg"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(ImageCanvas::FontFamilyFor("ＭＳ Ｐゴシック"));
    f.setPixelSize(13);
    setFont(f);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    for (std::size_t n = 0; n < Labels.size(); ++n) {
        Labels[n] = new QLabel(this);
        Labels[n]->setObjectName(QStringLiteral("Label%1").arg(n + 1));
        Edits[n] = new QLineEdit(this);
        Edits[n]->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
    }
    for (std::size_t n = 0; n < CheckBoxes.size(); ++n) {
        CheckBoxes[n] = new QCheckBox(this);
        CheckBoxes[n]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
        Images[n] = new QLabel(this);
        Images[n]->setObjectName(QStringLiteral("Image%1").arg(n + 1));
        Images[n]->setEnabled(false);
    }
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // With click-only focus, Tab moves only among the edits and check boxes; as the default
    // button, OK makes Enter go through accept's check.
    OkBtn->setFocusPolicy(Qt::ClickFocus);
    OkBtn->setDefault(true);
    CanBtn = new QPushButton(ToQString("キャンセル"), this);
    CanBtn->setObjectName(QStringLiteral("CanBtn"));
    CanBtn->setFocusPolicy(Qt::ClickFocus);
    connect(OkBtn, &QPushButton::clicked, this, &TUserDlg::accept);
    connect(CanBtn, &QPushButton::clicked, this, &TUserDlg::reject);
    // An empty pool gives the form a layout before any script fills it.
    LoadPool(UserDialogPool{});
}

void TUserDlg::LoadPool(const UserDialogPool& pool)
{
    setWindowTitle(SjisToQString(pool.caption));
    setFixedSize(std::max(1, pool.clientWidth), std::max(1, pool.clientHeight));
    Mirror(Bevel1, pool.bevel);
    Bevel1->lower();
    for (std::size_t n = 0; n < Labels.size(); ++n) {
        Labels[n]->setText(SjisToQString(pool.labels[n].text));
        Mirror(Labels[n], pool.labels[n]);
        Edits[n]->setText(SjisToQString(pool.edits[n].text));
        Mirror(Edits[n], pool.edits[n]);
    }
    for (std::size_t n = 0; n < CheckBoxes.size(); ++n) {
        CheckBoxes[n]->setText(SjisToQString(pool.checkBoxes[n].text));
        CheckBoxes[n]->setChecked(pool.checkBoxes[n].checked);
        Mirror(CheckBoxes[n], pool.checkBoxes[n]);
        const PoolImage& image = pool.images[n];
        // An empty path clears the image; otherwise the file is read again on every load.
        Images[n]->setPixmap(image.path.empty() ? QPixmap() : QPixmap::fromImage(ReadPicture(image.path)));
        Mirror(Images[n], image);
    }
    // The buttons take the pool's places and sizes unclamped, and their visibility is not
    // mirrored.
    OkBtn->move(pool.ok.left, pool.ok.top);
    OkBtn->resize(pool.ok.width, pool.ok.height);
    CanBtn->move(pool.cancel.left, pool.cancel.top);
    CanBtn->resize(pool.cancel.width, pool.cancel.height);
}

void TUserDlg::StorePool(UserDialogPool& pool) const
{
    for (std::size_t n = 0; n < Edits.size(); ++n)
        if (auto text = Utf8ToSjisExact(ToStdString(Edits[n]->text()))) pool.edits[n].text = *text;
    for (std::size_t n = 0; n < CheckBoxes.size(); ++n) pool.checkBoxes[n].checked = CheckBoxes[n]->isChecked();
}

bool TUserDlg::ShowPool(UserDialogPool& pool)
{
    LoadPool(pool);
    const bool ok = exec() == QDialog::Accepted;
    StorePool(pool);
    return ok;
}

void TUserDlg::FormActivate()
{
    // Walks from the last edit to the first, so the setFocus that sticks is on the lowest-numbered
    // visible edit; isVisibleTo also works before the window is on screen.
    for (std::size_t n = Edits.size(); n-- > 0;)
        if (Edits[n]->isVisibleTo(this)) Edits[n]->setFocus();
}

void TUserDlg::accept()
{
    for (QLineEdit* edit : Edits)
        if (edit->isVisibleTo(this) && !Utf8ToSjisExact(ToStdString(edit->text()))) {
            Services().Beep();
            edit->setFocus();
            return;
        }
    QDialog::accept();
}

void TUserDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program, such as through exec, move the focus, not ones sent by the
    // window system.
    if (!event->spontaneous()) FormActivate();
}
