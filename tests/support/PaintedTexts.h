#pragma once
// What a widget paints as text, as it paints it: a paint device that keeps the text items drawn on
// it with where they go (a caption the style cut to "…" is kept cut; a caption too wide for its
// button runs past the button's edges). A line of text may come in several items (one for each
// run of a script); the items of one line share its base line.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

// One text item: where its base line starts and ends (device pixels), and its text.
struct PaintedText {
    qreal left = 0, right = 0, baseline = 0;
    QString text;
};

class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<PaintedText>& Items() const { return engine_.items; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        std::vector<PaintedText> items;
        QTransform transform;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform) transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QPointF from = transform.map(at);
            const QPointF to = transform.map(at + QPointF(item.width(), 0));
            items.push_back({std::min(from.x(), to.x()), std::max(from.x(), to.x()), from.y(), item.text()});
        }
        Type type() const override { return User; }
    };
    QSize size_;
    mutable Engine engine_;
};

// The text items a widget paints, in order.
inline std::vector<PaintedText> PaintedTextsOf(QWidget* widget)
{
    PaintedTexts device(widget->size());
    QPainter painter(&device);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return device.Items();
}

// The lines of text a widget paints, top to bottom, each with its items left to right.
inline QStringList PaintedLinesOf(QWidget* widget)
{
    std::map<int, std::vector<PaintedText>> lines;
    for (const PaintedText& item : PaintedTextsOf(widget)) lines[qRound(item.baseline)].push_back(item);
    QStringList texts;
    for (auto& [baseline, items] : lines) {
        std::sort(items.begin(), items.end(), [](const PaintedText& a, const PaintedText& b) { return a.left < b.left; });
        QString line;
        for (const PaintedText& item : items) line += item.text;
        texts << line;
    }
    return texts;
}

// Where a window test keeps the pictures it takes: the test's build folder.
inline QString TestPictureFolder()
{
#ifdef ZR_TEST_OUTPUT
    return QStringLiteral(ZR_TEST_OUTPUT "/pictures");
#else
    return QStringLiteral("pictures");
#endif
}
