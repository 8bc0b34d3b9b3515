/*
 * Builds the version box: the program icon beside a column of the product name, version and maker
 * texts taken from the header's constants, and a centred OK button that accepts the dialog.
 */
#include "app/AboutBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral(" ﾊﾞｰｼﾞｮﾝ情報"));

    ProgramIcon = new QLabel(this);
    // The application's window icon when one is set; otherwise the style's computer icon, so the
    // box still has a picture.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                            : QApplication::windowIcon();
    ProgramIcon->setPixmap(icon.pixmap(48, 48));
    ProductName = new QLabel(QString::fromUtf8(kProductName), this);
    QFont bold = ProductName->font();
    bold.setBold(true);
    // The product name stands out as bold and four points larger than the label's default font.
    bold.setPointSize(bold.pointSize() + 4);
    ProductName->setFont(bold);
    Version = new QLabel(QString::fromUtf8(kProductVersion), this);
    Label2 = new QLabel(QString::fromUtf8(kProductMaker), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides centre the OK button.
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
