#include "platform/PrintPage.h"

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>

#include <algorithm>

QPageLayout PaperLayout(int width, int height)
{
    // The sheet as a portrait size (a standard one where it is one), turned by the orientation.
    const double shortSide = std::min(width, height) / 10.0, longSide = std::max(width, height) / 10.0;
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
